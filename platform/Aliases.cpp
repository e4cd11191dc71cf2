#include "platform/Aliases.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Files_p.h"
#include "platform/MacMemory.h"

using namespace files;

namespace {
constexpr size_t kHeaderSize = 10;
constexpr UInt16 kAliasVersion = 1;

void PutBig16(UInt8* at, UInt16 value) {
  at[0] = static_cast<UInt8>(value >> 8);
  at[1] = static_cast<UInt8>(value);
}
UInt16 GetBig16(const UInt8* at) { return static_cast<UInt16>((at[0] << 8) | at[1]); }
}  // namespace

OSErr FSNewAlias(const FSRef*, const FSRef* target, AliasHandle* inAlias) {
  if (inAlias == nullptr) return paramErr;
  *inAlias = nullptr;
  Item item;
  OSErr err = Resolve(target, item);
  if (err != noErr) return err;
  size_t size = kHeaderSize + item.path.size();
  if (size > 0xFFFF) return pathTooLongErr;
  Handle record = NewHandleClear(static_cast<Size>(size));
  if (record == nullptr) return MemError();
  auto* bytes = reinterpret_cast<UInt8*>(*record);
  PutBig16(bytes + 4, static_cast<UInt16>(size));
  PutBig16(bytes + 6, kAliasVersion);
  PutBig16(bytes + 8, static_cast<UInt16>(item.path.size()));
  std::memcpy(bytes + kHeaderSize, item.path.data(), item.path.size());
  *inAlias = reinterpret_cast<AliasHandle>(record);
  return noErr;
}

OSErr FSResolveAlias(const FSRef*, AliasHandle alias, FSRef* target, Boolean* wasChanged) {
  if (alias == nullptr || target == nullptr) return paramErr;
  if (wasChanged) *wasChanged = false;
  Size size = GetHandleSize(reinterpret_cast<Handle>(alias));
  const auto* bytes = reinterpret_cast<const UInt8*>(*alias);
  if (size < static_cast<Size>(kHeaderSize) || GetBig16(bytes + 6) != kAliasVersion) return paramErr;
  size_t length = GetBig16(bytes + 8);
  if (kHeaderSize + length > static_cast<size_t>(size) || length == 0) return paramErr;
  std::string path(reinterpret_cast<const char*>(bytes + kHeaderSize), length);
  if (path[0] != '/' || path.find('\0') != std::string::npos) return paramErr;
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), target, nullptr);
}

OSErr FSResolveAliasFile(FSRef* theRef, Boolean resolveAliasChains, Boolean* targetIsFolder, Boolean* wasAliased) {
  if (theRef == nullptr) return paramErr;
  if (wasAliased) *wasAliased = false;
  Item item;
  OSErr err = Resolve(theRef, item);
  if (err != noErr) return err;
  FSRef current = *theRef;
  bool aliased = false;
  for (int hops = 0; S_ISLNK(item.st.st_mode); ++hops) {
    if (aliased && !resolveAliasChains) break;
    if (hops == 32) return fnfErr;  // a loop, or a chain too long to be meant
    std::vector<char> target(4096);
    ssize_t length = ::readlink(item.path.c_str(), target.data(), target.size());
    if (length < 0) return ErrorFromErrno(errno);
    if (static_cast<size_t>(length) >= target.size()) return pathTooLongErr;
    std::string path(target.data(), static_cast<size_t>(length));
    if (path.empty()) return fnfErr;
    if (path[0] != '/') path = JoinPath(ParentPath(item.path), path);
    if ((err = FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &current, nullptr)) != noErr) return fnfErr;
    if ((err = Resolve(&current, item)) != noErr) return err;
    aliased = true;
  }
  *theRef = current;
  if (wasAliased) *wasAliased = aliased;
  if (targetIsFolder) *targetIsFolder = S_ISDIR(item.st.st_mode);
  return noErr;
}
