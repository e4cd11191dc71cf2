// The change flags and reasons of a database, the document-wide flags a page forwards to its main
// database, and the deferral of refreshes during a nudge.

#include <gtest/gtest.h>

#include <vector>

#include "base/CKpFile.h"
#include "base/IObserver.h"
#include "document/database/DatabaseServices.h"
#include "document/root/CDbRenderer.h"
#include "document/services/CDocMgr.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

using namespace database_test;

class CountingObserver : public CObserver {
 public:
  void Notify(IObservable*, CKpObject*) override { ++count; }
  int32_t count = 0;
};

TEST(DatabaseFlags, APageForwardsItsDocumentFlagsAndModifiedIsAnnouncedOnce) {
  GetDocMgr()->Initialize();
  P<CountingObserver> modified = MakeObject<CountingObserver>();
  GetDocMgr()->GetObservable()->AddObserver(kDocMgrDocumentModified, modified.get());
  {
    Page main, page;
    main.database->AppendPage(page.database.get());
    page.database->SetModified();
    page.database->SetModified();
    EXPECT_TRUE(main.database->IsModified());
    EXPECT_EQ(modified->count, 1);
    page.database->ClearModified();
    EXPECT_FALSE(main.database->IsModified());
    page.database->SetModified();
    EXPECT_EQ(modified->count, 2);

    page.database->SetStylesChanged();
    EXPECT_TRUE(main.database->IsStylesChanged());
    main.database->ClearStylesChanged();
    EXPECT_FALSE(page.database->IsStylesChanged());
    for (int32_t reason : {0, 1, 16}) EXPECT_TRUE(page.database->CheckEditable(reason));
  }
  GetDocMgr()->Shutdown();
}

TEST(DatabaseFlags, ChangeReasonsMergeUntilTaken) {
  Page page;
  CDbDatabase& db = *page.database;
  db.MarkPixelsChanged();
  EXPECT_EQ(db.SelectionChanged(1), 1);
  EXPECT_FALSE(db.ArePixelsChanged());
  db.SelectionChanged(2);
  EXPECT_EQ(db.GetChangeReasons(), 3);
  db.ExportOptionsChanged();
  EXPECT_EQ(db.TakeChangeReasons(), 0x13);
  EXPECT_FALSE(db.HasChangeReasons());
  // After a flush the next reason starts afresh.
  db.SelectionChanged(4);
  EXPECT_EQ(db.GetChangeReasons(), 4);

  for (int32_t index : {4, -1, 100}) {
    db.SetExportOptionsIndex(index);
    EXPECT_EQ(db.GetExportOptionsIndex(), 0) << index;
  }
  db.SetExportOptionsIndex(3);
  EXPECT_EQ(db.GetExportOptionsIndex(), 3);
  EXPECT_EQ(db.TakeChangeReasons(), 0x14);
}

TEST(DatabaseFlags, ANudgeDefersRefreshesUntilABatchAsksAndRefreshesOnceAtItsEnd) {
  Page page;
  CDbDatabase& db = *page.database;
  db.SetNudging(true);
  db.CountWebObjectChange();
  db.Refresh();
  EXPECT_TRUE(db.AreWebObjectsDirty());  // deferred
  EXPECT_TRUE(db.IsNudgeDeferringRefresh());
  db.SetRefreshPending(true);
  EXPECT_FALSE(db.IsNudgeDeferringRefresh());
  db.Refresh();
  EXPECT_FALSE(db.AreWebObjectsDirty());

  db.CountWebObjectChange();
  db.SetNudging(false);  // the end of the nudge refreshes
  EXPECT_FALSE(db.AreWebObjectsDirty());
  EXPECT_FALSE(db.IsNudgeDeferringRefresh());
}

class RefreshRecorder : public IDatabaseServices {
 public:
  void NotifyDatabaseRefreshed(CDbDatabase* database) override { refreshed.push_back(database); }
  std::vector<CDbDatabase*> refreshed;
};

