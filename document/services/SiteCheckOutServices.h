#pragma once
// What the check-out before opening a document asks of the site subsystem that the sites
// themselves (SiteShareSite, found by FindSiteForFile among the defined sites; connected as
// ISiteConnection, StSiteConnection.h) do not answer yet: the site's "check out when opening
// files" setting, a file's check-out status on the server, and the site dialogs.
//
// The site subsystem installs one implementation. Until it does (and in a run without it, such as
// a test or a batch tool) the defaults below answer as a session without site servers would: a
// site does not check files out on opening, a file has no item on a server, and a dialog is
// answered with its first button (open without checking out).

#include <cstdint>
#include <memory>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpFile;
class CKpString;
class SiteShareSite;

// A file's item on its site's server.
class ISiteFileItem {
 public:
  virtual ~ISiteFileItem() = default;
  // A lock for the file exists on the server.
  virtual bool IsCheckedOut() = 0;
  // The lock's name and e-mail address are the site's "User Alias" and "Email Address".
  virtual bool IsCheckedOutByMe() = 0;
  // Who holds the lock.
  virtual WideString GetCheckedOutBy() = 0;
  // The file's status has been fetched from the server.
  virtual bool IsStatusKnown() = 0;
  virtual void RefreshStatus() = 0;
  virtual void CheckOut(bool getLatest) = 0;
};

class ISiteCheckOutServices {
 public:
  virtual ~ISiteCheckOutServices() = default;

  // The site's "check out when opening files" setting.
  virtual bool ChecksOutWhenOpening(SiteShareSite* /*site*/) { return false; }
  // The file's item on the site's server; null when there is none.
  virtual std::unique_ptr<ISiteFileItem> GetSiteFileItem(SiteShareSite* /*site*/,
                                                         CKpFile* /*file*/) {
    return nullptr;
  }
  // Runs the dialog (975 with two buttons, 976 with three) with the message; the item that closed
  // it: 900 open without checking out, 901 cancel, 1101 check out.
  virtual int32_t RunSiteDialog(int32_t /*dialogId*/, CKpString* /*message*/) { return 900; }
};

// The installed services, or the defaults.
ISiteCheckOutServices& GetSiteCheckOutServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetSiteCheckOutServices(ISiteCheckOutServices* services);
