// Shared layers: one content layer shown on several pages through a proxy in each page, the
// records that share a web sub-layer, and the names of a page's layers.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/root/CDbSharedLayer.h"
#include "document/root/SharedWebLayerUndoables.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using database_test::LayerSpec;
using database_test::MakeLayer;
using database_test::StForgetCurrentDatabase;

// A document of `count` pages, each with an ordinary layer below a web layer.
struct Document {
  explicit Document(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      pages.push_back(std::make_unique<database_test::Page>(
          1, std::initializer_list<LayerSpec>{{}, {kWebLayer}}));
      main.database->AppendPage(PageAt(i));
    }
  }
  CDbDatabase* PageAt(int32_t i) const { return pages[i]->database.get(); }
  P<CDbCel> WebCel(int32_t i) const { return FindWebCel(PageAt(i)); }
  P<CDbRootElem> MainRoot() const { return main.database->GetRootElem(); }
  void Run(std::initializer_list<IUndoable*> steps) const {
    CDbDatabase* db = main.database.get();
    db->BeginCommand(0, nullptr, 0, 0);
    for (IUndoable* step : steps) db->Do(step);
    db->EndCommand();
  }

  database_test::Page main;
  std::vector<std::unique_ptr<database_test::Page>> pages;
};

// Puts an element into a layer's cel of state 0.
class AddToLayer final : public CStdUndoable {
 public:
  AddToLayer(CDbLayer* layer, CDbElement* element) : layer(layer), element(element) {}
  void Do(const P<CDbDatabase>&) override {
    layer->GetCel(0)->InsertChild(element.get(), kAppendChild);
  }
  void Undo(const P<CDbDatabase>&) override {
    P<CDbCel> cel = layer->GetCel(0);
    cel->RemoveChildAt(cel->IndexOfChild(element.get()));
  }
  P<CDbLayer> layer;
  P<CDbElement> element;
};

P<CDbSharedLayer> SharedIn(const P<CDbCel>& cel, const std::string& uid) {
  P<CDbSharedLayer> found;
  FindSharedLayerInCel(cel.get(), uid, &found);
  return found;
}

TEST(SharedLayers, AWebLayerSharedToThreePagesTakesAnEditOnOnePageEverywhereAndUndoes) {
  StForgetCurrentDatabase forget;
  Document doc(3);
  // The sub-layer to share sits second in page 0's web cel.
  P<CDbLayer> other = MakeLayer(1, kWebLayer);
  P<CDbLayer> content = MakeLayer(1, kWebLayer);
  doc.WebCel(0)->InsertChild(other.get(), kAppendChild);
  doc.WebCel(0)->InsertChild(content.get(), kAppendChild);

  P<CMakeWebLayerSharedUndoable> share =
      CMakeWebLayerSharedUndoable::Create(content.get(), "uid-1", doc.PageAt(0), false);
  doc.Run({share.get(),
           CAddSharedWebLayerToPageUndoable::Create(content.get(), "uid-1", doc.PageAt(1), false)
               .get(),
           CAddSharedWebLayerToPageUndoable::Create(content.get(), "uid-1", doc.PageAt(2), false)
               .get()});

  EXPECT_EQ(doc.MainRoot()->FindSharedContent("uid-1"), content);
  std::vector<P<CDbSharedLayer>> proxies;
  for (int32_t i = 0; i < 3; ++i) {
    proxies.push_back(SharedIn(doc.WebCel(i), "uid-1"));
    ASSERT_TRUE(proxies.back()) << "page " << i;
    EXPECT_EQ(proxies.back()->GetContentLayer(), content);
  }
  // The proxy takes the sub-layer's place; the other pages get theirs at the bottom.
  EXPECT_EQ(doc.WebCel(0)->IndexOfChild(proxies[0].get()), 1);
  EXPECT_EQ(doc.WebCel(1)->IndexOfChild(proxies[1].get()), 0);
  EXPECT_EQ(proxies[0]->GetShareMode(), kShareSharedLayer);
  EXPECT_EQ(content->GetCel(0)->GetShareMode(), kShareSharedLayer);
  EXPECT_FALSE(proxies[0]->IsOnlyOnCurrentPage(doc.main.database.get()));

  // An element added through page 1 is the one element every page shows.
  P<root_test::TestLeaf> leaf = root_test::TestLeaf::Make({0, 0, 10, 10});
  doc.Run({MakeObject<AddToLayer>(proxies[1].get(), leaf.get()).get()});
  for (const P<CDbSharedLayer>& proxy : proxies) {
    ASSERT_EQ(proxy->GetCel(0)->GetChildCount(), 1);
    EXPECT_EQ(proxy->GetCel(0)->GetChild(0).get(), static_cast<CDbElement*>(leaf.get()));
  }

  doc.main.database->Undo();
  for (const P<CDbSharedLayer>& proxy : proxies) EXPECT_EQ(proxy->GetCel(0)->GetChildCount(), 0);

  doc.main.database->Undo();
  EXPECT_FALSE(doc.MainRoot()->FindSharedContent("uid-1"));
  EXPECT_EQ(doc.WebCel(0)->IndexOfChild(content.get()), 1);
  EXPECT_EQ(doc.WebCel(0)->GetChildCount(), 2);
  EXPECT_EQ(content->GetShareMode(), kShareOwn);
  EXPECT_EQ(content->GetCel(0)->GetShareMode(), kShareOwn);
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(SharedIn(doc.WebCel(i), "uid-1")) << i;

  doc.main.database->Redo();
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(SharedIn(doc.WebCel(i), "uid-1")) << i;
  doc.main.database->Redo();
  EXPECT_EQ(SharedIn(doc.WebCel(2), "uid-1")->GetCel(0)->GetChildCount(), 1);
}

