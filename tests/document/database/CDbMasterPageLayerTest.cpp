// The master-page layer: a page's read-only view of the master page's layers, its own visibility
// and identifier, its refusal of edits, and letting the master page go.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/EVekErr.h"
#include "document/database/CDbMasterPageLayer.h"
#include "document/services/RandomNumbers.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace database_test;

// A master page of two states with layers A (bottom) and B; a page that shows it.
struct Shown {
  Shown() {
    a->SetLayerName(InternString(u"A").get());
    b->SetLayerName(InternString(u"B").get());
    layer->SetPage(master.database.get());
  }
  Page master{2, {{}, {}}};
  P<CDbLayer> a = master.layers[0];
  P<CDbLayer> b = master.layers[1];
  P<CDbMasterPageLayer> layer = NewMasterPageLayer();
};

TEST(MasterPageLayer, WithoutAPageItShowsNothing) {
  P<CDbMasterPageLayer> layer = NewMasterPageLayer();
  EXPECT_EQ(layer->GetStateCount(), 0);
  EXPECT_TRUE(layer->IsEmpty());
  EXPECT_EQ(layer->GetCel(0)->GetChildCount(), 0);
  FloatRect bounds;
  layer->GetBounds(kBoundsPainted, bounds, nullptr);
  EXPECT_EQ(bounds.left, 32000.0f);
  EXPECT_EQ(bounds.right, -32000.0f);
  EXPECT_EQ(layer->GetShareMode(), kShareMasterPage);
  EXPECT_EQ(layer->GetPageId(), GetMasterPageLayerId());
  EXPECT_FALSE(layer->GetDisclosure());
}

TEST(MasterPageLayer, ShowsTheMasterPagesLayersLastFirstAndOnlyInItsStates) {
  Shown s;
  EXPECT_EQ(s.layer->GetPageId(), s.master.database->GetUniqueId());
  EXPECT_EQ(s.layer->GetStateCount(), 2);
  P<CDbCel> cel = s.layer->GetCel(1);
  ASSERT_EQ(cel->GetChildCount(), 2);
  EXPECT_EQ(cel->GetChild(0).get(), static_cast<CDbElement*>(s.b.get()));
  EXPECT_EQ(cel->GetChild(1).get(), static_cast<CDbElement*>(s.a.get()));
  // Past the master page's states: a new empty read-only cel, never the shown one.
  P<CDbCel> past = s.layer->GetCel(2);
  EXPECT_NE(past, cel);
  EXPECT_EQ(past->GetChildCount(), 0);
  EXPECT_EQ(past->GetShareMode(), kShareMasterPage);
  EXPECT_EQ(s.layer->GetChild(2)->GetChildCount(), 0);
  EXPECT_EQ(s.layer->GetChild(3), nullptr);
  EXPECT_EQ(s.layer->GetChild(-1), nullptr);

  // Bounds are the union of the shown layers'.
  auto leafA = element_test::TestLeaf::Make({0, 0, 10, 10});
  auto leafB = element_test::TestLeaf::Make({20, 5, 30, 40});
  s.a->GetCel(0)->InsertChild(leafA.get(), kAppendChild);
  s.b->GetCel(1)->InsertChild(leafB.get(), kAppendChild);
  FloatRect bounds;
  s.layer->GetBounds(kBoundsPainted, bounds, nullptr);
  EXPECT_EQ(bounds.left, 0.0f);
  EXPECT_EQ(bounds.top, 0.0f);
  EXPECT_EQ(bounds.right, 30.0f);
  EXPECT_EQ(bounds.bottom, 40.0f);
}

TEST(MasterPageLayer, EditsOfItsContentChangeNothing) {
  Shown s;
  P<CDbCel> cel = s.layer->GetCel(0);
  s.layer->InsertChild(NewDbCel(nullptr).get(), 0);
  s.layer->RemoveChildAt(0);
  s.layer->AppendState(NewDbCel(nullptr).get());
  s.layer->SetStateCount(7);
  s.layer->RemoveAllStates();
  s.layer->SetLayerType(kWebLayer);
  EXPECT_EQ(s.layer->GetCel(0), cel);
  EXPECT_EQ(s.layer->GetStateCount(), 2);
  EXPECT_EQ(s.layer->GetLayerType(), kNormalLayer);
  EXPECT_EQ(cel->GetChildCount(), 2);
}

