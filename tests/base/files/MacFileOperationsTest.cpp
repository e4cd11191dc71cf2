#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/EVekErr.h"
#include "libs/qvutility/FileSpec.h"
#include "tests/base/FileTestSupport.h"
#include "base/files/MacFileOperations.h"
#include "base/files/MacFileRecords.h"
#include "base/files/MacFolderWalking.h"

using filetest::ChildSpec;
using filetest::CountEntries;
using filetest::ExistingSpec;

namespace {

bool IsLockedOnDisk(const std::string& path) { return (filetest::ModeOf(path) & S_IWUSR) == 0; }

struct Visit {
  WideString name;
  int32_t isFolder;
};

int32_t Record(const qv::FileSpec& item, const WideChar* catalogName, int32_t isFolder, uint16_t, uint32_t, OSType,
               void* userData) {
  auto* visits = static_cast<std::vector<Visit>*>(userData);
  visits->push_back({WideString(item.name.unicode, item.name.length), isFolder});
  EXPECT_NE(catalogName, nullptr);
  return 0;
}

int32_t StopAtOnce(const qv::FileSpec&, const WideChar*, int32_t, uint16_t, uint32_t, OSType, void*) { return 1; }

}  // namespace

TEST(MacFileOperations, CreatesFilesWithTypeAndCreator) {
  TempFolder dir;
  qv::FileSpec file = ChildSpec(dir, u"new.txt");
  ASSERT_EQ(CreateFileForFileSpec(file, 0, 0x54455854 /* TEXT */), 0);
  OSType type = 0;
  EXPECT_EQ(GetFileTypeOfFileSpec(file, &type), 0);
  EXPECT_EQ(type, 0x54455854u);
  FileInfo finder;
  ASSERT_EQ(file.GetFinderInfo(finder), noErr);
  EXPECT_EQ(finder.fileCreator, kUnknownFourCharCode);
  EXPECT_EQ(CreateFileForFileSpec(file, 0, 0), dupFNErr);
  EXPECT_EQ(CreateFolderForFileSpec(ChildSpec(dir, u"folder")), 0);
  EXPECT_EQ(CheckFolderExists(ChildSpec(dir, u"folder")), 0);
}

TEST(MacFileOperations, DeletesFoldersWithLockedContents) {
  TempFolder dir;
  ::mkdir(dir.Path("tree").c_str(), 0755);
  ::mkdir(dir.Path("tree/sub").c_str(), 0755);
  dir.Write("tree/sub/deep.txt", "x");
  dir.Write("tree/locked.txt", "x");
  ::chmod(dir.Path("tree/locked.txt").c_str(), 0444);
  ::chmod(dir.Path("tree/sub").c_str(), 0555);
  EXPECT_EQ(DeleteItemAtFileSpec(ExistingSpec(dir.Path("tree"))), 0);
  EXPECT_FALSE(dir.ExistsOnDisk("tree"));
  EXPECT_EQ(DeleteItemAtFileSpec(ChildSpec(dir, u"tree")), kEFileNotFound);

  dir.Write("alone.txt", "x");
  ::chmod(dir.Path("alone.txt").c_str(), 0444);
  EXPECT_EQ(DeleteItemAtFileSpec(ExistingSpec(dir.Path("alone.txt"))), kEFileIsReadOnly);
  EXPECT_TRUE(dir.ExistsOnDisk("alone.txt"));
}

TEST(MacFileOperations, CopiesOnlyFilesOntoFreeNames) {
  TempFolder dir;
  dir.Write("a.txt", "source");
  dir.Write("b.txt", "existing");
  ::mkdir(dir.Path("folder").c_str(), 0755);
  EXPECT_EQ(CopyFileSpec(ExistingSpec(dir.Path("a.txt")), ExistingSpec(dir.Path("b.txt"))), kFileSpecUnusable);
  EXPECT_EQ(dir.Read("b.txt"), "existing");
  EXPECT_EQ(CopyFileSpec(ExistingSpec(dir.Path("folder")), ChildSpec(dir, u"copy")), kFileSpecUnusable);
  EXPECT_EQ(CopyFileSpec(ChildSpec(dir, u"none"), ChildSpec(dir, u"copy")), kFileSpecUnusable);
  ASSERT_EQ(CopyFileSpec(ExistingSpec(dir.Path("a.txt")), ChildSpec(dir, u"c.txt")), 0);
  EXPECT_EQ(dir.Read("c.txt"), "source");
}

