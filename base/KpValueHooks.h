#pragma once
// What the base library needs of the script host for the text and XML forms of its values. The
// script host installs these hooks at start-up, on the main thread; until then (headless use,
// tests) the base library answers by itself:
// - there is no live-object registry: no script object can be named by its id, so an "obj"
//   record cannot be resolved (EInvalidObjectID) and pinning the objects a record mentions
//   pins nothing;
// - an object that is neither null, a string, a dictionary nor a vector has no script source
//   text without the engine: EBadParam.

#include <cstdint>

#include "base/CKpObject.h"

class CKpString;

// The live script object with the id, retained; null when the id names no live object.
using LookupScriptObjectHook = P<CKpObject> (*)(int32_t id);
// The script source text of an object the base library cannot write itself; `depth` is the
// nesting level of the object in the value being written.
using ObjectScriptSourceHook = P<CKpString> (*)(const CKpObject* object, int32_t depth);

// Each installs its hook (null restores the base library's own answer).
void SetLookupScriptObjectHook(LookupScriptObjectHook hook);
void SetObjectScriptSourceHook(ObjectScriptSourceHook hook);

// Whether a live-object registry is installed.
bool HasScriptObjectRegistry();
// Through the registry: the object or null. EInvalidObjectID without a registry.
P<CKpObject> LookupScriptObject(int32_t id);
P<CKpString> OtherObjectScriptSource(const CKpObject* object, int32_t depth);
