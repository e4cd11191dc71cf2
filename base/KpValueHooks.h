#pragma once
// What the collections need of the layers above the base library for the text and XML forms of
// their values. The remote-scripting layer and the script host install these hooks at start-up,
// on the main thread; until then (headless use, tests) the base library answers by itself:
// - pinning the script objects an XML value mentions does nothing (there are none);
// - an XML value record converts natively: "void" and "null" to null, "bool" to the shared
//   "true" or "false", "int" and "double" to their text, "string" and any other name to the
//   "value" attribute, "dict" and "array" to a new dictionary or vector of their children
//   converted the same way (a "dict" child keyed by its "key" attribute); an "obj" reference
//   cannot be resolved without the live-object registry and throws EInvalidObjectID;
// - an object that is neither null, a string, a dictionary nor a vector has no script source
//   text without the engine: EBadParam.

#include <cstdint>

#include "base/CKpObject.h"

class CKpString;
class CXMLData;

// Adds one reference to every live script object the XML tree refers to ("obj" elements), so
// that the objects outlive the reply that carries them.
using PinXmlObjectReferencesHook = void (*)(const CXMLData& tree);
// The object for a remote-protocol value record; `resolve` offers dictionaries to the script
// host's converters.
using ObjectFromXmlDataHook = P<CKpObject> (*)(const CXMLData& record, bool resolve);
// The script source text of an object the base library cannot write itself; `depth` is the
// nesting level of the object in the value being written.
using ObjectScriptSourceHook = P<CKpString> (*)(const CKpObject* object, int32_t depth);

// Each installs its hook (null restores the base library's own answer).
void SetPinXmlObjectReferencesHook(PinXmlObjectReferencesHook hook);
void SetObjectFromXmlDataHook(ObjectFromXmlDataHook hook);
void SetObjectScriptSourceHook(ObjectScriptSourceHook hook);

// Through the hooks, or as described above.
void PinXmlReferences(const CXMLData& tree);
P<CKpObject> ObjectFromXmlRecord(const CXMLData& record, bool resolve);
P<CKpString> OtherObjectScriptSource(const CKpObject* object, int32_t depth);