TEST(MacFileOperations, ExchangesContentsOrMovesOntoAFreeName) {
  TempFolder dir;
  dir.Write("one", "1");
  dir.Write("two", "2");
  ASSERT_EQ(ExchangeFileSpecs(ExistingSpec(dir.Path("one")), ExistingSpec(dir.Path("two"))), 0);
  EXPECT_EQ(dir.Read("one"), "2");
  EXPECT_EQ(dir.Read("two"), "1");
  ::mkdir(dir.Path("sub").c_str(), 0755);
  ASSERT_EQ(ExchangeFileSpecs(ExistingSpec(dir.Path("one")), ChildSpec(dir, u"moved", "sub")), 0);
  EXPECT_FALSE(dir.ExistsOnDisk("one"));
  EXPECT_EQ(dir.Read("sub/moved"), "2");
  EXPECT_EQ(ExchangeFileSpecs(ExistingSpec(dir.Path("sub")), ExistingSpec(dir.Path("two"))), kFileSpecUnusable);
  EXPECT_EQ(ExchangeFileSpecs(ExistingSpec(dir.Path("two")), ExistingSpec(dir.Path("sub"))), kFileSpecUnusable);
}

TEST(MacFileOperations, RenamesAndLocks) {
  TempFolder dir;
  dir.Write("old.txt", "x");
  qv::FileSpec renamed;
  ASSERT_EQ(RenameFileSpec(ExistingSpec(dir.Path("old.txt")), u"new.txt", renamed), 0);
  EXPECT_TRUE(dir.ExistsOnDisk("new.txt"));
  EXPECT_EQ(WideString(renamed.name.unicode, renamed.name.length), u"new.txt");
  bool locked = true;
  ASSERT_EQ(SetFileSpecLocked(renamed, true), 0);
  EXPECT_TRUE(IsLockedOnDisk(dir.Path("new.txt")));
  EXPECT_EQ(IsFileSpecLocked(renamed, &locked), 0);
  EXPECT_TRUE(locked);
  uint32_t rights = 0;
  EXPECT_EQ(GetFileSpecAccessRights(renamed, &rights), 0);
  EXPECT_EQ(rights, 1u);
  ASSERT_EQ(SetFileSpecLocked(renamed, false), 0);
  EXPECT_EQ(GetFileSpecAccessRights(renamed, &rights), 0);
  EXPECT_EQ(rights, 3u);
}

TEST(MacFileOperations, SizesAndDates) {
  TempFolder dir;
  dir.Write("f", "12345");
  qv::FileSpec file = ExistingSpec(dir.Path("f"));
  uint32_t length = 0;
  EXPECT_EQ(GetFileSpecDataLength(file, &length), 0);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(SetFileSpecDataLength(file, 2), 0);
  EXPECT_EQ(dir.Read("f"), "12");
  EXPECT_EQ(GetFileSpecDataLength(ExistingSpec(dir.Path()), &length), 0);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(SetFileSpecDataLength(ExistingSpec(dir.Path()), 2), kFileIOError);

  // Content written at a known time; the attributes changed later.
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.Path("f").c_str(), times, 0), 0);
  uint32_t created = 0, modified = 0, changed = 0;
  ASSERT_EQ(GetFileSpecDates(file, &created, &modified), 0);
  ASSERT_EQ(GetFileSpecLatestDates(file, nullptr, &changed), 0);
  struct tm local {};
  time_t when = 1000000000;
  ::localtime_r(&when, &local);
  EXPECT_EQ(modified, static_cast<uint32_t>(1000000000 + local.tm_gmtoff));
  EXPECT_GT(changed, modified);
}

