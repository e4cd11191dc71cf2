#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/Files.h"
#include "tests/platform/TempFolder.h"

namespace {

std::string PathOf(const FSRef& ref) {
  UInt8 path[4096];
  if (FSRefMakePath(&ref, path, sizeof path) != noErr) return "<none>";
  return reinterpret_cast<const char*>(path);
}

std::string Canonical(const std::string& path) {
  char real[PATH_MAX];
  return ::realpath(path.c_str(), real) ? real : "<none>";
}

// Sets or clears an environment variable for the life of the scope.
class StEnv {
 public:
  StEnv(const char* name, const char* value) : name(name) {
    if (const char* old = ::getenv(name)) saved = old, had = true;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  StEnv(const StEnv&) = delete;
  StEnv& operator=(const StEnv&) = delete;
  ~StEnv() { had ? ::setenv(name, saved.c_str(), 1) : ::unsetenv(name); }

 private:
  const char* name;
  std::string saved;
  bool had = false;
};

}  // namespace

TEST(FilesFolders, PreferencesFolderIsTheDesktopsConfigurationFolder) {
  TempFolder dir;
  FSRef folder;
  {
    StEnv config("XDG_CONFIG_HOME", dir.Path("a/b").c_str());
    EXPECT_EQ(FSFindFolder(kUserDomain, kPreferencesFolderType, kDontCreateFolder, &folder), fnfErr);
    EXPECT_FALSE(dir.ExistsOnDisk("a"));
    ASSERT_EQ(FSFindFolder(kOnAppropriateDisk, kPreferencesFolderType, kCreateFolder, &folder), noErr);
    EXPECT_EQ(PathOf(folder), Canonical(dir.Path("a/b")));
    struct stat st;
    ASSERT_EQ(::stat(dir.Path("a/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
  }
  {
    // A relative value does not count: the home folder's .config serves.
    StEnv config("XDG_CONFIG_HOME", "relative/path");
    StEnv home("HOME", dir.Path("home").c_str());
    ASSERT_EQ(FSFindFolder(kUserDomain, kPreferencesFolderType, kCreateFolder, &folder), noErr);
    EXPECT_EQ(PathOf(folder), Canonical(dir.Path("home/.config")));
  }
  {
    dir.Write("file", "");
    StEnv config("XDG_CONFIG_HOME", dir.Path("file").c_str());
    EXPECT_NE(FSFindFolder(kUserDomain, kPreferencesFolderType, kCreateFolder, &folder), noErr);
  }
}

TEST(FilesFolders, DefaultFolderIsTheWorkingFolder) {
  TempFolder dir;
  ::mkdir(dir.Path("sub").c_str(), 0700);
  char before[PATH_MAX];
  ASSERT_TRUE(::getcwd(before, sizeof before));
  FSVolumeRefNum volume = 0;
  SInt32 previous = 0;
  ASSERT_EQ(HGetVol(nullptr, &volume, &previous), noErr);

  FSRef sub = dir.Ref("sub");
  FSCatalogInfo info;
  ASSERT_EQ(FSGetCatalogInfo(&sub, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
  ASSERT_EQ(HSetVol(nullptr, info.volume, static_cast<SInt32>(info.nodeID)), noErr);
  char now[PATH_MAX];
  ASSERT_TRUE(::getcwd(now, sizeof now));
  EXPECT_EQ(std::string(now), Canonical(dir.Path("sub")));
  SInt32 current = 0;
  ASSERT_EQ(HGetVol(nullptr, nullptr, &current), noErr);
  EXPECT_EQ(static_cast<UInt32>(current), info.nodeID);

  EXPECT_EQ(HSetVol(nullptr, 0, 0), dirNFErr);
  dir.Write("sub/file", "");
  FSRef file = dir.Ref("sub/file");
  ASSERT_EQ(FSGetCatalogInfo(&file, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(HSetVol(nullptr, 0, static_cast<SInt32>(info.nodeID)), dirNFErr);

  ASSERT_EQ(HSetVol(nullptr, volume, previous), noErr);
  ASSERT_TRUE(::getcwd(now, sizeof now));
  EXPECT_STREQ(now, before);
}
