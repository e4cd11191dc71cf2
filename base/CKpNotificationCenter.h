#pragma once
// The process-wide notification centre, through which loosely coupled parts announce events by
// name: a poster gives a name, a sender and an optional payload, and every registration whose
// name and sender match is told at once, on the posting thread. A registration (name N, sender
// S) receives a notification (name M, sender T) when the names are equal (two null names are
// equal) and S is T or 0, or when N is null and S is T.
//
// Posts come from several threads (remote-scripting connections post from their own threads
// while the main thread registers), so the centre guards its registrations with a lock of its
// own and delivers over a snapshot taken under it:
// - a registration added during a post is not told of that post;
// - a registration removed during a post is not told afterwards, and a removal returns only
//   once no other thread is inside a Notify of an observer it removed, so the observer may be
//   destroyed right after. A removal made from inside such a Notify on the same thread does not
//   wait for itself.
// Observers are called without the lock held, so they may post, register and remove. A
// removal must not be made while holding a lock that a handler of another thread waits for.
//
// Observers are plain objects, not reference-counted. IKpNotificationObserver's destructor
// removes every registration of the observer; a class whose notifications can come from
// other threads removes itself at the start of its own destructor, before its members go.

#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "base/CKpMutex.h"
#include "base/CKpNotification.h"
#include "base/CKpObject.h"
#include "base/EVekErr.h"
#include "platform/Multiprocessing.h"

class IKpNotificationObserver {
 public:
  IKpNotificationObserver() = default;
  IKpNotificationObserver(const IKpNotificationObserver&) = delete;
  IKpNotificationObserver& operator=(const IKpNotificationObserver&) = delete;
  // Removes every registration of this observer from the centre, and deletes the adapters
  // registered for it as owner.
  virtual ~IKpNotificationObserver();

  virtual void Notify(CKpNotification* notification);
  // The object that answers for this observer: itself, or an adapter's owner. Never changes.
  virtual const void* GetOwner() const { return this; }
};

// Binds notifications to a member function of an owner. The centre owns the adapter once it is
// registered and deletes it when its registration is removed, which the owner's removal does
// (RemoveObserver(owner), or the destructor of an owner that is an IKpNotificationObserver).
template <typename T>
class CKpTemplateObserver : public IKpNotificationObserver {
 public:
  using Handler = void (T::*)(CKpNotification*);

  CKpTemplateObserver(T* owner, Handler handler) : owner(owner), handler(handler) {}

  void Notify(CKpNotification* notification) override { (owner->*handler)(notification); }
  // The owner as the centre compares observers: through its IKpNotificationObserver part when
  // it has one, so that the owner's own removal finds its adapters.
  const void* GetOwner() const override {
    if constexpr (std::is_base_of_v<IKpNotificationObserver, T>)
      return static_cast<const IKpNotificationObserver*>(owner);
    else
      return owner;
  }

 private:
  T* owner;
  Handler handler;
};

// A mix-in for objects that post with themselves as sender: posting with NotifierSender(), they
// have every registration naming them as sender removed when they are destroyed.
class IKpNotifier {
 public:
  IKpNotifier() = default;
  IKpNotifier(const IKpNotifier&) = delete;
  IKpNotifier& operator=(const IKpNotifier&) = delete;
  virtual ~IKpNotifier();

  NotificationSender NotifierSender() const { return SenderOf(this); }
};

class CKpNotificationCenter : public virtual CKpObject {
 public:
  // The process-wide centre, made on first use and kept to the end of the process; retained.
  static P<CKpNotificationCenter> Get();

  CKpNotificationCenter() = default;
  ~CKpNotificationCenter() override;

  // Delivers to the matching registrations in the order of their AddObserver calls. An
  // exception from an observer leaves Post; the observers after it are not told.
  virtual void Post(CKpNotification* notification);
  // NewNotification, Post, release.
  virtual void PostNew(NotificationSender sender, const WideChar* name, CKpObject* payload);
  // Appends a registration; null observers are not registered. The name is kept as given (a
  // text that lives as long as the registration). The same triple twice is told twice.
  virtual void AddObserver(IKpNotificationObserver* observer, const WideChar* name,
                           NotificationSender sender);
  // Removes every registration whose observer is this one or answers it as owner.
  virtual void RemoveObserver(const IKpNotificationObserver* observer);
  // Removes in three forms only: (observer, name, sender) all given: the observer's
  // registrations of that name and sender; (null, null, sender): every registration of the
  // sender; (observer, null, 0): every registration of the observer. Others remove nothing.
  virtual void RemoveObservers(const IKpNotificationObserver* observer, const WideChar* name,
                               NotificationSender sender);

 private:
  struct Registration;
  using RegistrationPtr = std::shared_ptr<Registration>;
  struct Delivery {
    const IKpNotificationObserver* observer;
    MPTaskID task;
  };

  template <typename Matches>
  void RemoveWhere(Matches matches);
  void EndDelivery(IKpNotificationObserver* observer, MPTaskID task);
  // Under the lock: whether another thread is inside a Notify of one of the observers.
  bool OthersDelivering(const std::vector<const IKpNotificationObserver*>& observers,
                        MPTaskID self) const;
  // Under the lock: releases it until a delivery ends, then takes it again.
  void WaitForADeliveryToEnd();

  CKpMutex lock;
  std::vector<RegistrationPtr> registrations;
  std::vector<Delivery> deliveries;                           // Notify calls under way
  std::vector<IKpNotificationObserver*> deleteWhenIdle;       // adapters removed mid-delivery
  std::vector<MPSemaphoreID> waiters;                         // removals waiting for deliveries
};

// Registers an adapter calling owner->*handler for the name and sender; the centre owns the
// adapter from then on. Returns it (for removal by itself, if wanted).
template <typename T>
IKpNotificationObserver* AddNotificationObserver(CKpNotificationCenter* center, T* owner,
                                                 typename CKpTemplateObserver<T>::Handler handler,
                                                 const WideChar* name,
                                                 NotificationSender sender) {
  std::unique_ptr<CKpTemplateObserver<T>> adapter(
      ThrowIfNull(new (std::nothrow) CKpTemplateObserver<T>(owner, handler)));
  center->AddObserver(adapter.get(), name, sender);
  return adapter.release();
}
