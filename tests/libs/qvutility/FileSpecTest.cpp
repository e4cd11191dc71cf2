#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "libs/qvutility/CCFString.h"
#include "libs/qvutility/CFSIterator.h"
#include "libs/qvutility/FileSpec.h"
#include "platform/MacMemory.h"
#include "platform/Resources.h"
#include "tests/libs/qvutility/TempFolder.h"

using qv::FileSpec;

namespace {

constexpr OSType Code(const char (&c)[5]) {
  return (OSType(UInt8(c[0])) << 24) | (OSType(UInt8(c[1])) << 16) | (OSType(UInt8(c[2])) << 8) | UInt8(c[3]);
}

FileSpec Spec(const std::string& path, bool nameForm = false) {
  FileSpec spec;
  std::memset(&spec, 0xAB, sizeof spec);
  spec.Init(reinterpret_cast<const UInt8*>(path.c_str()), nameForm);
  return spec;
}

FileSpec Child(const TempFolder& dir, const std::string& folder, WideStringView leaf) {
  FileSpec spec;
  std::memset(&spec, 0xCD, sizeof spec);
  HFSUniStr255 name{};
  name.length = static_cast<UInt16>(leaf.size());
  std::copy(leaf.begin(), leaf.end(), name.unicode);
  spec.Init(dir.Ref(folder), name, true);
  return spec;
}

WideString FullPath(const FileSpec& spec) {
  int32_t length = -1;
  Handle path = nullptr;
  if (spec.GetFullPath(length, path) != noErr) return u"<error>";
  WideString result(reinterpret_cast<const WideChar*>(*path), static_cast<size_t>(length));
  EXPECT_EQ(reinterpret_cast<const WideChar*>(*path)[length], 0);
  DisposeHandle(path);
  return result;
}

// The folder's path below the root in the colon form, with a trailing colon.
WideString ColonPath(const TempFolder& dir) {
  WideString out;
  for (char c : dir.Path().substr(1)) out.push_back(c == '/' ? u':' : static_cast<WideChar>(c));
  return out + u":";
}

}  // namespace

TEST(FileSpecLayout, InitZeroesTheWholeRecord) {
  TempFolder dir;
  dir.Write("f", "x");
  FileSpec a = Spec(dir.Path("f")), b = Spec(dir.Path("f"));
  EXPECT_EQ(a.nameForm, 0);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);  // reference forms of one item: equal bytes
  FileSpec c = Child(dir, "", u"missing"), d = Child(dir, "", u"missing");
  EXPECT_EQ(c.nameForm, 1);
  EXPECT_EQ(c.padding, 0);
  EXPECT_EQ(c.name.unicode[7], 0);  // units past the name are zero, not what was there before
  EXPECT_EQ(std::memcmp(&c, &d, sizeof c), 0);
  FileSpec e = Child(dir, "", u"f");
  ASSERT_EQ(e.ConvertToFSRef(), noErr);
  EXPECT_EQ(std::memcmp(&a, &e, sizeof a), 0);
}

TEST(FileSpec, MissingItemInTheNameForm) {
  TempFolder dir;
  FileSpec missing = Child(dir, "", u"gone.txt"), same = Child(dir, "", u"gone.txt");
  FSRef ref;
  EXPECT_FALSE(missing.Exists());
  EXPECT_EQ(missing.GetFSRef(ref), fnfErr);
  EXPECT_TRUE(missing.IsSame(same));
  EXPECT_FALSE(missing.IsSame(Child(dir, "", u"GONE.txt")));  // case counts
  CFURLRef url = missing.GetCFURL();
  char text[4096];
  ASSERT_TRUE(CFStringGetCString(CFURLGetString(url), text, sizeof text, kCFStringEncodingUTF8));
  EXPECT_EQ(std::string(text), "file://" + dir.Path() + "/gone.txt");
  CFRelease(url);
  EXPECT_EQ(FullPath(missing), ColonPath(dir) + u"gone.txt");
  EXPECT_EQ(missing.Delete(), noErr);
  EXPECT_FALSE(missing.IsDirectory());
  EXPECT_FALSE(missing.IsLocked());
  FileSpec parent;
  ASSERT_EQ(missing.GetParentFileSpec(parent), noErr);
  EXPECT_EQ(FullPath(parent), ColonPath(dir));  // a folder ends with ':'
}

