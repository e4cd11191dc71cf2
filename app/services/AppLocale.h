#pragma once
// The application locale code (such as "en_US"), chosen at start-up with the language resources
// and read afterwards by whatever is named after the locale (the preferences' folder among them).

#include "base/CKpObject.h"

class CKpString;

// The locale code, retained; null before start-up has chosen one.
P<CKpString> GetAppLocaleCode();
// Start-up's choice (null forgets it).
void SetAppLocaleCode(CKpString* code);
