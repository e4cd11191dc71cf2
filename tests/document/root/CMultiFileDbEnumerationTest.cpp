#include "document/root/CMultiFileDbEnumeration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/services/CDocMgr.h"
#include "document/services/CErrorReport.h"
#include "document/services/DocReadServices.h"
#include "tests/document/root/RootTestSupport.h"
#include "tests/document/services/TestDocument.h"
#include "tests/platform/TempFolder.h"

namespace {

using namespace root_test;

// A document that records what the walk asks of it and can be told to fail a save.
class WalkedDoc final : public app_test::TestDoc {
 public:
  using TestDoc::TestDoc;
  void Save(CProgressIndicator*, bool askForFile, int32_t) override {
    log.push_back(askForFile ? "save asking" : "save");
    if (failSave) throw EFileIsReadOnly();
    modified = false;
  }
  void Close(bool ask) override {
    log.push_back(ask ? "close asking" : "close");
    IKpDoc::Close(ask);
  }
  bool IsModified() override { return modified; }
  void SetFile(CKpFile* newFile) override {
    file = newFile;
    newFiles.push_back(Utf8(newFile->GetName().get()));
  }
  void Activate() override { log.push_back("activate"); }

  std::vector<std::string> log;
  std::vector<std::string> newFiles;
  bool failSave = false;
};

// Opens every file as a document of one page with one leaf; remembers what it opened.
class Opener final : public IDocReadServices {
 public:
  P<IKpDoc> OpenArtDocFromFile(CKpFile* file, int32_t, CProgressIndicator*) override {
    P<CDbDatabase> main = NewDbDatabase(CDbRootElem::Create().get());
    P<CDbLayer> layer = Layer(u"Layer");
    P<CDbDatabase> page = NewDbDatabase(RootWith(1, {layer.get()}).get());
    Put(layer.get(), 0, {0, 0, 4, 4});
    main->AppendPage(page.get());
    P<WalkedDoc> doc = MakeObject<WalkedDoc>(page.get(), file);
    doc->failSave = failSave;
    doc->modified = true;
    AddOpenDoc(doc.get());
    opened.push_back(doc);
    return doc;
  }
  std::vector<P<WalkedDoc>> opened;
  bool failSave = false;
};

class MultiFileWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDocReadServices(&opener);
    ClearErrorReport();
    GetErrorReport();
  }
  void TearDown() override {
    // The walk made its pages current; a database still held by the document manager at exit
    // would be released after the services its destructor reaches are gone.
    GetDocMgr()->SetCurrentDatabaseQuietly(nullptr);
    for (const P<WalkedDoc>& doc : opener.opened) RemoveOpenDoc(doc.get());
    SetDocReadServices(nullptr);
    ClearErrorReport();
  }

  P<CKpFile> MakeFile(const std::string& name, const std::string& contents = "x") {
    std::ofstream(dir.Path(name)) << contents;
    return CKpFile::FromPath(MakeStringFromUtf8(dir.Path(name).c_str()).get(), false);
  }

  P<IVector> Files(std::initializer_list<CKpFile*> files) {
    P<IVector> list = NewVector();
    for (CKpFile* f : files) list->Append(f);
    return list;
  }

  static std::string Log(const WalkedDoc* doc) {
    std::string text;
    for (const std::string& entry : doc->log) text += (text.empty() ? "" : ", ") + entry;
    return text;
  }

  TempFolder dir;
  Opener opener;
};

// The walk's destructor finished documents with errors passing out of it, which ended the
// program. Releasing the walk now reports the failure; Finish hands it to the caller.
TEST_F(MultiFileWalk, ReleasingAWalkWhoseSaveFailsReportsInsteadOfTerminating) {
  opener.failSave = true;
  P<CKpFile> file = MakeFile("a.png");
  {
    P<CMultiFileDbEnumeration> walk =
        CMultiFileDbEnumeration::CreateForFiles(Files({file.get()}).get(), true, true, true, false, false);
    walk->NextDocument(nullptr);
    opener.opened[0]->modified = true;  // the caller changed it
    // An explicit finish passes the error on and keeps the document for another try.
    EXPECT_THROW(walk->Finish(nullptr), EFileIsReadOnly);
    EXPECT_TRUE(IsDocumentOpen(opener.opened[0].get()));
  }
  EXPECT_EQ(GetErrorReport()->GetCount(), 1);
  EXPECT_EQ(Log(opener.opened[0].get()), "save asking, save asking");
  EXPECT_TRUE(IsDocumentOpen(opener.opened[0].get()));  // never closed unsaved
}

