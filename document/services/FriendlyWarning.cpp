#include "document/services/FriendlyWarning.h"

#include <atomic>
#include <map>

#include "document/services/AlertPresenter.h"
#include "base/CKpMutex.h"
#include "base/CKpString.h"
#include "base/resources/ResourceStrings.h"

namespace {

class CMemoryNoticeSwitchStore final : public INoticeSwitchStore {
 public:
  bool GetBool(const CKpString& key) override {
    StKpMutexLock lock(mutex);
    auto found = values.find(key.ToStdString());
    return found != values.end() && found->second;
  }
  void SetBool(const CKpString& key, bool value) override {
    StKpMutexLock lock(mutex);
    values[key.ToStdString()] = value;
  }

 private:
  CKpMutex mutex;
  std::map<WideString, bool> values;
};

CMemoryNoticeSwitchStore& GetMemoryStore() {
  static CMemoryNoticeSwitchStore store;
  return store;
}

std::atomic<INoticeSwitchStore*> gInstalledStore{nullptr};

}  // namespace

void SetNoticeSwitchStore(INoticeSwitchStore* store) { gInstalledStore.store(store); }

INoticeSwitchStore& GetNoticeSwitchStore() {
  INoticeSwitchStore* installed = gInstalledStore.load();
  return installed ? *installed : GetMemoryStore();
}

P<CKpString> GetNoticeDisableKey(int32_t noticeId) {
  return MakeFormattedString(u"DisableNotice %d", static_cast<int>(noticeId));
}

int32_t ShowFriendlyWarning(int32_t noticeId, const P<CKpString>& text) {
  const P<CKpString> key = GetNoticeDisableKey(noticeId);
  INoticeSwitchStore& store = GetNoticeSwitchStore();
  if (store.GetBool(*key)) return 1;

  const P<CKpString> shown = text ? text : GetResourceString(0, noticeId);
  bool turnOff = false;
  const int32_t item = GetAlertPresenter().RunNoticeDialog(noticeId, shown, &turnOff);
  // OK writes the box's state, off as well as on; Cancel leaves the switch as it was.
  if (item == kNoticeItemOK) store.SetBool(*key, turnOff);
  return item;
}

int32_t ShowFriendlyNotice(int32_t noticeId, const P<CKpString>& text) {
  return ShowFriendlyWarning(noticeId, text);
}
