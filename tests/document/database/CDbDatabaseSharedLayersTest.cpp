// Links between pages restored after reading, chains of master pages, and layers carried from
// one page into another.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/database/CDbMasterPageLayer.h"
#include "document/root/CDbSharedLayer.h"
#include "document/root/CUniqueName.h"
#include "document/services/RandomNumbers.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

using namespace database_test;

struct Document {
  explicit Document(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      pages.push_back(
          std::make_unique<Page>(1, std::initializer_list<LayerSpec>{{}, {kWebLayer}}));
      main.database->AppendPage(PageAt(i));
    }
  }
  CDbDatabase* PageAt(int32_t i) const { return pages[i]->database.get(); }
  // A master-page layer at the bottom of the page, as read: carrying only an identifier.
  P<CDbMasterPageLayer> ReadLayer(int32_t i, const std::string& id) const {
    P<CDbMasterPageLayer> layer = NewMasterPageLayer();
    layer->SetPageId(id);
    PageAt(i)->GetRootElem()->InsertLayer(layer.get(), 0);
    return layer;
  }

  Page main;
  std::vector<std::unique_ptr<Page>> pages;
};

TEST(PageLinks, ReadLinksFollowIdentities) {
  Document doc(4);
  // As read: page 1 is marked as master page; page 2 shows it through the default identity,
  // page 3 names page 0 directly, and page 0 names a page the document does not have.
  doc.PageAt(1)->SetIsMasterPage(true);
  P<CDbMasterPageLayer> byDefault = doc.ReadLayer(2, GetMasterPageLayerId());
  P<CDbMasterPageLayer> byId = doc.ReadLayer(3, doc.PageAt(0)->GetUniqueId());
  P<CDbMasterPageLayer> dangling = doc.ReadLayer(0, "no-such-page");

  // Shared layers as read: one whose content is registered, one whose content is not.
  P<CDbLayer> content = MakeLayer(1);
  doc.main.database->GetRootElem()->AddSharedContent("known", content.get());
  P<CDbSharedLayer> known = NewSharedLayer(nullptr, "known");
  P<CDbSharedLayer> unknown = NewSharedLayer(MakeLayer(1).get(), "unknown");
  doc.PageAt(2)->GetRootElem()->AddLayer(known.get());
  FindWebCel(doc.PageAt(3))->InsertChild(unknown.get(), 0);

  // A symbol the reading reported as changed.
  doc.main.database->SymbolChanged(CUniqueName::FromId(4242).get());
  ASSERT_EQ(doc.main.database->GetChangedSymbols().size(), 1u);

  doc.main.database->ResolveLayerLinks();
  EXPECT_TRUE(doc.main.database->GetChangedSymbols().empty());
  EXPECT_EQ(doc.main.database->GetMasterPage().get(), doc.PageAt(1));
  EXPECT_EQ(byDefault->GetPage().get(), doc.PageAt(1));
  EXPECT_EQ(byDefault->GetPageId(), GetMasterPageLayerId()) << "still follows the master page";
  EXPECT_EQ(byId->GetPageId(), doc.PageAt(0)->GetUniqueId());
  EXPECT_EQ(byId->GetPage().get(), doc.PageAt(0));
  EXPECT_EQ(dangling->GetPage(), nullptr);
  EXPECT_EQ(dangling->GetPageId(), "no-such-page");
  EXPECT_EQ(known->GetContentLayer(), content);
  EXPECT_EQ(unknown->GetContentLayer(), nullptr);
  EXPECT_EQ(known->GetShareMode(), kShareSharedLayer);
}

TEST(PageLinks, CopiedPageLayersLeaveOutTheWebLayerAndShareTheSameContent) {
  Document doc(2);
  P<CDbLayer> content = MakeLayer(1);
  P<CDbSharedLayer> shared = NewSharedLayer(content.get(), "s");
  doc.PageAt(0)->GetRootElem()->AddLayer(shared.get());
  P<CDbRootElem> target = doc.PageAt(1)->GetRootElem();
  const int32_t before = target->GetLayers()->Count();

  CDbDatabase::CopySharedLayers(doc.PageAt(0), doc.PageAt(1));
  EXPECT_EQ(target->GetLayers()->Count(), before + 1);
  CDbDatabase::CopyPageLayers(doc.PageAt(0), doc.PageAt(1));
  // The ordinary layer and the shared layer again, but no second web layer.
  EXPECT_EQ(target->GetLayers()->Count(), before + 3);
  int32_t webLayers = 0;
  int32_t references = 0;
  P<IVector> layers = target->GetLayers();
  for (int32_t i = 0; i < layers->Count(); ++i) {
    P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->At(i));
    if (layer->GetLayerType() == kWebLayer) ++webLayers;
    if (P<CDbSharedLayer> copy = DynamicPointerCast<CDbSharedLayer>(layer)) {
      ++references;
      EXPECT_NE(copy, shared);
      EXPECT_EQ(copy->GetContentLayer(), content);
    }
  }
  EXPECT_EQ(webLayers, 1);
  EXPECT_EQ(references, 2);

  CDbDatabase::CopyPageLayers(doc.PageAt(0), doc.PageAt(0));
  CDbDatabase::CopyPageLayers(nullptr, doc.PageAt(0));
  EXPECT_EQ(doc.PageAt(0)->GetRootElem()->GetLayers()->Count(), 3);
}

TEST(PageLinks, AChainOfPagesThatShowEachOtherEnds) {
  Document doc(3);
  doc.ReadLayer(0, doc.PageAt(1)->GetUniqueId());
  doc.ReadLayer(1, doc.PageAt(0)->GetUniqueId());
  doc.ReadLayer(2, doc.PageAt(0)->GetUniqueId());
  std::vector<std::string> ids;
  doc.PageAt(0)->CollectMasterPageChain(&ids);
  ASSERT_EQ(ids.size(), 51u);
  EXPECT_EQ(ids[0], doc.PageAt(1)->GetUniqueId());
  EXPECT_EQ(ids[1], doc.PageAt(0)->GetUniqueId());
  EXPECT_EQ(ids[50], doc.PageAt(1)->GetUniqueId());

  // A page naming one the document does not have lists the name and stops.
  Document lone(1);
  lone.ReadLayer(0, "elsewhere");
  ids.clear();
  lone.PageAt(0)->CollectMasterPageChain(&ids);
  EXPECT_EQ(ids, std::vector<std::string>{"elsewhere"});
}

}  // namespace
