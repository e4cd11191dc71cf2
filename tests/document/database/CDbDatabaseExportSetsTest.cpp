// The export-option sets of a page: which sets a store reaches, the frame records, the master
// page's propagation, holders that stay as they were for whoever retained them, and the preview
// displays made for the sets.

#include <gtest/gtest.h>

#include "base/EVekErr.h"
#include "base/IObserver.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/pixels/CDb8BitImage.h"
#include "document/root/CUniqueName.h"
#include "document/symbols/CDbMaster.h"
#include "document/symbols/CDbSymbolDatabase.h"
#include "document/services/CDocMgr.h"
#include "document/undo/IUndoable.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace database_test;

CDbExportSetOptions OptionsOf(ExportFormatKind format, int32_t frames = 0) {
  CDbExportSetOptions options;
  options.options.formatKind = format;
  for (int32_t i = 0; i < frames; ++i) {
    CDbFrameRecord frame;
    frame.delay = 100 + i;
    options.frames.push_back(frame);
  }
  return options;
}

void Store(CDbDatabase& database, CDbExportSetOptions options, int32_t set, bool propagate) {
  database.SetExportOptionsAt(&options, set, propagate);
}

int32_t FormatOfSet(CDbDatabase& database, int32_t set) {
  CDbExportSetOptions out = OptionsOf(kExportCustom);
  return database.GetExportOptionsAt(out, set) ? out.options.formatKind : -1;
}

TEST(ExportSets, SetZeroIsCopiedToTheOthersUntilAnotherSetIsUsed) {
  Page page;
  CDbDatabase& db = *page.database;
  EXPECT_EQ(FormatOfSet(db, 0), -1);  // a new page has no options at all
  Store(db, OptionsOf(kExportPNG), 0, false);
  for (int32_t set = 0; set < 4; ++set) EXPECT_EQ(FormatOfSet(db, set), kExportPNG) << set;
  EXPECT_TRUE(db.GetExportOptionsChangedFlag());

  Store(db, OptionsOf(kExportJPEG), 2, false);
  Store(db, OptionsOf(kExportGIF), 0, false);
  EXPECT_EQ(FormatOfSet(db, 0), kExportGIF);
  EXPECT_EQ(FormatOfSet(db, 1), kExportPNG);
  EXPECT_EQ(FormatOfSet(db, 2), kExportJPEG);

  // Sets outside 0..3 are ignored and leave the caller's record alone.
  Store(db, OptionsOf(kExportPNG), 4, false);
  Store(db, OptionsOf(kExportPNG), -1, false);
  EXPECT_EQ(FormatOfSet(db, 4), -1);
  EXPECT_EQ(FormatOfSet(db, -1), -1);
  EXPECT_EQ(FormatOfSet(db, 0), kExportGIF);
}

TEST(ExportSets, StoredSetsAreNotedAsChangedOnceForThePreviews) {
  Page page;
  CDbDatabase& db = *page.database;
  auto changedCount = [&](int32_t set) {
    P<IVector> changed = db.GetExportSet(set).changedElements;
    return changed ? changed->Count() : 0;
  };
  // While only set 0 is used, the sets that follow it are noted too; a repeat notes nothing new.
  Store(db, OptionsOf(kExportPNG), 0, false);
  Store(db, OptionsOf(kExportPNG), 0, false);
  for (int32_t set = 0; set < 4; ++set) EXPECT_EQ(changedCount(set), 1) << set;

  P<CDbLayer> layer = MakeLayer(1);
  db.NoteExportOptionsChanged(2, layer.get());
  db.NoteExportOptionsChanged(2, layer.get());
  db.NoteExportOptionsChanged(7, layer.get());  // ignored
  EXPECT_EQ(changedCount(2), 2);
  EXPECT_TRUE(db.GetExportSet(2).changedElements->Contains(layer.get()));
}

