#include "base/IKpScriptEngineBridge.h"

#include <atomic>

#include "base/EVekErr.h"

namespace {
std::atomic<IKpScriptEngineBridge*> gBridge{nullptr};
}

void SetScriptEngineBridge(IKpScriptEngineBridge* bridge) { gBridge.store(bridge); }

IKpScriptEngineBridge* GetScriptEngineBridge() { return gBridge.load(); }

void* GetScriptPrivate(JsObjectRef object) {
  IKpScriptEngineBridge* bridge = gBridge.load();
  return bridge ? bridge->GetPrivate(object) : nullptr;
}

void SetScriptPrivate(JsObjectRef object, void* pointer) {
  IKpScriptEngineBridge* bridge = gBridge.load();
  ThrowIfFalse(bridge && bridge->SetPrivate(object, pointer));
}