TEST(MacFileOperations, NamesKindsVisibilityAndVolumes) {
  TempFolder dir;
  dir.Write("a:b.png", "x");
  dir.Write(".secret", "x");
  WideChar text[64] = {u'?'};
  EXPECT_EQ(GetFileSpecDisplayName(ExistingSpec(dir.Path("a:b.png")), 64, text), 0);
  EXPECT_EQ(WideString(text), u"a/b.png");
  EXPECT_EQ(GetFileSpecKindString(ExistingSpec(dir.Path("a:b.png")), 64, text), 0);
  EXPECT_EQ(WideString(text), u"PNG File");
  EXPECT_EQ(GetFileSpecKindString(ExistingSpec(dir.Path()), 4, text), 0);
  EXPECT_EQ(WideString(text), u"Fol");  // cut to n - 1 units
  bool visible = false, isRoot = true;
  EXPECT_EQ(IsFileSpecVisible(ExistingSpec(dir.Path("a:b.png")), &visible), 0);
  EXPECT_TRUE(visible);
  EXPECT_EQ(IsFileSpecVisible(ExistingSpec(dir.Path(".secret")), &visible), 0);
  EXPECT_FALSE(visible);
  EXPECT_EQ(IsVolumeRootFileSpec(ExistingSpec(dir.Path()), &isRoot), kEFileNotFound);
  EXPECT_FALSE(isRoot);
  EXPECT_EQ(IsVolumeRootFileSpec(ExistingSpec("/"), &isRoot), 0);
  EXPECT_TRUE(isRoot);
}

TEST(MacFileOperations, ReadsHiddenLists) {
  TempFolder dir;
  dir.Write("hidden", "bin\r\nusr\nvar\rcaf\xC3\xA9\n\n");
  std::vector<WideString> names = ReadHiddenList(ExistingSpec(dir.Path("hidden")));
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], u"bin");
  EXPECT_EQ(names[2], u"var");
  EXPECT_TRUE(ReadHiddenList(ChildSpec(dir, u"none")).empty());
}

TEST(MacFileOperations, MovesItemsToTheTrash) {
  TempFolder dir;
  std::string saved = ::getenv("XDG_DATA_HOME") ? ::getenv("XDG_DATA_HOME") : "";
  ::setenv("XDG_DATA_HOME", dir.Path("data").c_str(), 1);
  dir.Write("doomed.txt", "x");
  ::mkdir(dir.Path("other").c_str(), 0755);
  dir.Write("other/doomed.txt", "y");
  EXPECT_EQ(MoveFileSpecToTrash(ExistingSpec(dir.Path("doomed.txt"))), 0);
  EXPECT_EQ(MoveFileSpecToTrash(ExistingSpec(dir.Path("other/doomed.txt"))), 0);
  EXPECT_FALSE(dir.ExistsOnDisk("doomed.txt"));
  EXPECT_EQ(dir.Read("data/Trash/files/doomed.txt"), "x");
  EXPECT_EQ(dir.Read("data/Trash/files/doomed.txt 2"), "y");
  std::string info = dir.Read("data/Trash/info/doomed.txt.trashinfo");
  EXPECT_NE(info.find("Path=" + dir.Path("doomed.txt")), std::string::npos) << info;
  EXPECT_EQ(MoveFileSpecToTrash(ChildSpec(dir, u"none")), kEFileNotFound);
  if (saved.empty()) {
    ::unsetenv("XDG_DATA_HOME");
  } else {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  }
}

