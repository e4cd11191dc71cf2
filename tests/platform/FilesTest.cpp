#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/FilesUnicode.h"
#include "tests/platform/TempFolder.h"

namespace {

constexpr const char* kComposedE = "\xC3\xA9";    // U+00E9
constexpr const char* kDecomposedE = "e\xCC\x81";  // e, U+0301

OSErr Lookup(const FSRef& folder, WideStringView name, FSRef& found) {
  return FSMakeFSRefUnicode(&folder, static_cast<UniCharCount>(name.size()), name.data(), kTextEncodingUnicodeDefault,
                            &found);
}

std::string PathOf(const FSRef& ref) {
  UInt8 path[4096];
  if (FSRefMakePath(&ref, path, sizeof path) != noErr) return "<none>";
  return reinterpret_cast<const char*>(path);
}

std::vector<WideString> List(const FSRef& folder, ItemCount batch) {
  std::vector<WideString> names;
  FSIterator iterator;
  EXPECT_EQ(FSOpenIterator(&folder, kFSIterateFlat, &iterator), noErr);
  std::vector<HFSUniStr255> buffer(batch);
  ItemCount got = 0;
  while (FSGetCatalogInfoBulk(iterator, batch, &got, nullptr, kFSCatInfoNone, nullptr, nullptr, nullptr,
                              buffer.data()) == noErr) {
    for (ItemCount i = 0; i < got; ++i) names.emplace_back(buffer[i].unicode, buffer[i].length);
  }
  FSCloseIterator(iterator);
  return names;
}

}  // namespace

TEST(FilesRefs, OneItemAlwaysGivesTheSameBytes) {
  TempFolder dir;
  dir.Write("a.txt", "x");
  FSRef byPath = dir.Ref("a.txt"), byName, again = dir.Ref("./a.txt");
  ASSERT_EQ(Lookup(dir.Ref(), u"a.txt", byName), noErr);
  EXPECT_EQ(std::memcmp(&byPath, &byName, sizeof byPath), 0);
  EXPECT_EQ(std::memcmp(&byPath, &again, sizeof byPath), 0);
  EXPECT_EQ(FSCompareFSRefs(&byPath, &byName), noErr);
  FSRef folder = dir.Ref();
  EXPECT_EQ(FSCompareFSRefs(&byPath, &folder), errFSRefsDifferent);
  FSRef zero{};
  EXPECT_EQ(FSRefMakePath(&zero, reinterpret_cast<UInt8*>(std::string(16, ' ').data()), 16), errFSBadFSRef);
  UInt8 small[4];
  EXPECT_EQ(FSRefMakePath(&byPath, small, sizeof small), pathTooLongErr);
}

TEST(FilesRefs, ATrailingSlashNamesTheFolderALinkLeadsTo) {
  TempFolder dir;
  ::mkdir(dir.Path("real").c_str(), 0755);
  ASSERT_EQ(::symlink("real", dir.Path("link").c_str()), 0);
  FSRef link = dir.Ref("link"), real = dir.Ref("real"), throughSlash;
  Boolean isFolder = false;
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((dir.Path("link") + "/").c_str()), &throughSlash, &isFolder),
            noErr);
  EXPECT_EQ(FSCompareFSRefs(&throughSlash, &real), noErr);
  EXPECT_TRUE(isFolder);
  EXPECT_EQ(FSCompareFSRefs(&link, &real), errFSRefsDifferent);  // without the slash: the link itself
  dir.Write("file", "x");
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((dir.Path("file") + "/").c_str()), &throughSlash, nullptr),
            dirNFErr);
}

TEST(FilesRefs, ComposedAndDecomposedNamesFindTheSameFile) {
  TempFolder dir;
  dir.Write(std::string("caf") + kDecomposedE, "decomposed on disk");
  dir.Write(std::string("r") + kComposedE + "sum", "composed on disk");
  FSRef folder = dir.Ref(), a, b;
  ASSERT_EQ(Lookup(folder, u"caf\u00E9", a), noErr);
  ASSERT_EQ(Lookup(folder, u"cafe\u0301", b), noErr);
  EXPECT_EQ(FSCompareFSRefs(&a, &b), noErr);
  ASSERT_EQ(Lookup(folder, u"re\u0301sum", a), noErr);
  ASSERT_EQ(Lookup(folder, u"r\u00E9sum", b), noErr);
  EXPECT_EQ(FSCompareFSRefs(&a, &b), noErr);
  EXPECT_EQ(Lookup(folder, u"CAF\u00C9", a), fnfErr);  // case still counts
}

