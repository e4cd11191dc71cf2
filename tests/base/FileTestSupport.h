#pragma once
// Helpers of the file tests: FileSpec records of items in a test's own temporary folder.

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "libs/qvutility/FileSpec.h"
#include "tests/platform/TempFolder.h"
#include "base/files/MacFileRecords.h"

namespace filetest {

// A FileSpec record in the name form of an existing item.
inline qv::FileSpec ExistingSpec(const std::string& path) {
  qv::FileSpec spec;
  spec.Init(reinterpret_cast<const UInt8*>(path.c_str()), true);
  return spec;
}

// A FileSpec record of the item of that name (existing or not) in a folder of the test folder.
inline qv::FileSpec ChildSpec(const TempFolder& dir, WideStringView name, const std::string& folder = "") {
  qv::FileSpec parent = ExistingSpec(folder.empty() ? dir.Path() : dir.Path(folder));
  qv::FileSpec spec;
  std::memset(&spec, 0, sizeof spec);
  WideString text(name);
  MakeChildFileSpec(&parent, text.c_str(), &spec);
  return spec;
}

inline mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// The number of entries in a folder (hidden ones included), to see that no scratch file stays.
inline int CountEntries(const std::string& path) {
  int count = 0;
  if (DIR* dir = ::opendir(path.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") ++count;
    }
    ::closedir(dir);
  }
  return count;
}

}  // namespace filetest
