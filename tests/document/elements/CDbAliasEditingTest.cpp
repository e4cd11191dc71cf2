// Symbol instances edited on the canvas and bound to their symbols: motion-path handles and
// drags, the frame feedback, binding with a database, a build request, a button's own label and
// the native-document gate, slice names kept unique on the page, widget rebuilds (which keep the
// undo buffer's re-entry check), and frames grown to what their effects need.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/database/CDbExportOptionsHolder.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbAliasServices.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/CToolMouseRecord.h"
#include "document/elements/IDbText.h"
#include "document/images/CDbImage.h"
#include "document/services/CFeedbackContext.h"
#include "document/symbols/CDbMaster.h"
#include "document/undo/CUndoBuffer.h"
#include "document/web/CDbSliceURL.h"
#include "tests/document/elements/SymbolLibrary.h"
#include "tests/document/root/RootTestSupport.h"
#include "tests/document/undo/UndoTestSupport.h"

namespace {

using element_test::TestLeaf;
using root_test::Utf8;

// Records what instances ask of the parts above them; changes texts of TestText elements.
class RecordingServices : public ISymbolInstanceServices {
 public:
  RecordingServices() { SetSymbolInstanceServices(this); }
  ~RecordingServices() override { SetSymbolInstanceServices(nullptr); }
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;

  int32_t GetReadingDocumentVersion() override { return readingVersion; }
  void RunWidgetScript(CDbMaster& symbol, int32_t mode) override {
    scripts.push_back({&symbol, mode});
    if (onScript) onScript();
  }
  bool SetTextString(CDbElement& text, CKpString* string) override;
  void RecordMotionPathEdit(CUndoBuffer*, CDbAlias&, const FloatPoint* moveBy,
                            const FloatPoint* offset) override {
    edits.push_back({moveBy != nullptr, moveBy ? *moveBy : FloatPoint{}, offset != nullptr,
                     offset ? *offset : FloatPoint{}});
  }