TEST(FilesRefs, NamesThatWouldLeaveTheFolderAreRefused) {
  // Work one level down, so that an escape would land inside the test's own folder.
  TempFolder dir;
  ::mkdir(dir.Path("inner").c_str(), 0755);
  FSRef folder = dir.Ref("inner"), found, made;
  for (WideStringView name : {WideStringView(u"../x"), WideStringView(u".."), WideStringView(u"."),
                              WideStringView(u"a/b"), WideStringView(u"a\0b", 3)}) {
    EXPECT_EQ(Lookup(folder, name, found), bdNamErr);
    EXPECT_EQ(FSCreateFileUnicode(&folder, static_cast<UniCharCount>(name.size()), name.data(), 0, nullptr, &made,
                                  nullptr),
              bdNamErr);
  }
  EXPECT_EQ(Lookup(folder, u"", found), errFSMissingName);
  WideString tooLong(128, u'\u00E9');  // 256 bytes of UTF-8
  EXPECT_EQ(FSCreateFileUnicode(&folder, 128, tooLong.data(), 0, nullptr, &made, nullptr), bdNamErr);
  EXPECT_FALSE(dir.ExistsOnDisk("x"));
}

TEST(FilesRefs, NamesThatAreNotUtf8RoundTrip) {
  TempFolder dir;
  dir.Write("bad\xFFname", "x");
  std::vector<WideString> names = List(dir.Ref(), 8);
  ASSERT_EQ(names.size(), 1u);
  FSRef found;
  ASSERT_EQ(Lookup(dir.Ref(), names[0], found), noErr);
  EXPECT_EQ(PathOf(found), dir.Path("bad\xFFname"));
}

TEST(FilesRefs, ReferencesFollowRenamesMovesAndOutsideRenames) {
  TempFolder dir;
  ::mkdir(dir.Path("sub").c_str(), 0755);
  ::mkdir(dir.Path("other").c_str(), 0755);
  dir.Write("sub/file", "data");
  FSRef sub = dir.Ref("sub"), file = dir.Ref("sub/file"), other = dir.Ref("other");
  ASSERT_EQ(FSRenameUnicode(&sub, 3, u"new", kTextEncodingUnicodeDefault, nullptr), noErr);
  EXPECT_EQ(PathOf(file), dir.Path("new/file"));  // the child follows its folder
  ASSERT_EQ(FSMoveObject(&file, &other, nullptr), noErr);
  EXPECT_EQ(PathOf(file), dir.Path("other/file"));
  ASSERT_EQ(::rename(dir.Path("other/file").c_str(), dir.Path("other/renamed").c_str()), 0);
  EXPECT_EQ(PathOf(file), dir.Path("other/renamed"));
  ASSERT_EQ(::unlink(dir.Path("other/renamed").c_str()), 0);
  EXPECT_EQ(PathOf(file), "<none>");
}

TEST(FilesRefs, RenameAndMoveNeverReplace) {
  TempFolder dir;
  dir.Write("a", "A");
  dir.Write(std::string("caf") + kComposedE, "B");
  ::mkdir(dir.Path("sub").c_str(), 0755);
  dir.Write("sub/a", "C");
  FSRef a = dir.Ref("a"), sub = dir.Ref("sub");
  EXPECT_EQ(FSRenameUnicode(&a, 5, u"cafe\u0301", kTextEncodingUnicodeDefault, nullptr), dupFNErr);
  EXPECT_EQ(FSMoveObject(&a, &sub, nullptr), dupFNErr);
  EXPECT_EQ(dir.Read("a"), "A");
  EXPECT_EQ(dir.Read("sub/a"), "C");
  // New names are written precomposed.
  ASSERT_EQ(FSRenameUnicode(&a, 5, u"nai\u0308f", kTextEncodingUnicodeDefault, nullptr), noErr);
  EXPECT_TRUE(dir.ExistsOnDisk("na\xC3\xAF" "f"));
}