TEST(FileSpec, ComposedAndDecomposedLeafNamesMeetOneFile) {
  TempFolder dir;
  dir.Write("cafe\xCC\x81", "decomposed");  // written decomposed on disk
  FileSpec composed = Child(dir, "", u"caf\u00E9"), decomposed = Child(dir, "", u"cafe\u0301");
  EXPECT_TRUE(composed.Exists());
  EXPECT_TRUE(composed.IsSame(decomposed));
  FileSpec fromDisk;
  std::memset(&fromDisk, 0, sizeof fromDisk);
  ASSERT_EQ(fromDisk.Init(reinterpret_cast<const UInt8*>(dir.Path("cafe\xCC\x81").c_str()), true), noErr);
  EXPECT_EQ(WideString(fromDisk.name.unicode, fromDisk.name.length), u"caf\u00E9");  // stored precomposed
  EXPECT_FALSE(composed.IsSame(Child(dir, "", u"CAF\u00C9")));
}

TEST(FileSpec, NamesAndTheirBounds) {
  TempFolder dir;
  dir.Write("file.txt", "x");
  FileSpec spec = Spec(dir.Path("file.txt"));
  WideChar buffer[8] = {u'#'};
  EXPECT_EQ(spec.GetName(buffer, 0), paramErr);
  EXPECT_EQ(buffer[0], u'#');
  ASSERT_EQ(spec.GetName(buffer, 5), noErr);
  EXPECT_EQ(WideString(buffer), u"file");
  WideString longName(300, u'q');
  ASSERT_EQ(spec.SetFileName(longName.c_str()), noErr);
  EXPECT_EQ(spec.nameForm, 1);
  EXPECT_EQ(spec.name.length, 255);
  ASSERT_EQ(spec.SetFileName("r\x8Esum\x8E"), noErr);  // the application's 8-bit encoding
  EXPECT_EQ(WideString(spec.name.unicode, spec.name.length), u"r\u00E9sum\u00E9");
  CFMutableStringRef mutableName = spec.GetMutableName();
  CFStringAppendCharacters(mutableName, u"!", 1);
  CFRelease(mutableName);
  EXPECT_EQ(spec.name.unicode[6], u'!');
  EXPECT_EQ(spec.name.length, 6);
  UInt8 path[8];
  EXPECT_EQ(Spec(dir.Path("file.txt")).GetPathName(path, sizeof path), pathTooLongErr);
  WideString hugePath = u"/" + WideString(9000, u'a');
  FileSpec huge;
  EXPECT_EQ(huge.Init(hugePath.c_str(), false), pathTooLongErr);  // beyond the fixed 8192-byte buffer
}

