#include "base/threads/TaskValues.h"

#include <map>
#include <utility>
#include <vector>

#include "base/CKpMutex.h"

namespace {

struct TaskValue {
  void* value;
  TaskValueDestroyer destroy;
};

struct TaskValueTable {
  CKpMutex mutex;
  std::map<std::pair<MPTaskID, const void*>, TaskValue> values;

  static TaskValueTable& Get() {
    static TaskValueTable table;
    return table;
  }
};

void Destroy(const TaskValue& entry) {
  if (entry.destroy) entry.destroy(entry.value);
}

}  // namespace

void SetTaskValue(MPTaskID task, const void* key, void* value, TaskValueDestroyer destroy) {
  TaskValueTable& table = TaskValueTable::Get();
  TaskValue previous{nullptr, nullptr};
  {
    StKpMutexLock lock(table.mutex);
    TaskValue& slot = table.values[{task, key}];
    previous = slot;
    slot = {value, destroy};
  }
  // Destroy callbacks run outside the lock: they may use the registry themselves.
  if (previous.value != value) Destroy(previous);
}

void* GetTaskValue(MPTaskID task, const void* key) {
  TaskValueTable& table = TaskValueTable::Get();
  StKpMutexLock lock(table.mutex);
  auto found = table.values.find({task, key});
  return found == table.values.end() ? nullptr : found->second.value;
}

void CleanUpTaskValues(MPTaskID task) {
  TaskValueTable& table = TaskValueTable::Get();
  std::vector<TaskValue> removed;
  {
    StKpMutexLock lock(table.mutex);
    auto it = table.values.lower_bound({task, nullptr});
    while (it != table.values.end() && it->first.first == task) {
      removed.push_back(it->second);
      it = table.values.erase(it);
    }
  }
  for (const TaskValue& entry : removed) Destroy(entry);
}
