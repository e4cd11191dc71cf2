// Areas marked for redrawing: on the page, on every page for a change of the master page, for
// onion skinning and for the elements a symbol update touched.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/CKpDict.h"
#include "base/CVector.h"
#include "base/CKpRectHolder.h"
#include "base/IObserver.h"
#include "document/root/CDbRenderer.h"
#include "document/services/CFeedbackContext.h"
#include "document/database/CDbMasterPageLayer.h"
#include "document/elements/CDbCel.h"
#include "document/services/CDocMgr.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace database_test;
using element_test::TestLeaf;

// The areas a page's renderer announced to its views, in order.
class AreaLog : public CObserver {
 public:
  explicit AreaLog(CDbDatabase& page) : renderer(page.GetRenderer()) {
    renderer->AddObserver(kAreaChangedAspect, this);
  }
  ~AreaLog() override = default;
  void Detach() { renderer->RemoveObserver(kAreaChangedAspect, this); }
  void Notify(IObservable*, CKpObject* message) override {
    if (auto* holder = dynamic_cast<CKpRectHolder*>(message)) areas.push_back(holder->GetRect());
  }
  P<CDbRenderer> renderer;
  std::vector<FloatRect> areas;
};

struct StAreaLog {
  explicit StAreaLog(CDbDatabase& page) : log(MakeObject<AreaLog>(page)) {}
  ~StAreaLog() { log->Detach(); }
  std::vector<FloatRect>& Areas() { return log->areas; }
  P<AreaLog> log;
};

TEST(DatabaseNotification, AChangeIsRedrawnWhereItShowsAndMarksTheDocumentModified) {
  Page main;
  std::vector<std::unique_ptr<Page>> pages;
  for (int32_t i = 0; i < 3; ++i) {
    pages.push_back(std::make_unique<Page>(1, std::initializer_list<LayerSpec>{{}}));
    main.database->AppendPage(pages.back()->database.get());
  }
  main.database->SetMasterPage(pages[0]->database.get());
  std::vector<std::unique_ptr<StAreaLog>> logs;
  for (auto& page : pages) logs.push_back(std::make_unique<StAreaLog>(*page->database));

  const FloatRect area{5, 6, 7, 8};
  // An ordinary page redraws only itself.
  pages[1]->database->NotifyChanged(nullptr, &area);
  EXPECT_EQ(logs[1]->Areas(), std::vector<FloatRect>{area});
  EXPECT_TRUE(logs[0]->Areas().empty());
  EXPECT_TRUE(logs[2]->Areas().empty());
  for (auto& log : logs) log->Areas().clear();

  // The master page shows under every page; its own renderer hears of it once.
  EXPECT_FALSE(main.database->IsModified());
  pages[0]->database->ElementChanged(nullptr, &area);
  for (auto& log : logs) EXPECT_EQ(log->Areas(), std::vector<FloatRect>{area});
  EXPECT_TRUE(main.database->IsModified());
}

TEST(DatabaseNotification, OnionSkinRedrawsAndIsAnnouncedOnlyWhenItChanges) {
  GetDocMgr()->Initialize();
  {
    Page page(3, {{}});
    page.root->SetCanvasRect({0, 0, 50, 40});
    page.database->SetOnionSkin(0, 0);
    StAreaLog log(*page.database);
    P<CDocMgrMultiObservable> observable = GetDocMgr()->GetObservable();
    page.database->SetOnionSkin(0, 0);
    EXPECT_TRUE(log.Areas().empty());
    EXPECT_FALSE(observable->IsPending(kDocMgrOnionSkinChanged));

    page.database->SetOnionSkin(2, 1);
    EXPECT_EQ(log.Areas(), (std::vector<FloatRect>{{0, 0, 50, 40}})) << "the whole page";
    EXPECT_TRUE(observable->IsPending(kDocMgrOnionSkinChanged));
    EXPECT_EQ(page.Access().GetOnionSkinBefore(), 2);
    EXPECT_EQ(page.Access().GetOnionSkinAfter(), 1);
  }
  GetDocMgr()->Shutdown();
}

TEST(DatabaseNotification, FlushingChangedElementsRedrawsAndCollectsThemOnce) {
  Page page(1, {{}});
  P<TestLeaf> leaf = TestLeaf::Make({30, 30, 40, 40});
  page.layers[0]->GetCel(0)->InsertChild(leaf.get(), kAppendChild);
  StAreaLog log(*page.database);

  P<IVector> changed = NewVector();
  P<IVector> collected = NewVector();
  collected->Append(leaf.get());
  changed->Append(leaf.get());
  page.database->FlushChangedElements(changed.get(), collected.get());
  EXPECT_EQ(changed->Count(), 0);
  EXPECT_EQ(collected->Count(), 1);
  ASSERT_EQ(log.Areas().size(), 1u);
  EXPECT_LE(log.Areas()[0].left, 30);
  EXPECT_GE(log.Areas()[0].right, 40);

  // Nothing changed: nothing to redraw, the list stays empty.
  page.database->FlushChangedElements(changed.get(), collected.get());
  EXPECT_EQ(log.Areas().size(), 1u);
  EXPECT_EQ(changed->Count(), 0);
}

}  // namespace