TEST(FileSpec, TemporaryNames) {
  TempFolder dir;
  FileSpec folder = Spec(dir.Path());
  FileSpec temp;
  ASSERT_EQ(temp.InitTempFileSpec(&folder, u"abc"), noErr);
  EXPECT_EQ(WideString(temp.name.unicode, temp.name.length), u"abc_tmp_0");
  dir.Write("abc_tmp_0", "taken");
  ASSERT_EQ(temp.InitTempFileSpec(&folder, u"abc"), noErr);
  EXPECT_EQ(WideString(temp.name.unicode, temp.name.length), u"abc_tmp_1");
  ASSERT_EQ(temp.InitTempFileSpec(&folder, nullptr), noErr);
  EXPECT_EQ(WideString(temp.name.unicode, temp.name.length), u"_tmp_0");
  // A prefix too long for a name gives way to the counter, so names stay distinct.
  WideString longPrefix(5000, u'p');
  ASSERT_EQ(temp.InitTempFileSpec(&folder, longPrefix.c_str()), noErr);
  EXPECT_EQ(temp.name.length, 255);
  EXPECT_EQ(WideString(temp.name.unicode + 249, 6), u"_tmp_0");
  // Without a folder: this user's private temporary folder.
  ASSERT_EQ(temp.InitTempFileSpec(nullptr, u"x"), noErr);
  FileSpec tempFolder;
  temp.GetParentFileSpec(tempFolder);
  UInt8 path[4096];
  ASSERT_EQ(tempFolder.GetPathName(path, sizeof path), noErr);
  struct stat st;
  ASSERT_EQ(::lstat(reinterpret_cast<char*>(path), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(FileSpec, MoveRenameCompat) {
  TempFolder dir;
  ::mkdir(dir.Path("from").c_str(), 0755);
  ::mkdir(dir.Path("to").c_str(), 0755);
  dir.Write("from/doc", "contents");
  dir.Write("to/taken", "other");
  FileSpec source = Child(dir, "from", u"doc");
  ASSERT_EQ(source.MoveRenameCompat(Child(dir, "to", u"renamed")), noErr);
  EXPECT_EQ(dir.Read("to/renamed"), "contents");
  // A final rename that fails puts the item back and leaves no scratch name behind.
  FileSpec moved = Child(dir, "to", u"renamed");
  dir.Write("from/taken", "x");
  ::unlink(dir.Path("from/taken").c_str());
  EXPECT_EQ(moved.MoveRenameCompat(Child(dir, "to", u"taken")), dupFNErr);
  EXPECT_EQ(dir.Read("to/renamed"), "contents");
  CFSIterator listing;
  ASSERT_EQ(listing.Init(Spec(dir.Path("to")), 0, 0, 16), noErr);
  int count = 0;
  for (; listing.HasMore(); listing.Next()) ++count;
  EXPECT_EQ(count, 2);
  // Same names in another folder: a plain move; decomposed and composed names count as the same.
  dir.Write("from/cafe\xCC\x81", "accent");
  ASSERT_EQ(Child(dir, "from", u"cafe\u0301").MoveRenameCompat(Child(dir, "to", u"caf\u00E9")), noErr);
  EXPECT_EQ(dir.Read("to/cafe\xCC\x81"), "accent");
  EXPECT_EQ(Spec(dir.Path("to/renamed")).MoveRenameCompat(Child(dir, "from", u"x")), paramErr);  // reference form
}

TEST(FileSpec, MoveRenameCompatBetweenVolumesChangesNothing) {
  struct stat shm, tmp;
  TempFolder dir;
  if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.Path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev) {
    GTEST_SKIP() << "no second volume";
  }
  dir.Write("doc", "x");
  FSRef shmRef;
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>("/dev/shm"), &shmRef, nullptr), noErr);
  FileSpec destination;
  HFSUniStr255 name{};
  name.length = 1;
  name.unicode[0] = u'z';
  destination.Init(shmRef, name, true);
  EXPECT_EQ(Child(dir, "", u"doc").MoveRenameCompat(destination), diffVolErr);
  EXPECT_EQ(dir.Read("doc"), "x");
}

TEST(FileSpec, ExchangeKeepsBothContents) {
  TempFolder dir;
  dir.Write("saved", "old version");
  dir.Write("scratch", "new version");
  FileSpec saved = Child(dir, "", u"saved"), scratch = Child(dir, "", u"scratch");
  ASSERT_EQ(saved.ExchangeObjects(scratch), noErr);
  EXPECT_EQ(dir.Read("saved"), "new version");
  EXPECT_EQ(dir.Read("scratch"), "old version");
  EXPECT_EQ(saved.ExchangeObjects(Child(dir, "", u"missing")), fnfErr);
}