TEST(SharedLayers, RecordsLeavePagesAloneWhenNothingFits) {
  StForgetCurrentDatabase forget;
  Document doc(2);
  // Content that is not web content is not added to a web layer.
  P<CDbLayer> ordinary = MakeLayer(1, kNormalLayer);
  P<CAddSharedWebLayerToPageUndoable> add =
      CAddSharedWebLayerToPageUndoable::Create(ordinary.get(), "u", doc.PageAt(1), false);
  doc.Run({add.get()});
  EXPECT_EQ(doc.WebCel(1)->GetChildCount(), 0);
  doc.main.database->Undo();
  EXPECT_EQ(doc.WebCel(1)->GetChildCount(), 0);

  // Removing what a page does not hold finds nothing and its undo does nothing.
  P<CRemoveSharedWebLayerFromPageUndoable> none =
      CRemoveSharedWebLayerFromPageUndoable::Create("missing", doc.PageAt(0));
  doc.Run({none.get()});
  EXPECT_EQ(none->GetPosition(), -1);
  doc.main.database->Undo();
  EXPECT_EQ(doc.WebCel(0)->GetChildCount(), 0);
}

TEST(SharedLayers, RemovingFromAPageAndUndoingPutsTheLayerBackInItsPlace) {
  StForgetCurrentDatabase forget;
  Document doc(2);
  P<CDbLayer> content = MakeLayer(1, kWebLayer);
  P<CDbLayer> below = MakeLayer(1, kWebLayer);
  P<CDbSharedLayer> proxy = NewSharedLayer(content.get(), "u");
  doc.WebCel(1)->InsertChild(below.get(), kAppendChild);
  doc.WebCel(1)->InsertChild(proxy.get(), kAppendChild);

  P<CRemoveSharedWebLayerFromPageUndoable> remove =
      CRemoveSharedWebLayerFromPageUndoable::Create("u", doc.PageAt(1));
  doc.Run({remove.get()});
  EXPECT_EQ(remove->GetPosition(), 1);
  EXPECT_EQ(doc.WebCel(1)->GetChildCount(), 1);
  doc.main.database->Undo();
  EXPECT_EQ(doc.WebCel(1)->IndexOfChild(proxy.get()), 1);
}

TEST(SharedLayers, AProxyAnswersForItsContent) {
  P<CDbLayer> content = MakeLayer(2);
  content->SetLayerName(MakeString(u"Shared").get());
  P<CDbSharedLayer> proxy = NewSharedLayer(content.get(), "u");
  EXPECT_EQ(root_test::LayerName(proxy.get()), "Shared");
  EXPECT_EQ(proxy->GetStateCount(), 2);
  EXPECT_EQ(proxy->GetCel(1), content->GetCel(1));
  proxy->SetVisibleInState(1, false);
  EXPECT_FALSE(content->IsVisibleInState(1));
  EXPECT_EQ(proxy->GetVisibilitySummary(), 1);
  proxy->SetOpacity(40);
  EXPECT_EQ(content->GetOpacity(), 40);
  EXPECT_TRUE(proxy->IsDrawable());
  EXPECT_TRUE(proxy->HasSharedIdentity());

  // A page with fewer states than the content never cuts the content's cels.
  proxy->SetStateCount(1);
  EXPECT_EQ(content->GetStateCount(), 2);
  // A state past the content's cels grows the content, so an edit there is not lost.
  P<CDbCel> third = proxy->GetCel(2);
  ASSERT_TRUE(third);
  EXPECT_EQ(content->GetStateCount(), 3);
  EXPECT_EQ(third, content->GetCel(2));
}