TEST(FilesExchange, BothContentsSurviveAndReferencesKeepTheirPlace) {
  TempFolder dir;
  dir.Write("one", "first");
  dir.Write("two", "second");
  FSRef one = dir.Ref("one"), two = dir.Ref("two");
  HFSUniStr255 forkName;
  FSGetResourceForkName(&forkName);
  ASSERT_EQ(FSCreateResourceFork(&one, forkName.length, forkName.unicode, 0), noErr);
  ASSERT_EQ(FSExchangeObjects(&one, &two), noErr);
  EXPECT_EQ(dir.Read("one"), "second");
  EXPECT_EQ(dir.Read("two"), "first");
  EXPECT_EQ(PathOf(one), dir.Path("one"));
  EXPECT_EQ(PathOf(two), dir.Path("two"));
  FSCatalogInfo info;
  FSGetCatalogInfo(&two, kFSCatInfoRsrcSizes, &info, nullptr, nullptr, nullptr);
  FSIORefNum fork;
  EXPECT_EQ(FSOpenFork(&two, forkName.length, forkName.unicode, fsRdPerm, &fork), noErr);  // the fork moved along
  FSCloseFork(fork);
  EXPECT_EQ(FSOpenFork(&one, forkName.length, forkName.unicode, fsRdPerm, &fork), errFSForkNotFound);
  FSRef folder = dir.Ref();
  EXPECT_EQ(FSExchangeObjects(&one, &folder), notAFileErr);
}

TEST(FilesExchange, ALockedFileIsNeitherGivenAwayNorReplaced) {
  // Exchanging used to ignore the lock: the locked contents moved to the scratch name, where the
  // lock then kept them from being deleted.
  TempFolder dir;
  dir.Write("locked", "kept");
  dir.Write("new", "replacement");
  ASSERT_EQ(::chmod(dir.Path("locked").c_str(), 0444), 0);
  FSRef locked = dir.Ref("locked"), fresh = dir.Ref("new");
  EXPECT_EQ(FSExchangeObjects(&fresh, &locked), fLckdErr);
  EXPECT_EQ(FSExchangeObjects(&locked, &fresh), fLckdErr);
  EXPECT_EQ(dir.Read("locked"), "kept");
  EXPECT_EQ(dir.Read("new"), "replacement");
}

TEST(FilesForks, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  FSRef pipe = dir.Ref("pipe");
  // Opening used to block until some other process opened the pipe for writing.
  auto open = std::async(std::launch::async, [&] {
    FSIORefNum fork = 0;
    return FSOpenFork(&pipe, 0, nullptr, fsRdPerm, &fork);
  });
  if (open.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    const int writer = ::open(dir.Path("pipe").c_str(), O_WRONLY | O_NONBLOCK);  // lets it through
    open.wait();
    if (writer >= 0) ::close(writer);
    FAIL() << "opening a named pipe waited for a writer";
  }
  EXPECT_EQ(open.get(), notAFileErr);
}

