// The registry of the document overlays: one set of seven lists per database, which lists report
// their areas to the renderer, and erasing them.

#include <gtest/gtest.h>

#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CFeedbackRegistry.h"

#include <stdexcept>
#include <vector>

#include "base/CKpDict.h"
#include "base/IVector.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

// A web object that marks where it drew its overlay, and in which mode.
class MarkingWebObject : public element_test::TestLeaf {
 public:
  static P<MarkingWebObject> Make(FloatPoint at) {
    P<MarkingWebObject> object = P<MarkingWebObject>::Adopt(new MarkingWebObject());
    object->at = at;
    return object;
  }
  void DrawFeedback(CFeedbackContext& context, int32_t kind, int32_t, bool) override {
    context.AddPoint(at, static_cast<uint32_t>(kind) << 8);
  }
  FloatPoint at;
};

class FakeSources : public IOverlaySources {
 public:
  std::vector<OverlayGuide> GetGuides(CDbDatabase*) override {
    if (failGuides) throw std::runtime_error("guides unavailable");
    return guides;
  }
  FloatRect GetCanvasRect(CDbDatabase*) override { return {0, 0, 200, 100}; }
  OverlayGrid GetGridRecord(CDbDatabase*) override { return grid; }
  std::vector<OverlayWebObject> GetUrlObjects(CDbDatabase*, bool, bool, bool third,
                                              bool) override {
    queries.push_back(third);
    return webObjects;
  }
  std::vector<OverlaySelectionEntry> GetSelection(CDbDatabase*) override { return selection; }
  OverlayNineSliceGuides GetNineSliceGuides(CDbDatabase*) override { return nineSlice; }
  void RedrawWholeCanvas(CDbDatabase*) override { ++redraws; }

  std::vector<OverlayGuide> guides;
  bool failGuides = false;
  OverlayGrid grid;
  std::vector<OverlayWebObject> webObjects;
  std::vector<bool> queries;
  std::vector<OverlaySelectionEntry> selection;
  OverlayNineSliceGuides nineSlice;
  int redraws = 0;
};

// A registered database with fake sources and the two guide colours set.
class RegistryBuilders : public ::testing::Test {
 protected:
  void SetUp() override {
    SetOverlaySources(&sources);
    registry.Add(database.get());
    preferences->SetString(u"GuideColor", MakeString(u"#00c0ff"));
    preferences->SetString(u"SliceGuideColor", MakeString(u"#ff0000"));
  }
  void TearDown() override {
    SetOverlaySources(nullptr);
    registry.Remove(database.get());
    database->Close();
  }

  static std::vector<FeedbackRecord> Records(CFeedbackRange range) {
    std::vector<FeedbackRecord> out;
    while (IsSequenceNonEmpty(range)) out.push_back(TakeNextFixedSlot(range));
    return out;
  }
  static OverlayWebObject Slice(FloatRect bounds) {
    OverlayWebObject slice;
    slice.isSlice = true;
    slice.paintedBounds = bounds;
    return slice;
  }

  FakeSources sources;
  CFeedbackRegistry registry;
  P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
  P<CKpDict> preferences = NewDict();
  StDocumentPreferences given{preferences.get(), nullptr};
};

constexpr uint32_t kGuideBlue = 0xFFC000FF;  // #00c0ff
constexpr uint32_t kSliceRed = 0x0000FFFF;   // #ff0000

uint32_t ColourOf(const FeedbackRecord& r) { return r.style & 0xFFFFFF00; }

TEST_F(RegistryBuilders, GuidesAreBuiltOnceHorizontalFirstAndKeptUntilDiscarded) {
  EXPECT_TRUE(Records(registry.GetGuideFeedback(database.get())).empty());
  EXPECT_TRUE(registry.Lookup(database.get()).slots[kGuideFeedbackList].built);

  sources.guides = {{1, 30}, {0, 10}, {1, 60}, {0, 20}};
  EXPECT_TRUE(Records(registry.GetGuideFeedback(database.get())).empty());  // still the old list
  EraseAllFeedback(registry, database.get());
  const std::vector<FeedbackRecord> lines = Records(registry.GetGuideFeedback(database.get()));
  ASSERT_EQ(lines.size(), 4u);
  const float positions[] = {10, 20, 30, 60};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].Kind(), i < 2 ? kFeedbackHorizontalGuide : kFeedbackVerticalGuide);
    EXPECT_EQ(i < 2 ? lines[i].p1.y : lines[i].p1.x, positions[i]);
    EXPECT_EQ(ColourOf(lines[i]), kGuideBlue & 0xFFFFFF00);
  }
  EXPECT_EQ(lines[0].p2, (FloatPoint{200, 10}));  // across the canvas
}