TEST(ExportSets, ASetWithoutOptionsReadsAsSetZero) {
  Page page;
  page.database->SetExportSetsInUse(4);  // four panes shown: set 0 is no longer copied
  Store(*page.database, OptionsOf(kExportJPEG), 0, false);
  EXPECT_EQ(page.database->GetExportOptionsHolder(3), nullptr);
  EXPECT_EQ(FormatOfSet(*page.database, 3), kExportJPEG);
}

TEST(ExportSets, FrameListsFollowTheStateCount) {
  Page page(3, {{}});
  CDbDatabase& db = *page.database;
  EXPECT_EQ(db.BuildFrameList().size(), 3u);  // no options: a default frame per state
  Store(db, OptionsOf(kExportGIFAnimation, 5), 0, false);
  // Stored options never carry more frames than the page has states.
  EXPECT_EQ(db.GetExportOptionsHolder(0)->Options().frames.size(), 3u);
  EXPECT_EQ(db.BuildFrameList().size(), 3u);

  Store(db, OptionsOf(kExportGIFAnimation, 1), 0, false);
  std::vector<CDbFrameRecord> frames = db.BuildFrameList();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].delay, 100);
  for (int i : {1, 2}) {
    EXPECT_EQ(frames[i].delay, 7);
    EXPECT_EQ(frames[i].disposal, 0);
    EXPECT_EQ(frames[i].shown, 1);
  }

  CDbFrameRecord hidden;
  hidden.shown = 0;
  hidden.secondFlag = 1;
  db.SetFrameInfo(2, hidden, 0);  // past the list: default frames fill the gap
  EXPECT_EQ(db.GetFrameInfo(1).delay, 7);
  EXPECT_EQ(db.CountShownFrames(), 2);
  EXPECT_FALSE(db.AreTrailingFramesSkipped(0));
  EXPECT_TRUE(db.AreTrailingFramesSkipped(2));  // skipped, and its cels are empty
  EXPECT_TRUE(db.AreTrailingFramesSkipped(3));
  EXPECT_FALSE(db.AreTrailingFramesSkipped(1));

  // The frame list sets the state count alone.
  db.SetFrameList(std::vector<CDbFrameRecord>(5));
  EXPECT_EQ(page.Access().GetStateCount(), 5);
  EXPECT_EQ(db.GetExportOptionsHolder(1)->Options().frames.size(), 5u);
}

TEST(ExportSets, RegressionAShorterFrameListNeverLeavesTheCurrentStatePastTheCount) {
  Page page(3, {{}});
  CDbDatabase& db = *page.database;
  db.SetCurrentState(2);
  db.SetFrameList(std::vector<CDbFrameRecord>(2));
  EXPECT_EQ(page.Access().GetStateCount(), 2);
  EXPECT_EQ(db.GetCurrentState(), 1);
  db.SetFrameList({});
  EXPECT_EQ(db.GetCurrentState(), 0);
}

TEST(ExportSets, TheMasterPagesOptionsReachExactlyThePagesThatShowIt) {
  Page main;
  Page master, linked, unlinked;
  for (Page* p : {&master, &linked, &unlinked}) main.database->AppendPage(p->database.get());
  main.database->SetMasterPage(master.database.get());
  linked.database->SetMasterPageLinked(true);

  Store(*master.database, OptionsOf(kExportPNG), 1, true);
  EXPECT_EQ(FormatOfSet(*linked.database, 1), kExportPNG);
  EXPECT_EQ(FormatOfSet(*unlinked.database, 1), -1);
  // Without propagation the master page keeps its options to itself.
  Store(*master.database, OptionsOf(kExportJPEG), 1, false);
  EXPECT_EQ(FormatOfSet(*linked.database, 1), kExportPNG);
}

