// Opening and reading document files through the document manager: the reader fallback for
// files of unknown kind, the open-document limit, what a read records and passes to its reader,
// clean-up after failures, and finding open documents by file, path and untitled name.

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "document/services/OpenDocuments.h"
#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocReadServices.h"
#include "document/services/DocumentPreferences.h"
#include "document/io/StartupEvents.h"
#include "tests/document/services/TestDocument.h"
#include "tests/document/io/ReaderTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

using namespace reader_test;
using app_test::OpenDocs;
using app_test::TestDoc;

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// A Mac type of the reader's own that no file of the tests has.
uint32_t TypeOf(const char* tag) {
  char code[5] = "t___";
  for (int i = 0; i < 3 && tag[i]; ++i) code[i + 1] = tag[i];
  return FourCC(code);
}

std::string WorkingFolder() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? RealPath(buffer) : std::string();
}

class RecordingReadServices : public IDocReadServices {
 public:
  bool AllowInteraction(bool requested) override { return requested && !scriptRunning; }
  bool CheckTextAfterRead(IVector* databases, bool allowQuestions) override {
    textChecks.push_back(allowQuestions);
    EXPECT_EQ(databases->Count(), 1);
    return !userStops;
  }
  void CompleteRead(CDbDatabase* database) override {
    completed.push_back(database);
    if (failCompletion) throw EBadSelection();
  }
  P<IKpDoc> OpenArtDocFromFile(CKpFile*, int32_t, CProgressIndicator*) override {
    interactiveDuringOpen.push_back(CDocMgr::IsInteractiveOpen());
    if (failOpen) throw EBadParam();
    return opened;
  }

  bool scriptRunning = false;
  bool userStops = false;
  bool failCompletion = false;
  bool failOpen = false;
  P<IKpDoc> opened;
  std::vector<bool> textChecks;
  std::vector<CDbDatabase*> completed;
  std::vector<bool> interactiveDuringOpen;
};

class ReadingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Reading waits for the end of start-up, which a test run has reached.
    SignalStartupEvent(GetStartupEvents(), 1);
    SignalStartupEvent(GetStartupEvents(), 2);
  }
  void SetUp() override {
    preferences = NewDict();
    given.emplace(preferences.get(), nullptr);
    SetDocReadServices(&services);
    GetDocMgr()->Initialize();
    // One reader of each fallback kind, each taking files that begin with its tag.
    const struct {
      const char* tag;
      const WideChar* format;
    } kinds[] = {{"VQ3", u"TARNEL VQ3"},       {"PNG", u"PNG"},
                 {"GIF", u"kVekCfFormat_GIF"}, {"JPEG", u"kVekCfFormat_JPEG"},
                 {"RTF", u"kVekCfFormat_RTF"}, {"TEXT", u"kVekCfFormat_Text"}};
    for (const auto& kind : kinds) {
      P<TestReader> reader = kind.format == WideString(u"PNG")
                                 ? P<TestReader>(nullptr)
                                 : MakeReader(kind.tag, kind.format, TypeOf(kind.tag));
      if (!reader) {
        native = MakeReader<TestNativeReader>(kind.tag, kind.format, TypeOf(kind.tag), {u".png"});
        native->log = &log;
        readers.Add(native.get());
        continue;
      }
      reader->log = &log;
      byTag[kind.tag] = reader;
      readers.Add(reader.get());
    }
  }
  void TearDown() override {
    GetDocMgr()->Shutdown();
    SetDocReadServices(nullptr);
    given.reset();
    for (P<CDbDatabase>& database : keep) database->Close();
  }

  // A file of the test folder with the contents. A ".txt" file is a text file whose extension no
  // reader takes: a file of unknown kind.
  P<CKpFile> File(const std::string& name, const std::string& contents) {
    folder.Write(name, contents);
    return CKpFile::FromPath(MakeStringFromUtf8(folder.Path(name).c_str()).get(), false);
  }

  P<CDbDatabase> Read(CKpFile* file, int32_t* format = nullptr, bool interactive = true,
                      bool nativeFlag = false, bool* cancelled = nullptr) {
    P<CDbDatabase> database = GetDocMgr()->ReadDocumentFile(
        file, interactive, nullptr, nullptr, format, false, nullptr, true, nativeFlag, cancelled);
    keep.push_back(database);
    return database;
  }

  P<CKpDict> preferences;
  std::optional<StDocumentPreferences> given;
  RecordingReadServices services;
  StRegistryReaders readers;
  std::map<std::string, P<TestReader>> byTag;
  P<TestNativeReader> native;
  ReadLog log;
  TempFolder folder;
  std::vector<P<CDbDatabase>> keep;
};

