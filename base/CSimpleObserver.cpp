#include "base/CSimpleObserver.h"

#include <algorithm>
#include <new>

#include "base/EVekErr.h"

INonRefcountedObserver::~INonRefcountedObserver() {
  for (CSimpleObserver* proxy : proxies) proxy->target = nullptr;
}

void INonRefcountedObserver::RegisterProxy(CSimpleObserver* proxy) {
  if (std::find(proxies.begin(), proxies.end(), proxy) != proxies.end()) return;
  try {
    proxies.push_back(proxy);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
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
  CSimpleObserver* proxy = nullptr;
  try {
    proxy = new CSimpleObserver(target);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  return P<CSimpleObserver>::Adopt(proxy);
}
