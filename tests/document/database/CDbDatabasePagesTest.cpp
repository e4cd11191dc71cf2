// The pages of a document: the page list and the current page, the master page and the layers
// that show it, and pages whose main database has gone.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/EVekErr.h"
#include "base/IObserver.h"
#include "document/database/CDbMasterPageLayer.h"
#include "document/database/DatabaseServices.h"
#include "document/services/CDocMgr.h"
#include "document/undo/IUndoable.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

using namespace database_test;

// A main database with `count` pages; page 0 is the master page and the others show it.
struct Document {
  explicit Document(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      pages.push_back(std::make_unique<database_test::Page>(1, std::initializer_list<LayerSpec>{{}}));
      main.database->AppendPage(PageAt(i));
    }
    main.database->SetMasterPage(PageAt(0));
    for (int32_t i = 1; i < count; ++i) {
      PageAt(i)->SetMasterPageLinked(true);
      LinkMasterPageLayer(PageAt(0), PageAt(i));
    }
  }
  CDbDatabase* PageAt(int32_t i) const { return pages[i]->database.get(); }
  P<CDbDatabase> ShownBy(int32_t i) const {
    return PageAt(i)->GetMasterPageLayer()->GetPage();
  }

  database_test::Page main;
  std::vector<std::unique_ptr<database_test::Page>> pages;
};

TEST(DatabasePages, RegressionRemovingTheMasterPageDetachesEveryLayerThatShowedIt) {
  Document doc(3);
  P<CDbDatabase> master(doc.PageAt(0));
  ASSERT_EQ(doc.ShownBy(1), master);
  ASSERT_EQ(doc.ShownBy(2), master);
  // The layer sits at the bottom of the page as master-page content.
  P<CDbRootElem> pageRoot = doc.PageAt(1)->GetRootElem();
  EXPECT_EQ(pageRoot->GetLayer(0).get(),
            static_cast<CDbLayer*>(doc.PageAt(1)->GetMasterPageLayer().get()));
  // The master page's layer is shown in the page, yet drawing goes to the page's own layer.
  P<CDbLayer> masterLayer = doc.pages[0]->layers[0];
  EXPECT_EQ(pageRoot->IndexOfLayer(masterLayer.get()), 1);
  EXPECT_EQ(pageRoot->GetLayer(doc.PageAt(1)->GetCurrentLayerIndex(false)),
            doc.pages[1]->layers[0]);

  P<CDbDatabase> removed = doc.main.database->RemovePageAt(0);
  EXPECT_EQ(removed, master);
  EXPECT_EQ(doc.ShownBy(1), nullptr);
  EXPECT_EQ(doc.ShownBy(2), nullptr);
  // The pages no longer show the removed page's layers.
  pageRoot->RebuildLayerList(0);
  EXPECT_EQ(pageRoot->IndexOfLayer(masterLayer.get()), -1);
  masterLayer = nullptr;
  EXPECT_FALSE(doc.main.database->HasMasterPage());
  EXPECT_FALSE(master->IsMasterPage());
  EXPECT_FALSE(master->IsDetached());  // taken out, not orphaned
  EXPECT_TRUE(master->IsMainDatabase());
  // Nothing of the document keeps the removed page: the list, the master-page field and the
  // layers have let it go.
  removed = nullptr;
  master->Close();  // its own tree lets go of it
  EXPECT_EQ(CKpObject::CountOf(master.get()), 2);  // this test and its fixture
}

TEST(DatabasePages, ThePageRootAndTheDatabaseShareOneMasterPageLayer) {
  Document doc(2);
  CDbDatabase* page = doc.PageAt(1);
  P<CDbRootElem> root = page->GetRootElem();
  ASSERT_NE(page->GetMasterPageLayer(), nullptr);
  EXPECT_EQ(root->GetMasterPageLayer().get(),
            static_cast<CDbLayer*>(page->GetMasterPageLayer().get()));

  // The root's refresh marks the layer and the master page's layers it shows as read-only.
  P<CDbLayer> masterLayer = doc.pages[0]->layers[0];
  root->RefreshLayers(false);
  EXPECT_EQ(page->GetMasterPageLayer()->GetShareMode(), kShareMasterPage);
  EXPECT_EQ(masterLayer->GetShareMode(), kShareMasterPage);
  EXPECT_EQ(masterLayer->GetCel(0)->GetShareMode(), kShareMasterPage);
  // The master page, made current, takes its layers back as its own.
  doc.PageAt(0)->SetCurrentState(0);
  EXPECT_EQ(masterLayer->GetShareMode(), kShareOwn);

  // New layers on the master page are shown by the pages at once.
  P<CDbLayer> added = MakeLayer(1);
  doc.PageAt(0)->AdoptTree(added.get());
  P<IVector> layers = doc.PageAt(0)->GetRootElem()->GetLayers()->Copy();
  layers->Append(added.get());
  doc.PageAt(0)->GetRootElem()->SetLayers(layers.get());
  root->RebuildLayerList(0);
  EXPECT_EQ(root->IndexOfLayer(masterLayer.get()), 1);
  EXPECT_EQ(root->IndexOfLayer(added.get()), 2);
  EXPECT_EQ(root->GetLayer(page->GetCurrentLayerIndex(false)), doc.pages[1]->layers[0]);
}

