#pragma once
// What the base library needs of the script host for the text and XML forms of its values. The
// script host installs its implementation at start-up, on the main thread (app/Wiring.h); until
// then (headless use, tests) the defaults answer as the base library alone can:
// - there is no live-object registry: no script object can be named by its id, so an "obj"
//   record cannot be resolved (EInvalidObjectID) and pinning the objects a record mentions
//   pins nothing;
// - an object that is neither null, a string, a dictionary nor a vector has no script source
//   text without the engine: EBadParam.

#include <cstdint>

#include "base/CKpObject.h"

class CKpString;

class IKpValueServices {
 public:
  virtual ~IKpValueServices() = default;

  // Whether a live-object registry exists; the default has none.
  virtual bool HasScriptObjectRegistry() { return false; }
  // The live script object with the id, retained; null when the id names no live object. The
  // default throws EInvalidObjectID.
  virtual P<CKpObject> LookupScriptObject(int32_t id);
  // The script source text of an object the base library cannot write itself; `depth` is the
  // nesting level of the object in the value being written. The default throws EBadParam.
  virtual P<CKpString> OtherObjectScriptSource(const CKpObject* object, int32_t depth);
};

// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetKpValueServices(IKpValueServices* services);

// Through the installed services.
bool HasScriptObjectRegistry();
P<CKpObject> LookupScriptObject(int32_t id);
P<CKpString> OtherObjectScriptSource(const CKpObject* object, int32_t depth);
