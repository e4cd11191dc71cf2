#include "base/CollectionLimits.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr size_t kWalkKinds = 4;

// Per thread: the collections on the path of each kind of walk, outermost first. A walk is
// synchronous on its thread, so nothing else needs to see these.
thread_local std::array<std::vector<const void*>, kWalkKinds> tWalkPaths;
thread_local std::vector<std::pair<const CKpObject*, CKpObject*>> tCopyPath;

std::vector<const void*>& PathOf(CollectionWalk walk) {
  return tWalkPaths[static_cast<size_t>(walk)];
}

[[noreturn]] void ThrowBadNesting() { throw EVekErr(kEBadNesting); }

}  // namespace

StCollectionWalkLevel::StCollectionWalkLevel(CollectionWalk walk, const void* collection)
    : walk(walk) {
  std::vector<const void*>& path = PathOf(walk);
  if (path.size() >= static_cast<size_t>(kMaxCollectionNesting) ||
      std::find(path.begin(), path.end(), collection) != path.end())
    ThrowBadNesting();
  WithOutOfMem([&] { path.push_back(collection); });
}

StCollectionWalkLevel::~StCollectionWalkLevel() { PathOf(walk).pop_back(); }

StDeepCopyLevel::StDeepCopyLevel(const CKpObject* original, CKpObject* copy) {
  if (tCopyPath.size() >= static_cast<size_t>(kMaxCollectionNesting)) ThrowBadNesting();
  WithOutOfMem([&] { tCopyPath.emplace_back(original, copy); });
}

StDeepCopyLevel::~StDeepCopyLevel() { tCopyPath.pop_back(); }

CKpObject* StDeepCopyLevel::CopyInProgress(const CKpObject* original) {
  for (const auto& [from, to] : tCopyPath)
    if (from == original) return to;
  return nullptr;
}
