#include <gtest/gtest.h>

#include <string>

#include "base/EVekErr.h"
#include "libs/qvutility/FileSpec.h"
#include "tests/base/FileTestSupport.h"
#include "base/files/MacFileRecords.h"

using filetest::ChildSpec;
using filetest::ExistingSpec;

namespace {

WideString FullPath(const qv::FileSpec& spec) {
  WideChar buffer[1024];
  EXPECT_EQ(GetFullPathOfFileSpec(&spec, 1024, buffer), 0);
  return buffer;
}

WideString Utf16(const std::string& ascii) { return WideString(ascii.begin(), ascii.end()); }

// The colon path of a folder of the test folder: "/tmp/x" is "tmp:x:".
WideString ColonPathOf(const std::string& posixFolder) {
  WideString path;
  for (char c : posixFolder.substr(1)) path += c == '/' ? u':' : static_cast<WideChar>(c);
  return path + u':';
}

}  // namespace

TEST(MacFileRecords, MapsFileManagerResults) {
  struct Case {
    int32_t result, code;
  } cases[] = {{0, 0},           {-33, kEDiskFull},         {-34, kEDiskFull},        {-35, kEFileNotFound},
               {-43, kEFileNotFound}, {-56, kEFileNotFound}, {-1409, kEFileNotFound}, {-36, kFileIOError},
               {-41, kEOutOfMem},     {-108, kEOutOfMem},    {-45, kEFileIsReadOnly}, {-46, kEFileIsReadOnly},
               {-47, kFileBusy},      {-49, kFileBusy},      {-50, -50},              {-48, -48},
               // Permission refusals used to come out raw (an unwritable folder reported -54).
               {-44, kEFileIsReadOnly}, {-54, kEFileIsReadOnly}, {-61, kEFileIsReadOnly}};
  for (const Case& c : cases) EXPECT_EQ(MapFileError(c.result), c.code) << c.result;
}

TEST(MacFileRecords, ColonPathsBecomePosixPaths) {
  struct Case {
    const char16_t* colon;
    const char16_t* posix;
  } cases[] = {{u"a:b:c", u"/a/b/c"}, {u"a:b:", u"/a/b/"}, {u"top", u"/top"},     {u":a:b", u"a/b"},
               {u"a::b", u"/a/../b"}, {u"a/b:c", u"/a:b/c"}, {u":", u"./"}};
  for (const Case& c : cases) EXPECT_EQ(PosixPathFromColonPath(c.colon), c.posix) << std::u16string(c.colon).size();
}

TEST(MacFileRecords, PathsOfFilesFoldersAndMissingLeaves) {
  TempFolder dir;
  ::mkdir(dir.Path("Pictures").c_str(), 0755);
  dir.Write("Pictures/logo.png", "x");
  WideString folder = ColonPathOf(dir.Path());
  EXPECT_EQ(FullPath(ExistingSpec(dir.Path("Pictures/logo.png"))), folder + u"Pictures:logo.png");
  EXPECT_EQ(FullPath(ExistingSpec(dir.Path("Pictures"))), folder + u"Pictures:");
  EXPECT_EQ(FullPath(ChildSpec(dir, u"new.png", "Pictures")), folder + u"Pictures:new.png");
  // A ':' in a name on disk shows as '/' in the colon path.
  dir.Write("a:b", "x");
  EXPECT_EQ(FullPath(ExistingSpec(dir.Path("a:b"))), folder + u"a/b");
}

TEST(MacFileRecords, FullPathBufferLimits) {
  TempFolder dir;
  qv::FileSpec spec = ExistingSpec(dir.Path());
  size_t length = FullPath(spec).size();
  std::u16string buffer(length + 1, u'?');
  EXPECT_EQ(GetFullPathOfFileSpec(&spec, static_cast<int32_t>(length), buffer.data()), kFileBufferTooSmall);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(GetFullPathOfFileSpec(&spec, static_cast<int32_t>(length + 1), buffer.data()), 0);
  EXPECT_EQ(GetFullPathOfFileSpec(nullptr, 10, buffer.data()), kFileSpecUnusable);
  qv::FileSpec top = ExistingSpec("/");
  EXPECT_EQ(GetFullPathOfFileSpec(&top, 10, buffer.data()), kEInternalError);
}

