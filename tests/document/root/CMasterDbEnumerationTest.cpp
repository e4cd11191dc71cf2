// The walk over symbol definitions: what it answers between symbols and the items it refuses.

#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/root/CMasterDbEnumeration.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

TEST(MasterDbEnumeration, BetweenSymbolsThereIsNothingToWalk) {
  database_test::Page page(1, {});
  P<CMasterDbEnumeration> walk = CMasterDbEnumeration::Create(NewVector().get(), page.database.get());
  EXPECT_FALSE(walk->HasMoreDocuments());
  EXPECT_FALSE(walk->HasMore());
  EXPECT_THROW(walk->Next(), ENoSuchElement);
  EXPECT_THROW(walk->NextDocument(nullptr), ENoSuchElement);
  EXPECT_FALSE(walk->HasMorePages());
  EXPECT_EQ(walk->NextPage(), nullptr);
  EXPECT_TRUE(walk->Reset());
  EXPECT_THROW(CMasterDbEnumeration::Create(nullptr, page.database.get()), EBadParam);
}

TEST(MasterDbEnumeration, ItemsThatAreNoSymbolsAndAMissingDocumentAreRefused) {
  database_test::Page page(1, {});
  P<IVector> items = NewVector();
  items->Append(MakeString(u"not a symbol").get());
  items->Append(MakeString(u"nor this").get());
  P<CMasterDbEnumeration> walk = CMasterDbEnumeration::Create(items.get(), page.database.get());
  EXPECT_TRUE(walk->HasMoreDocuments());
  EXPECT_THROW(walk->NextDocument(nullptr), EInternalError);
  // The refused item is used up; the walk goes on with the next.
  EXPECT_TRUE(walk->HasMoreDocuments());
  EXPECT_THROW(walk->NextDocument(nullptr), EInternalError);
  EXPECT_FALSE(walk->HasMoreDocuments());
  walk->Reset();
  EXPECT_TRUE(walk->HasMoreDocuments());
}

}  // namespace