// Stores options as a set and puts back the holder it replaced, as the export dialog's step.
class StoreOptions : public CStdUndoable {
 public:
  StoreOptions(CExportOptions options, int32_t set) : set(set) { next.options = options; }
  void Do(const P<CDbDatabase>& db) override {
    old = db->GetExportOptionsHolder(set);
    db->SetExportOptionsAt(&next, set, false);
  }
  void Undo(const P<CDbDatabase>& db) override {
    db->SetExportOptionsAt(old ? &old->Options() : nullptr, set, false);
  }
  CDbExportSetOptions next;
  int32_t set;
  P<CDbExportOptionsHolder> old;
};

TEST(ExportSets, HoldersStayAsTheyWereForWhoeverRetainedThemAndUndoPutsThemBack) {
  StForgetCurrentDatabase forget;
  Page main;
  Page page(2, {{}});
  main.database->AppendPage(page.database.get());
  Store(*page.database, OptionsOf(kExportGIFAnimation, 2), 0, false);
  Store(*page.database, OptionsOf(kExportPNG), 1, false);
  P<CDbExportOptionsHolder> retained = page.database->GetExportOptionsHolder(1);

  CExportOptions jpeg;
  jpeg.formatKind = kExportJPEG;
  jpeg.jpegQuality = 55;
  main.database->BeginCommand(0, nullptr, 0, 0);
  page.database->Do(MakeObject<StoreOptions>(jpeg, 1).get());
  main.database->EndCommand();
  EXPECT_EQ(FormatOfSet(*page.database, 1), kExportJPEG);
  EXPECT_EQ(retained->Options().options.formatKind, kExportPNG);

  main.database->Undo();
  EXPECT_EQ(FormatOfSet(*page.database, 1), kExportPNG);
  main.database->Redo();
  CDbExportSetOptions out;
  ASSERT_TRUE(page.database->GetExportOptionsAt(out, 1));
  EXPECT_EQ(out.options.jpegQuality, 55);
  // Set 0 and its frames were never touched by the steps on set 1.
  ASSERT_TRUE(page.database->GetExportOptionsAt(out, 0));
  EXPECT_EQ(out.frames.size(), 2u);
}

TEST(ExportSets, PickingPaletteColoursMarksTheHeldOptionsInPlace) {
  Page page;
  CDbExportSetOptions options = OptionsOf(kExportGIF);
  options.options.entryCount = 2;
  options.options.colors[1] = 0x336699FF;
  page.database->SetExportOptionsAt(&options, 0, false);
  P<CDbExportOptionsHolder> shown = page.database->GetExportOptionsHolder(0);

  options.options.colorRecords[1].selected = 1;
  page.database->SetExportOptionsAt(&options, 0, false);
  EXPECT_EQ(shown->Options().options.colorRecords[1].selected, 1);
  // Any other change makes a new record and leaves the shown one as it was.
  options.options.colors[1] = 0;
  page.database->SetExportOptionsAt(&options, 0, false);
  EXPECT_EQ(shown->Options().options.colors[1], 0x336699FFu);
  EXPECT_EQ(page.database->GetExportOptionsHolder(0)->Options().options.colors[1], 0u);

  // A new mark together with a changed setting is no mere mark: the optimisation has to reach the
  // export, so the shown record is left as it was rather than marked in place.
  shown = page.database->GetExportOptionsHolder(0);
  options.options.colorRecords[0].selected = 1;
  options.options.optimize = 1;
  page.database->SetExportOptionsAt(&options, 0, false);
  EXPECT_EQ(shown->Options().options.colorRecords[0].selected, 0);
  EXPECT_EQ(page.database->GetExportOptionsHolder(0)->Options().options.optimize, 1);
}

class CountingObserver : public CObserver {
 public:
  void Notify(IObservable*, CKpObject*) override { ++count; }
  int32_t count = 0;
};

