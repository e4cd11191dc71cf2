#include "base/resources/ResourceStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "tests/platform/TempFolder.h"

namespace {

constexpr int32_t kMissing = 31999;
constexpr uint32_t kStr = 0x53545220;  // 'STR '

void Put(std::vector<UInt8>& out, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<UInt8>(v >> (8 * (bytes - 1 - i)));
}

// A resource file (big-endian resource-fork layout) of 'STR ' resources with raw contents.
std::vector<UInt8> StringResourceFile(const std::vector<std::pair<int16_t, std::string>>& strings) {
  std::vector<UInt8> data;
  std::vector<uint32_t> offsets;
  for (const auto& [id, bytes] : strings) {
    offsets.push_back(static_cast<uint32_t>(data.size()));
    data.resize(data.size() + 4);
    Put(data, data.size() - 4, static_cast<uint32_t>(bytes.size()), 4);
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  const size_t dataOffset = 256, mapOffset = dataOffset + data.size(), typeList = 28;
  const size_t mapLength = typeList + 2 + 8 + 12 * strings.size();
  std::vector<UInt8> out(mapOffset + mapLength, 0);
  Put(out, 0, dataOffset, 4);
  Put(out, 4, static_cast<uint32_t>(mapOffset), 4);
  Put(out, 8, static_cast<uint32_t>(data.size()), 4);
  Put(out, 12, static_cast<uint32_t>(mapLength), 4);
  std::memcpy(out.data() + dataOffset, data.data(), data.size());
  Put(out, mapOffset + 24, typeList, 2);
  Put(out, mapOffset + 26, static_cast<uint32_t>(mapLength), 2);
  const size_t types = mapOffset + typeList;
  Put(out, types, 0, 2);  // one type
  Put(out, types + 2, kStr, 4);
  Put(out, types + 6, static_cast<uint32_t>(strings.size() - 1), 2);
  Put(out, types + 8, 10, 2);  // the reference list follows the type list
  for (size_t i = 0; i < strings.size(); ++i) {
    const size_t ref = types + 10 + 12 * i;
    Put(out, ref, static_cast<uint16_t>(strings[i].first), 2);
    Put(out, ref + 2, 0xFFFF, 2);  // no name
    Put(out, ref + 4, offsets[i], 4);
  }
  return out;
}

TEST(ResourceStrings, ApplicationTextsByNumber) {
  P<CKpString> text = GetResourceString(0, 23003);
  ASSERT_TRUE(text);
  EXPECT_GT(text->GetLength(), 0);
  EXPECT_EQ(FindResourceString(0, 23003).get(), text.get()) << "strings are shared";

  try {
    GetResourceString(0, kMissing);
    FAIL() << "missing resource";
  } catch (const EVekErr& e) {
    EXPECT_EQ(e.GetCode(), kEResourceNotFound);
  }
  EXPECT_EQ(FindResourceString(0, kMissing), nullptr);
  EXPECT_EQ(FindResourceString(0, 70000), nullptr) << "ids are 16-bit";

  unsigned char buffer[256];
  std::memset(buffer, 0xAB, sizeof buffer);
  CopyPStringResource(kMissing, buffer);
  EXPECT_EQ(buffer[0], 0xAB) << "left untouched";
  CopyPStringResource(23003, buffer);
  EXPECT_EQ(buffer[0], text->GetLength());
}

// A resource file opened by the program: its texts come first, the application's lie beneath,
// odd contents are read safely, and the current file is the same afterwards.
TEST(ResourceStrings, ResourceFilesOfTheChain) {
  TempFolder dir;
  dir.Write("texts.rsrc", "");
  const std::vector<UInt8> file = StringResourceFile({
      {1001, std::string(1, '\0')},                   // a text of length 0
      {1002, std::string("\xC8" "abc", 4)},           // claims 200 bytes, has 3
      {1003, std::string("\x05" "ab\0cd", 6)},        // a NUL inside
      {1004, std::string()},                          // not even a length byte
      {23003, std::string("\x07" "Special", 8)},      // overrides the application's text
  });
  dir.Write("texts.rsrc", std::string(file.begin(), file.end()));
  FSRef ref = dir.Ref("texts.rsrc");
  HFSUniStr255 dataFork;
  FSGetDataForkName(&dataFork);
  ResFileRefNum own = -1;
  ASSERT_EQ(FSOpenResourceFile(&ref, dataFork.length, dataFork.unicode, fsRdPerm, &own), noErr);

  EXPECT_EQ(GetResourceString(own, 1001).get(), GetEmptyString().get());
  EXPECT_EQ(GetResourceString(own, 1002).get(), MakeString(u"abc").get());
  EXPECT_EQ(GetResourceString(own, 1003).get(), MakeString(u"ab").get());
  EXPECT_EQ(FindResourceString(own, 1004), nullptr);
  EXPECT_EQ(GetResourceString(own, 23003).get(), MakeString(u"Special").get());
  EXPECT_EQ(GetResourceString(own, 23000).get(), GetResourceString(0, 23000).get())
      << "the application's texts lie beneath the file";
  EXPECT_EQ(FindResourceString(0, 1001), nullptr) << "not one of the application's";
  EXPECT_NE(GetResourceString(0, 23003).get(), MakeString(u"Special").get());
  EXPECT_EQ(FindResourceString(own + 100, 1001), nullptr) << "a file that is not open";
  EXPECT_EQ(CurResFile(), own);

  CloseResFile(own);
}

}  // namespace
