#pragma once
// An observable keeps an ordered list of observers and, when it has been marked changed, tells
// each of them in turn, passing itself and a message. Observers are compared by identity and
// held by one reference each while attached.

#include <cstdint>

#include "base/CKpObject.h"

class IObserver;

class IObservable : public virtual CKpObject {
 public:
  // Appends the observer unless it is already attached (it then keeps its place); null is not
  // added.
  virtual void AddObserver(IObserver* observer) = 0;
  // Moves or adds the observer to the front, so that it is told first; null is not added.
  virtual void AddObserverFirst(IObserver* observer) = 0;
  // Detaches the observer; if a broadcast is under way it is not told afterwards in it.
  virtual void RemoveObserver(IObserver* observer) = 0;
  // When the changed flag is set, tells every observer, then clears the flag.
  virtual void Broadcast(CKpObject* message) = 0;
  // Detaches every observer; a broadcast under way ends after the current observer.
  virtual void RemoveAllObservers() = 0;
  virtual bool HasChanged() const = 0;
  virtual int32_t ObserverCount() const = 0;
  virtual void ClearChanged() = 0;
  virtual void SetChanged() = 0;
  // The aspect number the observable stands for.
  virtual int32_t GetKind() const = 0;
  ~IObservable() override = default;
};
