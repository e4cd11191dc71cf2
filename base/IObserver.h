#pragma once
// Observers: reference-counted objects that an observable tells of its changes. The observable
// passes itself as the source and a message object (or null); both are held for the call.

#include "base/CKpObject.h"

class IObservable;

class IObserver : public virtual CKpObject {
 public:
  ~IObserver() override = default;
  virtual void Notify(IObservable* source, CKpObject* message) = 0;
};

// The concrete base of observers; adds nothing (Notify stays pure).
class CObserver : public IObserver {
 public:
  ~CObserver() override = default;
};
