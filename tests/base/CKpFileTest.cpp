#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/xml/CXMLData.h"
#include "base/script/CKpJsObject.h"
#include "tests/base/FileTestSupport.h"
#include "base/files/MacFileOperations.h"
#include "tests/base/EVekErrTestSupport.h"

using filetest::CountEntries;

namespace {

P<CKpString> Text(const std::string& utf8) { return MakeStringFromUtf8(utf8.c_str()); }
P<CKpString> Text(const char16_t* text) { return MakeString(text); }

P<CKpFile> FileAt(const std::string& path) { return CKpFile::FromPath(Text(path), false); }

WideString Wide(const P<CKpString>& string) { return string ? string->ToStdString() : u"<null>"; }

}  // namespace

TEST(CKpFileNames, Extensions) {
  TempFolder dir;
  struct Case {
    const char16_t* name;
    const char16_t* extension;
    const char16_t* stem;
  } cases[] = {{u"a.tar.gz", u".gz", u"a.tar"},        {u"notes.backup", u"", u"notes.backup"},
               {u"noext", u"", u"noext"},            {u".png", u".png", u""},
               {u"photo.jpeg", u".jpeg", u"photo"}, {u"x.", u".", u"x"}};
  for (const Case& c : cases) {
    P<CKpFile> file = CKpFile::FromFolderAndName(FileAt(dir.Path()), Text(c.name));
    EXPECT_EQ(Wide(file->GetExtension()), c.extension) << file->GetName()->ToNarrowStdString();
    EXPECT_EQ(Wide(file->GetNameWithoutExtension()), c.stem) << file->GetName()->ToNarrowStdString();
  }
}

TEST(CKpFileNames, ReplacingExtensions) {
  struct Case {
    const char16_t* name;
    const char16_t* extension;
    bool keepOld;
    const char16_t* result;
  } cases[] = {{u"photo.png", u".jpg", false, u"photo.jpg"},   {u"photo.png", u".jpg", true, u"photo.png.jpg"},
               {u"photo.jpg", u".jpg", false, u"photo.jpg"},   {u"photo.jpg", u".jpg", true, u"photo.jpg"},
               {u"photo", u"*.png;*.PNG", false, u"photo.png"}, {u"photo.png", u"none", false, u"photo"},
               {u".profile", u".txt", false, u".profile.txt"}, {u"archive.backup", u".gz", false, u"archive.gz"},
               {u"long.extension", u".x", false, u"long.extension.x"}};
  for (const Case& c : cases) EXPECT_EQ(ReplaceExtension(c.name, c.extension, c.keepOld), c.result) << MakeString(c.result)->ToNarrowStdString();
  WideString longName(255, u'n');
  WideString changed = ReplaceExtension(longName, u".png", false);
  EXPECT_EQ(changed.size(), 255u);
  EXPECT_TRUE(WideStringView(changed).ends_with(u".png"));
}

TEST(CKpFileURL, EncodesColonPaths) {
  struct Case {
    const char16_t* path;
    const char16_t* url;
  } cases[] = {{u"Disk:My Folder:", u"file:///Disk/My%20Folder"},
               {u"Disk:a/b", u"file:///Disk/a%2Fb"},
               {u"caf\u00E9:100%", u"file:///caf%E9/100%25"},
               {u"\u4E00:x\\", u"file:///\u4E00/x"},
               {u"", u"file:///"},
               {u":", u"file:////"}};  // dropping the last slash would leave the bare prefix
  for (const Case& c : cases) {
    WideString url;
    ASSERT_EQ(FileURLFromColonPath(c.path, url), 0);
    EXPECT_EQ(url, c.url);
  }
  WideString url;
  EXPECT_EQ(FileURLFromColonPath(WideString(1100, u'a'), url), kFileBufferTooSmall);
}

