#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/FontContainers.h"
#include "platform/Icons.h"
#include "platform/MacMemory.h"
#include "platform/Resources.h"
#include "tests/TestData.h"
#include "tests/platform/TempFolder.h"

namespace {

constexpr OSType Code(const char (&c)[5]) {
  return (OSType(UInt8(c[0])) << 24) | (OSType(UInt8(c[1])) << 16) | (OSType(UInt8(c[2])) << 8) | UInt8(c[3]);
}

void Put32(std::vector<UInt8>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<UInt8>(v >> (24 - 8 * i));
}
void Put16(std::vector<UInt8>& out, size_t at, uint16_t v) {
  out[at] = static_cast<UInt8>(v >> 8);
  out[at + 1] = static_cast<UInt8>(v);
}

// A resource fork with one resource of the given type and id.
std::vector<UInt8> OneResourceFork(uint32_t type, int16_t id, const std::string& data) {
  const size_t dataOffset = 256, dataLength = 4 + data.size(), mapOffset = dataOffset + dataLength;
  const size_t typeList = 28, mapLength = typeList + 2 + 8 + 12;
  std::vector<UInt8> out(mapOffset + mapLength, 0);
  Put32(out, 0, dataOffset);
  Put32(out, 4, static_cast<uint32_t>(mapOffset));
  Put32(out, 8, static_cast<uint32_t>(dataLength));
  Put32(out, 12, static_cast<uint32_t>(mapLength));
  Put32(out, dataOffset, static_cast<uint32_t>(data.size()));
  std::memcpy(out.data() + dataOffset + 4, data.data(), data.size());
  Put16(out, mapOffset + 24, typeList);
  Put16(out, mapOffset + 26, static_cast<uint16_t>(mapLength));
  Put16(out, mapOffset + typeList, 0);  // one type
  Put32(out, mapOffset + typeList + 2, type);
  Put16(out, mapOffset + typeList + 6, 0);   // one resource
  Put16(out, mapOffset + typeList + 8, 10);  // its reference list, from the type list
  Put16(out, mapOffset + typeList + 10, static_cast<uint16_t>(id));
  Put16(out, mapOffset + typeList + 12, 0xFFFF);  // no name
  return out;
}

void WriteResourceFork(const FSRef& file, const std::vector<UInt8>& bytes) {
  HFSUniStr255 forkName;
  FSGetResourceForkName(&forkName);
  FSIORefNum fork;
  ASSERT_EQ(FSOpenFork(&file, forkName.length, forkName.unicode, fsRdWrPerm, &fork), noErr);
  ByteCount count;
  ASSERT_EQ(FSWriteFork(fork, fsFromStart, 0, static_cast<ByteCount>(bytes.size()), bytes.data(), &count), noErr);
  FSCloseFork(fork);
}

constexpr uint32_t kIcns = 0x69636E73, kStr = 0x53545220;

}  // namespace

TEST(Resources, OpensReadsAndChainsResourceFiles) {
  TempFolder dir;
  dir.Write("plain", "data");
  dir.Write("res", "data");
  FSRef plain = dir.Ref("plain"), res = dir.Ref("res");
  EXPECT_EQ(FSOpenResFile(&plain, fsRdPerm), -1);
  EXPECT_EQ(ResError(), eofErr);  // no resource fork at all
  WriteResourceFork(res, OneResourceFork(kStr, 128, "\x05hello"));
  ResFileRefNum file = FSOpenResFile(&res, fsRdPerm);
  ASSERT_NE(file, -1);
  EXPECT_EQ(CurResFile(), file);
  Boolean inChain = false;
  ResFileRefNum found = -1;
  EXPECT_TRUE(FSResourceFileAlreadyOpen(&res, &inChain, &found));
  EXPECT_EQ(found, file);
  EXPECT_EQ(FSOpenResFile(&res, fsRdPerm), file);  // not opened twice
  EXPECT_EQ(Count1Resources(kStr), 1);
  Handle h = Get1Resource(kStr, 128);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::string(*h, GetHandleSize(h)), "\x05hello");
  ReleaseResource(h);
  EXPECT_EQ(Get1Resource(kStr, 129), nullptr);
  EXPECT_EQ(ResError(), resNotFound);

  // An empty fork is an empty resource file that hides nothing further down the chain.
  HFSUniStr255 forkName;
  FSGetResourceForkName(&forkName);
  ASSERT_EQ(FSCreateResourceFork(&plain, forkName.length, forkName.unicode, 0), noErr);
  EXPECT_EQ(FSCreateResourceFork(&plain, forkName.length, forkName.unicode, 0), errFSForkExists);
  ResFileRefNum empty = FSOpenResFile(&plain, fsRdWrPerm);
  ASSERT_NE(empty, -1);
  EXPECT_EQ(Get1Resource(kStr, 128), nullptr);
  h = GetResource(kStr, 128);
  ASSERT_NE(h, nullptr);
  ReleaseResource(h);
  CloseResFile(empty);
  EXPECT_EQ(CurResFile(), file);
  CloseResFile(file);
  EXPECT_FALSE(FSResourceFileAlreadyOpen(&res, &inChain, &found));
}