TEST(DatabasePages, AnotherMasterPageDetachesTheLayersOfTheOldOne) {
  Document doc(3);
  doc.main.database->SetMasterPage(doc.PageAt(1));
  EXPECT_EQ(doc.ShownBy(2), nullptr);
  EXPECT_FALSE(doc.PageAt(0)->IsMasterPage());
  EXPECT_TRUE(doc.PageAt(1)->IsMasterPage());
  // Asked from a page, the master page is the document's.
  EXPECT_EQ(doc.PageAt(2)->GetMasterPage().get(), doc.PageAt(1));
  LinkMasterPageLayer(doc.PageAt(1), doc.PageAt(2));
  EXPECT_EQ(doc.ShownBy(2).get(), doc.PageAt(1));
  // A page cannot show itself beneath itself.
  EXPECT_THROW(LinkMasterPageLayer(doc.PageAt(2), doc.PageAt(2)), EBadParam);
  EXPECT_EQ(doc.ShownBy(2).get(), doc.PageAt(1));
}

TEST(DatabasePages, RegressionAPageWhoseMainDatabaseIsGoneAnswersAsDetached) {
  Page page(1, {{}});
  {
    P<CDbDatabase> main = NewDbDatabase(CDbRootElem::Create().get());
    main->AppendPage(page.database.get());
    main->SetModified();
    main->SetMasterPage(page.database.get());
    EXPECT_TRUE(page.database->IsModified());
    EXPECT_FALSE(page.database->IsDetached());
  }  // the main database goes without being closed
  EXPECT_TRUE(page.database->IsDetached());
  EXPECT_EQ(page.database->GetMainDatabase(), page.database);
  EXPECT_FALSE(page.database->IsModified());
  EXPECT_FALSE(page.database->HasMasterPage());
  EXPECT_THROW(page.database->BeginCommand(0, nullptr, 0, 0), EInternalError);
}

// Moves a page within the list, as the page commands do.
class MovePage : public CStdUndoable {
 public:
  MovePage(CDbDatabase* main, int32_t from, int32_t to) : main(main), from(from), to(to) {}
  void Do(const P<CDbDatabase>&) override { Move(from, to); }
  void Undo(const P<CDbDatabase>&) override { Move(to, from); }
  void Move(int32_t a, int32_t b) {
    P<CDbDatabase> page = main->RemovePageAt(a);
    main->InsertPageAt(page.get(), b);
  }
  P<CDbDatabase> main;
  int32_t from, to;
};

// Removes a page; undoing puts it back, as master page and under its layers when it was one.
class RemovePage : public CStdUndoable {
 public:
  RemovePage(CDbDatabase* main, int32_t index) : main(main), index(index) {}
  void Do(const P<CDbDatabase>&) override {
    wasMaster = main->GetMasterPage() == main->GetPage(index);
    page = main->RemovePageAt(index);
  }
  void Undo(const P<CDbDatabase>&) override {
    main->InsertPageAt(page.get(), index);
    if (!wasMaster) return;
    main->SetMasterPage(page.get());
    for (int32_t i = 0; i < main->GetPageCount(); ++i)
      if (P<CDbDatabase> other = main->GetPage(i); other != page && other->IsMasterPageLinked())
        LinkMasterPageLayer(page.get(), other.get());
  }
  P<CDbDatabase> main;
  int32_t index;
  P<CDbDatabase> page;
  bool wasMaster = false;
};