TEST(FileSpec, DeleteRecursive) {
  TempFolder dir;
  TempFolder outside;
  outside.Write("keep", "precious");
  outside.Write("locked", "stays locked");
  ASSERT_EQ(Spec(outside.Path("locked")).Lock(), noErr);
  ::mkdir(dir.Path("tree").c_str(), 0755);
  ::mkdir(dir.Path("tree/nested").c_str(), 0755);
  dir.Write("tree/nested/locked", "x");
  dir.Write("tree/a", "x");
  ASSERT_EQ(::symlink(outside.Path().c_str(), dir.Path("tree/link").c_str()), 0);
  ASSERT_EQ(::symlink("..", dir.Path("tree/nested/loop").c_str()), 0);
  ASSERT_EQ(::symlink(outside.Path("locked").c_str(), dir.Path("tree/lockedLink").c_str()), 0);
  for (int i = 0; i < 20; ++i) dir.Write("tree/nested/f" + std::to_string(i), "x");  // more than one batch
  ASSERT_EQ(Spec(dir.Path("tree/nested/locked")).Lock(), noErr);
  ASSERT_EQ(Spec(dir.Path("tree/nested")).Lock(), noErr);
  FileSpec tree = Spec(dir.Path("tree"));
  ASSERT_EQ(tree.DeleteRecursive(), noErr);
  EXPECT_FALSE(dir.ExistsOnDisk("tree"));
  EXPECT_EQ(tree.nameForm, 1);  // still names the place
  EXPECT_EQ(outside.Read("keep"), "precious");  // the link was deleted, not followed
  EXPECT_TRUE(Spec(outside.Path("locked")).IsLocked());  // nor unlocked through
}

TEST(FileSpec, DeleteRecursiveStopsAtAnUndeletableChild) {
  TempFolder dir;
  ::mkdir(dir.Path("tree").c_str(), 0755);
  dir.Write("tree/open", "x");
  SInt16 fork = -1;
  ASSERT_EQ(Spec(dir.Path("tree/open")).Open(fsRdPerm, fork, 0, 0, false), noErr);
  EXPECT_EQ(Spec(dir.Path("tree")).DeleteRecursive(), fBsyErr);
  EXPECT_TRUE(dir.ExistsOnDisk("tree/open"));
  FSCloseFork(fork);
}

TEST(FileSpec, OpenCreatesOnlyWhenAllowed) {
  TempFolder dir;
  FileSpec spec = Child(dir, "", u"new.txt");
  SInt16 fork = -1;
  EXPECT_EQ(spec.Open(fsRdPerm, fork, Code("TEXT"), Code("MKBN"), true), fnfErr);
  EXPECT_FALSE(dir.ExistsOnDisk("new.txt"));
  ASSERT_EQ(spec.Open(fsRdWrPerm, fork, Code("TEXT"), Code("MKBN"), true), noErr);
  FSCloseFork(fork);
  FileInfo info;
  ASSERT_EQ(spec.GetFinderInfo(info), noErr);
  EXPECT_EQ(info.fileType, static_cast<OSType>(Code("TEXT")));
  EXPECT_EQ(info.fileCreator, static_cast<OSType>(Code("MKBN")));
  EXPECT_EQ(spec.CreateFile(nullptr, 0, 0), noErr);  // an existing file counts as made
  EXPECT_EQ(Child(dir, "", u"new.txt").CreateDirectory(), dupFNErr);
  ASSERT_EQ(spec.SetTypeAndCreator(Code("PNG "), Code("ABCD")), noErr);
  ASSERT_EQ(spec.GetFinderInfo(info), noErr);
  EXPECT_EQ(info.fileType, static_cast<OSType>(Code("PNG ")));
  ASSERT_EQ(spec.Lock(), noErr);
  EXPECT_TRUE(spec.IsLocked());
  EXPECT_EQ(spec.Lock(), noErr);
  ASSERT_EQ(spec.Unlock(), noErr);
  EXPECT_FALSE(spec.IsLocked());
}