TEST_F(RegistryBuilders, AFailedBuildIsBuiltAgainAtTheNextRequest) {
  sources.guides = {{0, 10}};
  sources.failGuides = true;
  EXPECT_THROW(registry.GetGuideFeedback(database.get()), std::runtime_error);
  EXPECT_FALSE(registry.Lookup(database.get()).slots[kGuideFeedbackList].built);
  sources.failGuides = false;
  EXPECT_EQ(Records(registry.GetGuideFeedback(database.get())).size(), 1u);
}

TEST_F(RegistryBuilders, SliceGridLinesSkipAOneCellGridAndPutSlicedCellsLast) {
  EXPECT_TRUE(Records(registry.GetSliceGridFeedback(database.get())).empty());

  // Two rows, two columns; the top-left cell has a slice and spans both columns, so its right
  // edge is the top-right cell's.
  OverlayGrid grid;
  grid.rows = 2;
  grid.columns = 2;
  grid.cells = {{{0, 0, 50, 40}, 1, 2, true, true, nullptr},
                {{50, 0, 100.7f, 40}, 1, 1, false, false, nullptr},  // not drawn
                {{0, 40, 50, 80}, 1, 1, false, true, nullptr},
                {{50, 40, 100, 80}, 5, 1, false, true, nullptr}};  // a span past the grid: its own row
  sources.grid = grid;
  EraseAllFeedback(registry, database.get());
  const std::vector<FeedbackRecord> lines = Records(registry.GetSliceGridFeedback(database.get()));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0].p1, (FloatPoint{0, 40}));    // bottom-left cell first: top line
  EXPECT_EQ(lines[4].p1, (FloatPoint{50, 40}));   // then bottom-right
  EXPECT_EQ(lines[6].p1, (FloatPoint{50, 40}));   // its left edge
  EXPECT_EQ(lines[8].p1, (FloatPoint{0, 0}));     // the sliced cell comes last
  EXPECT_EQ(lines[11].p1, (FloatPoint{100, 0}));  // right edge truncated to a whole width
  EXPECT_EQ(lines[9].p1, (FloatPoint{0, 40}));
  for (const FeedbackRecord& line : lines) EXPECT_EQ(ColourOf(line), kSliceRed & 0xFFFFFF00);

  // A damaged grid record that holds fewer cells than it claims is refused.
  OverlayGrid damaged;
  damaged.rows = 3;
  damaged.columns = 3;
  CFeedbackContext list;
  EXPECT_THROW(CFeedbackRegistry::AddGridCellLines(damaged, 0, 0, list), EBadParam);
}

TEST_F(RegistryBuilders, SliceOutlinesFollowTheLastSelectedEntry) {
  const OverlayWebObject a = Slice({0, 0, 10, 10});
  const OverlayWebObject b = Slice({20, 0, 30, 10});
  sources.webObjects = {a, b};
  OverlayWebObject rectangle;
  rectangle.isUrl = false;

  // A rectangle selected after a slice: every slice in the second colour, the selected one in
  // the highlight colour.
  sources.selection = {{a, {}}, {rectangle, {}}};
  std::vector<FeedbackRecord> outlines = Records(registry.GetSliceOutlineFeedback(database.get()));
  ASSERT_EQ(outlines.size(), 3u);
  EXPECT_EQ(outlines[0].Kind(), kFeedbackAlternateSliceRect);
  EXPECT_EQ(ColourOf(outlines[0]), kFeedbackHighlightColor & 0xFFFFFF00);
  EXPECT_EQ(outlines[1].Kind(), kFeedbackSliceRect);
  EXPECT_EQ(ColourOf(outlines[2]), kFeedbackSecondColor & 0xFFFFFF00);

  // Only slices selected (one of them through a symbol instance): only they, rebuilt each time.
  OverlaySelectionEntry instance{rectangle, {b}};
  sources.selection = {instance, {a, {}}};
  outlines = Records(registry.GetSliceOutlineFeedback(database.get()));
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].p1, (FloatPoint{20, 0}));
  EXPECT_EQ(outlines[1].p1, (FloatPoint{0, 0}));
  for (const FeedbackRecord& r : outlines) EXPECT_EQ(r.Kind(), kFeedbackAlternateSliceRect);

  sources.selection.clear();  // nothing selected: every slice
  EXPECT_EQ(Records(registry.GetSliceOutlineFeedback(database.get())).size(), 2u);
  CFeedbackContext list;
  EXPECT_FALSE(CFeedbackRegistry::AddSliceOutline(nullptr, list));
  const OverlayWebObject empty = Slice(FloatRect::EmptyBounds());
  EXPECT_TRUE(CFeedbackRegistry::AddSliceOutline(&empty, list));  // a slice, though nothing drawn
  EXPECT_EQ(list.GetRecordCount(), 0u);
}

