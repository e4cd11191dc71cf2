#include "platform/Icons.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/MacMemory.h"
#include "platform/Resources.h"

struct OpaqueIconRef {
  UInt16 owners = 1;
  std::vector<char> family;
};

namespace {

constexpr ResType kIconFamilyType = 0x69636E73;  // 'icns'

struct IconRegistry {
  std::mutex mutex;
  std::map<std::pair<OSType, OSType>, IconRef> icons;  // each holds one owner count
};

IconRegistry& Registry() {
  static IconRegistry* registry = new IconRegistry;
  return *registry;
}

void Release(IconRef icon) {
  if (--icon->owners == 0) delete icon;
}

}  // namespace

OSErr RegisterIconRefFromResource(OSType creator, OSType iconType, const FSSpec* resourceFile, SInt16 resourceID,
                                  IconRef* theIconRef) {
  if (resourceFile == nullptr || theIconRef == nullptr) return paramErr;
  *theIconRef = nullptr;
  FSRef ref;
  OSErr err = FSpMakeFSRef(resourceFile, &ref);
  if (err != noErr) return err;
  ResFileRefNum alreadyOpen = -1;
  bool wasOpen = FSResourceFileAlreadyOpen(&ref, nullptr, &alreadyOpen);
  ResFileRefNum previous = CurResFile();
  ResFileRefNum file = FSOpenResFile(&ref, fsRdPerm);
  if (file == -1) return ResError();
  Handle data = Get1Resource(kIconFamilyType, resourceID);
  err = data ? OSErr{noErr} : ResError();
  if (!wasOpen || alreadyOpen != file) CloseResFile(file);
  if (previous != -1) UseResFile(previous);
  if (data == nullptr) return err;
  auto* icon = new OpaqueIconRef;
  icon->family.assign(*data, *data + GetHandleSize(data));
  DisposeHandle(data);
  IconRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  IconRef& slot = registry.icons[{creator, iconType}];
  if (slot) Release(slot);
  slot = icon;
  ++icon->owners;  // one for the registry, one for the caller
  *theIconRef = icon;
  return noErr;
}

OSErr UnregisterIconRef(OSType creator, OSType iconType) {
  IconRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto found = registry.icons.find({creator, iconType});
  if (found == registry.icons.end()) return noSuchIconErr;
  Release(found->second);
  registry.icons.erase(found);
  return noErr;
}

OSErr GetIconRef(SInt16, OSType creator, OSType iconType, IconRef* theIconRef) {
  if (theIconRef == nullptr) return paramErr;
  IconRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto found = registry.icons.find({creator, iconType});
  *theIconRef = found == registry.icons.end() ? nullptr : found->second;
  if (*theIconRef == nullptr) return noSuchIconErr;
  ++(*theIconRef)->owners;
  return noErr;
}

OSErr AcquireIconRef(IconRef theIconRef) {
  if (theIconRef == nullptr) return paramErr;
  std::lock_guard lock(Registry().mutex);
  ++theIconRef->owners;
  return noErr;
}

OSErr ReleaseIconRef(IconRef theIconRef) {
  if (theIconRef == nullptr) return paramErr;
  std::lock_guard lock(Registry().mutex);
  Release(theIconRef);
  return noErr;
}

OSErr GetIconRefOwners(IconRef theIconRef, UInt16* owners) {
  if (theIconRef == nullptr || owners == nullptr) return paramErr;
  std::lock_guard lock(Registry().mutex);
  *owners = theIconRef->owners;
  return noErr;
}

OSErr IconRefToIconFamily(IconRef theIconRef, UInt32, Handle* iconFamily) {
  if (theIconRef == nullptr || iconFamily == nullptr) return paramErr;
  std::lock_guard lock(Registry().mutex);
  return PtrToHand(theIconRef->family.data(), iconFamily, static_cast<SInt32>(theIconRef->family.size()));
}
