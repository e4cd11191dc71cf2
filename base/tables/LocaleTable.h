#pragma once
// The locale table: the default locale code (language, script, region) of a language code that
// may carry a script subtag, such as "de" -> "de-DE" or "sr-Latn" -> "sr-Latn-CS". Built during
// static initialisation and read-only afterwards, so lookups take no lock.

#include <string>

// The default locale of the code, or "" when the code is not a key. The search is exact: no case
// folding, no prefix match, no fallback from a script subtag to the bare language.
std::string FindDefaultLocale(const std::string& language);