TEST(DatabasePages, PagesReorderedAndRemovedAreUndoneWithTheMasterPageShared) {
  StForgetCurrentDatabase forget;
  Document doc(3);
  CDbDatabase* main = doc.main.database.get();
  auto run = [&](IUndoable* step) {
    main->BeginCommand(0, nullptr, 0, 0);
    main->Do(step);
    main->EndCommand();
  };
  auto order = [&] {
    std::vector<CDbDatabase*> pages;
    for (int32_t i = 0; i < main->GetPageCount(); ++i) pages.push_back(main->GetPage(i).get());
    return pages;
  };
  using Order = std::vector<CDbDatabase*>;
  CDbDatabase* const m = doc.PageAt(0);
  CDbDatabase* const a = doc.PageAt(1);
  CDbDatabase* const b = doc.PageAt(2);

  run(MakeObject<MovePage>(main, 2, 0).get());
  EXPECT_EQ(order(), (Order{b, m, a}));
  EXPECT_EQ(main->GetFirstPage().get(), b);
  run(MakeObject<RemovePage>(main, 1).get());
  EXPECT_EQ(order(), (Order{b, a}));
  EXPECT_EQ(doc.ShownBy(1), nullptr);
  EXPECT_EQ(doc.ShownBy(2), nullptr);

  main->Undo();
  EXPECT_EQ(order(), (Order{b, m, a}));
  EXPECT_EQ(main->GetMasterPage().get(), m);
  EXPECT_EQ(doc.ShownBy(1).get(), m);
  EXPECT_EQ(doc.ShownBy(2).get(), m);
  EXPECT_EQ(m->GetMainDatabase().get(), main);
  main->Undo();
  EXPECT_EQ(order(), (Order{m, a, b}));
  // Page 0 is the master page: the first page is the one after it.
  EXPECT_EQ(main->GetFirstPage().get(), a);
  main->Redo();
  main->Redo();
  EXPECT_EQ(order(), (Order{b, a}));
  EXPECT_FALSE(main->HasMasterPage());
}

TEST(DatabasePages, TheCurrentPageFollowsRequestsAndRemovals) {
  Document doc(4);
  CDbDatabase* main = doc.main.database.get();
  const struct {
    int32_t asked, current;
  } requests[] = {{2, 2}, {-1, 3}, {4, 3}, {0, 0}};
  for (const auto& r : requests) {
    main->SetCurrentPage(r.asked);
    EXPECT_EQ(main->GetCurrentPageIndex(), r.current) << r.asked;
  }
  EXPECT_TRUE(main->IsCurrentPageMasterPage());
  EXPECT_TRUE(doc.PageAt(2)->IsCurrentPageMasterPage());  // asked of any page of the document

  main->RemovePageAt(0);  // the current page 0 goes: the new page 0 is current
  EXPECT_EQ(main->GetCurrentPageIndex(), 0);
  EXPECT_EQ(main->GetCurrentPage().get(), doc.PageAt(1));
  main->SetCurrentPage(2);
  main->RemovePageAt(0);  // a page before the current one goes
  EXPECT_EQ(main->GetCurrentPageIndex(), 1);
  EXPECT_EQ(main->GetCurrentPage().get(), doc.PageAt(3));
  EXPECT_THROW(main->RemovePageAt(2), EBadParam);
  EXPECT_THROW(main->RemovePageAt(-1), EBadParam);
  EXPECT_EQ(main->GetPageCount(), 2);
  EXPECT_THROW(main->InsertPageAt(doc.PageAt(3), 0), EBadParam);  // listed already
  EXPECT_EQ(main->GetPageIndex(doc.PageAt(3)), 1);
}

class CountingObserver : public CObserver {
 public:
  void Notify(IObservable*, CKpObject*) override { ++count; }
  int32_t count = 0;
};

class BusyWidgets : public IDatabaseServices {
 public:
  bool IsWidgetManagerIdle() override { return idle; }
  bool idle = false;
};

TEST(DatabasePages, APageSwitchWaitsWhileWidgetsAreRebuilt) {
  GetDocMgr()->Initialize();
  BusyWidgets widgets;
  SetDatabaseServices(&widgets);
  {
    Document doc(2);
    CDbDatabase* main = doc.main.database.get();
    GetDocMgr()->SetCurrentDatabase(doc.PageAt(0), nullptr);
    P<CountingObserver> switches = MakeObject<CountingObserver>();
    GetDocMgr()->GetObservable()->AddObserver(kDocMgrCurrentPageChanged, switches.get());
    main->SetCurrentPage(1);
    main->Refresh();
    EXPECT_TRUE(main->IsPageSwitchPending());
    EXPECT_EQ(switches->count, 0);
    widgets.idle = true;
    main->Refresh();
    EXPECT_FALSE(main->IsPageSwitchPending());
    EXPECT_EQ(switches->count, 1);
    EXPECT_EQ(GetDocMgr()->GetCurrentDatabase().get(), doc.PageAt(1));
    GetDocMgr()->SetCurrentDatabaseQuietly(nullptr);
  }
  SetDatabaseServices(nullptr);
  GetDocMgr()->Shutdown();
}

}  // namespace