TEST(FilesDelete, LockedBusyAndForkedItems) {
  TempFolder dir;
  dir.Write("locked", "x");
  dir.Write("busy", "x");
  ::mkdir(dir.Path("withFork").c_str(), 0755);
  dir.Write("withFork/f", "x");
  FSRef locked = dir.Ref("locked"), busy = dir.Ref("busy"), f = dir.Ref("withFork/f");
  FSCatalogInfo info{};
  info.nodeFlags = kFSNodeLockedMask;
  ASSERT_EQ(FSSetCatalogInfo(&locked, kFSCatInfoNodeFlags, &info), noErr);
  EXPECT_EQ(FSDeleteObject(&locked), fLckdErr);
  FSIORefNum fork;
  ASSERT_EQ(FSOpenFork(&busy, 0, nullptr, fsRdPerm, &fork), noErr);
  EXPECT_EQ(FSDeleteObject(&busy), fBsyErr);
  FSCloseFork(fork);
  EXPECT_EQ(FSDeleteObject(&busy), noErr);
  HFSUniStr255 forkName;
  FSGetResourceForkName(&forkName);
  ASSERT_EQ(FSCreateResourceFork(&f, forkName.length, forkName.unicode, 0), noErr);
  EXPECT_TRUE(dir.ExistsOnDisk("withFork/.ResourceForks/f"));
  EXPECT_EQ(List(dir.Ref("withFork"), 4), std::vector<WideString>{u"f"});  // the forks folder stays hidden
  ASSERT_EQ(FSDeleteObject(&f), noErr);
  EXPECT_FALSE(dir.ExistsOnDisk("withFork/.ResourceForks"));
  FSRef withFork = dir.Ref("withFork");
  EXPECT_EQ(FSDeleteObject(&withFork), noErr);
}

TEST(FilesForks, ANewFileNeverInheritsTheForkOfOneRemovedBehindOurBack) {
  TempFolder dir;
  dir.Write("doc", "x");
  FSRef doc = dir.Ref("doc"), folder = dir.Ref();
  HFSUniStr255 forkName;
  FSGetResourceForkName(&forkName);
  ASSERT_EQ(FSCreateResourceFork(&doc, forkName.length, forkName.unicode, 0), noErr);
  ASSERT_EQ(::unlink(dir.Path("doc").c_str()), 0);  // the fork stays behind, belonging to nobody
  FSRef made;
  ASSERT_EQ(FSCreateFileUnicode(&folder, 3, u"doc", kFSCatInfoNone, nullptr, &made, nullptr), noErr);
  FSIORefNum fork;
  EXPECT_EQ(FSOpenFork(&made, forkName.length, forkName.unicode, fsRdPerm, &fork), errFSForkNotFound);
  EXPECT_FALSE(dir.ExistsOnDisk(".ResourceForks"));
}

TEST(FilesIterate, NameOrderInBatches) {
  TempFolder dir;
  for (const char* name : {"b", "a", "c", "d", "e"}) dir.Write(name, name);
  EXPECT_EQ(List(dir.Ref(), 2), (std::vector<WideString>{u"a", u"b", u"c", u"d", u"e"}));
  FSRef file = dir.Ref("a");
  FSIterator iterator;
  EXPECT_EQ(FSOpenIterator(&file, kFSIterateFlat, &iterator), errFSNotAFolder);
  FSRef folder = dir.Ref();
  EXPECT_EQ(FSOpenIterator(&folder, kFSIterateSubtree, &iterator), errFSIteratorNotSupported);
}

TEST(FilesForks, ReadWritePositionAndOneWriter) {
  TempFolder dir;
  dir.Write("f", "");
  FSRef f = dir.Ref("f");
  FSIORefNum writer, reader, second;
  ASSERT_EQ(FSOpenFork(&f, 0, nullptr, fsRdWrPerm, &writer), noErr);
  EXPECT_EQ(FSOpenFork(&f, 0, nullptr, fsWrPerm, &second), opWrErr);
  ASSERT_EQ(FSOpenFork(&f, 0, nullptr, fsRdPerm, &reader), noErr);
  ByteCount count = 0;
  ASSERT_EQ(FSWriteFork(writer, fsAtMark, 0, 5, "hello", &count), noErr);
  EXPECT_EQ(count, 5u);
  ASSERT_EQ(FSWriteFork(writer, fsFromStart, 0, 1, "J", &count), noErr);
  SInt64 position = 0, size = 0;
  FSGetForkPosition(writer, &position);
  EXPECT_EQ(position, 1);
  char buffer[16] = {};
  EXPECT_EQ(FSReadFork(reader, fsFromStart, 0, 10, buffer, &count), eofErr);
  EXPECT_EQ(count, 5u);
  EXPECT_STREQ(buffer, "Jello");
  EXPECT_EQ(FSSetForkPosition(reader, fsFromStart, 100), eofErr);
  FSGetForkPosition(reader, &position);
  EXPECT_EQ(position, 5);
  EXPECT_EQ(FSWriteFork(reader, fsAtMark, 0, 1, "x", &count), wrPermErr);
  ASSERT_EQ(FSSetForkSize(writer, fsFromStart, 2), noErr);
  FSGetForkSize(reader, &size);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(FSCloseFork(writer), noErr);
  EXPECT_EQ(FSCloseFork(writer), rfNumErr);
  FSCloseFork(reader);
  // A locked file is never opened for writing.
  FSCatalogInfo info{};
  info.nodeFlags = kFSNodeLockedMask;
  ASSERT_EQ(FSSetCatalogInfo(&f, kFSCatInfoNodeFlags, &info), noErr);
  EXPECT_EQ(FSOpenFork(&f, 0, nullptr, fsRdWrPerm, &writer), permErr);
}

