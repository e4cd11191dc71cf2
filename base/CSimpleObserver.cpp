#include "base/CSimpleObserver.h"

#include <algorithm>
#include <new>

#include "base/EVekErr.h"

INonRefcountedObserver::~INonRefcountedObserver() {
  for (CSimpleObserver* proxy : proxies) proxy->target = nullptr;
}

void INonRefcountedObserver::RegisterProxy(CSimpleObserver* proxy) {
  if (std::find(proxies.begin(), proxies.end(), proxy) != proxies.end()) return;
  WithOutOfMem([&] { proxies.push_back(proxy); });
}

void INonRefcountedObserver::UnregisterProxy(CSimpleObserver* proxy) {
  auto at = std::find(proxies.begin(), proxies.end(), proxy);
  if (at != proxies.end()) proxies.erase(at);
}

CSimpleObserver::CSimpleObserver(INonRefcountedObserver* target) : target(target) {
  if (target) target->RegisterProxy(this);
}

CSimpleObserver::~CSimpleObserver() {
  if (target) target->UnregisterProxy(this);
}

void CSimpleObserver::Notify(IObservable* source, CKpObject* message) {
  if (target) target->Notify(source, message);
}

P<CSimpleObserver> NewSimpleObserver(INonRefcountedObserver* target) {
  CSimpleObserver* proxy = WithOutOfMem([&] { return new CSimpleObserver(target); });
  return P<CSimpleObserver>::Adopt(proxy);
}
