#include "base/resources/StResource.h"

#include "base/EVekErr.h"
#include "platform/MacMemory.h"
#include "platform/Resources.h"
#include "platform/ApplicationResources.h"

StResource::StResource(ResType type, SInt16 id, bool throwOnFail) {
  handle = GetResource(type, id);
  if (!handle) {
    uint32_t size = 0;
    if (const void* bytes = FindApplicationResource(type, id, &size)) {
      Handle copy = nullptr;
      if (PtrToHand(bytes, &copy, static_cast<SInt32>(size)) != noErr) throw EOutOfMem();
      handle = copy;
    }
  }
  if (!handle && throwOnFail) throw EResourceNotFound();
}

StResource::~StResource() {
  if (handle) ReleaseResource(handle);
}
