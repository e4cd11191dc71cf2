#include "platform/ResourceManager.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

struct ResourceFile {
  SInt16 refNum;
  std::map<std::pair<ResType, SInt16>, std::vector<char>> resources;
};

struct ResourceChain {
  std::mutex mutex;
  std::vector<ResourceFile> files;  // in opening order
  SInt16 current = -1;              // -1: no file is open
  SInt16 nextRefNum = 1;

  static ResourceChain& Get() {
    static ResourceChain chain;
    return chain;
  }

  // The position of the file in the chain, or -1.
  int IndexOf(SInt16 refNum) const {
    for (size_t i = 0; i < files.size(); ++i)
      if (files[i].refNum == refNum) return static_cast<int>(i);
    return -1;
  }
};

thread_local OSErr tResError = noErr;

// The handle's block: the master pointer, the size, then the bytes. The handle points at the
// master pointer, which points at the bytes.
struct HandleBlock {
  char* master;
  SInt32 size;
};

Handle NewResourceHandle(const std::vector<char>& bytes) {
  auto* block = static_cast<HandleBlock*>(std::malloc(sizeof(HandleBlock) + bytes.size()));
  if (!block) return nullptr;
  block->master = reinterpret_cast<char*>(block + 1);
  block->size = static_cast<SInt32>(bytes.size());
  if (!bytes.empty()) std::memcpy(block->master, bytes.data(), bytes.size());
  return &block->master;
}

HandleBlock* BlockOf(Handle resource) { return reinterpret_cast<HandleBlock*>(resource); }

Handle Find(ResType type, SInt16 id, bool currentOnly) {
  ResourceChain& chain = ResourceChain::Get();
  std::lock_guard<std::mutex> guard(chain.mutex);
  const int current = chain.IndexOf(chain.current);
  const int last = currentOnly ? current : 0;
  for (int i = current; i >= last && i >= 0; --i) {
    const auto& resources = chain.files[static_cast<size_t>(i)].resources;
    auto found = resources.find({type, id});
    if (found == resources.end()) continue;
    Handle copy = NewResourceHandle(found->second);
    tResError = static_cast<OSErr>(copy ? noErr : memFullErr);
    return copy;
  }
  tResError = resNotFound;
  return nullptr;
}

}  // namespace

SInt16 OpenResFileFromEntries(const ResourceEntry* entries, ItemCount count) {
  if (count > 0 && !entries) {
    tResError = paramErr;
    return -1;
  }
  try {
    ResourceFile file;
    for (ItemCount i = 0; i < count; ++i) {
      const ResourceEntry& entry = entries[i];
      if (entry.size < 0 || (entry.size > 0 && !entry.data)) {
        tResError = paramErr;
        return -1;
      }
      const char* bytes = static_cast<const char*>(entry.data);
      file.resources.try_emplace({entry.type, entry.id}, bytes, bytes + entry.size);
    }
    ResourceChain& chain = ResourceChain::Get();
    std::lock_guard<std::mutex> guard(chain.mutex);
    if (chain.nextRefNum == 0x7FFF) {
      tResError = memFullErr;
      return -1;
    }
    file.refNum = chain.nextRefNum++;
    chain.files.push_back(std::move(file));
    chain.current = chain.files.back().refNum;
    tResError = noErr;
    return chain.current;
  } catch (const std::bad_alloc&) {
    tResError = memFullErr;
    return -1;
  }
}

void CloseResFile(SInt16 refNum) {
  ResourceChain& chain = ResourceChain::Get();
  std::lock_guard<std::mutex> guard(chain.mutex);
  const int index = chain.IndexOf(refNum);
  if (index < 0) {
    tResError = resFNotFound;
    return;
  }
  if (chain.current == refNum)
    chain.current = index > 0 ? chain.files[static_cast<size_t>(index) - 1].refNum : -1;
  chain.files.erase(chain.files.begin() + index);
  tResError = noErr;
}

SInt16 CurResFile() {
  ResourceChain& chain = ResourceChain::Get();
  std::lock_guard<std::mutex> guard(chain.mutex);
  tResError = noErr;
  return chain.current;
}

void UseResFile(SInt16 refNum) {
  ResourceChain& chain = ResourceChain::Get();
  std::lock_guard<std::mutex> guard(chain.mutex);
  if (chain.IndexOf(refNum) < 0) {
    tResError = resFNotFound;
    return;
  }
  chain.current = refNum;
  tResError = noErr;
}

OSErr ResError() { return tResError; }

Handle GetResource(ResType type, SInt16 id) { return Find(type, id, false); }

Handle Get1Resource(ResType type, SInt16 id) { return Find(type, id, true); }

SInt32 GetResourceSizeOnDisk(Handle resource) {
  return resource ? BlockOf(resource)->size : -1;
}

void ReleaseResource(Handle resource) {
  if (resource) std::free(BlockOf(resource));
}
