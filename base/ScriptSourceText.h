#pragma once
// The script source text of a base-library value, as recorded scripts and "toSource" show it:
// null is "null"; a string its script literal, with the shared "true" and "false" and canonical
// numbers written bare (so a value reads back as the boolean or number a script sees); a vector
// "[" its elements' sources joined by "," "]"; a dictionary "{" name:source pairs joined by ","
// "}" (EInternalError when a key is not a script identifier); any other object through the
// script host (KpValueHooks.h).
//
// A collection that contains itself has no source text: EVekErr(kEBadNesting), as for nesting
// deeper than the collection limit.

#include <cstdint>

#include "base/CKpObject.h"

class CKpString;

P<CKpString> ValueToScriptSource(const CKpObject* value);