TEST(FilesCatalog, FinderInfoFromExtensionAttributeAndLinks) {
  TempFolder dir;
  dir.Write("picture.PNG", "x");
  dir.Write(".hidden", "x");
  ASSERT_EQ(::symlink("picture.PNG", dir.Path("link").c_str()), 0);
  FSRef picture = dir.Ref("picture.PNG"), hidden = dir.Ref(".hidden"), link = dir.Ref("link");
  FSCatalogInfo info;
  auto finder = [&](const FSRef& ref) {
    FileInfo file;
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo | kFSCatInfoNodeFlags | kFSCatInfoDataSizes, &info,
                               nullptr, nullptr, nullptr),
              noErr);
    std::memcpy(&file, info.finderInfo, sizeof file);
    return file;
  };
  EXPECT_EQ(finder(picture).fileType, 0x504E4720u);  // 'PNG '
  EXPECT_EQ(info.dataLogicalSize, 1u);
  EXPECT_NE(finder(hidden).finderFlags & kIsInvisible, 0);
  FileInfo linkInfo = finder(link);
  EXPECT_NE(linkInfo.finderFlags & kIsAlias, 0);
  EXPECT_EQ(linkInfo.fileType, 0x736C6E6Bu);  // 'slnk'

  FileInfo stored{};
  stored.fileType = 0x54455854;  // 'TEXT'
  stored.fileCreator = 0x4D4B424E;
  stored.finderFlags = kHasCustomIcon;
  std::memcpy(info.finderInfo, &stored, sizeof stored);
  ASSERT_EQ(FSSetCatalogInfo(&picture, kFSCatInfoFinderInfo, &info), noErr);
  FileInfo read = finder(picture);
  EXPECT_EQ(read.fileType, stored.fileType);
  EXPECT_EQ(read.fileCreator, stored.fileCreator);
  EXPECT_EQ(read.finderFlags, kHasCustomIcon);
  unsigned char raw[32];
  ASSERT_EQ(::getxattr(dir.Path("picture.PNG").c_str(), "user.emberlane.FinderInfo", raw, sizeof raw), 32);
  EXPECT_EQ(std::memcmp(raw, "TEXTMKBN", 8), 0);  // stored big-endian

  // Locking a link would lock its target: refused, the target untouched.
  info.nodeFlags = kFSNodeLockedMask;
  EXPECT_EQ(FSSetCatalogInfo(&link, kFSCatInfoNodeFlags, &info), errFSOperationNotSupported);
  struct stat st;
  ::stat(dir.Path("picture.PNG").c_str(), &st);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