TEST(FileSpec, ResourceFilesOpenSafely) {
  TempFolder dir;
  FileSpec spec = Child(dir, "", u"res");
  EXPECT_EQ(spec.OpenResFile(fsRdPerm, 0, 0), -1);  // read-only never creates
  SInt16 refNum = spec.OpenResFile(fsRdWrPerm, Code("rsrc"), Code("MKBN"));
  ASSERT_NE(refNum, -1);
  SInt16 number = 0;
  bool flag = true;
  EXPECT_EQ(spec.SafeOpenResFile(fsRdPerm, number, flag), noErr);
  EXPECT_EQ(number, refNum);
  EXPECT_FALSE(flag);  // already open: not opened by this call
  EXPECT_EQ(spec.SafeOpenDataForkResFile(fsRdPerm, number, flag), noErr);
  EXPECT_EQ(number, refNum);
  EXPECT_TRUE(flag);  // a valid number
  Boolean inChain = false;
  EXPECT_TRUE(spec.ResourceFileAlreadyOpen(&inChain, &number));
  CloseResFile(refNum);
  dir.Write("plain", "no resources");
  EXPECT_EQ(Spec(dir.Path("plain")).SafeOpenResFile(fsRdPerm, number, flag), eofErr);
  EXPECT_EQ(number, -1);
  EXPECT_FALSE(flag);
  // An empty data fork reads as an empty resource file.
  dir.Write("empty", "");
  EXPECT_EQ(Spec(dir.Path("empty")).SafeOpenDataForkResFile(fsRdPerm, number, flag), noErr);
  EXPECT_TRUE(flag);
  CloseResFile(number);
}

TEST(FileSpec, CopiesReportTheirOutcome) {
  TempFolder dir;
  dir.Write("src", "data");
  ::mkdir(dir.Path("folder").c_str(), 0755);
  FileSpec src = Spec(dir.Path("src"));
  ASSERT_EQ(src.Copy(Spec(dir.Path("folder"))), noErr);  // into an existing folder, same name
  EXPECT_EQ(dir.Read("folder/src"), "data");
  ASSERT_EQ(src.Copy(Child(dir, "folder", u"other")), noErr);
  EXPECT_EQ(dir.Read("folder/other"), "data");
  EXPECT_EQ(src.FileCopy(Child(dir, "folder", u"other")), dupFNErr);  // no overwriting
  ASSERT_EQ(src.FileCopy(Child(dir, "folder", u"third")), noErr);
  EXPECT_EQ(dir.Read("folder/third"), "data");
  EXPECT_EQ(Child(dir, "", u"missing").Copy(Spec(dir.Path("folder"))), fnfErr);
}

TEST(FileSpec, FormsPathsAndAliases) {
  TempFolder dir;
  ::mkdir(dir.Path("sub").c_str(), 0755);
  dir.Write("sub/file", "x");
  ASSERT_EQ(::symlink("sub/file", dir.Path("alias").c_str()), 0);
  FileSpec alias = Spec(dir.Path("alias"));
  EXPECT_TRUE(alias.IsAlias());
  ASSERT_EQ(alias.ResolveAlias(), noErr);
  EXPECT_TRUE(alias.IsSame(Spec(dir.Path("sub/file"))));
  EXPECT_FALSE(alias.IsAlias());
  EXPECT_EQ(FullPath(alias), ColonPath(dir) + u"sub:file");
  FileSpec file = Spec(dir.Path("sub/file"));
  ASSERT_EQ(file.ConvertToDirectory(), noErr);
  EXPECT_TRUE(file.IsSame(Spec(dir.Path("sub"))));
  EXPECT_EQ(file.name.length, 0);
  AliasHandle record = nullptr;
  ASSERT_EQ(Spec(dir.Path("sub")).GetAlias(record), noErr);
  FSRef target;
  ASSERT_EQ(FSResolveAlias(nullptr, record, &target, nullptr), noErr);
  DisposeHandle(reinterpret_cast<Handle>(record));
  FileSpec renamed;
  ASSERT_EQ(Spec(dir.Path("sub")).Rename(u"moved", renamed), noErr);
  EXPECT_TRUE(renamed.IsSame(Spec(dir.Path("moved"))));
  FileSpec fromURL;
  std::string text = "file://" + dir.Path() + "/moved/new%20file";
  CFURLRef url = CFURLCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                      static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, nullptr);
  ASSERT_EQ(fromURL.Init(url, false), noErr);
  EXPECT_EQ(fromURL.nameForm, 1);
  EXPECT_EQ(WideString(fromURL.name.unicode, fromURL.name.length), u"new file");
  CFRelease(url);
}