TEST(ExportSets, StoringThePagesOwnSettingsOnlyMarksThemChanged) {
  Page page;
  P<CountingObserver> redraws = MakeObject<CountingObserver>();
  page.database->AddObserver(kDatabaseRedrawKind, redraws.get());
  page.database->SetExportOptions(&page.database->GetExportSettings());
  EXPECT_TRUE(page.database->GetExportOptionsChangedFlag());
  EXPECT_EQ(page.database->GetWebChangeCount(), 0);
  EXPECT_EQ(redraws->count, 0);

  CExportSettings settings;
  settings.pageAlignment = 2;
  page.database->SetExportOptions(&settings);
  EXPECT_EQ(page.database->GetExportSettings().pageAlignment, 2);
  EXPECT_EQ(page.database->GetWebChangeCount(), 1);
  EXPECT_EQ(redraws->count, 1);
  page.database->SetExportOptionsQuiet(&settings);
  EXPECT_EQ(page.database->GetWebChangeCount(), 1);
  page.database->SetExportOptions(nullptr);
  page.database->RemoveObserver(kDatabaseRedrawKind, redraws.get());
}

TEST(PreviewDisplays, DisplaysAreMadeOnFirstUseAndNewPanesStartFromTheOptionsInUse) {
  Page page(2, {{}});
  CDbDatabase& db = *page.database;
  page.database->SetExportSetsInUse(4);
  P<CPreviewDisplay> second = db.GetPreviewDisplay(2);
  ASSERT_TRUE(second);
  EXPECT_EQ(db.GetPreviewDisplay(2), second);  // made once
  EXPECT_EQ(db.GetExportSetsInUse(), 3);  // asking for a lower set shows fewer panes
  // Sets outside 0..3 mean set 0.
  EXPECT_EQ(db.GetPreviewDisplay(7), db.GetPreviewDisplay(0));
  EXPECT_EQ(db.GetPreviewDisplay(-1), db.GetPreviewDisplay(0));
  EXPECT_NE(db.GetPreviewDisplay(0), second);

  Page other(1, {{}});
  other.database->SetExportSetsInUse(4);
  Store(*other.database, OptionsOf(kExportPNG), 2, false);
  // Without a display for the current set, a new pane keeps its own (here: no) options.
  other.database->GetPreviewDisplay(3);
  EXPECT_EQ(other.database->GetExportOptionsHolder(3), nullptr);
  other.database->SetExportOptionsIndex(2);
  other.database->UpdateCurrentPreviewDisplay();
  EXPECT_TRUE(other.database->GetPreviewDisplay(2)->IsOutOfDate());  // left to the pipeline
  other.database->GetPreviewDisplay(1);
  EXPECT_EQ(other.database->GetExportOptionsHolder(1), other.database->GetExportOptionsHolder(2));
}

TEST(PreviewDisplays, StaleMarksReachOnlyDisplaysThatHaveDrawn) {
  Page page;
  CDbDatabase& db = *page.database;
  // A fresh page gets all four displays.
  db.InvalidatePreviewDisplays();
  for (int32_t set = 0; set < 4; ++set) {
    ASSERT_TRUE(db.GetExportSet(set).preview) << set;
    db.GetExportSet(set).preview->SetOutOfDate(false);
  }
  db.GetPreviewDisplay(0)->SetPreviewImage(
      CDb8BitImage::NewDb8BitImage({0, 0, 2, 2}, nullptr).get());
  db.InvalidatePreviewDisplays();
  for (int32_t set = 0; set < 4; ++set)
    EXPECT_EQ(db.GetExportSet(set).preview->IsOutOfDate(), set == 0) << set;
  Store(db, OptionsOf(kExportGIF), 0, false);
  db.GetExportOptionsHolder(0)->SetPreviewCurrent(true);
  db.InvalidateExportPreviews();
  EXPECT_TRUE(db.GetExportPreviewsStale());
  EXPECT_FALSE(db.GetExportOptionsHolder(0)->Options().previewCurrent);

  db.ClearPreviewUpdatePending();
  db.ResetPreviewDisplays();
  EXPECT_EQ(db.GetPreviewDisplay(0)->GetCurrentPreviewImage(), nullptr);
  EXPECT_TRUE(db.GetPreviewDisplay(1)->IsOutOfDate());
  EXPECT_TRUE(db.IsPreviewUpdatePending());
}

}  // namespace