TEST(CKpFileURL, RefusesOtherSchemesAndUnsafePaths) {
  EXPECT_EQ(CodeOf([] { CKpFile::FromURL(Text(u"http://host/x"), false); }), kFileSpecUnusable);
  EXPECT_EQ(CodeOf([] { CKpFile::FromURL(Text(u"file://host/x"), false); }), kFileSpecUnusable);
  EXPECT_EQ(CodeOf([] { CKpFile::FromURL(Text(u"FILE:///x"), false); }), kFileSpecUnusable);
  EXPECT_EQ(CodeOf([] { CKpFile::FromURL(Text(u"file:///tmp/a%00b"), false); }), kFileSpecUnusable);
  EXPECT_EQ(CodeOf([] { CKpFile::FromURL(Text(u"file:////relative"), false); }), kFileSpecUnusable);
  EXPECT_EQ(CodeOf([] { CKpFile::FromURL(nullptr, false); }), kEBadParam);
}

// The path part is decoded without a fixed buffer: a part longer than the system's paths is refused,
// never written past the end of one.
TEST(CKpFileURL, RefusesOverlongPathsWithoutOverflow) {
  WideString url = u"file:///" + WideString(5000, u'a');
  EXPECT_EQ(CodeOf([&] { CKpFile::FromURL(MakeStringFromStdString(url), false); }), kFileBufferTooSmall);
  // Escapes count as the units they decode to: 1023 decoded units are accepted.
  WideString escaped = u"file:///";
  for (int i = 0; i < 1023; ++i) escaped += u"%41";
  EXPECT_NE(CodeOf([&] { CKpFile::FromURL(MakeStringFromStdString(escaped), false); }), kFileBufferTooSmall);
}

TEST(CKpFileURL, RoundTripsItemsWithAwkwardNames) {
  TempFolder dir;
  for (const char* name : {"plain.txt", "with space.txt", "a:b", "caf\xC3\xA9", "100%"}) {
    dir.Write(name, "x");
    P<CKpFile> file = FileAt(dir.Path(name));
    ASSERT_TRUE(CKpFile::Exists(file)) << name;
    P<CKpString> url = file->GetURL();
    P<CKpFile> back = CKpFile::FromURL(url, false);
    EXPECT_TRUE(CKpFile::IsSame(file, back)) << name << " " << std::string(url->ToNarrowStdString());
  }
  P<CKpFile> folder = FileAt(dir.Path());
  WideString url = Wide(folder->GetURL());
  EXPECT_FALSE(WideStringView(url).ends_with(u"/"));
  EXPECT_TRUE(CKpFile::IsSame(CKpFile::FromURL(MakeStringFromStdString(url + u"/"), false), folder));
  // A missing item in an existing folder round-trips too.
  P<CKpFile> missing = CKpFile::FromFolderAndName(folder, Text(u"later.png"));
  EXPECT_TRUE(CKpFile::IsSame(CKpFile::FromURL(missing->GetURL(), false), missing));
  EXPECT_TRUE(CKpFile::IsSame(missing->GetParentFromURL(), folder));
}

TEST(CKpFileURL, ScriptAndRemoteForms) {
  TempFolder dir;
  P<CKpFile> file = FileAt(dir.Path());
  EXPECT_EQ(file->ToString(), file->GetURL());
  P<CKpJsObject> scriptObject;
  CXMLData node = file->ToXMLData(scriptObject);
  EXPECT_EQ(node.GetName(), u"string");
  EXPECT_EQ(node.GetAttribute(u"value"), Wide(file->GetURL()));
  EXPECT_EQ(scriptObject, nullptr);
}

TEST(CKpFilePaths, PosixAndColonPathsNameTheSameItem) {
  TempFolder dir;
  dir.Write("f.txt", "x");
  P<CKpFile> file = FileAt(dir.Path("f.txt"));
  EXPECT_EQ(file->GetPosixPath(), dir.Path("f.txt"));
  P<CKpFile> again = CKpFile::FromPath(file->GetFullPath(), false);
  EXPECT_TRUE(CKpFile::IsSame(file, again));
  EXPECT_TRUE(WideStringView(Wide(FileAt(dir.Path())->GetFullPath())).ends_with(u":"));
  EXPECT_EQ(CodeOf([&] { FileAt(dir.Path("none/f.txt")); }), kEFileNotFound);
  EXPECT_EQ(CodeOf([&] { FileAt(dir.Path("missing.txt"))->GetPosixPath(); }), kEFileNotFound);
  EXPECT_TRUE(CKpFile::IsSame(file->GetParent(), FileAt(dir.Path())));
}

