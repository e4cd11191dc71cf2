#include "document/services/CFeedbackRegistry.h"

#include "base/EVekErr.h"

namespace {

// Room for this many databases before the table grows.
constexpr size_t kInitialDatabaseRoom = 100;

// The lists whose area changes reach the renderer's observers.
constexpr int32_t kNotifyingLists[] = {1, 3, 5, 6};

void EraseSlot(FeedbackSet::Slot& slot) {
  slot.list.Erase(true);
  slot.built = false;
}

}  // namespace

CFeedbackRegistry::CFeedbackRegistry() { mSets.reserve(kInitialDatabaseRoom); }

void CFeedbackRegistry::Add(const CDbDatabase* database) {
  if (!database) throw EBadParam();
  mSets.insert_or_assign(database, FeedbackSet());
}

void CFeedbackRegistry::Remove(const CDbDatabase* database) {
  if (!database) throw EBadParam();
  mSets.erase(database);
}

FeedbackSet& CFeedbackRegistry::Lookup(const CDbDatabase* database) {
  if (!database) throw EBadParam();
  auto found = mSets.find(database);
  if (found == mSets.end()) throw EBadParam();
  return found->second;
}

bool CFeedbackRegistry::IsRegistered(const CDbDatabase* database) const {
  return database && mSets.count(database) != 0;
}

void CFeedbackRegistry::SetRenderer(IMultiObservable* renderer, const CDbDatabase* database) {
  FeedbackSet& set = Lookup(database);
  for (int32_t list : kNotifyingLists) set.slots[list].list.SetRenderer(renderer);
}

void CFeedbackRegistry::EraseNineSliceFeedback(const CDbDatabase* database) {
  EraseSlot(Lookup(database).slots[kNineSliceFeedbackList]);
}

CFeedbackRegistry& GetFeedbackRegistry() {
  // Never destroyed: databases held by other process-wide objects (the document manager's
  // current database) leave the registry while those objects are torn down at exit.
  static CFeedbackRegistry* const registry = new CFeedbackRegistry();
  return *registry;
}

void EraseAllFeedback(CFeedbackRegistry& registry, const CDbDatabase* database) {
  for (FeedbackSet::Slot& slot : registry.Lookup(database).slots) EraseSlot(slot);
}