namespace {

TEST(ExportSets, ACopiedPageTakesTheStatesFramesAndCurrentStateOfItsSource) {
  Page source(3, {{}});
  Page target(1, {{}, {}});
  Store(*source.database, OptionsOf(kExportGIFAnimation, 2), 0, false);
  Store(*target.database, OptionsOf(kExportGIF), 0, false);
  source.database->SetCurrentState(2);

  CopyStatesAndFrames(source.database.get(), target.database.get());
  EXPECT_EQ(target.Access().GetStateCount(), 3);
  for (const P<CDbLayer>& layer : target.layers) EXPECT_EQ(layer->GetCelCount(), 3);
  EXPECT_EQ(target.database->GetCurrentState(), 2);
  std::vector<CDbFrameRecord> frames = target.database->BuildFrameList();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1].delay, 101);
  EXPECT_EQ(frames[2].delay, 7);
  // The target keeps its own options apart from the frames.
  EXPECT_EQ(FormatOfSet(*target.database, 0), kExportGIF);

  // Fewer states: the current state stays one the page has.
  Page shorter(1, {{}});
  CopyStatesAndFrames(shorter.database.get(), target.database.get());
  EXPECT_EQ(target.database->GetCurrentState(), 0);
  EXPECT_THROW(target.Access().SetStateCount(-1), EBadParam);
  EXPECT_THROW(target.Access().StoreStateCount(40000), EBadParam);
}

}  // namespace

namespace {

// A symbol of the kind with a square at (2, 3)-(12, 13) in its first state, on a page's symbol
// list, and an editor open on it.
struct EditedSymbol {
  explicit EditedSymbol(int32_t type, bool nineSlice) {
    page.root->SetSymbols(nullptr);
    symbol = CDbMaster::Create(page.root.get(), CUniqueName::FromId(type == kSymbolGraphic ? 601 : 602).get(),
                               type, nullptr, nullptr, true, nullptr, nullptr,
                               CUniqueName::FromId(0).get(), nineSlice);
    page.root->GetSymbols()->Append(symbol.get());
    symbol->AddElement(element_test::TestLeaf::Make({2, 3, 12, 13}).get(), 0);
    editor = CDbSymbolDatabase::Create(symbol.get(), page.database.get());
  }
  ~EditedSymbol() { editor->Detach(); }

  Page page{1, {{}}};
  P<CDbMaster> symbol;
  P<CDbSymbolDatabase> editor;
};

}  // namespace

TEST(ExportSets, ANewCanvasInASymbolEditorMeasuresThe9SliceGuidesAgain) {
  const FloatRect stale{-50, -50, 50, 50};
  {
    EditedSymbol edited(kSymbolGraphic, true);
    P<CNineSliceGuideHandle> guides = edited.symbol->GetNineSliceGuides();
    ASSERT_NE(guides, nullptr);
    guides->bounds = stale;
    edited.editor->SetCanvasRect({0, 0, 80, 80});
    FloatRect measured;
    edited.symbol->GetStateBounds(measured, 0, false);
    EXPECT_EQ(guides->bounds, measured);
    EXPECT_NE(guides->bounds, stale);
  }
  // An animation's guides, and those of a symbol without 9-slice scaling, are left alone.
  for (auto [type, nineSlice] : {std::pair{kSymbolAnimation, true}, {kSymbolGraphic, false}}) {
    EditedSymbol edited(type, nineSlice);
    P<CNineSliceGuideHandle> guides = edited.symbol->GetNineSliceGuides();
    if (!guides) continue;
    guides->bounds = stale;
    edited.editor->SetCanvasRect({0, 0, 80, 80});
    EXPECT_EQ(guides->bounds, stale) << type << nineSlice;
  }
}
