#pragma once
// The observable of the whole system. A broadcast delivers from a list of pending observers
// copied from the observers when it starts, which fixes what happens when the list changes
// during it:
// - observers are told in list order;
// - an observer added during a broadcast is told from the next broadcast on;
// - an observer removed during a broadcast is not told afterwards in it; removing all ends it
//   after the current observer returns;
// - a broadcast started from inside an observer (the flag is still set) tells every observer,
//   the current one and those already told included, and empties the pending list, so the
//   outer broadcast then ends without telling the rest;
// - an exception from an observer leaves Broadcast: the remaining observers are not told and the
//   flag stays set.
// No lock is taken: observers run on the broadcasting thread before Broadcast returns.

#include <cstdint>
#include <deque>
#include <vector>

#include "base/IObservable.h"
#include "base/IObserver.h"

class CObservable : public IObservable {
 public:
  explicit CObservable(int16_t kind) : kind(kind) {}
  ~CObservable() override;

  void AddObserver(IObserver* observer) override;
  void AddObserverFirst(IObserver* observer) override;
  void RemoveObserver(IObserver* observer) override;
  void Broadcast(CKpObject* message) override;
  void RemoveAllObservers() override;
  bool HasChanged() const override { return changed; }
  int32_t ObserverCount() const override { return static_cast<int32_t>(observers.size()); }
  void ClearChanged() override { changed = false; }
  void SetChanged() override { changed = true; }
  int32_t GetKind() const override { return kind; }

 private:
  int16_t kind;
  bool changed = false;
  std::vector<P<IObserver>> observers;
  std::deque<P<IObserver>> pending;  // still to be told in the broadcast under way
};

// A new observable of that kind, unchanged and without observers; EOutOfMem when it cannot be
// made.
P<IObservable> NewObservable(int16_t kind);