TEST_F(ReadingTest, AFileOfUnknownKindIsTriedInTheFixedOrder) {
  byTag["JPEG"]->webChanges = 3;
  const std::string contents = "JPEG and then some";
  P<CKpFile> file = File("photo.txt", contents);
  const std::string before = WorkingFolder();
  std::string during;
  byTag["JPEG"]->onRead = [&](CDbDatabase*) { during = WorkingFolder(); };

  int32_t format = 0;
  P<CDbDatabase> database = Read(file.get(), &format);
  EXPECT_EQ(log.tags, (std::vector<std::string>{"VQ3", "PNG", "GIF", "JPEG"}));
  EXPECT_EQ(database, byTag["JPEG"]->read);
  EXPECT_EQ(format, GetFormatId(u"kVekCfFormat_JPEG"));
  // Where it came from, with the reading's own web-object changes taken back, and completed.
  EXPECT_EQ(database->GetFileName()->ToNarrowStdString(), file->GetFullPath()->ToNarrowStdString());
  EXPECT_EQ(database->GetFileSize(), static_cast<int32_t>(contents.size()));
  EXPECT_EQ(database->GetWebChangeCount(), 0);
  EXPECT_EQ(services.completed, std::vector<CDbDatabase*>{database.get()});
  // The file's folder is the default folder while it is read, and the old one comes back.
  EXPECT_EQ(during, RealPath(folder.Path()));
  EXPECT_EQ(WorkingFolder(), before);
  // The fallback tries pass no native read option; each read got the reader flag and a title
  // that ends with the file's path.
  EXPECT_EQ(log.readOption, std::vector<bool>{false});
  for (bool importing : log.importing) EXPECT_TRUE(importing);
  EXPECT_TRUE(log.titles.back().ends_with(file->GetFullPath()->ToNarrowStdString()));
}

TEST_F(ReadingTest, WhatNoReaderTakesIsUnknownAndOtherFailuresEndTheRead) {
  const std::string before = WorkingFolder();
  P<CKpFile> nobody = File("mystery.txt", "nothing anyone knows");
  try {
    Read(nobody.get());
    FAIL() << "read a file no reader takes";
  } catch (const EVekErr& error) {
    EXPECT_EQ(error.GetCode(), kEUnknownReaderFormat);
  }
  EXPECT_EQ(log.tags.size(), 6u);

  // A failure other than "not mine" stops the fallback at once, also a cancel.
  log = ReadLog();
  byTag["GIF"]->failure = kEUserCanceled;
  try {
    Read(nobody.get());
    FAIL() << "a cancelled read went on";
  } catch (const EVekErr& error) {
    EXPECT_EQ(error.GetCode(), kEUserCanceled);
  }
  EXPECT_EQ(log.tags, (std::vector<std::string>{"VQ3", "PNG", "GIF"}));
  EXPECT_EQ(WorkingFolder(), before);

  // A file of a known kind is read by its reader alone: "not mine" there means unknown.
  P<CKpFile> known = File("known.png", "GIF89a");
  log = ReadLog();
  EXPECT_THROW(Read(known.get()), EUnknownReaderFormat);
  EXPECT_EQ(log.tags, std::vector<std::string>{"PNG"});
}

TEST_F(ReadingTest, FormatsThatAreNeverReadAsDocuments) {
  const struct {
    const WideChar* format;
    const WideChar* extension;
    const char* file;
  } kinds[] = {{u"Emberlane JavaScript", u".jsf", "run.jsf"},
               {u"kVekCfFormat_swfCommand", u".swfc", "run.swfc"},
               {u"kVekCfFormat_TWAIN", u".twain", "source.twain"}};
  for (const auto& kind : kinds) {
    P<TestReader> reader = MakeReader("SCRIPT", kind.format, TypeOf("SCR"), {kind.extension});
    reader->log = &log;
    readers.Add(reader.get());
    P<CKpFile> script = File(kind.file, "SCRIPT");
    EXPECT_THROW(Read(script.get()), EUnknownReaderFormat);
    // A script reader is found, so it is told the reader flag all the same; a scanner source
    // is never looked up.
    EXPECT_EQ(reader->IsImporting(), kind.format != WideString(u"kVekCfFormat_TWAIN"));
  }
  EXPECT_TRUE(log.tags.empty());
}

TEST_F(ReadingTest, TheOpenDocumentLimit) {
  P<CKpFile> file = File("a.txt", "GIF");
  OpenDocs open;
  for (int32_t i = 0; i < kMaxOpenDocuments - 1; ++i) open.Add(MakeObject<TestDoc>());
  EXPECT_TRUE(Read(file.get()));

  open.Add(MakeObject<TestDoc>());
  log = ReadLog();
  EXPECT_THROW(Read(file.get()), EOutOfMem);
  EXPECT_TRUE(log.tags.empty());  // refused before anything was read
}

