#pragma once
// A fresh folder of a test's own, removed with everything in it (links are removed, not followed).

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/Files.h"

class TempFolder {
 public:
  TempFolder() {
    const char* base = ::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/ember-test-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    if (path_.empty()) return;
    ::nftw(
        path_.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) {
          ::chmod(p, 0700);
          return ::remove(p) == 0 ? 0 : 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string Path(const std::string& relative) const { return path_ + "/" + relative; }

  FSRef Ref(const std::string& relative = "") const {
    FSRef ref{};
    std::string full = relative.empty() ? path_ : Path(relative);
    FSPathMakeRef(reinterpret_cast<const UInt8*>(full.c_str()), &ref, nullptr);
    return ref;
  }

  void Write(const std::string& relative, const std::string& contents) const {
    std::ofstream(Path(relative), std::ios::binary) << contents;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool ExistsOnDisk(const std::string& relative) const {
    struct stat st;
    return ::lstat(Path(relative).c_str(), &st) == 0;
  }

 private:
  std::string path_;
};
