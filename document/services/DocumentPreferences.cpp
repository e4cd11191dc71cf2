#include "document/services/DocumentPreferences.h"

#include "base/CKpDict.h"
#include "base/CKpString.h"

namespace {

// The process's own dictionaries, made on first use.
P<CKpDict> gOwn;
P<CKpDict> gOwnRuntime;
IDocumentPreferences* gInstalled = nullptr;

P<CKpDict> OwnDictionary(P<CKpDict>& slot) {
  if (!slot) slot = NewDict();
  return slot;
}

}  // namespace

P<CKpDict> IDocumentPreferences::GetPreferences() { return OwnDictionary(gOwn); }

P<CKpDict> IDocumentPreferences::GetRuntimePreferences() { return OwnDictionary(gOwnRuntime); }

IDocumentPreferences& GetDocumentPreferenceSource() {
  static IDocumentPreferences defaults;
  return gInstalled ? *gInstalled : defaults;
}

void SetDocumentPreferenceSource(IDocumentPreferences* source) { gInstalled = source; }

StDocumentPreferences::StDocumentPreferences(CKpDict* preferences, CKpDict* runtimePreferences)
    : preferences(preferences), runtimePreferences(runtimePreferences), previous(gInstalled) {
  gInstalled = this;
}

StDocumentPreferences::~StDocumentPreferences() { gInstalled = previous; }

P<CKpDict> StDocumentPreferences::GetPreferences() {
  return preferences ? preferences : IDocumentPreferences::GetPreferences();
}

P<CKpDict> StDocumentPreferences::GetRuntimePreferences() {
  return runtimePreferences ? runtimePreferences : IDocumentPreferences::GetRuntimePreferences();
}

P<CKpDict> GetDocumentPreferences() { return GetDocumentPreferenceSource().GetPreferences(); }

P<CKpDict> GetDocumentRuntimePreferences() {
  return GetDocumentPreferenceSource().GetRuntimePreferences();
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
