#pragma once
// A named notification of the notification centre (CKpNotificationCenter.h): a name, the
// sender's value and an optional payload.

#include <cstdint>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

// A sender is the address of the posting object, or 0 for none. It is pointer-wide: two live
// objects never share a sender value, and 0 is never an object's.
using NotificationSender = intptr_t;

inline NotificationSender SenderOf(const void* object) {
  return reinterpret_cast<NotificationSender>(object);
}

class CKpNotification : public virtual CKpObject {
 public:
  // The name is not copied: it must outlive the notification (names are constants).
  CKpNotification(NotificationSender sender, const WideChar* name, CKpObject* payload)
      : name(name), sender(sender), payload(payload) {}
  ~CKpNotification() override;

  // May be null.
  virtual const WideChar* GetName() const { return name; }
  virtual NotificationSender GetSender() const { return sender; }
  // Retained; may be null.
  virtual P<CKpObject> GetPayload() const { return payload; }

 private:
  const WideChar* name;
  NotificationSender sender;
  P<CKpObject> payload;
};

// A new notification holding a reference to the payload; EOutOfMem when it cannot be made.
P<CKpNotification> NewNotification(NotificationSender sender, const WideChar* name,
                                   CKpObject* payload);