// What happens to a document the walk opened, by the flags it was made with.
TEST_F(MultiFileWalk, OpenedDocumentsAreFinishedAsAsked) {
  const struct {
    bool keep, close, inPlace, modified;
    const char* log;
    bool stillOpen;
  } cases[] = {
      {true, true, true, true, "save asking, close", false},
      {true, true, true, false, "close", false},
      {true, true, false, true, "close asking", false},
      {false, true, true, true, "close", false},
      {true, false, true, true, "", true},
  };
  for (const auto& c : cases) {
    P<CKpFile> file = MakeFile("doc.png");
    P<CMultiFileDbEnumeration> walk = CMultiFileDbEnumeration::CreateForFiles(
        Files({file.get()}).get(), c.keep, c.close, c.inPlace, false, false);
    ASSERT_TRUE(walk->HasMoreDocuments());
    IKpDoc* doc = walk->NextDocument(nullptr);
    EXPECT_EQ(doc, opener.opened.back().get());
    opener.opened.back()->modified = c.modified;  // the caller's edits
    EXPECT_FALSE(walk->HasMoreDocuments());
    EXPECT_THROW(walk->NextDocument(nullptr), ENoSuchElement);  // finishes, then finds no more
    WalkedDoc* walked = opener.opened.back().get();
    EXPECT_EQ(Log(walked), c.log) << c.keep << c.close << c.inPlace << c.modified;
    EXPECT_EQ(IsDocumentOpen(walked), c.stillOpen);
  }
}

TEST_F(MultiFileWalk, AnOpenDocumentIsWalkedAndLeftAsItWas) {
  P<CKpFile> file = MakeFile("open.png");
  P<CDbDatabase> main = NewDbDatabase(CDbRootElem::Create().get());
  P<CDbDatabase> page = NewDbDatabase(CDbRootElem::Create().get());
  main->AppendPage(page.get());
  P<WalkedDoc> doc = MakeObject<WalkedDoc>(page.get(), file.get());
  doc->modified = true;
  app_test::OpenDocs open;
  open.Add(doc);
  {
    P<CMultiFileDbEnumeration> walk = CMultiFileDbEnumeration::CreateForFiles(
        Files({file.get()}).get(), true, true, true, true, true);
    EXPECT_EQ(walk->NextDocument(nullptr), doc.get());
    EXPECT_TRUE(opener.opened.empty());
    walk->Finish(nullptr);
  }
  EXPECT_EQ(Log(doc.get()), "activate");
  EXPECT_TRUE(IsDocumentOpen(doc.get()));
  EXPECT_FALSE(CKpFile::Exists(CKpFile::FromPath(MakeStringFromUtf8(dir.Path("Originals").c_str()).get(), false).get()));
}

TEST_F(MultiFileWalk, ANonNativeFileKeepsItsChangesInANativeSibling) {
  P<CKpFile> file = MakeFile("photo.jpeg");
  P<CMultiFileDbEnumeration> walk =
      CMultiFileDbEnumeration::CreateForFiles(Files({file.get()}).get(), true, true, true, false, false);
  walk->NextDocument(nullptr);
  WalkedDoc* doc = opener.opened[0].get();
  EXPECT_EQ(doc->newFiles, std::vector<std::string>{"photo.png"});
  EXPECT_FALSE(doc->modified);
  EXPECT_TRUE(CKpFile::Exists(file.get()));
}

TEST_F(MultiFileWalk, AListItemThatIsNoFileIsRefused) {
  P<IVector> list = NewVector();
  list->Append(MakeString(u"not a file").get());
  P<CMultiFileDbEnumeration> walk =
      CMultiFileDbEnumeration::CreateForFiles(list.get(), false, false, false, false, false);
  EXPECT_THROW(walk->NextDocument(nullptr), EInternalError);
  EXPECT_FALSE(walk->HasMore());
  EXPECT_THROW(walk->Next(), ENoSuchElement);
}