TEST(FileSpec, AURLOfANewItemInALinkedFolderNamesThePlace) {
  // The URL's folder part ends with "/", which leads through the link to the folder.
  TempFolder dir;
  ::mkdir(dir.Path("documents").c_str(), 0755);
  ASSERT_EQ(::symlink("documents", dir.Path("linked").c_str()), 0);
  const std::string text = "file://" + dir.Path() + "/linked/new.png";
  CFURLRef url = CFURLCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                      static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, nullptr);
  ASSERT_NE(url, nullptr);
  FileSpec spec;
  ASSERT_EQ(spec.Init(url, false), noErr);
  CFRelease(url);
  EXPECT_EQ(spec.nameForm, 1);
  EXPECT_EQ(WideString(spec.name.unicode, spec.name.length), u"new.png");
  ASSERT_EQ(spec.CreateFile(nullptr, 0, 0), noErr);
  EXPECT_TRUE(dir.ExistsOnDisk("documents/new.png"));
}

TEST(CFSIterator, BatchesOfChildren) {
  TempFolder dir;
  ::mkdir(dir.Path("empty").c_str(), 0755);
  ::mkdir(dir.Path("full").c_str(), 0755);
  for (int i = 0; i < 17; ++i) dir.Write("full/" + std::to_string(100 + i), "x");
  CFSIterator iterator;
  ASSERT_EQ(iterator.Init(Spec(dir.Path("empty")), 0, 0, 16), noErr);
  EXPECT_FALSE(iterator.HasMore());
  ASSERT_EQ(iterator.Init(Spec(dir.Path("full")), 0, kFSCatInfoNodeFlags, 16), noErr);
  int seen = 0;
  HFSUniStr255 name;
  FSCatalogInfo info;
  for (; iterator.HasMore(); iterator.Next()) {
    ASSERT_TRUE(iterator.Get(name));
    ASSERT_TRUE(iterator.Get(info));
    EXPECT_EQ(WideString(name.unicode, name.length), std::u16string(u"1") + (seen < 10 ? u"0" : u"1") +
                                                         static_cast<char16_t>(u'0' + seen % 10));
    ++seen;
  }
  EXPECT_EQ(seen, 17);
  EXPECT_EQ(iterator.count, 0);  // the walk asked once more and got nothing
  EXPECT_FALSE(iterator.Next());
  ASSERT_EQ(iterator.Init(Spec(dir.Path("full")), 0, 0, 0), noErr);
  EXPECT_TRUE(iterator.open);
  EXPECT_FALSE(iterator.HasMore());
  EXPECT_EQ(iterator.Init(Child(dir, "", u"missing"), 0, 0, 16), fnfErr);
  EXPECT_FALSE(iterator.HasMore());
}

TEST(CFSIterator, UniqueFileNames) {
  TempFolder dir;
  ::mkdir(dir.Path("second").c_str(), 0755);
  dir.Write("00000001", "x");
  dir.Write("second/00000002", "x");
  FSRef folder = dir.Ref(), second = dir.Ref("second");
  HFSUniStr255 name;
  int32_t counter = 0;
  ASSERT_EQ(CFSIterator::UniqueFileName(&counter, &folder, nullptr, name, nullptr), noErr);
  EXPECT_EQ(WideString(name.unicode, name.length), u"00000002");
  EXPECT_EQ(counter, 2);
  counter = 0;
  ASSERT_EQ(CFSIterator::UniqueFileName(&counter, &folder, &second, name, nullptr), noErr);
  EXPECT_EQ(WideString(name.unicode, name.length), u"00000003");
  counter = 9;
  ASSERT_EQ(CFSIterator::UniqueFileName(&counter, &folder, nullptr, name, u".tmp"), noErr);
  EXPECT_EQ(WideString(name.unicode, name.length), u"0000000A.tmp");
  WideString tooLong(248, u's');
  EXPECT_EQ(CFSIterator::UniqueFileName(&counter, &folder, nullptr, name, tooLong.c_str()), paramErr);
  counter = -2;  // wraps like the unsigned number it names
  ASSERT_EQ(CFSIterator::UniqueFileName(&counter, &folder, nullptr, name, nullptr), noErr);
  EXPECT_EQ(WideString(name.unicode, name.length), u"FFFFFFFF");
}