TEST_F(ReadingTest, WhatTheReaderAndTheTextCheckAreGiven) {
  P<CKpFile> document = File("page.png", "PNG document");
  // The native read option holds for the read only.
  Read(document.get(), nullptr, true, true);
  EXPECT_EQ(log.readOption, std::vector<bool>{true});
  EXPECT_FALSE(native->GetReadOption());
  EXPECT_EQ(log.interactive, std::vector<bool>{true});
  // Questions about texts only for an interactive read of a native document.
  EXPECT_EQ(services.textChecks, std::vector<bool>{true});

  // A running script that disallows interaction silences both.
  services.scriptRunning = true;
  Read(document.get());
  EXPECT_EQ(log.interactive.back(), false);
  EXPECT_EQ(services.textChecks.back(), false);
  services.scriptRunning = false;

  P<CKpFile> picture = File("p.txt", "GIF");
  Read(picture.get());
  EXPECT_EQ(services.textChecks.back(), false);

  // The user stopping at the text check is reported through the cancelled flag.
  services.userStops = true;
  bool cancelled = false;
  P<CDbDatabase> stopped = Read(document.get(), nullptr, true, false, &cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(stopped->IsModified());

  // "MakeDocsDirtyOnOpen" opens documents modified.
  services.userStops = false;
  preferences->SetBool(u"MakeDocsDirtyOnOpen", true);
  EXPECT_TRUE(Read(document.get())->IsModified());
}

TEST_F(ReadingTest, ADatabaseWhoseLoadingFailsAfterTheReadIsClosed) {
  services.failCompletion = true;
  P<CKpFile> file = File("a.txt", "GIF");
  EXPECT_THROW(Read(file.get()), EBadSelection);
  ASSERT_TRUE(byTag["GIF"]->read);
  // Closed: its tree and history are let go, so the reader's reference is the last one.
  EXPECT_TRUE(byTag["GIF"]->read->IsClosed());
  EXPECT_EQ(CKpObject::CountOf(byTag["GIF"]->read.get()), 1);
}

TEST_F(ReadingTest, UntitledNamesSelectOpenDocumentsByIndex) {
  P<CKpFile> saved = File("saved.png", "PNG");
  OpenDocs open;
  TestDoc* first = open.Add(MakeObject<TestDoc>(nullptr, saved.get()));
  TestDoc* second = open.Add(MakeObject<TestDoc>());
  CDocMgr* manager = GetDocMgr();
  auto Named = [&](const std::string& name) {
    return CKpFile::FromPath(MakeStringFromUtf8(folder.Path(name).c_str()).get(), false);
  };

  struct Case {
    const char* name;
    bool untitled;
    IKpDoc* selected;
  } cases[] = {
      {"???#0", true, first},  {"???#1", true, second}, {"???#2", true, nullptr},
      {"???#", true, nullptr}, {"???#-1", true, nullptr}, {"???#x1", true, nullptr},
      {"??#1", false, nullptr}, {"saved.png", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    P<IKpDoc> selected = MakeObject<TestDoc>();
    EXPECT_EQ(ParseUntitledDocumentRef(Named(c.name)->GetSpec(), &selected), c.untitled);
    EXPECT_EQ(selected.get(), c.selected);
  }

  // By file: the untitled index, else the document of the same file.
  EXPECT_EQ(manager->FindOpenDocument(Named("???#1").get()).get(), second);
  EXPECT_EQ(manager->FindOpenDocument(saved.get()).get(), first);
  EXPECT_EQ(manager->FindOpenDocument(File("other.png", "PNG").get()), nullptr);
  // By path: an untitled name answers what it selects and nothing else; a missing item or a
  // folder is no open document.
  auto ByPath = [&](const std::string& path) {
    return manager->FindOpenDocumentByPath(MakeStringFromUtf8(path.c_str()).get());
  };
  EXPECT_EQ(ByPath(folder.Path("???#0")).get(), first);
  EXPECT_EQ(ByPath(folder.Path("???#5")), nullptr);
  EXPECT_EQ(ByPath(folder.Path("saved.png")).get(), first);
  EXPECT_EQ(ByPath(folder.Path("gone.png")), nullptr);
  EXPECT_EQ(ByPath(folder.Path()), nullptr);
  EXPECT_EQ(ByPath(folder.Path("no/such/folder.png")), nullptr);
  EXPECT_EQ(manager->FindOpenDocumentByPath(nullptr), nullptr);
}

TEST_F(ReadingTest, AQuietOpenIsNotInteractiveForItsLengthOnly) {
  P<CKpFile> file = File("a.png", "PNG");
  CDocMgr* manager = GetDocMgr();
  services.opened = MakeObject<TestDoc>();
  EXPECT_EQ(manager->OpenDocumentQuietly(file.get(), 0, nullptr, false), services.opened);
  EXPECT_EQ(manager->OpenDocumentQuietly(file.get(), 0, nullptr, true), services.opened);
  services.failOpen = true;
  EXPECT_THROW(manager->OpenDocumentQuietly(file.get(), 0, nullptr, false), EBadParam);
  EXPECT_EQ(services.interactiveDuringOpen, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(CDocMgr::IsInteractiveOpen());
}

}  // namespace
