#pragma once
// Walking folder trees safely: links (symbolic links and aliases) are leaves, never entered, and
// a walk keeps the (volume, node) pairs of the folders it entered so that a folder reached twice
// (a hard link, a mount of a parent) is not entered again.

#include <cstdint>
#include <set>
#include <utility>

class CKpFile;

// Whether the item is a folder that may be entered: a real folder, not a link or an alias to one,
// and not a package.
bool IsEnterableFolder(const CKpFile* file);

class FsVisitedSet {
 public:
  // True the first time a folder is seen; false when it was entered before or cannot be
  // identified (then it must not be entered).
  bool Enter(const CKpFile* folder);

 private:
  std::set<std::pair<uint32_t, uint32_t>> seen;
};

// Sets or clears the item's locked flag; false when the flag cannot be changed.
bool SetFileLocked(const CKpFile* file, bool locked);
