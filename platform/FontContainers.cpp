#include "platform/FontContainers.h"

#include <map>
#include <mutex>

namespace {
struct Containers {
  std::mutex mutex;
  std::map<FMFont, FSRef> files;
};
Containers& TheContainers() {
  static Containers* containers = new Containers;
  return *containers;
}
}  // namespace

OSStatus FMGetFontContainer(FMFont font, FSSpec* fontContainer) {
  if (fontContainer == nullptr) return paramErr;
  FSRef ref;
  {
    Containers& containers = TheContainers();
    std::lock_guard lock(containers.mutex);
    auto found = containers.files.find(font);
    if (found == containers.files.end()) return kFMInvalidFontErr;
    ref = found->second;
  }
  return FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, fontContainer, nullptr);
}

OSStatus FMRegisterFontContainer(FMFont font, const FSRef* container) {
  if (container == nullptr) return paramErr;
  FSCatalogInfo info;
  OSErr err = FSGetCatalogInfo(container, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr);
  if (err != noErr) return err;
  if (info.nodeFlags & kFSNodeIsDirectoryMask) return notAFileErr;
  Containers& containers = TheContainers();
  std::lock_guard lock(containers.mutex);
  containers.files[font] = *container;
  return noErr;
}

void FMUnregisterFontContainer(FMFont font) {
  Containers& containers = TheContainers();
  std::lock_guard lock(containers.mutex);
  containers.files.erase(font);
}