TEST(SharedLayers, CopiesShareOrCopyTheContentAsTheyShould) {
  P<CDbLayer> content = MakeLayer(1);
  root_test::Put(content.get(), 0, {0, 0, 5, 5});
  P<CDbSharedLayer> proxy = NewSharedLayer(content.get(), "u");
  proxy->SetSharedToAllPages(true);
  proxy->MarkShared();
  ASSERT_EQ(content->GetShareMode(), kShareSharedLayer);

  P<CDbSharedLayer> reference = proxy->NewReference();
  P<CDbSharedLayer> copyProxy = proxy->CopyProxy();
  EXPECT_EQ(reference->GetContentLayer(), content);
  EXPECT_EQ(copyProxy->GetContentLayer(), content);
  EXPECT_TRUE(reference->IsSharedToAllPages());
  EXPECT_FALSE(copyProxy->IsSharedToAllPages());
  EXPECT_EQ(copyProxy->GetUid(), "u");

  // Duplicates and clones keep the sharing's identifier over content of their own.
  P<CNineSliceGuideHandle> none;
  for (P<CDbElement> made : {proxy->Duplicate(), proxy->Clone(nullptr, 0, none)}) {
    P<CDbSharedLayer> copy = DynamicPointerCast<CDbSharedLayer>(made);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetUid(), "u");
    ASSERT_TRUE(copy->GetContentLayer());
    EXPECT_NE(copy->GetContentLayer(), content);
    root_test::Put(copy.get(), 0, {1, 1, 2, 2});
    EXPECT_EQ(copy->GetCel(0)->GetChildCount(), 2);
    EXPECT_EQ(content->GetCel(0)->GetChildCount(), 1);
    EXPECT_EQ(content->GetShareMode(), kShareSharedLayer);
  }

  P<CDbLayer> detached = proxy->NewDetachedCopy();
  ASSERT_TRUE(detached);
  EXPECT_FALSE(detached->HasSharedIdentity());
  EXPECT_EQ(detached->GetShareMode(), kShareOwn);
  EXPECT_EQ(detached->GetCel(0)->GetShareMode(), kShareOwn);
  EXPECT_EQ(detached->GetCel(0)->GetChildCount(), 1);
  EXPECT_EQ(content->GetShareMode(), kShareSharedLayer);
}

TEST(SharedLayers, AssigningKeepsTheIdentifierAndCopyingContentReplacesIt) {
  P<CDbLayer> contentA = MakeLayer(1);
  P<CDbLayer> contentB = MakeLayer(1);
  root_test::Put(contentB.get(), 0, {0, 0, 1, 1});
  P<CDbSharedLayer> a = NewSharedLayer(contentA.get(), "a");
  P<CDbSharedLayer> b = NewSharedLayer(contentB.get(), "b");
  b->SetSharedToAllPages(true);

  a->AssignFrom(b.get());
  EXPECT_EQ(a->GetUid(), "a");
  EXPECT_EQ(a->GetContentLayer(), contentB);
  EXPECT_TRUE(a->IsSharedToAllPages());

  P<CDbSharedLayer> c = NewSharedLayer(contentA.get(), "c");
  EXPECT_THROW(c->CopyContentFrom(nullptr), EBadParam);
  EXPECT_EQ(c->GetUid(), "c");
  c->CopyContentFrom(b.get());
  EXPECT_EQ(c->GetUid(), "b");
  EXPECT_EQ(c->GetContentLayer(), contentA);
  EXPECT_EQ(contentA->GetCel(0)->GetChildCount(), 1);
}

TEST(SharedLayers, RegressionLayersMadeOutsideTheFactoryTakeStates) {
  // Layer classes built without the plain layer's factory once had no visibility vector.
  P<root_test::TestSharedLayer> test = root_test::TestSharedLayer::Make();
  test->SetStateCount(3);
  EXPECT_EQ(test->GetStateCount(), 3);
  // A proxy whose content was never found answers as an empty layer.
  P<CDbSharedLayer> empty = NewEmptySharedLayer();
  empty->SetStateCount(2);
  EXPECT_EQ(empty->GetStateCount(), 2);
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_EQ(empty->GetCelCount(), 2);
}

TEST(SharedLayers, OnlyOnTheCurrentPageLooksIntoOtherPagesWebLayers) {
  Document doc(2);
  P<CDbLayer> content = MakeLayer(1, kWebLayer);
  P<CDbSharedLayer> here = NewSharedLayer(content.get(), "w");
  doc.PageAt(0)->GetRootElem()->AddLayer(here.get());
  doc.main.database->SetCurrentPage(0);
  EXPECT_TRUE(here->IsOnlyOnCurrentPage(doc.main.database.get()));
  doc.WebCel(1)->InsertChild(NewSharedLayer(content.get(), "w").get(), 0);
  EXPECT_FALSE(here->IsOnlyOnCurrentPage(doc.main.database.get()));
  EXPECT_TRUE(here->IsOnlyOnCurrentPage(nullptr));
}

TEST(SharedLayers, PageLayerNamesIncludeSubLayers) {
  database_test::Page page(2, {});
  P<CDbLayer> top = root_test::Layer(u"Top");
  P<CDbLayer> sub = root_test::Layer(u"Sub");
  page.root->InsertLayer(top.get(), kAppendChild);
  top->GetCel(1)->InsertChild(sub.get(), kAppendChild);
  P<IVector> names = CollectPageLayerNames(page.database.get());
  ASSERT_EQ(names->Count(), 2);
  EXPECT_EQ(root_test::Utf8(dynamic_cast<CKpString*>(names->At(0).get())), "Top");
  EXPECT_EQ(root_test::Utf8(dynamic_cast<CKpString*>(names->At(1).get())), "Sub");
  EXPECT_EQ(CollectPageLayerNames(nullptr)->Count(), 0);
}

}  // namespace