TEST(MacFileRecords, FileSpecsFromPaths) {
  TempFolder dir;
  ::mkdir(dir.Path("sub").c_str(), 0755);
  dir.Write("sub/a.txt", "x");
  qv::FileSpec fromPosix, fromColon, missing;
  ASSERT_EQ(MakeFileSpecFromPath(Utf16(dir.Path("sub/a.txt")).c_str(), false, fromPosix), 0);
  ASSERT_EQ(MakeFileSpecFromPath((ColonPathOf(dir.Path("sub")) + u"a.txt").c_str(), false, fromColon), 0);
  EXPECT_EQ(CompareFileSpecs(fromPosix, fromColon), 0);
  EXPECT_EQ(ResolveFileSpec(fromPosix), 0);
  // A missing leaf: its folder and name.
  ASSERT_EQ(MakeFileSpecFromPath(Utf16(dir.Path("sub/new.png")).c_str(), false, missing), 0);
  EXPECT_EQ(ResolveFileSpec(missing), kEFileNotFound);
  EXPECT_EQ(WideString(missing.name.unicode, missing.name.length), u"new.png");
  EXPECT_EQ(CompareFileSpecs(missing, ChildSpec(dir, u"new.png", "sub")), 0);
  // A missing folder.
  EXPECT_EQ(MakeFileSpecFromPath(Utf16(dir.Path("none/new.png")).c_str(), false, missing), kEFileNotFound);
}

TEST(MacFileRecords, AliasesAreResolvedWhenAsked) {
  TempFolder dir;
  dir.Write("target.txt", "x");
  ASSERT_EQ(::symlink(dir.Path("target.txt").c_str(), dir.Path("alias").c_str()), 0);
  qv::FileSpec alias = ExistingSpec(dir.Path("alias")), resolved, plain;
  EXPECT_EQ(IsAliasFileSpec(alias), 0);
  EXPECT_EQ(IsAliasFileSpec(ExistingSpec(dir.Path("target.txt"))), kEFileNotFound);
  ASSERT_EQ(CopyFileSpecResolvingAlias(alias, true, resolved), 0);
  EXPECT_EQ(WideString(resolved.name.unicode, resolved.name.length), u"target.txt");
  ASSERT_EQ(CopyFileSpecResolvingAlias(alias, false, plain), 0);
  EXPECT_EQ(WideString(plain.name.unicode, plain.name.length), u"alias");
  // A missing item is copied as it is.
  qv::FileSpec missing = ChildSpec(dir, u"nothing"), copy;
  EXPECT_EQ(CopyFileSpecResolvingAlias(missing, true, copy), 0);
  EXPECT_EQ(CompareFileSpecs(copy, missing), 0);
}

TEST(MacFileRecords, ComparingMissingItems) {
  TempFolder dir;
  qv::FileSpec composed = ChildSpec(dir, u"caf\u00E9"), decomposed = ChildSpec(dir, u"cafe\u0301"),
               upper = ChildSpec(dir, u"CAF\u00E9");
  EXPECT_EQ(CompareFileSpecs(composed, decomposed), 0);
  EXPECT_EQ(CompareFileSpecs(composed, upper), kEFileNotFound);
  // A FileSpec record without a name never names its folder.
  qv::FileSpec empty = ChildSpec(dir, u"");
  EXPECT_EQ(ResolveFileSpec(empty), kEFileNotFound);
}

TEST(MacFileRecords, FoldersParentsAndNames) {
  TempFolder dir;
  dir.Write("f.txt", "x");
  EXPECT_EQ(CheckFolderExists(ExistingSpec(dir.Path())), 0);
  EXPECT_EQ(CheckFolderExists(ExistingSpec(dir.Path("f.txt"))), kEFileNotFound);
  qv::FileSpec parent;
  ASSERT_EQ(GetParentFileSpec(ChildSpec(dir, u"missing"), parent), 0);
  EXPECT_EQ(CompareFileSpecs(parent, ExistingSpec(dir.Path())), 0);
  ASSERT_EQ(GetParentFileSpec(ExistingSpec(dir.Path("f.txt")), parent), 0);
  EXPECT_EQ(CompareFileSpecs(parent, ExistingSpec(dir.Path())), 0);

  WideString longName(300, u'n');
  qv::FileSpec out;
  EXPECT_EQ(ReplaceFileSpecLeafName(ExistingSpec(dir.Path("f.txt")), longName.c_str(), out), kEFileNotFound);
  ASSERT_EQ(MakeChildFileSpec(nullptr, longName.c_str(), &out), 0);
  EXPECT_EQ(out.name.length, 255);
  EXPECT_EQ(MakeChildFileSpec(nullptr, nullptr, &out), paramErr);

  WideChar name[8];
  EXPECT_EQ(CopyUniStrToBuffer(ExistingSpec(dir.Path("f.txt")), 5, name), 0);
  EXPECT_EQ(WideString(name, 5), u"f.txt");  // exactly filled, no terminator
  EXPECT_EQ(CopyUniStrToBuffer(ExistingSpec(dir.Path("f.txt")), 4, name), kFileBufferTooSmall);
}
