#include "base/KpValueHooks.h"

#include <atomic>

#include "base/CKpString.h"
#include "base/EVekErr.h"

namespace {

std::atomic<LookupScriptObjectHook> gLookupHook{nullptr};
std::atomic<ObjectScriptSourceHook> gScriptSourceHook{nullptr};

}  // namespace

void SetLookupScriptObjectHook(LookupScriptObjectHook hook) { gLookupHook = hook; }
void SetObjectScriptSourceHook(ObjectScriptSourceHook hook) { gScriptSourceHook = hook; }

bool HasScriptObjectRegistry() { return gLookupHook.load() != nullptr; }

P<CKpObject> LookupScriptObject(int32_t id) {
  if (LookupScriptObjectHook hook = gLookupHook.load()) return hook(id);
  throw EInvalidObjectID();
}

P<CKpString> OtherObjectScriptSource(const CKpObject* object, int32_t depth) {
  if (ObjectScriptSourceHook hook = gScriptSourceHook.load()) return hook(object, depth);
  throw EBadParam();
}