TEST(Resources, DamagedMapsAreRefused) {
  TempFolder dir;
  dir.Write("bad", "");
  FSRef bad = dir.Ref("bad");
  std::vector<UInt8> fork = OneResourceFork(kStr, 1, "x");
  std::vector<std::vector<UInt8>> damaged(4, fork);
  Put32(damaged[0], 4, 0x7FFFFFFF);                    // map beyond the fork
  Put16(damaged[1], 256 + 5 + 24, 0xFFF0);             // type list beyond the map
  Put16(damaged[2], 256 + 5 + 28, 0x7FFF);             // thousands of types in a tiny map
  damaged[3].resize(10);                               // shorter than a header
  for (const auto& bytes : damaged) {
    WriteResourceFork(bad, std::vector<UInt8>(bytes.size() + 64, 0));  // clear what a longer one left
    FSIORefNum truncate;
    HFSUniStr255 forkName;
    FSGetResourceForkName(&forkName);
    ASSERT_EQ(FSOpenFork(&bad, forkName.length, forkName.unicode, fsRdWrPerm, &truncate), noErr);
    FSSetForkSize(truncate, fsFromStart, 0);
    FSCloseFork(truncate);
    WriteResourceFork(bad, bytes);
    EXPECT_EQ(FSOpenResFile(&bad, fsRdPerm), -1);
    EXPECT_EQ(ResError(), mapReadErr);
  }
}

TEST(Resources, MapWhoseTypesShareOneReferenceListIsRefused) {
  // 55 KB whose map declares 4,000 types of 2,000 resources each, all pointing at one reference
  // list: every offset lies inside the fork, but the 8 million entries could not fit in the map.
  const std::string fork = ReadTestData("platform/resource-map-shared-reference-list.rsrc");
  ASSERT_FALSE(fork.empty());
  TempFolder dir;
  dir.Write("shared", "");
  FSRef file = dir.Ref("shared");
  WriteResourceFork(file, std::vector<UInt8>(fork.begin(), fork.end()));
  EXPECT_EQ(FSOpenResFile(&file, fsRdPerm), -1);
  EXPECT_EQ(ResError(), mapReadErr);
}

TEST(Icons, RegisteredFromAResourceFileAndCounted) {
  TempFolder dir;
  dir.Write("icons", "");
  FSRef file = dir.Ref("icons");
  WriteResourceFork(file, OneResourceFork(kIcns, 130, "icns-bytes"));
  FSSpec spec;
  ASSERT_EQ(FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
  IconRef icon = nullptr;
  EXPECT_EQ(RegisterIconRefFromResource(Code("MKBN"), Code("docx"), &spec, 131, &icon), resNotFound);
  ASSERT_EQ(RegisterIconRefFromResource(Code("MKBN"), Code("docx"), &spec, 130, &icon), noErr);
  EXPECT_EQ(CurResFile(), -1);  // the file was closed again
  UInt16 owners = 0;
  GetIconRefOwners(icon, &owners);
  EXPECT_EQ(owners, 2);
  IconRef again = nullptr;
  ASSERT_EQ(GetIconRef(0, Code("MKBN"), Code("docx"), &again), noErr);
  EXPECT_EQ(again, icon);
  Handle family = nullptr;
  ASSERT_EQ(IconRefToIconFamily(icon, 0, &family), noErr);
  EXPECT_EQ(std::string(*family, GetHandleSize(family)), "icns-bytes");
  DisposeHandle(family);
  ReleaseIconRef(again);
  EXPECT_EQ(UnregisterIconRef(Code("MKBN"), Code("docx")), noErr);
  GetIconRefOwners(icon, &owners);
  EXPECT_EQ(owners, 1);
  ReleaseIconRef(icon);
  EXPECT_EQ(GetIconRef(0, Code("MKBN"), Code("docx"), &again), noSuchIconErr);
}

TEST(FontContainers, KnownOnlyOnceRegistered) {
  TempFolder dir;
  dir.Write("font.ttf", "x");
  FSSpec spec;
  EXPECT_EQ(FMGetFontContainer(42, &spec), kFMInvalidFontErr);
  FSRef font = dir.Ref("font.ttf"), back;
  ASSERT_EQ(FMRegisterFontContainer(42, &font), noErr);
  ASSERT_EQ(FMGetFontContainer(42, &spec), noErr);
  ASSERT_EQ(FSpMakeFSRef(&spec, &back), noErr);
  EXPECT_EQ(FSCompareFSRefs(&font, &back), noErr);
  FMUnregisterFontContainer(42);
  EXPECT_EQ(FMGetFontContainer(42, &spec), kFMInvalidFontErr);
}
