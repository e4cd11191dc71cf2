#include "base/CObservableThing.h"

#include <new>
#include <vector>

#include "base/EVekErr.h"

namespace {

// The aspect's observable when it has at least one observer.
P<IObservable> WithObservers(IMultiObservable& thing, uint32_t aspect) {
  P<IObservable> observable = thing.GetObservable(aspect);
  if (observable && observable->ObserverCount() > 0) return observable;
  return nullptr;
}

}  // namespace

bool IMultiObservable::AddObserver(uint32_t aspect, IObserver* observer) {
  P<IObservable> observable = GetObservable(aspect);
  if (!observable) return false;
  observable->AddObserver(observer);
  return true;
}

bool IMultiObservable::RemoveObserver(uint32_t aspect, IObserver* observer) {
  P<IObservable> observable = GetObservable(aspect);
  if (!observable) return false;
  observable->RemoveObserver(observer);
  return true;
}

bool IMultiObservable::AddObserverFirst(uint32_t aspect, IObserver* observer) {
  P<IObservable> observable = GetObservable(aspect);
  if (!observable) return false;
  observable->AddObserverFirst(observer);
  return true;
}

void IMultiObservable::Broadcast(uint32_t aspect, CKpObject* message) {
  if (P<IObservable> observable = WithObservers(*this, aspect)) {
    observable->SetChanged();
    observable->Broadcast(message);
  }
}

void IMultiObservable::SetChanged(uint32_t aspect) {
  if (P<IObservable> observable = WithObservers(*this, aspect)) observable->SetChanged();
}

void IMultiObservable::BroadcastIfChanged(uint32_t aspect, CKpObject* message) {
  if (P<IObservable> observable = WithObservers(*this, aspect)) observable->Broadcast(message);
}

CObservableThing::CObservableThing() {
  try {
    aspects.reserve(100);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

CObservableThing::~CObservableThing() = default;

P<IObservable> CObservableThing::GetObservable(uint32_t aspect) {
  auto found = aspects.find(aspect);
  return found != aspects.end() ? found->second : nullptr;
}

void CObservableThing::DetachAllObservers() {
  // Observers released here may detach themselves from other aspects, so walk a copy.
  std::vector<P<IObservable>> observables;
  for (const auto& [aspect, observable] : aspects) observables.push_back(observable);
  for (const P<IObservable>& observable : observables) observable->RemoveAllObservers();
}

void CObservableThing::EnsureAspect(uint32_t aspect) {
  if (aspects.contains(aspect)) return;
  P<IObservable> observable = NewObservable(aspect);
  try {
    aspects.emplace(aspect, std::move(observable));
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}
