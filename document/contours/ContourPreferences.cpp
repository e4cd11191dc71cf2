#include "document/contours/ContourPreferences.h"

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "document/services/DocumentPreferences.h"

double ReadContourPreference(const WideChar* key, double missing) {
  P<CKpDict> preferences = GetDocumentPreferences();
  P<CKpString> name = InternString(key);
  if (!preferences->GetValue(name.get())) return missing;
  return preferences->GetDouble(name.get());
}
