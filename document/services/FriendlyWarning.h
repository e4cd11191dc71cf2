#pragma once
// The notice with don't-show-again: a message by number, OK, Cancel and a check box by which
// the user turns that notice off for good. The switch is a boolean preference per notice,
// "DisableNotice <id>"; once it is true the notice is not shown any more.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"


// The preference booleans the notices keep their switches in. Until the application
// preferences are connected (SetNoticeSwitchStore), the switches live in a store in memory for
// the life of the process.
class INoticeSwitchStore {
 public:
  virtual ~INoticeSwitchStore() = default;
  // A missing key reads as false.
  virtual bool GetBool(const CKpString& key) = 0;
  virtual void SetBool(const CKpString& key, bool value) = 0;
};

// Installs the store (null puts the in-memory store back); the caller keeps it alive.
void SetNoticeSwitchStore(INoticeSwitchStore* store);
INoticeSwitchStore& GetNoticeSwitchStore();

// The preference key of a notice: "DisableNotice " and the id in decimal.
P<CKpString> GetNoticeDisableKey(int32_t noticeId);

// Shows the notice: the given text, or the string resource of the id when none is given
// (EResourceNotFound when that is missing). Answers 1 without showing anything when the
// notice is switched off, otherwise the item that closed the dialog (900 OK, 901 Cancel). OK
// stores the check box's state as the notice's switch; Cancel stores nothing.
int32_t ShowFriendlyWarning(int32_t noticeId, const P<CKpString>& text = nullptr);
// The same notice, for the callers that name it this way.
int32_t ShowFriendlyNotice(int32_t noticeId, const P<CKpString>& text = nullptr);
