#include "document/services/DocumentPreferences.h"

#include "base/CKpDict.h"
#include "base/CKpString.h"

namespace {

// The application's dictionaries once installed; the process's own ones, made on first use.
P<CKpDict> gInstalled;
P<CKpDict> gInstalledRuntime;
P<CKpDict> gOwn;
P<CKpDict> gOwnRuntime;

P<CKpDict> OwnDictionary(P<CKpDict>& slot) {
  if (!slot) slot = NewDict();
  return slot;
}

}  // namespace

void InstallDocumentPreferences(CKpDict* preferences, CKpDict* runtimePreferences) {
  gInstalled = preferences;
  gInstalledRuntime = runtimePreferences;
}

P<CKpDict> GetDocumentPreferences() { return gInstalled ? gInstalled : OwnDictionary(gOwn); }

P<CKpDict> GetDocumentRuntimePreferences() {
  return gInstalledRuntime ? gInstalledRuntime : OwnDictionary(gOwnRuntime);
}

int32_t ReadIntegerPreference(CKpDict* preferences, const WideChar* key, int32_t fallback) {
  if (!preferences) return fallback;
  P<CKpString> name = InternString(key);
  if (!preferences->GetValue(name.get())) return fallback;
  return preferences->GetLong(name.get());
}

bool ReadBooleanPreference(CKpDict* preferences, const WideChar* key, bool fallback) {
  if (!preferences) return fallback;
  P<CKpString> name = InternString(key);
  if (!preferences->GetValue(name.get())) return fallback;
  return preferences->GetBool(name.get());
}
