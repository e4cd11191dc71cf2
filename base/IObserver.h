#pragma once
// Observers of observables (IObservable.h): reference-counted objects told of changes.

#include "base/CKpObject.h"

class IObservable;

class IObserver : public virtual CKpObject {
 public:
  // `source` is the observable and `message` any object or null; each is held for the call.
  virtual void Notify(IObservable* source, CKpObject* message) = 0;
  ~IObserver() override = default;
};

// The concrete base of observers that need nothing else.
class CObserver : public IObserver {
 public:
  ~CObserver() override = default;
};
