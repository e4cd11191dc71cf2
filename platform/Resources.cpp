#include "platform/Resources.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Files_p.h"
#include "platform/MacMemory.h"

using namespace files;

namespace {

thread_local OSErr tResError = noErr;

struct ResourceEntry {
  ResType type;
  ResID id;
  UInt32 dataOffset;  // from the start of the data area
};

struct ResourceFile {
  FSIORefNum fork;
  uint64_t id;
  bool resourceFork;
  UInt32 dataStart = 0;
  UInt32 dataLength = 0;
  std::vector<ResourceEntry> entries;
};

struct ResourceFiles {
  std::mutex mutex;
  std::vector<ResourceFile> chain;  // newest first
  ResFileRefNum current = -1;
};

ResourceFiles& Files() {
  static ResourceFiles* files = new ResourceFiles;
  return *files;
}

UInt32 Big32(const std::vector<UInt8>& bytes, size_t at) {
  return (static_cast<UInt32>(bytes[at]) << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
}
UInt16 Big16(const std::vector<UInt8>& bytes, size_t at) { return static_cast<UInt16>((bytes[at] << 8) | bytes[at + 1]); }

OSErr ReadAll(FSIORefNum fork, std::vector<UInt8>& bytes) {
  SInt64 size = 0;
  OSErr err = FSGetForkSize(fork, &size);
  if (err != noErr) return err;
  if (size > (64 << 20)) return mapReadErr;  // the format's offsets are 24-bit: no real file is larger
  bytes.resize(static_cast<size_t>(size));
  ByteCount got = 0;
  if (size > 0 && (err = FSReadFork(fork, fsFromStart, 0, static_cast<ByteCount>(size), bytes.data(), &got)) != noErr) {
    return err;
  }
  return noErr;
}

// Reads the map; every offset and count is checked against the fork before it is used.
OSErr ParseMap(const std::vector<UInt8>& bytes, ResourceFile& file) {
  if (bytes.empty()) return noErr;
  if (bytes.size() < 16) return mapReadErr;
  UInt32 dataOffset = Big32(bytes, 0), mapOffset = Big32(bytes, 4);
  UInt32 dataLength = Big32(bytes, 8), mapLength = Big32(bytes, 12);
  auto inside = [&](uint64_t offset, uint64_t length) { return offset + length <= bytes.size(); };
  if (!inside(dataOffset, dataLength) || !inside(mapOffset, mapLength) || mapLength < 30) return mapReadErr;
  size_t typeList = mapOffset + Big16(bytes, mapOffset + 24);
  if (!inside(typeList, 2) || typeList + 2 > mapOffset + mapLength) return mapReadErr;
  int types = static_cast<SInt16>(Big16(bytes, typeList)) + 1;
  if (types < 0 || !inside(typeList + 2, static_cast<uint64_t>(types) * 8)) return mapReadErr;
  // Every resource has a 12-byte reference of its own in the map, so the map's length bounds how
  // many there can be: reference lists that overlap (a damaged or hostile map that lets thousands
  // of types share one list) would otherwise multiply into billions of entries.
  const uint64_t mostResources = mapLength / 12;
  uint64_t resources = 0;
  for (int t = 0; t < types; ++t) {
    size_t at = typeList + 2 + static_cast<size_t>(t) * 8;
    ResType type = Big32(bytes, at);
    int count = Big16(bytes, at + 4) + 1;
    size_t references = typeList + Big16(bytes, at + 6);
    if (!inside(references, static_cast<uint64_t>(count) * 12)) return mapReadErr;
    resources += static_cast<uint64_t>(count);
    if (resources > mostResources) return mapReadErr;
    for (int r = 0; r < count; ++r) {
      size_t entry = references + static_cast<size_t>(r) * 12;
      UInt32 offset = Big32(bytes, entry + 4) & 0x00FFFFFF;
      if (offset + 4ull > dataLength) return mapReadErr;
      file.entries.push_back(ResourceEntry{type, static_cast<ResID>(Big16(bytes, entry)), offset});
    }
  }
  file.dataStart = dataOffset;
  file.dataLength = dataLength;
  return noErr;
}

ResourceFile* FindFile(ResourceFiles& files, ResFileRefNum refNum) {
  for (ResourceFile& file : files.chain) {
    if (file.fork == refNum) return &file;
  }
  return nullptr;
}

Handle LoadFrom(const ResourceFile& file, ResType type, ResID id) {
  for (const ResourceEntry& entry : file.entries) {
    if (entry.type != type || entry.id != id) continue;
    UInt8 lengthBytes[4];
    ByteCount got = 0;
    if (FSReadFork(file.fork, fsFromStart, file.dataStart + entry.dataOffset, 4, lengthBytes, &got) != noErr) {
      tResError = mapReadErr;
      return nullptr;
    }
    UInt32 length = (static_cast<UInt32>(lengthBytes[0]) << 24) | (lengthBytes[1] << 16) | (lengthBytes[2] << 8) |
                    lengthBytes[3];
    if (entry.dataOffset + 4ull + length > file.dataLength) {
      tResError = mapReadErr;
      return nullptr;
    }
    Handle data = NewHandle(static_cast<Size>(length));
    if (data == nullptr) {
      tResError = memFullErr;
      return nullptr;
    }
    if (length > 0 &&
        FSReadFork(file.fork, fsFromStart, file.dataStart + entry.dataOffset + 4, length, *data, &got) != noErr) {
      DisposeHandle(data);
      tResError = mapReadErr;
      return nullptr;
    }
    tResError = noErr;
    return data;
  }
  return nullptr;
}

OSErr Open(const FSRef* ref, bool resourceFork, SInt8 permission, ResFileRefNum& refNum) {
  refNum = -1;
  Item item;
  OSErr err = Resolve(ref, item);
  if (err != noErr) return err;
  ResourceFiles& files = Files();
  {
    std::lock_guard lock(files.mutex);
    for (const ResourceFile& file : files.chain) {
      if (file.id == item.id && file.resourceFork == resourceFork) {
        files.current = refNum = file.fork;
        return noErr;
      }
    }
  }
  HFSUniStr255 forkName;
  resourceFork ? FSGetResourceForkName(&forkName) : FSGetDataForkName(&forkName);
  FSIORefNum fork;
  err = FSOpenFork(ref, forkName.length, forkName.unicode, permission, &fork);
  if (err == errFSForkNotFound) return eofErr;  // no resource fork: nothing to read a map from
  if (err != noErr) return err;
  ResourceFile file{fork, item.id, resourceFork, 0, 0, {}};
  std::vector<UInt8> bytes;
  if ((err = ReadAll(fork, bytes)) != noErr || (err = ParseMap(bytes, file)) != noErr) {
    FSCloseFork(fork);
    return err;
  }
  std::lock_guard lock(files.mutex);
  files.chain.insert(files.chain.begin(), std::move(file));
  files.current = refNum = fork;
  return noErr;
}

}  // namespace

OSErr ResError() { return tResError; }

ResFileRefNum FSOpenResFile(const FSRef* ref, SInt8 permission) {
  ResFileRefNum refNum;
  tResError = Open(ref, true, permission, refNum);
  return refNum;
}

OSErr FSOpenResourceFile(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName, SInt8 permissions,
                         ResFileRefNum* refNum) {
  if (refNum == nullptr) return paramErr;
  bool resourceFork;
  if (forkNameLength == 0) {
    resourceFork = false;
  } else {
    HFSUniStr255 name;
    FSGetResourceForkName(&name);
    if (forkName == nullptr || WideStringView(forkName, forkNameLength) != WideStringView(name.unicode, name.length)) {
      return tResError = errFSForkNotFound;
    }
    resourceFork = true;
  }
  return tResError = Open(ref, resourceFork, permissions, *refNum);
}

Boolean FSResourceFileAlreadyOpen(const FSRef* resourceFileRef, Boolean* inChain, ResFileRefNum* refNum) {
  if (inChain) *inChain = false;
  Item item;
  if (Resolve(resourceFileRef, item) != noErr) return false;
  ResourceFiles& files = Files();
  std::lock_guard lock(files.mutex);
  for (const ResourceFile& file : files.chain) {
    if (file.id == item.id) {
      if (inChain) *inChain = true;
      if (refNum) *refNum = file.fork;
      return true;
    }
  }
  return false;
}

void CloseResFile(ResFileRefNum refNum) {
  ResourceFiles& files = Files();
  std::lock_guard lock(files.mutex);
  auto found = std::find_if(files.chain.begin(), files.chain.end(),
                            [&](const ResourceFile& file) { return file.fork == refNum; });
  if (found == files.chain.end()) {
    tResError = resFNotFound;
    return;
  }
  FSCloseFork(found->fork);
  files.chain.erase(found);
  if (files.current == refNum) files.current = files.chain.empty() ? -1 : files.chain.front().fork;
  tResError = noErr;
}

ResFileRefNum CurResFile() {
  ResourceFiles& files = Files();
  std::lock_guard lock(files.mutex);
  return files.current;
}

void UseResFile(ResFileRefNum refNum) {
  ResourceFiles& files = Files();
  std::lock_guard lock(files.mutex);
  if (FindFile(files, refNum) == nullptr) {
    tResError = resFNotFound;
    return;
  }
  files.current = refNum;
  tResError = noErr;
}

Handle Get1Resource(ResType theType, ResID theID) {
  ResourceFiles& files = Files();
  std::lock_guard lock(files.mutex);
  const ResourceFile* file = FindFile(files, files.current);
  tResError = resNotFound;
  return file ? LoadFrom(*file, theType, theID) : nullptr;
}

Handle GetResource(ResType theType, ResID theID) {
  ResourceFiles& files = Files();
  std::lock_guard lock(files.mutex);
  tResError = resNotFound;
  bool searching = false;
  for (const ResourceFile& file : files.chain) {
    searching = searching || file.fork == files.current;
    if (!searching) continue;
    if (Handle data = LoadFrom(file, theType, theID)) return data;
    if (tResError != resNotFound) return nullptr;
  }
  tResError = resNotFound;
  return nullptr;
}

SInt16 Count1Resources(ResType theType) {
  ResourceFiles& files = Files();
  std::lock_guard lock(files.mutex);
  const ResourceFile* file = FindFile(files, files.current);
  tResError = file ? OSErr{noErr} : resFNotFound;
  if (file == nullptr) return 0;
  return static_cast<SInt16>(std::count_if(file->entries.begin(), file->entries.end(),
                                           [&](const ResourceEntry& entry) { return entry.type == theType; }));
}

void ReleaseResource(Handle theResource) {
  DisposeHandle(theResource);
  tResError = noErr;
}
