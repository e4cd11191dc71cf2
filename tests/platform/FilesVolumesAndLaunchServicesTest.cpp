#include <gtest/gtest.h>

#include <sys/stat.h>

#include <time.h>

#include <string>

#include "platform/DateTimeUtils.h"
#include "platform/FilesVolumes.h"
#include "platform/LaunchServices.h"
#include "tests/platform/TempFolder.h"

TEST(FilesVolumes, TheStartUpVolumeAndItsRoot) {
  FSVolumeRefNum volume = 0;
  FSVolumeInfo info{};
  FSRef root;
  HFSUniStr255 name;
  ASSERT_EQ(FSGetVolumeInfo(0, 1, &volume, kFSVolInfoFlags | kFSVolInfoBlocks, &info, &name, &root), noErr);
  EXPECT_EQ(name.length, 0);  // "/" has no name of its own
  EXPECT_GT(info.blockSize, 0u);
  FSRef top;
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>("/"), &top, nullptr), noErr);
  EXPECT_EQ(FSCompareFSRefs(&root, &top), noErr);
  EXPECT_EQ(FSGetVolumeInfo(0, 2, nullptr, kFSVolInfoNone, nullptr, nullptr, nullptr), nsvErr);
  EXPECT_EQ(FSGetVolumeInfo(12345, 0, nullptr, kFSVolInfoNone, nullptr, nullptr, nullptr), nsvErr);
}

TEST(FilesVolumes, AnItemsVolumeHasARootAboveIt) {
  TempFolder dir;
  FSRef folder = dir.Ref();
  FSCatalogInfo catalog;
  ASSERT_EQ(FSGetCatalogInfo(&folder, kFSCatInfoVolume, &catalog, nullptr, nullptr, nullptr), noErr);
  FSRef root;
  ASSERT_EQ(FSGetVolumeInfo(catalog.volume, 0, nullptr, kFSVolInfoNone, nullptr, nullptr, &root), noErr);
  EXPECT_NE(FSCompareFSRefs(&root, &folder), noErr);
}

TEST(LaunchServices, FlagsKindsAndNames) {
  TempFolder dir;
  ::mkdir(dir.Path("Tool.app").c_str(), 0755);
  dir.Write(".invisible", "");
  dir.Write("notes", "");
  LSItemInfoRecord info{};
  FSRef app = dir.Ref("Tool.app"), hidden = dir.Ref(".invisible"), plain = dir.Ref("notes");
  ASSERT_EQ(LSCopyItemInfoForRef(&app, kLSRequestAllFlags, &info), noErr);
  EXPECT_TRUE(info.flags & kLSItemInfoIsPackage);
  EXPECT_TRUE(info.flags & kLSItemInfoIsApplication);
  ASSERT_EQ(LSCopyItemInfoForRef(&hidden, kLSRequestBasicFlagsOnly, &info), noErr);
  EXPECT_TRUE(info.flags & kLSItemInfoIsInvisible);
  ASSERT_EQ(LSCopyItemInfoForRef(&plain, kLSRequestAllInfo, &info), noErr);
  EXPECT_EQ(info.extension, nullptr);
  EXPECT_TRUE(info.flags & kLSItemInfoIsPlainFile);
  CFStringRef kind = nullptr;
  ASSERT_EQ(LSCopyKindStringForRef(&app, &kind), noErr);
  EXPECT_EQ(CFStringGetLength(kind), 11);  // "Application"
  CFRelease(kind);
  ASSERT_EQ(LSCopyKindStringForRef(&plain, &kind), noErr);
  EXPECT_EQ(CFStringGetLength(kind), 8);  // "Document"
  CFRelease(kind);
  EXPECT_EQ(LSCopyDisplayNameForRef(nullptr, &kind), paramErr);
}

TEST(DateTimeUtils, AddsTheLocalOffset) {
  UTCDateTime utc{0, 2082844800u + 1000000000u, 0x8000};
  LocalDateTime local{};
  ASSERT_EQ(ConvertUTCToLocalDateTime(&utc, &local), noErr);
  time_t when = 1000000000;
  struct tm parts {};
  ::localtime_r(&when, &parts);
  // Fields of packed records are copied out before they are compared.
  UInt32 localSeconds = local.lowSeconds, utcSeconds = utc.lowSeconds;
  UInt16 fraction = local.fraction;
  EXPECT_EQ(localSeconds, utcSeconds + static_cast<UInt32>(parts.tm_gmtoff));
  EXPECT_EQ(fraction, 0x8000);
  EXPECT_EQ(ConvertUTCToLocalDateTime(nullptr, &local), paramErr);
}
