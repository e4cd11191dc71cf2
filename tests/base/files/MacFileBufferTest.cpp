#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>

#include <string>

#include "base/EVekErr.h"
#include "platform/Files.h"
#include "tests/base/FileTestSupport.h"
#include "base/files/MacFileBuffer.h"

using filetest::ChildSpec;
using filetest::CountEntries;
using filetest::ExistingSpec;

namespace {

CMacFileBuffer* OpenOrFail(const qv::FileSpec& spec, bool forWriting) {
  CMacFileBuffer* buffer = nullptr;
  EXPECT_EQ(OpenMacFileBuffer(spec, forWriting, &buffer), 0);
  return buffer;
}

}  // namespace

TEST(MacFileBuffer, ShortReadsAndTheEndOfTheFile) {
  TempFolder dir;
  dir.Write("f", std::string(100, 'x'));
  CMacFileBuffer* buffer = OpenOrFail(ExistingSpec(dir.Path("f")), false);
  char bytes[100];
  uint32_t count = 99;
  ASSERT_EQ(SetMacFileBufferPosition(buffer, 60), 0);
  EXPECT_EQ(ReadFromMacFileBuffer(buffer, bytes, 100, &count), 0);
  EXPECT_EQ(count, 40u);
  ASSERT_EQ(SetMacFileBufferPosition(buffer, 60), 0);
  EXPECT_EQ(ReadFromMacFileBuffer(buffer, bytes, 100, nullptr), kStreamReadFailed);
  EXPECT_EQ(ReadFromMacFileBuffer(buffer, bytes, 100, &count), kStreamReadFailed);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(ReadFromMacFileBuffer(buffer, bytes, 0, &count), 0);
  EXPECT_EQ(CloseMacFileBuffer(buffer), 0);
}

TEST(MacFileBuffer, PositionPastTheEndLengthensTheFile) {
  TempFolder dir;
  dir.Write("f", std::string(100, 'x'));
  CMacFileBuffer* buffer = OpenOrFail(ExistingSpec(dir.Path("f")), true);
  ASSERT_EQ(SetMacFileBufferPosition(buffer, 110), 0);
  uint32_t length = 0, position = 0;
  EXPECT_EQ(GetMacFileBufferLength(buffer, &length), 0);
  EXPECT_EQ(GetMacFileBufferPosition(buffer, &position), 0);
  EXPECT_EQ(length, 110u);
  EXPECT_EQ(position, 110u);
  EXPECT_EQ(CloseMacFileBuffer(buffer), 0);
  EXPECT_EQ(dir.Read("f").size(), 110u);
}

TEST(MacFileBuffer, TextGetsClassicLineEnds) {
  TempFolder dir;
  dir.Write("f", "");
  CMacFileBuffer* buffer = OpenOrFail(ExistingSpec(dir.Path("f")), true);
  EXPECT_EQ(WriteTextToMacFileBuffer(buffer, "a\r\nb\nc"), 0);
  std::string long_text(600, 'y');
  long_text[300] = '\n';
  EXPECT_EQ(WriteTextToMacFileBuffer(buffer, long_text.c_str()), 0);
  EXPECT_EQ(CloseMacFileBuffer(buffer), 0);
  long_text[300] = '\r';
  EXPECT_EQ(dir.Read("f"), "a\rb\rc" + long_text);
}

TEST(MacFileBuffer, MissingBuffersAndItems) {
  TempFolder dir;
  EXPECT_EQ(CloseMacFileBuffer(nullptr), kEBadParam);
  EXPECT_EQ(WriteToMacFileBuffer(nullptr, "x", 1), kEBadParam);
  EXPECT_EQ(SkipInMacFileBuffer(nullptr, 1), kEBadParam);
  EXPECT_EQ(WriteTextToMacFileBuffer(nullptr, ""), 0);
  EXPECT_EQ(WriteTextToMacFileBuffer(nullptr, "x"), kEBadParam);
  CMacFileBuffer* buffer = nullptr;
  EXPECT_EQ(OpenMacFileBuffer(ChildSpec(dir, u"missing"), false, &buffer), kEFileNotFound);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(OpenMacFileBuffer(ExistingSpec(dir.Path()), false, &buffer), kFileIOError);
}

TEST(MacFileBuffer, SkipFailuresAreBadParam) {
  TempFolder dir;
  dir.Write("f", "abc");
  CMacFileBuffer* buffer = OpenOrFail(ExistingSpec(dir.Path("f")), false);
  EXPECT_EQ(SkipInMacFileBuffer(buffer, 2), 0);
  EXPECT_EQ(SkipInMacFileBuffer(buffer, -5), kEBadParam);
  CloseMacFileBuffer(buffer);
}

// Writing goes to a scratch copy: the file keeps its contents until the close puts the new ones in
// place, and nothing stays behind.
TEST(MacFileBufferWriting, TheFileChangesOnlyAtTheClose) {
  TempFolder dir;
  dir.Write("doc.txt", "old contents");
  CMacFileBuffer* buffer = OpenOrFail(ExistingSpec(dir.Path("doc.txt")), true);
  char head[3] = {};
  uint32_t count = 0;
  EXPECT_EQ(ReadFromMacFileBuffer(buffer, head, 3, &count), 0);
  EXPECT_EQ(std::string(head, 3), "old");
  ASSERT_EQ(SetMacFileBufferPosition(buffer, 0), 0);
  ASSERT_EQ(SetMacFileBufferLength(buffer, 0), 0);
  ASSERT_EQ(WriteToMacFileBuffer(buffer, "new", 3), 0);
  EXPECT_EQ(dir.Read("doc.txt"), "old contents");
  EXPECT_EQ(CloseMacFileBuffer(buffer), 0);
  EXPECT_EQ(dir.Read("doc.txt"), "new");
  EXPECT_EQ(CountEntries(dir.Path()), 1);
}

