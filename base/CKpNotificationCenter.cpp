#include "base/CKpNotificationCenter.h"

#include <algorithm>
#include <utility>

struct CKpNotificationCenter::Registration {
  NotificationSender sender;
  const WideChar* name;
  IKpNotificationObserver* observer;
  const void* owner;     // the observer's GetOwner, taken when it registered
  bool removed = false;  // set under the lock; a snapshot skips it from then on
};

namespace {

bool NamesEqual(const WideChar* a, const WideChar* b) {
  if (!a || !b) return a == b;
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

bool IsAdapter(const IKpNotificationObserver* observer, const void* owner) {
  return owner != static_cast<const void*>(observer);
}

}  // namespace

CKpNotification::~CKpNotification() = default;

P<CKpNotification> NewNotification(NotificationSender sender, const WideChar* name,
                                   CKpObject* payload) {
  auto* notification = new (std::nothrow) CKpNotification(sender, name, payload);
  return P<CKpNotification>::Adopt(ThrowIfNull(notification));
}

IKpNotificationObserver::~IKpNotificationObserver() {
  try {
    CKpNotificationCenter::Get()->RemoveObserver(this);
  } catch (...) {
    // Only allocation can fail here, and a destructor cannot report it.
  }
}

void IKpNotificationObserver::Notify(CKpNotification*) {}

IKpNotifier::~IKpNotifier() {
  try {
    CKpNotificationCenter::Get()->RemoveObservers(nullptr, nullptr, NotifierSender());
  } catch (...) {
  }
}

P<CKpNotificationCenter> CKpNotificationCenter::Get() {
  // Never destroyed: observers that live in static storage remove themselves at exit.
  static CKpNotificationCenter* const center =
      ThrowIfNull(new (std::nothrow) CKpNotificationCenter());
  return P<CKpNotificationCenter>(center);
}

CKpNotificationCenter::~CKpNotificationCenter() {
  for (MPSemaphoreID waiter : waiters) MPDeleteSemaphore(waiter);
}

void CKpNotificationCenter::Post(CKpNotification* notification) {
  if (!notification) return;
  const WideChar* name = notification->GetName();
  const NotificationSender sender = notification->GetSender();
  std::vector<RegistrationPtr> matching;
  {
    StKpMutexLock held(lock);
    for (const RegistrationPtr& registration : registrations) {
      const bool named = NamesEqual(name, registration->name) &&
                         (registration->sender == sender || registration->sender == 0);
      const bool everyName = !registration->name && registration->sender == sender;
      if (named || everyName) WithOutOfMem([&] { matching.push_back(registration); });
    }
  }
  const MPTaskID self = MPCurrentTaskID();
  for (const RegistrationPtr& registration : matching) {
    {
      StKpMutexLock held(lock);
      if (registration->removed) continue;
      WithOutOfMem([&] { deliveries.push_back({registration->observer, self}); });
    }
    try {
      registration->observer->Notify(notification);
    } catch (...) {
      EndDelivery(registration->observer, self);
      throw;
    }
    EndDelivery(registration->observer, self);
  }
}

void CKpNotificationCenter::PostNew(NotificationSender sender, const WideChar* name,
                                    CKpObject* payload) {
  P<CKpNotification> notification = NewNotification(sender, name, payload);
  Post(notification);
}

void CKpNotificationCenter::AddObserver(IKpNotificationObserver* observer, const WideChar* name,
                                        NotificationSender sender) {
  if (!observer) return;
  RegistrationPtr registration;
  WithOutOfMem([&] {
    registration = std::make_shared<Registration>(
        Registration{sender, name, observer, observer->GetOwner()});
  });
  StKpMutexLock held(lock);
  WithOutOfMem([&] { registrations.push_back(std::move(registration)); });
}

void CKpNotificationCenter::RemoveObserver(const IKpNotificationObserver* observer) {
  if (!observer) return;
  RemoveWhere([observer](const Registration& registration) {
    return registration.observer == observer || registration.owner == observer;
  });
}

void CKpNotificationCenter::RemoveObservers(const IKpNotificationObserver* observer,
                                            const WideChar* name, NotificationSender sender) {
  if (observer && name && sender != 0) {
    RemoveWhere([=](const Registration& registration) {
      return (registration.observer == observer || registration.owner == observer) &&
             NamesEqual(registration.name, name) && registration.sender == sender;
    });
  } else if (!observer && !name && sender != 0) {
    RemoveWhere([=](const Registration& registration) { return registration.sender == sender; });
  } else if (observer && !name && sender == 0) {
    RemoveObserver(observer);
  }
}

template <typename Matches>
void CKpNotificationCenter::RemoveWhere(Matches matches) {
  std::vector<IKpNotificationObserver*> adapters;
  {
    StKpMutexLock held(lock);
    std::vector<const IKpNotificationObserver*> removedObservers;
    WithOutOfMem([&] {
      removedObservers.reserve(registrations.size());
      adapters.reserve(registrations.size());
    });
    auto unlink = [&](auto shouldGo) {
      auto kept = std::stable_partition(registrations.begin(), registrations.end(),
                                        [&](const RegistrationPtr& r) { return !shouldGo(*r); });
      for (auto at = kept; at != registrations.end(); ++at) {
        Registration& gone = **at;
        gone.removed = true;
        removedObservers.push_back(gone.observer);
        if (IsAdapter(gone.observer, gone.owner) &&
            std::find(adapters.begin(), adapters.end(), gone.observer) == adapters.end())
          adapters.push_back(gone.observer);
      }
      registrations.erase(kept, registrations.end());
    };
    unlink(matches);
    // An adapter is deleted with its removal, so no registration may keep pointing at it.
    unlink([&](const Registration& r) {
      return std::find(adapters.begin(), adapters.end(), r.observer) != adapters.end();
    });
    const MPTaskID self = MPCurrentTaskID();
    while (OthersDelivering(removedObservers, self)) WaitForADeliveryToEnd();
    // Adapters still inside a Notify on this thread go when that Notify returns.
    auto busy = std::stable_partition(adapters.begin(), adapters.end(), [&](auto* adapter) {
      return std::none_of(deliveries.begin(), deliveries.end(),
                          [adapter](const Delivery& d) { return d.observer == adapter; });
    });
    for (auto at = busy; at != adapters.end(); ++at)
      WithOutOfMem([&] { deleteWhenIdle.push_back(*at); });
    adapters.erase(busy, adapters.end());
  }
  // Deleted outside the lock: an adapter's destructor comes back to the centre.
  for (IKpNotificationObserver* adapter : adapters) delete adapter;
}

void CKpNotificationCenter::EndDelivery(IKpNotificationObserver* observer, MPTaskID task) {
  IKpNotificationObserver* doomed = nullptr;
  {
    StKpMutexLock held(lock);
    auto at = std::find_if(deliveries.begin(), deliveries.end(), [&](const Delivery& d) {
      return d.observer == observer && d.task == task;
    });
    if (at != deliveries.end()) deliveries.erase(at);
    const bool idle = std::none_of(deliveries.begin(), deliveries.end(),
                                   [&](const Delivery& d) { return d.observer == observer; });
    auto pending = std::find(deleteWhenIdle.begin(), deleteWhenIdle.end(), observer);
    if (idle && pending != deleteWhenIdle.end()) {
      doomed = *pending;
      deleteWhenIdle.erase(pending);
    }
    for (MPSemaphoreID waiter : waiters) MPSignalSemaphore(waiter);
  }
  delete doomed;
}

bool CKpNotificationCenter::OthersDelivering(
    const std::vector<const IKpNotificationObserver*>& observers, MPTaskID self) const {
  return std::any_of(deliveries.begin(), deliveries.end(), [&](const Delivery& d) {
    return d.task != self &&
           std::find(observers.begin(), observers.end(), d.observer) != observers.end();
  });
}

void CKpNotificationCenter::WaitForADeliveryToEnd() {
  // Each waiter has a semaphore of its own that every delivery's end signals; a signal given
  // between unlocking and waiting stays counted, so no end is missed.
  MPSemaphoreID semaphore = nullptr;
  ThrowIfVekErr(MPCreateSemaphore(1, 0, &semaphore));
  try {
    WithOutOfMem([&] { waiters.push_back(semaphore); });
  } catch (const EOutOfMem&) {
    MPDeleteSemaphore(semaphore);
    throw;
  }
  lock.Unlock();
  MPWaitOnSemaphore(semaphore, kDurationForever);
  lock.Lock();
  waiters.erase(std::find(waiters.begin(), waiters.end(), semaphore));
  MPDeleteSemaphore(semaphore);
}
