#pragma once
// What the base library needs of the script engine, supplied by the script host when it has
// made the engine's single global context. Without a bridge (headless use, tests) engine
// strings cannot be made, private pointers read as null and setting one fails.

#include <cstdint>

#include "base/KpJsValue.h"
#include "libs/widetext/WideChar.h"

class IKpScriptEngineBridge {
 public:
  // A new engine string with a copy of the units, as a tagged string value; throws EOutOfMem
  // when the engine cannot make it.
  virtual JsValueWord NewString(const WideChar* units, int32_t length) = 0;
  virtual void* GetPrivate(JsObjectRef object) = 0;
  // False when the engine reports failure.
  virtual bool SetPrivate(JsObjectRef object, void* pointer) = 0;

 protected:
  ~IKpScriptEngineBridge() = default;
};

// Installs the host's bridge (null removes it); called on the main thread at engine start and
// end.
void SetScriptEngineBridge(IKpScriptEngineBridge* bridge);
IKpScriptEngineBridge* GetScriptEngineBridge();

// The engine object's private pointer; null without an engine.
void* GetScriptPrivate(JsObjectRef object);
// Sets it; throws EBadParam when the engine reports failure or there is no engine.
void SetScriptPrivate(JsObjectRef object, void* pointer);