TEST(DatabaseFlags, ARefreshRebuildsTheSelectionHighlightAndIsAnnouncedOnlyWhenItRuns) {
  Page page;
  CDbDatabase& db = *page.database;
  RefreshRecorder recorder;
  SetDatabaseServices(&recorder);
  P<CDbRenderer> renderer = db.GetRenderer();
  renderer->ClearFeedback(1);
  ASSERT_FALSE(renderer->NeedsFeedbackRedraw());

  db.SetNudging(true);
  db.Refresh();  // deferred: nothing ran
  EXPECT_TRUE(recorder.refreshed.empty());
  EXPECT_FALSE(renderer->NeedsFeedbackRedraw());
  db.SetNudging(false);
  SetDatabaseServices(nullptr);
  EXPECT_EQ(recorder.refreshed, std::vector<CDbDatabase*>{&db});
  EXPECT_TRUE(renderer->NeedsFeedbackRedraw());
}

TEST(DatabaseFlags, ChangedAreasAreHeardFromTheRendererAndDetachingReachesItsObservers) {
  Page page;
  CDbDatabase& db = *page.database;
  db.SetCanvasRect({0, 0, 20, 20});
  P<CountingObserver> areas = MakeObject<CountingObserver>();
  P<CountingObserver> redraws = MakeObject<CountingObserver>();
  ASSERT_TRUE(db.AddObserver(1, areas.get()));
  EXPECT_EQ(db.GetObservable(1), db.GetRenderer()->GetObservable(1));
  db.AddObserver(kDatabaseRedrawKind, redraws.get());
  db.InvalidateArea(nullptr, nullptr);
  EXPECT_EQ(areas->count, 1);

  db.DetachAllObservers();
  db.InvalidateArea(nullptr, nullptr);
  db.RedrawAll();
  EXPECT_EQ(areas->count, 1);
  EXPECT_EQ(redraws->count, 0);
}

TEST(DatabaseFlags, AttributesGoToBothSetsAndTheLayerListIsRebuiltForTheState) {
  Page page(2, {{}});
  CDbDatabase& db = *page.database;
  CPathAttrs attrs;
  attrs.fillColor = 0x336699FF;
  attrs.brushColor = 0x112233FF;
  EXPECT_TRUE(db.ApplyToBothPathAttrs(attrs, kPathAttrFillColor));
  EXPECT_EQ(db.GetPathAttrs(0).fillColor, 0x336699FFu);
  EXPECT_EQ(db.GetPathAttrs(1).fillColor, 0x336699FFu);
  EXPECT_EQ(db.GetPathAttrs(1).brushColor, 0xBEADDEEFu);  // not in the mask: still the marker
  EXPECT_FALSE(db.ApplyToBothPathAttrs(attrs, kPathAttrFillColor));

  // A sub-layer in the cel of state 1 joins the flat list when state 1 is current.
  page.layers[0]->GetCel(1)->InsertChild(MakeLayer(1).get(), 0);
  EXPECT_EQ(page.Access().GetLayerCount(), 1);
  db.SetCurrentState(1);
  EXPECT_EQ(page.Access().GetLayerCount(), 2);
  db.RebuildLayerList();
  EXPECT_TRUE(db.IsLayerListChanged());
}

}  // namespace

namespace {

TEST(DatabaseFlags, TheCanvasColourIsThePagesOwnOrFollowsTheRootsAlpha) {
  Page page;
  bool set = true;
  page.root->SetCanvasColor(0x336699FF);
  EXPECT_EQ(page.database->GetCanvasColor(&set), 0xFFFFFFFFu);
  EXPECT_FALSE(set);
  page.root->SetCanvasColor(0x33669900);
  EXPECT_EQ(page.database->GetCanvasColor(&set), 0xFFFFFF00u);
  EXPECT_FALSE(set);
  page.database->SetCanvasColor(0x12345678);
  EXPECT_EQ(page.database->GetCanvasColor(&set), 0x12345678u);
  EXPECT_TRUE(set);

  // No open document shows the page: it has no file and no URL.
  EXPECT_EQ(page.database->GetDocumentFile(), nullptr);
  EXPECT_EQ(page.database->GetDocumentUrl(), nullptr);
}

}  // namespace
