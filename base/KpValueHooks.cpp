#include "base/KpValueHooks.h"

#include <atomic>

#include "base/CKpString.h"
#include "base/EVekErr.h"

namespace {

std::atomic<IKpValueServices*> gInstalled{nullptr};

IKpValueServices& Services() {
  static IKpValueServices defaults;
  IKpValueServices* installed = gInstalled.load();
  return installed ? *installed : defaults;
}

}  // namespace

P<CKpObject> IKpValueServices::LookupScriptObject(int32_t) { throw EInvalidObjectID(); }

P<CKpString> IKpValueServices::OtherObjectScriptSource(const CKpObject*, int32_t) {
  throw EBadParam();
}

void SetKpValueServices(IKpValueServices* services) { gInstalled.store(services); }

bool HasScriptObjectRegistry() { return Services().HasScriptObjectRegistry(); }

P<CKpObject> LookupScriptObject(int32_t id) { return Services().LookupScriptObject(id); }

P<CKpString> OtherObjectScriptSource(const CKpObject* object, int32_t depth) {
  return Services().OtherObjectScriptSource(object, depth);
}
