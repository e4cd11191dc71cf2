#include "base/CMultiObserver.h"

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CObservableThing.h"

CMultiObserver::CMultiObserver() = default;

CMultiObserver::~CMultiObserver() { DetachAll(); }

void CMultiObserver::Observe(uint32_t aspect, IMultiObservable* observable) {
  if (!observations) observations = NewDict();
  observations->SetValue(MakeStringFromLong(static_cast<int32_t>(aspect)), observable);
}

template <typename Action>
void CMultiObserver::ForEachObservation(Action action) {
  if (!observations) return;
  for (int32_t i = observations->Count() - 1; i >= 0; --i) {
    const uint32_t aspect = static_cast<uint32_t>(::AsLong(observations->KeyAt(i)));
    P<IMultiObservable> observable =
        DynamicPointerCast<IMultiObservable>(observations->ValueAt(i));
    if (observable) action(aspect, observable.get());
  }
}

void CMultiObserver::AttachAll() {
  ForEachObservation(
      [this](uint32_t aspect, IMultiObservable* observable) { observable->AddObserver(aspect, this); });
}

void CMultiObserver::DetachAll() {
  ForEachObservation([this](uint32_t aspect, IMultiObservable* observable) {
    observable->RemoveObserver(aspect, this);
  });
}
