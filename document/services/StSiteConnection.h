#pragma once
// Making sure a document's site is connected before the document is fetched from it, and the
// lock that serialises document opening off the main thread.
//
// StSiteConnection connects a site for one fetch when it is not connected yet, asking the user for
// the FTP password when the first try fails and asking is allowed, and disconnects at the end only
// what it connected itself. A failed connection is told through the out flags, never raised.

#include <memory>
#include <optional>

#include "base/CKpMutex.h"
#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

// What a site offers for connecting. The site-sharing subsystem's sites implement it.
class ISiteConnection : public virtual CKpObject {
 public:
  virtual WideString GetName() const = 0;
  virtual bool IsConnected() const = 0;
  // Whether the connection was made.
  virtual bool Connect() = 0;
  virtual void Disconnect() = 0;
  virtual bool UsesFtp() const = 0;
  virtual void SetFtpPassword(const WideString& password) = 0;
};

// The password dialog. The application installs the implementation; until it does (and in a run
// without dialogs, such as a test or a batch tool) the defaults below answer as a session that
// cannot show one: nothing is asked, as when asking is not allowed.
class IPasswordPrompt {
 public:
  virtual ~IPasswordPrompt() = default;
  // Whether a password dialog can be shown at all.
  virtual bool CanAsk() { return false; }
  // The password the user confirmed, or nothing when the user cancelled.
  virtual std::optional<WideString> ShowPasswordDialog(const WideString& /*prompt*/) {
    return std::nullopt;
  }
};
// The installed prompt, or the defaults.
IPasswordPrompt& GetPasswordPrompt();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetPasswordPrompt(IPasswordPrompt* prompt);

class StSiteConnection {
 public:
  // EOutOfMem for a null site (the null check). `connected` tells whether the site is connected
  // now; `cancelled` whether the user cancelled the password dialog.
  StSiteConnection(ISiteConnection* site, bool mayAsk, bool* connected, bool* cancelled);
  StSiteConnection(const StSiteConnection&) = delete;
  StSiteConnection& operator=(const StSiteConnection&) = delete;
  // Disconnects when this scope made the connection.
  ~StSiteConnection();

 private:
  bool opened = false;
  P<ISiteConnection> site;
};

// Off the main thread, locks the document manager's recursive mutex into the holder (unlocked
// when the holder goes); on the main thread the holder stays empty and nothing is locked.
void LockDocMgrUnlessMainThread(std::unique_ptr<StKpMutexLock>& holder, CKpMutex& mutex);