TEST(CKpFilePaths, NewFilesHaveTheFlagAndNoName) {
  P<CKpFile> file = CKpFile::New();
  qv::FileSpec spec = file->GetSpec();
  EXPECT_EQ(spec.nameForm, 1);
  EXPECT_EQ(spec.name.length, 0);
  EXPECT_FALSE(CKpFile::Exists(file));
  EXPECT_FALSE(CKpFile::Exists(nullptr));
  EXPECT_FALSE(CKpFile::IsFolder(nullptr));
  EXPECT_FALSE(CKpFile::IsAlias(nullptr));
  EXPECT_EQ(CKpFile::ResolveAlias(nullptr), nullptr);
  EXPECT_EQ(CKpFile::FromSpecOrNull(nullptr), nullptr);
  EXPECT_EQ(CKpFile::DeleteIfExists(nullptr), kEFileNotFound);
}

TEST(CKpFileItems, SiblingsAndExtensions) {
  TempFolder dir;
  dir.Write("photo.png", "x");
  P<CKpFile> file = FileAt(dir.Path("photo.png"));
  EXPECT_EQ(Wide(file->ChangeExtension(Text(u".jpg"), false)->GetName()), u"photo.jpg");
  EXPECT_EQ(Wide(file->ChangeExtension(Text(u".jpg"), true)->GetName()), u"photo.png.jpg");
  EXPECT_EQ(Wide(file->GetSibling(Text(u"other"))->GetName()), u"other");
  EXPECT_EQ(CodeOf([&] { file->GetSibling(MakeStringFromStdString(WideString(256, u'n'))); }), kEFileNotFound);
}

TEST(CKpFileItems, CreatingDeletingAndRenaming) {
  TempFolder dir;
  P<CKpFile> folder = FileAt(dir.Path());
  P<CKpFile> file = CKpFile::FromFolderAndName(folder, Text(u"made.txt"));
  file->CreateFile(0, 0);
  EXPECT_TRUE(CKpFile::Exists(file));
  EXPECT_EQ(file->GetFileType(), kUnknownFourCharCode);
  P<CKpFile> renamed = file->Rename(Text(u"renamed.txt"));
  EXPECT_FALSE(CKpFile::Exists(file));
  EXPECT_TRUE(CKpFile::Exists(renamed));
  EXPECT_EQ(CKpFile::DeleteIfExists(renamed), 0);
  EXPECT_EQ(CKpFile::DeleteIfExists(renamed), kEFileNotFound);
  EXPECT_EQ(CodeOf([&] { renamed->Delete(); }), kEFileNotFound);

  P<CKpFile> sub = CKpFile::FromFolderAndName(folder, Text(u"sub"));
  sub->CreateFolder();
  EXPECT_TRUE(CKpFile::IsFolder(sub));
  dir.Write("sub/inner.txt", "x");
  sub->Delete();
  EXPECT_FALSE(dir.ExistsOnDisk("sub"));
}

TEST(CKpFileItems, SizesAccessAndDates) {
  TempFolder dir;
  dir.Write("f", "12345");
  P<CKpFile> file = FileAt(dir.Path("f"));
  EXPECT_EQ(file->GetDataSize(), 5u);
  file->SetDataSize(3);
  EXPECT_EQ(dir.Read("f"), "123");
  EXPECT_EQ(FileAt(dir.Path())->GetDataSize(), 0u);
  EXPECT_EQ(CodeOf([&] { FileAt(dir.Path())->SetDataSize(1); }), kFileIOError);
  EXPECT_EQ(file->GetAccess(), 3u);
  EXPECT_FALSE(file->IsLocked());
  ::chmod(dir.Path("f").c_str(), 0444);
  EXPECT_EQ(file->GetAccess(), 1u);
  EXPECT_TRUE(file->IsLocked());
  EXPECT_GE(file->GetModificationTime(), file->GetContentModificationTime());
  EXPECT_GT(file->GetCreationTime(), 0u);
  EXPECT_TRUE(file->IsVisible());
  EXPECT_FALSE(file->IsVolume());
  EXPECT_FALSE(file->IsPackage());
  EXPECT_EQ(file->GetDisplayName(), u"f");
  EXPECT_EQ(FileAt(dir.Path())->GetKindString(), u"Folder");
}

