#include "base/CObservableThing.h"

#include <new>
#include <vector>

#include "base/CObservable.h"
#include "base/EVekErr.h"
#include "base/IObserver.h"

namespace {

// The aspect's observable when it has at least one observer.
P<IObservable> Observed(IMultiObservable& owner, uint32_t aspect) {
  P<IObservable> observable = owner.GetObservable(aspect);
  if (observable && observable->ObserverCount() > 0) return observable;
  return nullptr;
}

// Owners register about this many aspects at most.
constexpr size_t kExpectedAspects = 100;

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
  if (P<IObservable> observable = Observed(*this, aspect)) {
    observable->SetChanged();
    observable->Broadcast(message);
  }
}

void IMultiObservable::SetChanged(uint32_t aspect) {
  if (P<IObservable> observable = Observed(*this, aspect)) observable->SetChanged();
}

void IMultiObservable::BroadcastIfChanged(uint32_t aspect, CKpObject* message) {
  if (P<IObservable> observable = Observed(*this, aspect)) observable->Broadcast(message);
}

CObservableThing::CObservableThing() {
  WithOutOfMem([&] { aspects.reserve(kExpectedAspects); });
}

CObservableThing::~CObservableThing() = default;

P<IObservable> CObservableThing::GetObservable(uint32_t aspect) {
  auto at = aspects.find(aspect);
  return at == aspects.end() ? nullptr : at->second;
}

void CObservableThing::DetachAllObservers() {
  // Collected first: an observer released here may register an aspect from its destructor.
  std::vector<P<IObservable>> observables;
  WithOutOfMem([&] { observables.reserve(aspects.size()); });
  for (const auto& [aspect, observable] : aspects) observables.push_back(observable);
  for (const P<IObservable>& observable : observables) observable->RemoveAllObservers();
}

void CObservableThing::MarkPending(uint32_t aspect) {
  if (!aspects.count(aspect)) return;
  WithOutOfMem([&] { pending.insert(aspect); });
}

bool CObservableThing::NotifyIfPending(uint32_t aspect, CKpObject* message) {
  if (pending.erase(aspect) == 0) return false;
  Broadcast(aspect, message);
  return true;
}

void CObservableThing::EnsureAspect(uint32_t aspect) {
  if (aspects.count(aspect)) return;
  P<IObservable> observable = NewObservable(static_cast<int16_t>(aspect & 0xFFFF));
  WithOutOfMem([&] { aspects.emplace(aspect, std::move(observable)); });
}