TEST_F(RegistryBuilders, WebObjectsAndSliceTexts) {
  P<MarkingWebObject> hotspot = MarkingWebObject::Make({5, 5});
  OverlayWebObject url;
  url.element = hotspot;
  OverlayWebObject notUrl = url;
  notUrl.isUrl = false;
  OverlayWebObject text = Slice({0, 0, 40, 20});
  text.hasHtmlText = true;
  text.sliceKind = 1;
  text.overlayLines = NewVector();
  OverlayWebObject hidden = text;
  hidden.visible = false;
  OverlayWebObject image = text;
  image.sliceKind = 0;
  sources.webObjects = {url, notUrl, text, hidden, image};

  const std::vector<FeedbackRecord> drawn = Records(registry.GetWebObjectFeedback(database.get()));
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].style >> 8, 7u);  // feedback mode 7
  const std::vector<FeedbackRecord> texts = Records(registry.GetSliceTextFeedback(database.get()));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Kind(), kFeedbackTextBlock);
  EXPECT_EQ(ColourOf(texts[0]), 0u);  // black
  EXPECT_EQ(sources.queries, (std::vector<bool>{false, true}));
}

TEST_F(RegistryBuilders, NineSliceGuidesFromASymbolOrTheScaleTool) {
  OverlayNineSliceGuides guides;
  guides.source = OverlayNineSliceGuides::kSymbol;
  guides.color = 0x00FF00FF;
  for (int i = 0; i < 4; ++i) {
    guides.lines[i][0] = {float(i), 0};
    guides.lines[i][1] = {float(i), 50};
  }
  sources.nineSlice = guides;
  std::vector<FeedbackRecord> lines = Records(registry.GetNineSliceFeedback(database.get()));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3].p1, (FloatPoint{3, 0}));
  EXPECT_EQ(sources.redraws, 1);

  sources.nineSlice.source = OverlayNineSliceGuides::kTool;
  registry.EraseNineSliceFeedback(database.get());
  lines = Records(registry.GetNineSliceFeedback(database.get()));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].p1, (FloatPoint{0, 50}));  // the tool's lines run end to start
  EXPECT_EQ(sources.redraws, 2);

  sources.nineSlice.source = OverlayNineSliceGuides::kNone;
  registry.EraseNineSliceFeedback(database.get());
  EXPECT_TRUE(Records(registry.GetNineSliceFeedback(database.get())).empty());
  EXPECT_EQ(sources.redraws, 3);
}

TEST_F(RegistryBuilders, UnregisteredDatabasesAreRefusedByEveryBuilder) {
  P<CDbDatabase> gone = NewDbDatabase(CDbRootElem::Create().get());
  registry.Add(gone.get());
  registry.Remove(gone.get());
  EXPECT_THROW(registry.GetGuideFeedback(gone.get()), EBadParam);
  EXPECT_THROW(registry.GetSliceOutlineFeedback(gone.get()), EBadParam);
  EXPECT_THROW(registry.GetNineSliceFeedback(nullptr), EBadParam);
  gone->Close();
}

TEST(FeedbackRegistry, OneSetPerDatabaseWithTheNotifyingListsBoundToTheRenderer) {
  CFeedbackRegistry registry;
  P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
  EXPECT_THROW(registry.Add(nullptr), EBadParam);
  EXPECT_THROW(registry.Remove(nullptr), EBadParam);
  EXPECT_THROW(registry.Lookup(database.get()), EBadParam);
  registry.Remove(database.get());  // not registered: nothing

  registry.Add(database.get());
  P<CDbRenderer> renderer = NewDbRenderer();
  registry.SetRenderer(renderer.get(), database.get());
  FeedbackSet& set = registry.Lookup(database.get());
  for (int32_t list = 0; list < kFeedbackListCount; ++list) {
    const bool notifies = list == 1 || list == 3 || list == 5 || list == 6;
    EXPECT_EQ(set.slots[list].list.GetRenderer(), notifies ? renderer.get() : nullptr) << list;
  }

  // Erasing empties the lists and lets them be built again.
  for (FeedbackSet::Slot& slot : set.slots) {
    slot.list.AddPoint(FloatPoint{1, 1}, kFeedbackHighlightColor);
    slot.built = true;
  }
  registry.EraseNineSliceFeedback(database.get());
  EXPECT_EQ(set.slots[kNineSliceFeedbackList].list.GetRecordCount(), 0u);
  EXPECT_FALSE(set.slots[kNineSliceFeedbackList].built);
  EXPECT_TRUE(set.slots[0].built);
  EraseAllFeedback(registry, database.get());
  for (const FeedbackSet::Slot& slot : set.slots) {
    EXPECT_EQ(slot.list.GetRecordCount(), 0u);
    EXPECT_FALSE(slot.built);
  }

  // Registering again starts a fresh set.
  registry.Lookup(database.get()).slots[2].built = true;
  registry.Add(database.get());
  EXPECT_FALSE(registry.Lookup(database.get()).slots[2].built);
  EXPECT_EQ(registry.Lookup(database.get()).slots[1].list.GetRenderer(), nullptr);
  registry.Remove(database.get());
  EXPECT_FALSE(registry.IsRegistered(database.get()));
  database->Close();
}

}  // namespace