TEST(CKpFileItems, ListsFoldersInOrder) {
  TempFolder dir;
  dir.Write("b.txt", "x");
  dir.Write("a.txt", "x");
  dir.Write(".hidden", "x");
  ::mkdir(dir.Path("c").c_str(), 0755);
  std::vector<P<CKpFile>> items = FileAt(dir.Path())->ListFolder(false);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(Wide(items[0]->GetName()), u"a.txt");
  EXPECT_EQ(Wide(items[1]->GetName()), u"b.txt");
  EXPECT_EQ(Wide(items[2]->GetName()), u"c");
  EXPECT_EQ(CodeOf([&] { FileAt(dir.Path("a.txt"))->ListFolder(false); }), kEFileNotFound);
}

TEST(CKpFileCopies, CopyNeverReplaces) {
  TempFolder dir;
  dir.Write("a.txt", "source");
  dir.Write("b.txt", "existing");
  EXPECT_EQ(CodeOf([&] { CKpFile::Copy(FileAt(dir.Path("a.txt")), FileAt(dir.Path("b.txt"))); }), kFileSpecUnusable);
  EXPECT_EQ(dir.Read("b.txt"), "existing");
  EXPECT_EQ(CodeOf([&] { CKpFile::Copy(nullptr, FileAt(dir.Path("b.txt"))); }), kEBadParam);
}

TEST(CKpFileCopies, CopyIntoFolderOverwritesOnlyWhenAsked) {
  TempFolder dir;
  ::mkdir(dir.Path("to").c_str(), 0755);
  dir.Write("a.txt", "new");
  dir.Write("to/a.txt", "old");
  P<CKpFile> source = FileAt(dir.Path("a.txt")), folder = FileAt(dir.Path("to"));
  CKpFile::CopyIntoFolder(source, folder, false, false);
  EXPECT_EQ(dir.Read("to/a.txt"), "old");
  CKpFile::CopyIntoFolder(source, folder, true, false);
  EXPECT_EQ(dir.Read("to/a.txt"), "new");
  // The unlock option makes the copy of a locked file editable; the source stays locked.
  dir.Write("locked.txt", "x");
  ::chmod(dir.Path("locked.txt").c_str(), 0444);
  CKpFile::CopyIntoFolder(FileAt(dir.Path("locked.txt")), folder, false, true);
  EXPECT_FALSE(FileAt(dir.Path("to/locked.txt"))->IsLocked());
  EXPECT_TRUE(FileAt(dir.Path("locked.txt"))->IsLocked());
}

TEST(CKpFileCopies, CopiesFolderTrees) {
  TempFolder dir;
  ::mkdir(dir.Path("src").c_str(), 0755);
  ::mkdir(dir.Path("src/sub").c_str(), 0755);
  ::mkdir(dir.Path("dest").c_str(), 0755);
  dir.Write("src/a.txt", "a");
  dir.Write("src/sub/b.txt", "b");
  P<CKpFile> source = FileAt(dir.Path("src")), destination = FileAt(dir.Path("dest"));
  CKpFile::CopyFolderInto(source, destination, false, false);
  EXPECT_EQ(dir.Read("dest/src/a.txt"), "a");
  EXPECT_EQ(dir.Read("dest/src/sub/b.txt"), "b");
  ::mkdir(dir.Path("flat").c_str(), 0755);
  CKpFile::CopyContentsInto(source, FileAt(dir.Path("flat")), false, false, false);
  EXPECT_EQ(dir.Read("flat/a.txt"), "a");
  EXPECT_FALSE(dir.ExistsOnDisk("flat/sub"));
  // Into itself or one of its own folders it would never end.
  EXPECT_EQ(CodeOf([&] { CKpFile::CopyFolderInto(source, source, false, false); }), kEBadParam);
  EXPECT_EQ(CodeOf([&] { CKpFile::CopyFolderInto(source, FileAt(dir.Path("src/sub")), false, false); }), kEBadParam);
  EXPECT_EQ(CountEntries(dir.Path("src")), 2);
}