TEST(MasterPageLayer, VisibilityListGrowsVisibleWhenReadAndHiddenWhenWritten) {
  P<CDbMasterPageLayer> written = NewMasterPageLayer();
  written->SetVisibleInState(3, true);
  EXPECT_EQ(written->GetVisibilityCount(), 4);
  EXPECT_FALSE(written->IsVisibleInState(0));
  EXPECT_FALSE(written->IsVisibleInState(2));
  EXPECT_TRUE(written->IsVisibleInState(3));
  EXPECT_EQ(written->GetVisibilitySummary(), 1);

  P<CDbMasterPageLayer> read = NewMasterPageLayer();
  EXPECT_TRUE(read->IsVisibleInState(3));
  EXPECT_EQ(read->GetVisibilityCount(), 4);
  EXPECT_TRUE(read->IsVisibleInState(0));
  EXPECT_FALSE(read->IsVisibleInState(-1));
  read->SetVisibleInAllStates(false);
  EXPECT_EQ(read->GetVisibilitySummary(), 2);
}

TEST(MasterPageLayer, APlainLayerHoldsTheShownLayersButTheWebLayer) {
  Page master(1, {{}, {kWebLayer}, {}});
  P<CDbMasterPageLayer> layer = NewMasterPageLayer();
  layer->SetPage(master.database.get());
  layer->SetVisibleInState(0, false);
  P<CDbLayer> plain = layer->NewPlainLayer();
  ASSERT_TRUE(plain);
  EXPECT_FALSE(dynamic_cast<CDbMasterPageLayer*>(plain.get()));
  EXPECT_EQ(plain->GetCelCount(), 1);
  P<CDbCel> cel = plain->GetCel(0);
  ASSERT_EQ(cel->GetChildCount(), 2);
  EXPECT_EQ(cel->GetChild(0).get(), static_cast<CDbElement*>(master.layers[2].get()));
  EXPECT_EQ(cel->GetChild(1).get(), static_cast<CDbElement*>(master.layers[0].get()));
  EXPECT_FALSE(plain->IsVisibleInState(0));
  EXPECT_EQ(plain->GetShareMode(), kShareOwn);
}

TEST(MasterPageLayer, CopiesShowTheSamePageThroughTheSameCelUnderTheDefaultIdentifier) {
  Shown s;
  s.layer->SetVisibleInState(1, false);
  for (P<CDbElement> made : {s.layer->Duplicate(), P<CDbElement>(s.layer->NewCopy())}) {
    P<CDbMasterPageLayer> copy = DynamicPointerCast<CDbMasterPageLayer>(made);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPage(), s.master.database);
    EXPECT_EQ(copy->GetCel(0), s.layer->GetCel(0));
    EXPECT_EQ(copy->GetPageId(), GetMasterPageLayerId());
    EXPECT_FALSE(copy->IsVisibleInState(1));
  }
  EXPECT_THROW(s.layer->AssignFrom(nullptr), EBadParam);
  EXPECT_EQ(s.layer->GetPage(), s.master.database);
}

// Pages showing a master page, kept by the test beyond the document.
struct Document {
  explicit Document(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      pages.push_back(std::make_unique<Page>(1, std::initializer_list<LayerSpec>{{}}));
      main.database->AppendPage(pages[i]->database.get());
    }
    main.database->SetMasterPage(pages[0]->database.get());
    for (int32_t i = 1; i < count; ++i) {
      LinkMasterPageLayer(pages[0]->database.get(), pages[i]->database.get());
      layers.push_back(pages[i]->database->GetMasterPageLayer());
    }
  }
  Page main;
  std::vector<std::unique_ptr<Page>> pages;
  std::vector<P<CDbMasterPageLayer>> layers;
};

TEST(MasterPageLayer, RegressionLayersLetTheMasterPageGoWhenItIsRemovedOrTheDocumentCloses) {
  {
    Document doc(3);
    P<CDbDatabase> master = doc.pages[0]->database;
    for (const auto& layer : doc.layers) ASSERT_EQ(layer->GetPage(), master);
    doc.main.database->RemovePageAt(0);
    for (const auto& layer : doc.layers) {
      EXPECT_EQ(layer->GetPage(), nullptr);
      EXPECT_EQ(layer->GetStateCount(), 0);
      EXPECT_EQ(layer->GetCel(0)->GetChildCount(), 0);
    }
  }
  {
    Document doc(3);
    CDbDatabase* master = doc.pages[0]->database.get();
    const int32_t before = CKpObject::CountOf(master);
    doc.main.database->Close();
    // The layers outlive the document yet neither show nor keep the master page.
    for (const auto& layer : doc.layers) {
      EXPECT_EQ(layer->GetPage(), nullptr);
      EXPECT_TRUE(layer->IsEmpty());
    }
    EXPECT_LT(CKpObject::CountOf(master), before);
  }
  {
    // A layer outside any document whose page closes answers as detached.
    Page master(1, {{}});
    P<CDbMasterPageLayer> layer = NewMasterPageLayer();
    layer->SetPage(master.database.get());
    master.database->Close();
    EXPECT_EQ(layer->GetPage(), nullptr);
    EXPECT_EQ(layer->GetStateCount(), 0);
  }
}

}  // namespace
