#include "platform/CFBundle.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/CFObject_p.h"

struct __CFBundle : CFObjectBase {
  std::mutex mutex;
  std::map<std::pair<WideString, WideString>, WideString> strings;  // (table, key) -> text
};

namespace {
WideString TableName(CFStringRef tableName) {
  return tableName && tableName->Length() > 0 ? WideString(tableName->View()) : WideString(u"Localizable");
}
}  // namespace

CFBundleRef CFBundleGetMainBundle() {
  static __CFBundle* bundle = new __CFBundle;
  return bundle;
}

CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value, CFStringRef tableName) {
  if (bundle && key) {
    std::lock_guard lock(bundle->mutex);
    auto found = bundle->strings.find({TableName(tableName), WideString(key->View())});
    if (found != bundle->strings.end()) return cfprivate::MakeString(found->second);
  }
  CFStringRef fallback = value && value->Length() > 0 ? value : key;
  return fallback ? static_cast<CFStringRef>(CFRetain(fallback)) : cfprivate::MakeString(WideStringView());
}

void CFBundleSetLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef localized, CFStringRef tableName) {
  if (bundle == nullptr || key == nullptr || localized == nullptr) return;
  std::lock_guard lock(bundle->mutex);
  bundle->strings[{TableName(tableName), WideString(key->View())}] = WideString(localized->View());
}