  struct Script {
    CDbMaster* symbol;
    int32_t mode;
  };
  struct Edit {
    bool moved;
    FloatPoint moveBy;
    bool offsetSet;
    FloatPoint offset;
  };
  int32_t readingVersion = -1;
  std::vector<Script> scripts;
  std::vector<Edit> edits;
  std::function<void()> onScript;
};

class TestText final : public TestLeaf, public IDbText {
 public:
  static P<TestText> Make(const char16_t* text) {
    P<TestText> element = P<TestText>::Adopt(new TestText());
    element->characters = text;
    element->bounds = {0, 0, 4, 4};
    return element;
  }
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override {
    P<TestText> copy = Make(characters.c_str());
    copy->CopyBaseStateFrom(*this, transform, flags, guide);
    return copy;
  }
  int32_t GetCharacterCount() const override { return static_cast<int32_t>(characters.size()); }
  P<CKpString> GetCharacterString(int32_t start, int32_t count) const override {
    return MakeStringFromStdString(
        characters.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
  }
  bool GetFont(P<CKpString>&) const override { return false; }
  bool GetFontSize(double&) const override { return false; }
  bool GetBold(bool&) const override { return false; }
  bool GetItalic(bool&) const override { return false; }
  bool GetUnderline(bool&) const override { return false; }
  uint32_t GetFillColor() const override { return 0; }
  bool GetAutoKern() const override { return false; }
  bool GetAntiAliased() const override { return false; }
  int32_t GetAntiAliasMode() const override { return 0; }

  std::u16string characters;

 private:
  TestText() = default;
};

bool RecordingServices::SetTextString(CDbElement& text, CKpString* string) {
  auto* test = dynamic_cast<TestText*>(&text);
  if (!test || !string) return false;
  test->characters = string->ToStdString();
  return true;
}

struct Library : element_test::LeafSymbolLibrary {
  // An animation of `frames` frames moving by (40, 0), placed at (10, 10): its motion path runs
  // from (10, 10) to (50, 10).
  P<CDbAlias> Animation(uint32_t id, int32_t frames) {
    P<CDbAlias> instance = Place(Add(id, kSymbolAnimation, 1).get(), 10, 10);
    const FloatPoint offset{40, 0};
    instance->SetAnimationSettings(frames, &offset, 0, 100.0, 255, 255);
    return instance;
  }
};

CToolMouseRecord Mouse(float x, float y, uint32_t modifiers = 0) {
  CToolMouseRecord mouse;
  mouse.point = {x, y};
  mouse.modifiers = modifiers;
  return mouse;
}

// --- Motion path ------------------------------------------------------------------------------

TEST(SymbolInstanceEditing, MotionPathPointsAreHitEndFirstThenStartThenInBetween) {
  Library library;
  P<CDbAlias> five = library.Animation(801, 5);
  P<CDbAlias> one = library.Animation(802, 1);
  struct Case {
    CDbAlias* instance;
    FloatPoint mouse;
    int32_t index;
    FloatPoint point;
  };
  const Case cases[] = {
      {five.get(), {50, 10}, 4, {50, 10}},   {five.get(), {11, 9}, 0, {10, 10}},
      {five.get(), {31, 10}, 2, {30, 10}},   {five.get(), {40, 12}, 3, {40, 10}},
      {five.get(), {30, 40}, -1, {-1, -1}},  {one.get(), {50, 10}, -1, {-1, -1}},
      {one.get(), {10, 10}, 0, {10, 10}},
  };
  for (const Case& c : cases) {
    FloatPoint hit{-1, -1};
    EXPECT_EQ(c.instance->HitMotionPathPoint(1.0, c.mouse, &hit), c.index)
        << c.mouse.x << "," << c.mouse.y;
    EXPECT_EQ(hit.x, c.point.x);
    EXPECT_EQ(hit.y, c.point.y);
  }
  // The edit area is offered only while the instance is selected.
  EXPECT_FALSE(five->HitsEditArea(1.0, Mouse(50, 10)));
  five->Select();
  EXPECT_TRUE(five->HitsEditArea(1.0, Mouse(50, 10)));
  EXPECT_FALSE(five->HitsEditArea(1.0, Mouse(30, 40)));
}

TEST(SymbolInstanceEditing, DraggingTheEndConstrainsToTheAxisAndCommitsTheNewOffset) {
  RecordingServices services;
  Library library;
  P<CDbAlias> animation = library.Animation(811, 5);
  P<CKpObject> none;
  ASSERT_TRUE(animation->StartEditTrack(1.0, Mouse(50, 10), nullptr, none));
  EXPECT_EQ(animation->GetGrabbedIndex(), 4);

  CFeedbackContext context;
  animation->DrawEditFeedback(context, Mouse(70, 17, kModifierKeepProportions), nullptr, 0);
  // The path is drawn to the constrained point: a line, then start, three middle and end handles.
  ASSERT_GE(context.GetRecordCount(), 1u);
  const FeedbackRecord& line = context.GetRecord(0);
  EXPECT_EQ(line.Kind(), kFeedbackLine);
  EXPECT_EQ(line.p2.x, 70.0f);
  EXPECT_EQ(line.p2.y, 10.0f);

  animation->TrackEdit(0, Mouse(70, 17), nullptr, 0, false);
  ASSERT_EQ(services.edits.size(), 1u);
  EXPECT_FALSE(services.edits[0].moved);
  ASSERT_TRUE(services.edits[0].offsetSet);
  EXPECT_EQ(services.edits[0].offset.x, 60.0f);
  EXPECT_EQ(services.edits[0].offset.y, 0.0f);
  EXPECT_EQ(animation->GetGrabbedIndex(), -1);
}

TEST(SymbolInstanceEditing, DraggingTheStartMovesTheInstanceAndKeepsTheEndUnlessOneFrame) {
  RecordingServices services;
  Library library;
  P<CDbAlias> five = library.Animation(821, 5);
  P<CDbAlias> one = library.Animation(822, 1);
  P<CKpObject> none;
  for (CDbAlias* instance : {five.get(), one.get()}) {
    ASSERT_TRUE(instance->StartEditTrack(1.0, Mouse(10, 10), nullptr, none));
    CFeedbackContext context;
    instance->DrawEditFeedback(context, Mouse(16, 13), nullptr, 0);
    instance->TrackEdit(0, Mouse(16, 13), nullptr, 0, false);
  }
  ASSERT_EQ(services.edits.size(), 2u);
  EXPECT_TRUE(services.edits[0].moved);
  EXPECT_EQ(services.edits[0].moveBy.x, 6.0f);
  EXPECT_EQ(services.edits[0].moveBy.y, 3.0f);
  ASSERT_TRUE(services.edits[0].offsetSet);
  EXPECT_EQ(services.edits[0].offset.x, 34.0f);  // the end stays at (50, 10)
  EXPECT_EQ(services.edits[0].offset.y, -3.0f);
  EXPECT_TRUE(services.edits[1].moved);
  EXPECT_FALSE(services.edits[1].offsetSet);
}

TEST(SymbolInstanceEditing, ACommittedDragReplacesTheInstanceByAMovedCopyInItsContainer) {
  Library library;
  P<CDbLayer> layer = root_test::Layer(u"Layer");
  P<CDbRootElem> page = root_test::RootWith(1, {layer.get()});
  P<CDbAlias> animation = library.Animation(831, 3);
  layer->GetCel(0)->InsertChild(animation.get(), kAppendChild);
  P<CKpObject> none;
  ASSERT_TRUE(animation->StartEditTrack(1.0, Mouse(50, 10), nullptr, none));
  CFeedbackContext context;
  animation->DrawEditFeedback(context, Mouse(50, 30), nullptr, 0);
  animation->TrackEdit(0, Mouse(50, 30), nullptr, 0, false);

  auto* copy = dynamic_cast<CDbAlias*>(layer->GetCel(0)->GetChildren()->At(0).get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, animation.get());
  FloatPoint offset;
  copy->GetAnimationSettings(nullptr, &offset, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(offset.x, 40.0f);
  EXPECT_EQ(offset.y, 20.0f);
}

// --- Feedback ---------------------------------------------------------------------------------

TEST(SymbolInstanceEditing, FrameFeedbackByKind) {
  Library library;
  P<CDbAlias> graphic = library.Place(library.Add(841, kSymbolGraphic, 1).get(), 10, 10);
  P<CDbAlias> animation = library.Animation(842, 3);
  struct Case {
    CDbAlias* instance;
    int32_t kind;
    std::vector<uint8_t> kinds;
  };
  const Case cases[] = {
      {graphic.get(), 2, {}},
      {graphic.get(), 5, {kFeedbackCornerMarks}},
      {graphic.get(), 0, {kFeedbackCornerMarks, kFeedbackMinSizeRect, kFeedbackCrosshair}},
      // Bounds, instance box, then the motion path: a line and three handles.
      {animation.get(), 0,
       {kFeedbackCornerMarks, kFeedbackMinSizeRect, kFeedbackLine, kFeedbackLargeOutlinedHandle,
        kFeedbackSmallHandle, kFeedbackLargeOutlinedHandle}},
  };
  for (const Case& c : cases) {
    CFeedbackContext context;
    c.instance->DrawOwnFeedback(context, c.kind, -1, false);
    std::vector<uint8_t> kinds;
    for (size_t i = 0; i < context.GetRecordCount(); ++i)
      kinds.push_back(context.GetRecord(i).Kind());
    EXPECT_EQ(kinds, c.kinds) << "kind " << c.kind;
    if (c.kind == 5 && !kinds.empty()) {
      EXPECT_EQ(context.GetRecord(0).style >> 8, kFeedbackSecondColor >> 8);
    }
  }
  // The box covers the frame at (10, 10).
  CFeedbackContext context;
  graphic->DrawFrameFeedback(context, 0, -1, false);
  EXPECT_EQ(context.GetRecord(0).p1.x, 10.0f);
  EXPECT_EQ(context.GetRecord(0).p2.x, 15.0f);
}

// --- Binding ----------------------------------------------------------------------------------

TEST(SymbolInstanceBinding, AButtonShowsTheSymbolsFirstTextOrItsOwnLabelOnAPrivateCopy) {
  RecordingServices services;
  Library library;
  P<CDbMaster> symbol = library.NewSymbol(851, kSymbolButton);
  symbol->AddElement(TestText::Make(u"Go").get(), 0);
  P<CDbAlias> plain = library.Place(symbol.get());
  EXPECT_EQ(plain->GetMaster(), symbol);
  EXPECT_EQ(Utf8(plain->GetButtonString(0).get()), "Go");

  P<CDbAlias> labelled = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
  labelled->SetButtonString(0, MakeString(u"Stop").get());
  ASSERT_TRUE(labelled->BindToSymbol(symbol.get(), nullptr, false, false));
  ASSERT_NE(labelled->GetMaster(), nullptr);
  EXPECT_NE(labelled->GetMaster(), symbol);
  EXPECT_EQ(Utf8(labelled->GetMaster()->GetFirstTextString().get()), "Stop");
  EXPECT_EQ(Utf8(symbol->GetFirstTextString().get()), "Go");  // the symbol keeps its label
}

TEST(SymbolInstanceBinding, CountsFollowTheKindAndTheBuildFlagRendersAtOnce) {
  Library library;
  P<CDbMaster> animationSymbol = library.Add(861, kSymbolAnimation, 2);
  P<CDbMaster> graphicSymbol = library.Add(862, kSymbolGraphic, 3);
  P<CDbAlias> animation = CDbAlias::Create(animationSymbol->GetName().get(), nullptr, 0, nullptr);
  animation->SetAnimationSettings(12, nullptr, 0, 100.0, 255, 255);
  ASSERT_TRUE(animation->BindToSymbol(animationSymbol.get(), nullptr, false, false));
  EXPECT_EQ(animation->GetFrameCount(), 12);
  EXPECT_EQ(animation->GetStateCount(), 2);
  EXPECT_EQ(animation->GetFinalFrameCount(), 0);  // rendered on the first query

  P<CDbAlias> graphic = CDbAlias::Create(graphicSymbol->GetName().get(), nullptr, 0, nullptr);
  ASSERT_TRUE(graphic->BindToSymbol(graphicSymbol.get(), nullptr, true, false));
  EXPECT_EQ(graphic->GetFrameCount(), 3);
  EXPECT_EQ(graphic->GetStateCount(), 3);
  EXPECT_EQ(graphic->GetFinalFrameCount(), 3);
  EXPECT_FALSE(graphic->BindToSymbol(nullptr, nullptr, true, true));
  EXPECT_EQ(graphic->GetMaster(), graphicSymbol);
}

TEST(SymbolInstanceBinding, ReadingANewFormatDocumentKeepsTheStoredFrames) {
  RecordingServices services;
  Library library;
  P<CDbMaster> symbol = library.Add(871, kSymbolGraphic, 2);
  P<CDbAlias> instance = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
  P<CDbImage> stored = NewImageBuffer(IntRect{0, 0, 3, 3}, element_test::kOpaqueRed);
  instance->AdoptStoredFrameImage(stored.get());
  services.readingVersion = 10;
  ASSERT_TRUE(instance->BindToSymbol(symbol.get(), nullptr, true, true));
  EXPECT_EQ(instance->GetStoredFrameImage(), stored);
  EXPECT_EQ(instance->GetFinalFrameCount(), 1);
  FloatRect content;
  instance->GetFrameContentBounds(&content, 0);
  EXPECT_EQ(content.right, 5.0f);
  EXPECT_THROW(instance->GetFrameContentBounds(&content, 1), EArrayIndexOutOfBounds);

  // An older document renders as usual.
  services.readingVersion = 9;
  ASSERT_TRUE(instance->BindToSymbol(symbol.get(), nullptr, true, true));
  EXPECT_EQ(instance->GetFinalFrameCount(), 2);
  EXPECT_NE(instance->GetStoredFrameImage(), stored);
}

TEST(SymbolInstanceBinding, ASliceBaseNameThePageAlreadyUsesIsGivenUp) {
  Library library;
  // The symbol: a button whose web layer holds one slice.
  P<CDbMaster> symbol = library.NewSymbol(881, kSymbolButton);
  P<CDbLayer> symbolWeb = root_test::Layer(u"Web", kWebLayer);
  symbol->InsertLayer(symbolWeb.get(), kAppendChild);
  symbolWeb->GetCel(0)->InsertChild(CDbSliceURL::NewFromRect({0, 0, 5, 5}).get(), kAppendChild);
  CButtonOptions options;
  options.stateOptions[1] = NewDbExportOptionsHolder(CDbExportSetOptions{}, nullptr);
  symbol->SetButtonOptions(&options);

  // The page: a slice named "Home" on its web layer, and the instance on a normal layer.
  P<CDbLayer> layer = root_test::Layer(u"Layer");
  P<CDbLayer> web = root_test::Layer(u"Web", kWebLayer);
  P<CDbRootElem> root = root_test::RootWith(1, {layer.get(), web.get()});
  P<CDbSliceURL> pageSlice = CDbSliceURL::NewFromRect({50, 50, 60, 60});
  pageSlice->SetBaseName(MakeString(u"Home").get());
  web->GetCel(0)->InsertChild(pageSlice.get(), kAppendChild);
  P<CDbDatabase> database = NewDbDatabase(root.get());

  P<CDbAlias> instance = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
  instance->SetButtonString(4, MakeString(u"HOME").get());
  layer->GetCel(0)->InsertChild(instance.get(), kAppendChild);

  auto baseName = [&] {
    auto* slice = dynamic_cast<CDbSliceURL*>(instance->GetWebObjects()->At(0).get());
    return slice ? Utf8(slice->GetBaseName().get()) : std::string("no slice");
  };
  // Without a database nothing is reconciled; in the page the name clashes, letter case aside.
  ASSERT_TRUE(instance->BindToSymbol(symbol.get(), nullptr, false, false));
  EXPECT_EQ(baseName(), "HOME");
  ASSERT_TRUE(instance->BindToSymbol(symbol.get(), database.get(), false, false));
  EXPECT_EQ(baseName(), "<null>");
  // Its slice carries the button's export record of each state it has.
  auto* slice = dynamic_cast<CDbSliceURL*>(instance->GetWebObjects()->At(0).get());
  EXPECT_TRUE(slice->HasOwnExportOptions(1));
  EXPECT_FALSE(slice->HasOwnExportOptions(0));
  EXPECT_FALSE(slice->HasOwnExportOptions(2));
  database->Close();
}

// --- Widget rebuild ---------------------------------------------------------------------------

TEST(SymbolInstanceWidgets, BindingAndSelectingMakeAPrivateCopyAndRunTheScript) {
  RecordingServices services;
  Library library;
  P<CDbMaster> symbol = library.Add(891, kSymbolGraphic, 1);
  symbol->SetWidgetData(MakeString(u"{w}").get());
  P<CDbAlias> widget = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
  ASSERT_TRUE(widget->BindToSymbol(symbol.get(), nullptr, false, false));
  ASSERT_EQ(services.scripts.size(), 2u);
  EXPECT_EQ(services.scripts[0].symbol, symbol.get());
  EXPECT_EQ(services.scripts[0].mode, kWidgetScriptBind);
  EXPECT_EQ(services.scripts[1].mode, kWidgetScriptRebuild);
  P<CDbMaster> source = widget->GetWidgetSource();
  P<CDbMaster> working = widget->GetMaster();
  ASSERT_NE(source, nullptr);
  EXPECT_NE(source, symbol);
  EXPECT_NE(working, source);
  EXPECT_EQ(services.scripts[1].symbol, working.get());
  EXPECT_FALSE(widget->NeedsWidgetRebuild());

  // A selection rebuilds only when a rebuild is pending.
  widget->Select();
  EXPECT_EQ(services.scripts.size(), 2u);
  widget->SetNeedsWidgetRebuild(true);
  widget->Select();
  ASSERT_EQ(services.scripts.size(), 3u);
  EXPECT_NE(widget->GetMaster(), working);
  EXPECT_EQ(widget->GetWidgetSource(), source);
  EXPECT_EQ(GetWidgetRebuildDepth(), 0);
}

TEST(SymbolInstanceWidgets, SelectingAPlainInstanceRebuildsTheWidgetsInsideItsSymbol) {
  RecordingServices services;
  Library library;
  P<CDbMaster> inner = library.Add(901, kSymbolGraphic, 1);
  inner->SetWidgetData(MakeString(u"{w}").get());
  P<CDbAlias> nested = CDbAlias::Create(inner->GetName().get(), nullptr, 0, nullptr);
  nested->BindToSymbol(inner.get(), false);
  P<CDbMaster> outer = library.NewSymbol(902, kSymbolGraphic);
  outer->AddElement(nested.get(), 0);
  P<CDbAlias> plain = library.Place(outer.get());
  ASSERT_TRUE(plain->NeedsWidgetRebuild());

  services.scripts.clear();
  nested->SetNeedsWidgetRebuild(true);
  plain->Select();
  EXPECT_FALSE(plain->NeedsWidgetRebuild());
  EXPECT_FALSE(nested->NeedsWidgetRebuild());
  ASSERT_EQ(services.scripts.size(), 1u);
  EXPECT_EQ(services.scripts[0].mode, kWidgetScriptRebuild);
}

TEST(SymbolInstanceWidgets, ARebuildDuringAnUndoableCannotOpenACommandInsideIt) {
  RecordingServices services;
  Library library;
  undo_test::Document doc;
  CUndoBuffer* buffer = doc.main.get();
  P<CDbMaster> symbol = library.Add(911, kSymbolGraphic, 1);
  symbol->SetWidgetData(MakeString(u"{w}").get());
  P<CDbAlias> widget = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
  widget->BindToSymbol(symbol.get(), false);

  bool refused = false;
  services.onScript = [&] {
    try {
      buffer->BeginCommand(0, nullptr, 0, 0);
      buffer->EndCommand();
    } catch (const EInternalError&) {
      refused = true;
    }
  };
  undo_test::Counter counter;
  P<undo_test::StepUndoable> step = undo_test::StepUndoable::Make(counter, 1);
  step->onDo = [&] {
    widget->SetNeedsWidgetRebuild(true);
    widget->Select();
  };
  buffer->BeginCommand(0, nullptr, 0, 0);
  buffer->Do(step.get());
  buffer->EndCommand();
  EXPECT_TRUE(refused);
  EXPECT_EQ(buffer->GetDepth(), 0);
  EXPECT_EQ(buffer->CountUndoSteps(), 1);
  EXPECT_EQ(GetWidgetRebuildDepth(), 0);
}

// --- Frames grown for effects -----------------------------------------------------------------

TEST(SymbolInstanceFrames, AFrameIsGrownToTheMaskBoundsBeforeTheMaskApplies) {
  Library library;
  P<CDbAlias> instance = library.Place(library.Add(921, kSymbolGraphic, 1).get(), 10, 10);
  P<CDbImage> frame = NewImageBuffer(IntRect{10, 10, 15, 15}, element_test::kOpaqueRed);
  // Without mask or effects the frame is copied as it is.
  P<CDbImage> same = instance->ApplyMaskAndEffectsToFrame(frame.get(), 0);
  ASSERT_NE(same, nullptr);
  EXPECT_NE(same, frame);
  EXPECT_EQ(same->GetPixelBounds(), frame->GetPixelBounds());
  EXPECT_EQ(instance->ApplyMaskAndEffectsToFrame(nullptr, 0), nullptr);

  // A shown vector mask reaching past the frame: the frame is grown to cover it first.
  instance->SetMask(TestLeaf::Make({0, 0, 30, 30}).get(), 0x15, false);
  P<CDbImage> grown = instance->ApplyMaskAndEffectsToFrame(frame.get(), 0);
  ASSERT_NE(grown, nullptr);
  const IntRect area = grown->GetPixelBounds();
  EXPECT_LE(area.left, 0);
  EXPECT_LE(area.top, 0);
  EXPECT_GE(area.right, 30);
  EXPECT_GE(area.bottom, 30);
  EXPECT_EQ(grown->GetPixel(12, 12), element_test::kOpaqueRed);
  EXPECT_EQ(frame->GetPixelBounds(), (IntRect{10, 10, 15, 15}));  // the given frame is untouched
}

TEST(SymbolInstanceFrames, RenderingHandsTheBasePlacementToTheSymbolsNineSliceGuides) {
  Library library;
  P<CDbMaster> symbol = CDbMaster::Create(library.page.get(), CUniqueName::FromId(931).get(),
                                          kSymbolGraphic, nullptr, nullptr, true, nullptr,
                                          nullptr, CUniqueName::FromId(0).get(), true);
  library.page->GetSymbols()->Append(symbol.get());
  symbol->AddElement(TestLeaf::Make({0, 0, 5, 5}).get(), 0);
  P<CNineSliceGuideHandle> guides = symbol->GetNineSliceGuides();
  ASSERT_NE(guides, nullptr);
  P<CDbAlias> instance = library.Place(symbol.get(), 10, 20);
  instance->Offset(3, 4, 0);
  instance->SymbolContentChanged();
  FloatRect bounds;
  instance->GetBounds(kBoundsGeometric, bounds, nullptr);
  EXPECT_EQ(guides->matrix.m20, 13.0);
  EXPECT_EQ(guides->matrix.m21, 24.0);
}

// A guide handle handed to a bounds query (a 9-slice instance being transformed) takes the
// instance's base placement once, however many frames render.
TEST(SymbolInstanceFrames, AGuideHandlePassedToThePaintedBoundsTakesTheBasePlacementOnce) {
  Library library;
  P<CDbMaster> symbol = CDbMaster::Create(library.page.get(), CUniqueName::FromId(932).get(),
                                          kSymbolGraphic, nullptr, nullptr, true, nullptr,
                                          nullptr, CUniqueName::FromId(0).get(), true);
  library.page->GetSymbols()->Append(symbol.get());
  symbol->AddElement(TestLeaf::Make({0, 0, 5, 5}).get(), 2);  // three states, three frames
  P<CDbAlias> instance = library.Place(symbol.get(), 10, 20);
  instance->Offset(3, 4, 0);
  instance->SymbolContentChanged();
  P<CNineSliceGuideHandle> handle = CNineSliceGuideHandle::Create();
  handle->matrix.SetToTranslation(100, 0);
  FloatRect bounds;
  instance->GetBounds(kBoundsPainted, bounds, handle);
  EXPECT_EQ(handle->matrix.m20, 113.0);
  EXPECT_EQ(handle->matrix.m21, 24.0);
  // Without a master the handle is left alone.
  P<CNineSliceGuideHandle> unused = CNineSliceGuideHandle::Create();
  P<CDbAlias> unbound = CDbAlias::Create(CUniqueName::FromId(933).get(), nullptr, 0, nullptr);
  unbound->GetBounds(kBoundsPainted, bounds, unused);
  EXPECT_TRUE(unused->matrix.IsIdentity());
}

TEST(SymbolInstanceBinding, TheOptionByteComesFromTheSymbol) {
  Library library;
  P<CDbMaster> symbol = CDbMaster::Create(library.page.get(), CUniqueName::FromId(934).get(),
                                          kSymbolGraphic, nullptr, nullptr, true, nullptr,
                                          nullptr, CUniqueName::FromId(0).get(), false);
  library.page->GetSymbols()->Append(symbol.get());
  symbol->SetOptionValue(0);
  P<CDbAlias> instance = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
  EXPECT_EQ(instance->GetSymbolOptionFlag(), 1);
  instance->BindToSymbol(symbol.get(), false);
  EXPECT_EQ(instance->GetSymbolOptionFlag(), 0);
  EXPECT_EQ(symbol->Duplicate(true)->GetOptionValue(), 0);
}

}  // namespace