namespace {

bool AllZero(const FileSpec& spec) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&spec);
  return std::all_of(bytes, bytes + sizeof spec, [](unsigned char b) { return b == 0; });
}

std::vector<std::string> Listing(const TempFolder& dir, const std::string& folder = "") {
  std::vector<std::string> names;
  CFSIterator iterator;
  iterator.Init(Spec(folder.empty() ? dir.Path() : dir.Path(folder)), 0, 0, 16);
  for (HFSUniStr255 name; iterator.Get(name); iterator.Next()) names.emplace_back(name.unicode, name.unicode + name.length);
  return names;
}

// A resource file can be opened read-only exactly when the item has a resource fork.
bool HasResourceFork(const FileSpec& spec) {
  SInt16 refNum = spec.OpenResFile(fsRdPerm);
  if (refNum == -1) return false;
  CloseResFile(refNum);
  return true;
}

}  // namespace

TEST(FileSpec, InitFromStringsAndFolders) {
  TempFolder dir;
  dir.Write("file", "x");
  dir.Write("cafe\xCC\x81", "x");
  const FSRef folder = dir.Ref();
  const FileSpec file = Spec(dir.Path("file"));
  CCFString fileName(u"file"), missingName(u"missing"), decomposed(u"cafe\u0301");

  FileSpec spec;
  ASSERT_EQ(spec.Init(folder, fileName, false), noErr);  // an existing item: the reference form
  EXPECT_EQ(std::memcmp(&spec, &file, sizeof spec), 0);
  ASSERT_EQ(spec.Init(folder, fileName, true), noErr);  // asked for the name form
  EXPECT_EQ(spec.nameForm, 1);
  EXPECT_EQ(WideString(spec.name.unicode, spec.name.length), u"file");
  ASSERT_EQ(spec.Init(folder, missingName, false), noErr);  // a missing item stays a name
  EXPECT_EQ(spec.nameForm, 1);
  EXPECT_FALSE(spec.Exists());
  ASSERT_EQ(spec.Init(folder, static_cast<CFStringRef>(nullptr), false), noErr);  // no name: the folder itself
  EXPECT_TRUE(spec.IsSame(Spec(dir.Path())));

  // From a folder record; names are stored precomposed and the folder may be the record itself.
  spec = Spec(dir.Path());
  ASSERT_EQ(spec.Init(spec, decomposed, true), noErr);
  EXPECT_EQ(WideString(spec.name.unicode, spec.name.length), u"caf\u00E9");
  EXPECT_TRUE(spec.Exists());

  // A path as UTF-16 names the same item, byte for byte.
  const std::string path = dir.Path("file");
  const WideString widePath(path.begin(), path.end());
  ASSERT_EQ(spec.Init(widePath.c_str(), false), noErr);
  EXPECT_EQ(std::memcmp(&spec, &file, sizeof spec), 0);
}

