#include "document/services/CurrentDatabase.h"

#include <atomic>

#include "document/database/CDbDatabase.h"

namespace {

std::atomic<CurrentDatabaseQuery> gQuery{nullptr};

}  // namespace

void SetCurrentDatabaseQuery(CurrentDatabaseQuery query) { gQuery.store(query); }

P<CDbDatabase> GetCurrentDocumentDatabase() {
  const CurrentDatabaseQuery query = gQuery.load();
  return query ? query() : nullptr;
}
