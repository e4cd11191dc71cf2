#include "app/services/AppLocale.h"

#include "base/CKpMutex.h"
#include "base/CKpString.h"

namespace {

struct LocaleState {
  CKpMutex mutex;
  P<CKpString> code;
};

LocaleState& State() {
  static LocaleState state;
  return state;
}

}  // namespace

P<CKpString> GetAppLocaleCode() {
  LocaleState& state = State();
  StKpMutexLock lock(state.mutex);
  return state.code;
}

void SetAppLocaleCode(CKpString* code) {
  LocaleState& state = State();
  StKpMutexLock lock(state.mutex);
  state.code = code;
}