TEST_F(MultiFileWalk, BackupsGoIntoTheOriginalsFolderKeepingOlderOnesWhenAsked) {
  P<CKpFile> file = MakeFile("photo.png", "one");
  for (bool keepEvery : {true, false}) {
    for (int round = 0; round < 2; ++round) {
      P<CMultiFileDbEnumeration> walk = CMultiFileDbEnumeration::CreateForFiles(
          Files({file.get()}).get(), true, true, true, true, keepEvery);
      walk->NextDocument(nullptr);
      walk->Finish(nullptr);
    }
  }
  std::ifstream first(dir.Path("Originals/photo.png"));
  std::ifstream numbered(dir.Path("Originals/photo-1.png"));
  std::string text;
  EXPECT_TRUE(first >> text);
  EXPECT_EQ(text, "one");
  EXPECT_TRUE(numbered.good());
  EXPECT_FALSE(std::ifstream(dir.Path("Originals/photo-2.png")).good());  // replaced, not kept

  // A file of another format is kept in a new native sibling, which replaces nothing: no backup.
  P<CKpFile> jpeg = MakeFile("photo.jpeg");
  P<CMultiFileDbEnumeration> walk =
      CMultiFileDbEnumeration::CreateForFiles(Files({jpeg.get()}).get(), true, true, true, true, true);
  walk->NextDocument(nullptr);
  walk->Finish(nullptr);
  EXPECT_FALSE(std::ifstream(dir.Path("Originals/photo.jpeg")).good());

  // An entry of that name that is no folder cannot take backups, nor can a missing file.
  TempFolder other;
  std::ofstream(other.Path("Originals")) << "not a folder";
  std::ofstream(other.Path("doc.png")) << "x";
  EXPECT_THROW(CMultiFileDbEnumeration::GetBackupFolder(
                   CKpFile::FromPath(MakeStringFromUtf8(other.Path("doc.png").c_str()).get(), false).get()),
               EFileNotFound);
  EXPECT_THROW(CMultiFileDbEnumeration::GetBackupFolder(
                   CKpFile::FromPath(MakeStringFromUtf8(dir.Path("missing.png").c_str()).get(), false).get()),
               EFileNotFound);
}

TEST_F(MultiFileWalk, NumberedNames) {
  const struct {
    std::string name;
    std::vector<std::string> taken;
    std::string expected;
  } cases[] = {
      {"photo.jpeg", {}, "photo.jpeg"},  // free names stay as they are
      {"photo.jpeg", {"photo.jpeg"}, "photo-1.jpeg"},
      {"photo.jpeg", {"photo.jpeg", "photo-1.jpeg"}, "photo-2.jpeg"},
      {".profile", {".profile"}, ".profile-1"},
      {"README", {"README"}, "README-1"},
      {"long.extension", {"long.extension"}, "long.extension-1"},
      {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar-1.gz"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    for (const std::string& name : c.taken) std::ofstream(folder.Path(name)) << "x";
    P<CKpFile> file = CKpFile::FromPath(MakeStringFromUtf8(folder.Path(c.name).c_str()).get(), false);
    P<CKpFile> numbered = CMultiFileDbEnumeration::MakeNumberedName(file.get());
    EXPECT_EQ(Utf8(numbered->GetName().get()), c.expected) << c.name;
  }
}

TEST_F(MultiFileWalk, TheSingleDocumentFormWalksEveryPageOnceUntilReset) {
  P<CDbDatabase> main = NewDbDatabase(CDbRootElem::Create().get());
  std::vector<P<TestLeaf>> leaves;
  std::vector<P<CDbDatabase>> pages;
  for (int i = 0; i < 2; ++i) {
    P<CDbLayer> layer = Layer(u"Layer");
    pages.push_back(NewDbDatabase(RootWith(1, {layer.get()}).get()));
    leaves.push_back(Put(layer.get(), 0, {0, 0, 4, 4}));
    main->AppendPage(pages.back().get());
  }
  main->SetCurrentPage(0);
  P<WalkedDoc> doc = MakeObject<WalkedDoc>(pages[0].get(), nullptr);
  P<CMultiFileDbEnumeration> walk = CMultiFileDbEnumeration::CreateForDocument(doc.get());

  auto leavesOfPage = [&] {
    std::vector<CKpObject*> found;
    while (walk->HasMore())
      if (P<CKpObject> item = walk->Next(); dynamic_cast<TestLeaf*>(item.get())) found.push_back(item.get());
    return found;
  };
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(walk->HasMoreDocuments());
    EXPECT_EQ(walk->NextDocument(nullptr), doc.get());
    EXPECT_FALSE(walk->HasMoreDocuments());
    EXPECT_THROW(walk->NextDocument(nullptr), ENoSuchElement);
    EXPECT_EQ(leavesOfPage(), std::vector<CKpObject*>{leaves[0].get()});
    ASSERT_TRUE(walk->HasMorePages());
    EXPECT_EQ(walk->NextPage(), pages[1]);
    EXPECT_EQ(main->GetCurrentPageIndex(), 1);
    EXPECT_EQ(leavesOfPage(), std::vector<CKpObject*>{leaves[1].get()});
    EXPECT_FALSE(walk->HasMorePages());
    EXPECT_FALSE(walk->Reset());
  }
  EXPECT_TRUE(doc->log.empty());  // a document it was given is never finished
}

}  // namespace