TEST(CKpFileItems, ExchangingAndTemporaryFiles) {
  TempFolder dir;
  dir.Write("one", "1");
  dir.Write("two", "2");
  FileAt(dir.Path("one"))->ExchangeWith(FileAt(dir.Path("two")));
  EXPECT_EQ(dir.Read("one"), "2");
  P<CKpFile> folder = FileAt(dir.Path());
  P<CKpFile> first = CKpFile::NewTempFile(folder, Text(u".tmp"));
  EXPECT_EQ(Wide(first->GetName()), u"00000002.tmp");
  EXPECT_FALSE(CKpFile::Exists(first));
  first->CreateFile(0, 0);
  P<CKpFile> second = CKpFile::NewTempFile(folder, Text(u".tmp"));
  EXPECT_EQ(Wide(second->GetName()), u"00000003.tmp");
  P<CKpFile> elsewhere = CKpFile::NewTempFile(nullptr, nullptr);
  EXPECT_TRUE(CKpFile::IsFolder(elsewhere->GetParent()));
}

TEST(CKpFileItems, FolderContentsAsEnumerations) {
  TempFolder dir;
  dir.Write("a", "x");
  dir.Write("b", "x");
  int32_t count = 0;
  P<IEnumeration> forward = FileAt(dir.Path())->GetFolderContents(false, &count);
  EXPECT_EQ(count, 2);
  P<CKpFile> first = DynamicPointerCast<CKpFile>(forward->Next());
  ASSERT_TRUE(first);
  EXPECT_EQ(Wide(first->GetName()), u"a");
  P<IEnumeration> backward = FileAt(dir.Path())->GetFolderContentsReversed(false);
  EXPECT_EQ(Wide(DynamicPointerCast<CKpFile>(backward->Next())->GetName()), u"b");
}

TEST(CKpFilePreferences, FilesKeptAsURLs) {
  TempFolder dir;
  dir.Write("default.txt", "x");
  dir.Write("chosen.txt", "x");
  P<CKpFile> fallback = FileAt(dir.Path("default.txt"));
  P<CKpDict> preferences = NewDict();
  P<CKpString> key = MakeString(u"SomeFile");
  // Missing: the default's URL is stored.
  EXPECT_EQ(GetFileFromDict(preferences, fallback, key), fallback);
  EXPECT_EQ(preferences->GetString(key), fallback->GetURL());
  // An existing item's URL gives that item.
  P<CKpFile> chosen = FileAt(dir.Path("chosen.txt"));
  preferences->SetString(key, chosen->GetURL());
  EXPECT_TRUE(CKpFile::IsSame(GetFileFromDict(preferences, fallback, key), chosen));
  // A deleted item: the default, and the entry stays.
  chosen->Delete();
  EXPECT_EQ(GetFileFromDict(preferences, fallback, key), fallback);
  EXPECT_EQ(preferences->GetString(key), chosen->GetURL());
  // Not a file URL: the same.
  preferences->SetString(key, MakeString(u"http://example.com/"));
  EXPECT_EQ(GetFileFromDict(preferences, fallback, key), fallback);
  EXPECT_EQ(preferences->GetString(key)->ToStdString(), u"http://example.com/");
  // Empty: replaced by the default's URL.
  preferences->SetString(key, GetEmptyString());
  GetFileFromDict(preferences, fallback, key);
  EXPECT_EQ(preferences->GetString(key), fallback->GetURL());
}

TEST(CKpFileItems, PackagesAndVolumes) {
  TempFolder dir;
  ::mkdir(dir.Path("Tool.app").c_str(), 0755);
  EXPECT_TRUE(FileAt(dir.Path("Tool.app"))->IsPackage());
  EXPECT_FALSE(FileAt(dir.Path())->IsPackage());
  EXPECT_FALSE(CKpFile::FromFolderAndName(FileAt(dir.Path()), Text(u"none"))->IsPackage());
  EXPECT_TRUE(FileAt("/")->IsVolume());
  EXPECT_EQ(FileAt(dir.Path())->GetDisplayName(), Wide(FileAt(dir.Path())->GetName()));
}