TEST(MacFileBufferWriting, DiscardingKeepsTheFile) {
  TempFolder dir;
  dir.Write("doc.txt", "old");
  CMacFileBuffer* buffer = OpenOrFail(ExistingSpec(dir.Path("doc.txt")), true);
  ASSERT_EQ(WriteToMacFileBuffer(buffer, "NEW!", 4), 0);
  EXPECT_EQ(DiscardMacFileBuffer(buffer), 0);
  EXPECT_EQ(dir.Read("doc.txt"), "old");
  EXPECT_EQ(CountEntries(dir.Path()), 1);
}

TEST(MacFileBufferWriting, KeepsPermissionsFinderInformationAndResourceFork) {
  TempFolder dir;
  dir.Write("doc.txt", "old");
  ::chmod(dir.Path("doc.txt").c_str(), 0640);
  qv::FileSpec spec = ExistingSpec(dir.Path("doc.txt"));
  ASSERT_EQ(spec.SetTypeAndCreator(0x54455854 /* TEXT */, 0x74747874 /* ttxt */), noErr);
  ASSERT_EQ(spec.CreateResourceFork(), noErr);
  FSRef ref;
  ASSERT_EQ(spec.GetFSRef(ref), noErr);
  HFSUniStr255 forkName;
  FSGetResourceForkName(&forkName);
  FSIORefNum fork;
  ASSERT_EQ(FSOpenFork(&ref, forkName.length, forkName.unicode, fsWrPerm, &fork), noErr);
  ASSERT_EQ(FSWriteFork(fork, fsFromStart, 0, 4, "rsrc", nullptr), noErr);
  FSCloseFork(fork);

  CMacFileBuffer* buffer = OpenOrFail(spec, true);
  ASSERT_EQ(WriteToMacFileBuffer(buffer, "new", 3), 0);
  ASSERT_EQ(CloseMacFileBuffer(buffer), 0);

  EXPECT_EQ(dir.Read("doc.txt"), "new");
  EXPECT_EQ(filetest::ModeOf(dir.Path("doc.txt")) & 07777, 0640u);
  FileInfo finder;
  ASSERT_EQ(spec.GetFinderInfo(finder), noErr);
  EXPECT_EQ(finder.fileType, 0x54455854u);
  EXPECT_EQ(finder.fileCreator, 0x74747874u);
  EXPECT_EQ(finder.finderFlags & kIsInvisible, 0);
  ASSERT_EQ(spec.GetFSRef(ref), noErr);
  ASSERT_EQ(FSOpenFork(&ref, forkName.length, forkName.unicode, fsRdPerm, &fork), noErr);
  char rsrc[4];
  ByteCount got = 0;
  FSReadFork(fork, fsFromStart, 0, 4, rsrc, &got);
  FSCloseFork(fork);
  EXPECT_EQ(std::string(rsrc, got), "rsrc");
}

TEST(MacFileBufferWriting, RefusesLockedBusyAndFolders) {
  TempFolder dir;
  dir.Write("doc.txt", "old");
  dir.Write("locked.txt", "old");
  ::chmod(dir.Path("locked.txt").c_str(), 0444);
  CMacFileBuffer* buffer = nullptr;
  EXPECT_EQ(OpenMacFileBuffer(ExistingSpec(dir.Path("locked.txt")), true, &buffer), kEFileIsReadOnly);
  CMacFileBuffer* first = OpenOrFail(ExistingSpec(dir.Path("doc.txt")), true);
  EXPECT_EQ(OpenMacFileBuffer(ExistingSpec(dir.Path("doc.txt")), true, &buffer), kFileBusy);
  EXPECT_EQ(CloseMacFileBuffer(first), 0);
  EXPECT_EQ(OpenMacFileBuffer(ExistingSpec(dir.Path()), true, &buffer), kFileIOError);
  EXPECT_EQ(CountEntries(dir.Path()), 2);
}

// A write that fails part way (here: the file size limit of the process) leaves the file as it was,
// and the close reports the failure.
TEST(MacFileBufferWriting, AFailedWriteLeavesTheFileIntact) {
  TempFolder dir;
  dir.Write("doc.txt", "old");
  CMacFileBuffer* buffer = OpenOrFail(ExistingSpec(dir.Path("doc.txt")), true);
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit saved;
  ::getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit limit = saved;
  limit.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string big(10000, 'z');
  int32_t written = WriteToMacFileBuffer(buffer, big.data(), static_cast<uint32_t>(big.size()));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(written, kEDiskFull);
  EXPECT_EQ(CloseMacFileBuffer(buffer), kEDiskFull);
  EXPECT_EQ(dir.Read("doc.txt"), "old");
  EXPECT_EQ(CountEntries(dir.Path()), 1);
}

TEST(MacFileBufferWriting, WritesThroughAliasesToTheirTargets) {
  TempFolder dir;
  dir.Write("target.txt", "old");
  ASSERT_EQ(::symlink(dir.Path("target.txt").c_str(), dir.Path("alias").c_str()), 0);
  CMacFileBuffer* buffer = OpenOrFail(ExistingSpec(dir.Path("alias")), true);
  ASSERT_EQ(WriteToMacFileBuffer(buffer, "new", 3), 0);
  ASSERT_EQ(CloseMacFileBuffer(buffer), 0);
  EXPECT_EQ(dir.Read("target.txt"), "new");
  EXPECT_TRUE(S_ISLNK(filetest::ModeOf(dir.Path("alias"))));
}
