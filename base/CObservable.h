#pragma once
// An observable: an ordered list of observers that it tells, in turn, of a change once it has
// been marked changed. `kind` is the aspect number the observable stands for.
//
// A broadcast delivers from a pending list copied from the observers when it starts, so that
// observers may attach and detach while it runs: one added meanwhile is told from the next
// broadcast on, one removed meanwhile is not told any more. Nothing here locks; observables of
// the model are used on the main thread.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "base/IObserver.h"

class IObservable : public virtual CKpObject {
 public:
  ~IObservable() override = default;

  // Appends the observer unless it is there already; null is not added.
  virtual void AddObserver(IObserver* observer) = 0;
  // Removes every occurrence of the observer, then puts it first; null is not added.
  virtual void AddObserverFirst(IObserver* observer) = 0;
  // Removes the first occurrence from the observers and from the pending observers.
  virtual void RemoveObserver(IObserver* observer) = 0;
  // When marked changed: tells every observer (this, message) in list order, then clears the
  // mark. An exception from an observer passes out; the mark then stays set.
  virtual void Broadcast(CKpObject* message) = 0;
  virtual void RemoveAllObservers() = 0;
  virtual bool HasChanged() const = 0;
  virtual int32_t ObserverCount() const = 0;
  virtual void ClearChanged() = 0;
  virtual void SetChanged() = 0;
  virtual int32_t GetKind() const = 0;
};

class CObservable : public IObservable {
 public:
  explicit CObservable(int16_t kind) : kind(kind) {}
  ~CObservable() override = default;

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
  std::vector<P<IObserver>> pending;  // still to be told in the broadcast under way
};

// A new observable of the aspect (its low 16 bits become the kind), not changed, without
// observers; EOutOfMem when it cannot be allocated.
P<IObservable> NewObservable(uint32_t aspect);
