#include "document/elements/ElementPreferences.h"

#include "base/CKpDict.h"
#include "document/services/DocumentPreferences.h"

bool ReadElementBoolPreference(const WideChar* key, bool missing) {
  return ReadBooleanPreference(GetDocumentPreferences().get(), key, missing);
}

uint32_t ReadElementColorPreference(const WideChar* key, uint32_t missing) {
  // The colour word's 32 bits kept as the preference's integer.
  return static_cast<uint32_t>(ReadIntegerPreference(GetDocumentPreferences().get(), key,
                                                     static_cast<int32_t>(missing)));
}
