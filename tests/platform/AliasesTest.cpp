#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/Aliases.h"
#include "platform/MacMemory.h"
#include "tests/platform/TempFolder.h"

TEST(Aliases, RecordsNameTheirTarget) {
  TempFolder dir;
  dir.Write("target", "x");
  FSRef target = dir.Ref("target"), resolved;
  AliasHandle alias = nullptr;
  ASSERT_EQ(FSNewAlias(nullptr, &target, &alias), noErr);
  ASSERT_EQ(FSResolveAlias(nullptr, alias, &resolved, nullptr), noErr);
  EXPECT_EQ(FSCompareFSRefs(&target, &resolved), noErr);
  (*alias)->aliasSize = 0;
  reinterpret_cast<UInt8*>(*alias)[9] = 0xFF;  // a path length past the record's end
  EXPECT_EQ(FSResolveAlias(nullptr, alias, &resolved, nullptr), paramErr);
  DisposeHandle(reinterpret_cast<Handle>(alias));
}

TEST(Aliases, AliasFilesAreLinksFollowedThroughChains) {
  TempFolder dir;
  ::mkdir(dir.Path("folder").c_str(), 0755);
  ASSERT_EQ(::symlink("folder", dir.Path("one").c_str()), 0);
  ASSERT_EQ(::symlink(dir.Path("one").c_str(), dir.Path("two").c_str()), 0);
  ASSERT_EQ(::symlink("loopB", dir.Path("loopA").c_str()), 0);
  ASSERT_EQ(::symlink("loopA", dir.Path("loopB").c_str()), 0);
  ASSERT_EQ(::symlink("missing", dir.Path("dangling").c_str()), 0);
  FSRef ref = dir.Ref("two"), folder = dir.Ref("folder");
  Boolean isFolder = false, wasAliased = false;
  FSRef once = ref;
  ASSERT_EQ(FSResolveAliasFile(&once, false, &isFolder, &wasAliased), noErr);
  FSRef one = dir.Ref("one");
  EXPECT_EQ(FSCompareFSRefs(&once, &one), noErr);
  ASSERT_EQ(FSResolveAliasFile(&ref, true, &isFolder, &wasAliased), noErr);
  EXPECT_EQ(FSCompareFSRefs(&ref, &folder), noErr);
  EXPECT_TRUE(isFolder && wasAliased);
  FSRef loop = dir.Ref("loopA"), dangling = dir.Ref("dangling");
  EXPECT_EQ(FSResolveAliasFile(&loop, true, &isFolder, &wasAliased), fnfErr);
  EXPECT_EQ(FSResolveAliasFile(&dangling, true, &isFolder, &wasAliased), fnfErr);
  ASSERT_EQ(FSResolveAliasFile(&folder, true, &isFolder, &wasAliased), noErr);
  EXPECT_FALSE(wasAliased);
}
