#include "document/services/StSiteConnection.h"

#include "base/EVekErr.h"
#include "base/threads/MainThread.h"

namespace {

IPasswordPrompt gDefaultPrompt;
IPasswordPrompt* gPasswordPrompt = &gDefaultPrompt;

}  // namespace

IPasswordPrompt& GetPasswordPrompt() { return *gPasswordPrompt; }

void SetPasswordPrompt(IPasswordPrompt* prompt) {
  gPasswordPrompt = prompt ? prompt : &gDefaultPrompt;
}

StSiteConnection::StSiteConnection(ISiteConnection* site, bool mayAsk, bool* connected,
                                   bool* cancelled)
    : site(ThrowIfNull(site)) {
  bool isCancelled = false;
  bool isConnected = false;
  if (this->site->IsConnected()) {
    isConnected = true;
  } else {
    opened = this->site->Connect();
    IPasswordPrompt& prompt = GetPasswordPrompt();
    if (!opened && this->site->UsesFtp() && mayAsk && prompt.CanAsk()) {
      std::optional<WideString> password = prompt.ShowPasswordDialog(this->site->GetName());
      if (password) {
        this->site->SetFtpPassword(*password);
        opened = this->site->Connect();
      } else {
        isCancelled = true;
      }
    }
    isConnected = opened;
  }
  if (connected) *connected = isConnected;
  if (cancelled) *cancelled = isCancelled;
}

StSiteConnection::~StSiteConnection() {
  if (opened) site->Disconnect();
}

void LockDocMgrUnlessMainThread(std::unique_ptr<StKpMutexLock>& holder, CKpMutex& mutex) {
  if (!IsOnMainThread()) holder = std::make_unique<StKpMutexLock>(mutex);
}
