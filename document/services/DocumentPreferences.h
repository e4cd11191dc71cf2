#pragma once
// The preferences that the document services read and write: the user's preferences ("MaxUndos",
// "SingleLayerEditing", "TurnOnAutoSave") and the run's runtime preferences ("NewObjectOpacity",
// "NewObjectBlendMode").
//
// The application installs its two preference dictionaries at start-up. Until it does (and in a
// run without an application, such as a test or a batch tool), each is a dictionary of this
// process that starts empty: reads answer the built-in defaults the callers give, and writes last
// for the run. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpDict;

// Either may be null, which puts the process's own dictionary back in its place.
void InstallDocumentPreferences(CKpDict* preferences, CKpDict* runtimePreferences);
P<CKpDict> GetDocumentPreferences();
P<CKpDict> GetDocumentRuntimePreferences();

// The key's value, or the fallback when the dictionary has no value for it.
int32_t ReadIntegerPreference(CKpDict* preferences, const WideChar* key, int32_t fallback);
bool ReadBooleanPreference(CKpDict* preferences, const WideChar* key, bool fallback);