TEST(MacFolderWalking, WalksVisibleItemsInOrder) {
  TempFolder dir;
  dir.Write("a.png", "x");
  dir.Write(".DS_Store", "x");
  ::mkdir(dir.Path("b").c_str(), 0755);
  std::vector<Visit> visits;
  ASSERT_EQ(ForEachItemInFolder(ExistingSpec(dir.Path()), false, Record, &visits), 0);
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits[0].name, u"a.png");
  EXPECT_EQ(visits[0].isFolder, 0);
  EXPECT_EQ(visits[1].name, u"b");
  EXPECT_EQ(visits[1].isFolder, 1);
  EXPECT_EQ(ForEachItemInFolder(ExistingSpec(dir.Path()), false, StopAtOnce, nullptr), 1);
  EXPECT_EQ(ForEachItemInFolder(ExistingSpec(dir.Path("a.png")), false, Record, &visits), kEFileNotFound);
}

TEST(MacFolderWalking, AliasesReportTheirTargets) {
  TempFolder dir;
  ::mkdir(dir.Path("target").c_str(), 0755);
  ::mkdir(dir.Path("walk").c_str(), 0755);
  ASSERT_EQ(::symlink(dir.Path("target").c_str(), dir.Path("walk/link").c_str()), 0);
  std::vector<Visit> visits;
  ASSERT_EQ(ForEachItemInFolder(ExistingSpec(dir.Path("walk")), true, Record, &visits), 0);
  ASSERT_EQ(visits.size(), 1u);
  EXPECT_EQ(visits[0].name, u"target");
  EXPECT_EQ(visits[0].isFolder, 0);  // the alias file's own flag
}

// Two processes looking for a free name in the shared temporary folder at the same moment both
// took 00000002 (tests run side by side then wrote into one another's files). Each process now
// starts from a number of its own.
TEST(MacFolderWalkingRegression, ProcessesSideBySideGetDifferentTemporaryNames) {
  int pipes[2];
  ASSERT_EQ(::pipe(pipes), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    qv::FileSpec temp;
    const bool made = MakeTempFileSpec(nullptr, u".x", temp) == 0;
    const WideString name = made ? WideString(temp.name.unicode, temp.name.length) : u"";
    const ssize_t wrote = ::write(pipes[1], name.data(), name.size() * sizeof(WideChar));
    ::_exit(made && wrote > 0 ? 0 : 1);
  }
  ::close(pipes[1]);
  qv::FileSpec temp;
  ASSERT_EQ(MakeTempFileSpec(nullptr, u".x", temp), 0);
  const WideString mine(temp.name.unicode, temp.name.length);
  WideChar theirs[64] = {};
  const ssize_t got = ::read(pipes[0], theirs, sizeof theirs - sizeof(WideChar));
  ::close(pipes[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_GT(got, 0);
  EXPECT_EQ(mine.size(), 10u);  // eight digits and ".x"
  EXPECT_NE(mine, WideString(theirs));
}

TEST(MacFolderWalking, UniqueAndTemporaryNames) {
  TempFolder dir;
  ::mkdir(dir.Path("one").c_str(), 0755);
  ::mkdir(dir.Path("two").c_str(), 0755);
  dir.Write("one/00000001", "x");
  dir.Write("two/00000002", "x");
  int32_t seed = 0;
  HFSUniStr255 name{};
  FSRef second = dir.Ref("two");
  ASSERT_EQ(GenerateUniqueName(&seed, dir.Ref("one"), &second, name, nullptr), 0);
  EXPECT_EQ(WideString(name.unicode, name.length), u"00000003");
  EXPECT_EQ(seed, 3);

  qv::FileSpec temp;
  qv::FileSpec folder = ExistingSpec(dir.Path("one"));
  ASSERT_EQ(MakeTempFileSpec(&folder, u".png", temp), 0);
  EXPECT_EQ(WideString(temp.name.unicode, temp.name.length), u"00000002.png");
  EXPECT_EQ(ResolveFileSpec(temp), kEFileNotFound);
  ASSERT_EQ(MakeTempFileSpec(nullptr, nullptr, temp), 0);
  qv::FileSpec parent;
  ASSERT_EQ(GetParentFileSpec(temp, parent), 0);
  EXPECT_EQ(CheckFolderExists(parent), 0);
  EXPECT_EQ(CountEntries(dir.Path("one")), 1);
}
