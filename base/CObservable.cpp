#include "base/CObservable.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/EVekErr.h"

namespace {

template <typename List>
typename List::iterator FindObserver(List& list, const IObserver* observer) {
  return std::find_if(list.begin(), list.end(),
                      [observer](const P<IObserver>& each) { return each.get() == observer; });
}

}  // namespace

CObservable::~CObservable() = default;

void CObservable::AddObserver(IObserver* observer) {
  if (!observer || FindObserver(observers, observer) != observers.end()) return;
  WithOutOfMem([&] { observers.emplace_back(observer); });
}

void CObservable::AddObserverFirst(IObserver* observer) {
  if (!observer) return;
  // Held here, so that dropping its entries destroys nothing; room first, so that a failure
  // changes nothing.
  P<IObserver> held(observer);
  WithOutOfMem([&] { observers.reserve(observers.size() + 1); });
  observers.erase(std::remove_if(observers.begin(), observers.end(),
                                 [observer](const P<IObserver>& each) {
                                   return each.get() == observer;
                                 }),
                  observers.end());
  observers.insert(observers.begin(), std::move(held));
}

void CObservable::RemoveObserver(IObserver* observer) {
  if (!observer) return;
  // Taken out by moving, never by making a new reference: this may run from the observer's own
  // destructor, when its count is already 0.
  P<IObserver> fromObservers;
  P<IObserver> fromPending;
  if (auto at = FindObserver(observers, observer); at != observers.end()) {
    fromObservers = std::move(*at);
    observers.erase(at);
  }
  if (auto at = FindObserver(pending, observer); at != pending.end()) {
    fromPending = std::move(*at);
    pending.erase(at);
  }
}

void CObservable::Broadcast(CKpObject* message) {
  if (!changed) return;
  P<IObservable> self(this);
  P<CKpObject> heldMessage(message);
  WithOutOfMem([&] { pending.assign(observers.begin(), observers.end()); });
  try {
    while (!pending.empty()) {
      P<IObserver> observer = std::move(pending.front());
      pending.pop_front();
      observer->Notify(this, message);
    }
  } catch (...) {
    // The observers not told are let go; the flag stays set.
    pending.clear();
    throw;
  }
  ClearChanged();
}

void CObservable::RemoveAllObservers() {
  // Released after both lists are empty, so that observers' destructors see them so.
  std::vector<P<IObserver>> released = std::move(observers);
  std::deque<P<IObserver>> releasedPending = std::move(pending);
  observers.clear();
  pending.clear();
}

P<IObservable> NewObservable(int16_t kind) {
  CObservable* observable = new (std::nothrow) CObservable(kind);
  return P<IObservable>::Adopt(ThrowIfNull(observable));
}