TEST(FilesCopy, TreesCopyLinksAsLinksAndNeverIntoThemselves) {
  TempFolder dir;
  ::mkdir(dir.Path("src").c_str(), 0755);
  ::mkdir(dir.Path("src/inner").c_str(), 0755);
  dir.Write("src/inner/file", "payload");
  ASSERT_EQ(::symlink("..", dir.Path("src/inner/loop").c_str()), 0);  // a link back up: a loop
  FSRef src = dir.Ref("src"), folder = dir.Ref(), inner = dir.Ref("src/inner"), copy;
  HFSUniStr255 forkName;
  FSGetResourceForkName(&forkName);
  FSRef file = dir.Ref("src/inner/file");
  ASSERT_EQ(FSCreateResourceFork(&file, forkName.length, forkName.unicode, 0), noErr);
  CFStringRef name = CFStringCreateWithCharacters(kCFAllocatorDefault, u"dst", 3);
  ASSERT_EQ(FSCopyObjectSync(&src, &folder, name, &copy, 0), noErr);
  EXPECT_EQ(dir.Read("dst/inner/file"), "payload");
  EXPECT_TRUE(dir.ExistsOnDisk("dst/inner/.ResourceForks/file"));
  char target[16] = {};
  ASSERT_EQ(::readlink(dir.Path("dst/inner/loop").c_str(), target, sizeof target - 1), 2);
  EXPECT_STREQ(target, "..");
  EXPECT_EQ(FSCopyObjectSync(&src, &folder, name, &copy, 0), dupFNErr);
  EXPECT_EQ(FSCopyObjectSync(&src, &inner, nullptr, &copy, 0), paramErr);  // into itself
  dir.Write("src/inner/file", "changed");
  EXPECT_EQ(FSCopyObjectSync(&src, &folder, name, &copy, kFSFileOperationOverwrite), noErr);
  EXPECT_EQ(dir.Read("dst/inner/file"), "changed");
  EXPECT_EQ(List(dir.Ref(), 8), (std::vector<WideString>{u"dst", u"src"}));  // no scratch copy left
  CFRelease(name);
}

TEST(FilesFolders, TemporaryFolderIsPrivateAndNotPlanted) {
  TempFolder dir;
  const char* saved = ::getenv("TMPDIR");
  std::string savedValue = saved ? saved : "";
  ::setenv("TMPDIR", dir.Path().c_str(), 1);
  // Someone else's link where the folder would be must not be used.
  ::mkdir(dir.Path("elsewhere").c_str(), 0777);
  std::string planted = dir.Path("emberlane-" + std::to_string(::geteuid()));
  ASSERT_EQ(::symlink(dir.Path("elsewhere").c_str(), planted.c_str()), 0);
  FSRef folder;
  ASSERT_EQ(FSFindFolder(kUserDomain, kTemporaryFolderType, kCreateFolder, &folder), noErr);
  std::string path = PathOf(folder);
  EXPECT_NE(path, planted);
  EXPECT_NE(path, dir.Path("elsewhere"));
  struct stat st;
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_EQ(FSFindFolder(kUserDomain, 0x6465736B /* 'desk' */, kCreateFolder, &folder), fnfErr);
  saved ? ::setenv("TMPDIR", savedValue.c_str(), 1) : ::unsetenv("TMPDIR");
}

TEST(FilesUnicode, NormalFormsAndComparison) {
  UniChar out[8];
  ByteCount bytes = 0;
  ASSERT_EQ(FilesNormalizeUnicode(kFilesFormComposed, u"e\u0301", 4, out, sizeof out, &bytes), noErr);
  EXPECT_EQ(WideString(out, bytes / 2), u"\u00E9");
  ASSERT_EQ(FilesNormalizeUnicode(kFilesFormHFSDecomposed, u"\u00E9\u2126\uFA10", 6, out, sizeof out, &bytes), noErr);
  // U+2126 lies in the range the HFS Plus form leaves alone; U+FA10 too.
  EXPECT_EQ(WideString(out, bytes / 2), u"e\u0301\u2126\uFA10");
  EXPECT_EQ(FilesNormalizeUnicode(kFilesFormHFSDecomposed, u"\u00E9", 2, out, 2, &bytes), kFilesNameBufferFullStatus);
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(FilesNormalizeUnicode(kFilesFormComposed, u"a", 1, out, sizeof out, &bytes), kFilesNameMalformedStatus);
  EXPECT_EQ(FilesCompareNames(u"caf\u00E9", 4, u"cafe\u0301", 5), 0);
  EXPECT_EQ(FilesCompareNames(u"\uFF21", 1, u"A", 1), 0);  // full-width A
  EXPECT_NE(FilesCompareNames(u"a", 1, u"A", 1), 0);
}
