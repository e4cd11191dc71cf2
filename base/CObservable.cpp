#include "base/CObservable.h"

#include <algorithm>
#include <new>

#include "base/EVekErr.h"

namespace {

// Appends, turning the standard library's allocation failure into the system's.
void PushBack(std::vector<P<IObserver>>& list, IObserver* observer) {
  try {
    list.emplace_back(observer);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

void EraseFirst(std::vector<P<IObserver>>& list, IObserver* observer) {
  auto found = std::find(list.begin(), list.end(), P<IObserver>(observer));
  if (found != list.end()) list.erase(found);
}

}  // namespace

void CObservable::AddObserver(IObserver* observer) {
  if (!observer) return;
  if (std::find(observers.begin(), observers.end(), P<IObserver>(observer)) != observers.end())
    return;
  PushBack(observers, observer);
}

void CObservable::AddObserverFirst(IObserver* observer) {
  if (!observer) return;
  P<IObserver> held(observer);  // keeps it alive while its old entries go
  std::erase(observers, held);
  try {
    observers.insert(observers.begin(), held);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

void CObservable::RemoveObserver(IObserver* observer) {
  if (!observer) return;
  P<IObserver> held(observer);  // the observer may be released by its last entry
  EraseFirst(observers, observer);
  EraseFirst(pending, observer);
}

void CObservable::Broadcast(CKpObject* message) {
  if (!changed) return;
  P<CKpObject> heldMessage(message);
  P<IObservable> heldSource(this);
  try {
    pending = observers;
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  while (!pending.empty()) {
    P<IObserver> next = pending.front();
    pending.erase(pending.begin());
    next->Notify(this, message);
  }
  changed = false;
}

void CObservable::RemoveAllObservers() {
  // Move the lists out first: releasing an observer may run code that looks at this one.
  std::vector<P<IObserver>> released;
  released.swap(observers);
  std::vector<P<IObserver>> releasedPending;
  releasedPending.swap(pending);
}

P<IObservable> NewObservable(uint32_t aspect) {
  auto* observable = new (std::nothrow) CObservable(static_cast<int16_t>(aspect & 0xFFFF));
  if (!observable) ThrowOutOfMemory();
  return P<IObservable>::Adopt(observable);
}