TEST(FileSpec, FailedInitForgetsWhatTheRecordNamedBefore) {
  // A caller that ignores the error must not go on to act on the item named before.
  TempFolder dir;
  CCFString leaf(u"leaf");
  FileSpec spec = Spec(dir.Path());
  ASSERT_EQ(spec.Init(Child(dir, "", u"no folder"), leaf, false), fnfErr);
  EXPECT_TRUE(AllZero(spec));

  spec = Spec(dir.Path());
  const std::string text = "file://" + dir.Path() + "/no/leaf";
  CFURLRef url = CFURLCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                      static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, nullptr);
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(spec.Init(url, false), fnfErr);
  EXPECT_TRUE(AllZero(spec));
  CFRelease(url);

  // Every temporary name taken: the record must not name one of them, or creating "it" would
  // reuse a file that is there already.
  for (int i = 0; i < 1024; ++i) dir.Write("t_tmp_" + std::to_string(i), "taken");
  const FileSpec folder = Spec(dir.Path());
  ASSERT_EQ(spec.InitTempFileSpec(&folder, u"t"), fnfErr);
  EXPECT_TRUE(AllZero(spec));
  SInt16 fork = -1;
  EXPECT_NE(spec.Open(fsRdWrPerm, fork, 0, 0, true), noErr);
  EXPECT_NE(spec.CreateFile(nullptr, 0, 0), noErr);
  EXPECT_EQ(dir.Read("t_tmp_1023"), "taken");
}

TEST(FileSpec, ExchangeFallsBackToRenamesInOneFolder) {
  // The file system swaps only files; two folders in one folder exchange by their names.
  TempFolder dir;
  ::mkdir(dir.Path("a").c_str(), 0755);
  ::mkdir(dir.Path("b").c_str(), 0755);
  dir.Write("a/in-a", "x");
  dir.Write("b/in-b", "x");
  FileSpec a = Child(dir, "", u"a"), b = Child(dir, "", u"b");
  ASSERT_EQ(a.ExchangeObjects(b), noErr);
  EXPECT_TRUE(dir.ExistsOnDisk("a/in-b"));
  EXPECT_TRUE(dir.ExistsOnDisk("b/in-a"));
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"a", "b"}));  // no scratch name left

  // A step that fails is undone: the locked folder cannot be renamed.
  ASSERT_EQ(b.Lock(), noErr);
  EXPECT_EQ(a.ExchangeObjects(b), fLckdErr);
  EXPECT_TRUE(dir.ExistsOnDisk("a/in-b"));
  EXPECT_TRUE(dir.ExistsOnDisk("b/in-a"));
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"a", "b"}));
  b.Unlock();

  // Folders in different folders have no fallback: the file system's refusal stands.
  ::mkdir(dir.Path("a/deeper").c_str(), 0755);
  EXPECT_EQ(Child(dir, "a", u"deeper").ExchangeObjects(b), notAFileErr);
}

TEST(FileSpec, ResourceForksTravelWithTheirFiles) {
  TempFolder dir;
  ::mkdir(dir.Path("other").c_str(), 0755);
  FileSpec doc = Child(dir, "", u"doc");
  ASSERT_EQ(doc.CreateResFile(nullptr, Code("TEXT"), Code("MKBN")), noErr);
  ASSERT_TRUE(HasResourceFork(doc));

  FileSpec renamed;
  ASSERT_EQ(doc.Rename(u"renamed", renamed), noErr);
  EXPECT_TRUE(HasResourceFork(renamed));
  const FileSpec moved = Child(dir, "other", u"moved");
  ASSERT_EQ(Child(dir, "", u"renamed").MoveRenameCompat(moved), noErr);  // through a scratch name
  EXPECT_TRUE(HasResourceFork(moved));
  ASSERT_EQ(moved.Copy(Child(dir, "", u"copy")), noErr);
  EXPECT_TRUE(HasResourceFork(Child(dir, "", u"copy")));

  // A deleted file's fork goes with it: a new file of the same name starts without one.
  FileSpec gone = moved;
  ASSERT_EQ(gone.Delete(), noErr);
  ASSERT_EQ(gone.CreateFile(nullptr, 0, 0), noErr);
  EXPECT_FALSE(HasResourceFork(gone));
  // Listings never show where the forks are kept.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"copy", "other"}));
  EXPECT_EQ(Listing(dir, "other"), (std::vector<std::string>{"moved"}));
}
