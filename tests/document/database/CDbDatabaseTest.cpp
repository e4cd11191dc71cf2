// Elements retain their database and the database holds its tree: closing breaks that cycle so
// that a closed document is freed, while an open one shows nothing of it.

#include <gtest/gtest.h>

#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace element_test;

struct Document {
  Document() {
    root = CDbRootElem::Create();
    layer = TestGroup::Make(false);
    child = TestLeaf::Make({0, 0, 2, 2});
    mask = TestLeaf::Make({0, 0, 1, 1});
    child->SetMask(mask.get(), kMaskEnabled, false);
    layer->Add(child.get());
    root->AddLayer(layer.get(), 0);
    database = NewDbDatabase(root.get());
  }

  P<CDbRootElem> root;
  P<TestGroup> layer;
  P<TestLeaf> child;
  P<TestLeaf> mask;
  P<CDbDatabase> database;
};

TEST(DatabaseLifetime, AnOpenDatabaseIsEveryElementsDatabase) {
  Document doc;
  EXPECT_EQ(doc.root->GetDatabase(), doc.database.get());
  EXPECT_EQ(doc.database->GetRootElem(), doc.root);
  for (CDbElement* e : {static_cast<CDbElement*>(doc.layer.get()),
                        static_cast<CDbElement*>(doc.child.get()),
                        static_cast<CDbElement*>(doc.mask.get())})
    EXPECT_EQ(e->GetDatabase(), doc.database);

  // Elements added later are adopted by the code that inserts them.
  P<TestLeaf> late = TestLeaf::Make({0, 0, 1, 1});
  doc.layer->Add(late.get());
  doc.database->AdoptTree(late.get());
  EXPECT_EQ(late->GetDatabase(), doc.database);
  EXPECT_FALSE(doc.database->IsClosed());
  doc.database->Close();
}

TEST(DatabaseLifetime, ClosingBreaksTheCycleAndFreesTheDocument) {
  RecordingThumbnails thumbnails;
  Document doc;
  const CDbDatabase* address = doc.database.get();
  // The tree's references keep the database alive: that is the cycle.
  EXPECT_EQ(CKpObject::CountOf(doc.database.get()), 4);

  doc.database->Close();
  EXPECT_TRUE(doc.database->IsClosed());
  EXPECT_EQ(CKpObject::CountOf(doc.database.get()), 1);
  EXPECT_EQ(doc.layer->GetDatabase(), nullptr);
  EXPECT_EQ(doc.child->GetDatabase(), nullptr);
  EXPECT_EQ(doc.mask->GetDatabase(), nullptr);
  EXPECT_EQ(doc.root->GetDatabase(), nullptr);
  EXPECT_EQ(doc.database->GetRootElem(), nullptr);
  doc.database->Close();  // a second close changes nothing

  doc.database = nullptr;
  ASSERT_EQ(thumbnails.goneDatabases.size(), 1u);
  EXPECT_EQ(thumbnails.goneDatabases[0], address);
}

TEST(DatabaseLifetime, ClosingLeavesElementsOfOtherDatabasesAlone) {
  Document doc;
  Document other;
  // An element of the other document placed in this tree keeps its own database.
  P<TestLeaf> foreign = TestLeaf::Make({0, 0, 1, 1});
  foreign->SetDatabase(other.database.get());
  doc.layer->Add(foreign.get());
  doc.database->Close();
  EXPECT_EQ(foreign->GetDatabase(), other.database);
  other.database->Close();
}

}  // namespace
