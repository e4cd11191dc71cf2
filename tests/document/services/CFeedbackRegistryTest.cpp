// The registry of the document overlays: one set of seven lists per database, which lists report
// their areas to the renderer, and erasing them.

#include <gtest/gtest.h>

#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CFeedbackRegistry.h"

namespace {

TEST(FeedbackRegistry, OneSetPerDatabaseWithTheNotifyingListsBoundToTheRenderer) {
  CFeedbackRegistry registry;
  P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
  EXPECT_THROW(registry.Add(nullptr), EBadParam);
  EXPECT_THROW(registry.Remove(nullptr), EBadParam);
  EXPECT_THROW(registry.Lookup(database.get()), EBadParam);
  registry.Remove(database.get());  // not registered: nothing

  registry.Add(database.get());
  P<CDbRenderer> renderer = NewDbRenderer();
  registry.SetRenderer(renderer.get(), database.get());
  FeedbackSet& set = registry.Lookup(database.get());
  for (int32_t list = 0; list < kFeedbackListCount; ++list) {
    const bool notifies = list == 1 || list == 3 || list == 5 || list == 6;
    EXPECT_EQ(set.slots[list].list.GetRenderer(), notifies ? renderer.get() : nullptr) << list;
  }

  // Erasing empties the lists and lets them be built again.
  for (FeedbackSet::Slot& slot : set.slots) {
    slot.list.AddPoint(FloatPoint{1, 1}, kFeedbackHighlightColor);
    slot.built = true;
  }
  registry.EraseNineSliceFeedback(database.get());
  EXPECT_EQ(set.slots[kNineSliceFeedbackList].list.GetRecordCount(), 0u);
  EXPECT_FALSE(set.slots[kNineSliceFeedbackList].built);
  EXPECT_TRUE(set.slots[0].built);
  EraseAllFeedback(registry, database.get());
  for (const FeedbackSet::Slot& slot : set.slots) {
    EXPECT_EQ(slot.list.GetRecordCount(), 0u);
    EXPECT_FALSE(slot.built);
  }

  // Registering again starts a fresh set.
  registry.Lookup(database.get()).slots[2].built = true;
  registry.Add(database.get());
  EXPECT_FALSE(registry.Lookup(database.get()).slots[2].built);
  EXPECT_EQ(registry.Lookup(database.get()).slots[1].list.GetRenderer(), nullptr);
  registry.Remove(database.get());
  EXPECT_FALSE(registry.IsRegistered(database.get()));
  database->Close();
}

}  // namespace
