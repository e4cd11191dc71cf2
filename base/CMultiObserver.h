#pragma once
// An observer of several multi-observables, each for one aspect: the dialog and panel handlers
// derive from it. It records what to observe with Observe and attaches to all of it at once.
//
// Attached, it is held by those observables while its record holds them: the owner calls
// DetachAll before letting it go.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/IObserver.h"

class CKpDict;
class IMultiObservable;

class CMultiObserver : public IObserver {
 public:
  CMultiObserver();
  ~CMultiObserver() override;

  // Records the multi-observable for the aspect (replacing one recorded before for it); does not
  // attach.
  virtual void Observe(uint32_t aspect, IMultiObservable* observable);
  // Attaches to (detaches from) every recorded multi-observable for its aspect; the record
  // stays. The record is walked from its last entry to its first.
  virtual void AttachAll();
  virtual void DetachAll();

 private:
  template <typename Action>
  void ForEachObservation(Action action);

  P<CKpDict> observations;  // aspect as decimal text -> multi-observable; made on first use
};
