// Writing document files and saving open documents: the new file takes the old one's place only
// when it is complete, whatever fails on the way (the writer, the folder, the disk); the native
// format's notice; the save thread; and the saves before a batch operation.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "base/IVector.h"
#include "base/IObservable.h"
#include "base/IObserver.h"
#include "base/threads/MainThread.h"
#include "document/database/CDbDatabase.h"
#include "document/io/IWriter.h"
#include "document/io/ReaderWriterRegistry.h"
#include "document/root/CDbRootElem.h"
#include "document/services/AlertPresenter.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocWriteServices.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/SymbolEditingServices.h"
#include "tests/document/services/TestDocument.h"

namespace {

namespace fs = std::filesystem;

// Writes `size` bytes of `fill` through the stream; with `failAfter` it throws once that many
// bytes are out, as a writer that fails half way does.
class TestWriter : public IWriter {
 public:
  TestWriter(int32_t format, bool options) : format(format), options(options) {}
  int32_t GetFormatId() override { return format; }
  uint32_t GetCreator() override { return 0x54455354; }
  uint32_t GetMacType() override { return 0x54455354; }
  int32_t WriteForExport(CDb8BitImage*, CDbDatabase*, const CExportOptions&, IKpOutputStream*,
                         CProgressIndicator*, bool) override {
    return 0;
  }
  bool HasOptions() override { return options; }
  void WriteDocument(CDbDatabase* database, IKpOutputStream* stream, CKpObject*) override {
    written.push_back(database);
    threads.push_back(std::this_thread::get_id());
    std::string chunk(1024, fill);
    for (uint32_t done = 0; done < size; done += static_cast<uint32_t>(chunk.size())) {
      if (failAfter >= 0 && done >= static_cast<uint32_t>(failAfter)) throw EBadParam();
      stream->Write(chunk.data(), static_cast<uint32_t>(chunk.size()));
    }
  }

  int32_t format;
  bool options;
  char fill = 'n';
  uint32_t size = 4096;
  int32_t failAfter = -1;
  std::vector<CDbDatabase*> written;
  std::vector<std::thread::id> threads;
};

// Counts kind 56.
class WritingLog : public CObserver {
 public:
  void Notify(IObservable*, CKpObject* message) override {
    data.push_back(message);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<CKpObject*> data;
  std::vector<std::thread::id> threads;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WritingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetReaderWriterRegistry().Reset();
    GetReaderWriterRegistry().RemoveAllWriters();
    GetDocMgr()->Initialize();
    log = MakeObject<WritingLog>();
    GetDocMgr()->GetObservable()->AddObserver(kDocMgrDocumentWriting, log.get());
    folder = fs::temp_directory_path() /
             ("emberlane-writing-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    target = folder / "doc.test";
    database = NewDbDatabase(CDbRootElem::Create().get());
    format = GetFormatId(u"Emberlane test document");
    writer = MakeObject<TestWriter>(format, true);
    GetReaderWriterRegistry().AddWriter(writer.get());
  }
  void TearDown() override {
    fs::permissions(folder, fs::perms::owner_all);
    fs::remove_all(folder);
    database->Close();
    GetDocMgr()->Shutdown();
    GetReaderWriterRegistry().Reset();
    GetReaderWriterRegistry().RemoveAllWriters();
    SetDocWriteServices(nullptr);
  }

  P<CKpFile> Target() const {
    return CKpFile::FromPath(MakeStringFromCString(target.c_str()).get(), false);
  }
  void WriteOldFile() const {
    std::ofstream(target, std::ios::binary) << "the old contents";
  }
  bool Write(int32_t withFormat) {
    P<CDbDatabase> written = database;
    return GetDocMgr()->WriteDocumentFile(written, withFormat, Target().get(), nullptr);
  }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    return names;
  }

  P<WritingLog> log;
  fs::path folder;
  fs::path target;
  P<CDbDatabase> database;
  int32_t format = 0;
  P<TestWriter> writer;
};

TEST_F(WritingTest, SavingReplacesTheFileWithTheCompleteNewContents) {
  WriteOldFile();
  EXPECT_TRUE(Write(format));
  EXPECT_EQ(ReadAll(target), std::string(4096, 'n'));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"doc.test"}) << "no scratch file stays";
  ASSERT_EQ(writer->written.size(), 1u);
  EXPECT_EQ(writer->written[0], database.get());
  EXPECT_TRUE(log->data.empty()) << "only the native format announces kind 56";

  // A private file stays private.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(Write(format));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // Save As to a new name.
  target = folder / "new.test";
  EXPECT_TRUE(Write(format));
  EXPECT_EQ(ReadAll(target), std::string(4096, 'n'));
  EXPECT_EQ(FolderNames().size(), 2u);
}

TEST_F(WritingTest, ANewFileNamedAsTheScratchFileStaysAfterTheSave) {
  // Scratch files are numbered from 00000002 in an empty folder: the new file gets the very name
  // the write would give its scratch file, and is written there directly.
  target = folder / "00000002";
  EXPECT_TRUE(Write(format));
  EXPECT_EQ(ReadAll(target), std::string(4096, 'n'));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"00000002"});
}

TEST_F(WritingTest, AFailedWriteLeavesTheOldFileAndTheDirtyFlagAsTheyWere) {
  database->SetModified();
  struct Case {
    const char* what;
    bool rootIgnores;  // root writes into read-only folders
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"the writer throws half way", false, [this] { writer->failAfter = 2048; }},
      {"the folder is read-only", true,
       [this] {
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
       }},
  };
  for (const Case& c : cases) {
    WriteOldFile();
    writer->failAfter = -1;
    fs::permissions(folder, fs::perms::owner_all);
    c.arrange();
    if (c.rootIgnores && ::geteuid() == 0) continue;
    EXPECT_ANY_THROW(Write(format)) << c.what;
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ReadAll(target), "the old contents") << c.what;
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"doc.test"}) << c.what;
    EXPECT_TRUE(database->IsModified()) << c.what;
  }
}

TEST_F(WritingTest, AFullDiskLeavesTheOldFileByteIdentical) {
  WriteOldFile();
  writer->size = 64 * 1024;
  // The disk fills up after 8 KB of the new file: writes past it fail as on a full volume.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 8 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    Write(format);
  } catch (const EVekErr&) {
    threw = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadAll(target), "the old contents");
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"doc.test"});
}

TEST_F(WritingTest, RefusalsComeBeforeAnyFileIsMade) {
  WriteOldFile();
  EXPECT_THROW(Write(GetFormatId(u"no writer has this")), EInternalError);
  fs::permissions(target, fs::perms::owner_read);
  if (::geteuid() != 0) {
    EXPECT_THROW(Write(format), EFileIsReadOnly);
    EXPECT_TRUE(writer->written.empty());
  }
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"doc.test"});
  EXPECT_EQ(ReadAll(target), "the old contents");

  // A writer without options goes to the export driver, which this run does not have.
  P<TestWriter> plain = MakeObject<TestWriter>(GetFormatId(u"plain test image"), false);
  GetReaderWriterRegistry().AddWriter(plain.get());
  EXPECT_THROW(Write(plain->format), EInternalError);
  EXPECT_EQ(ReadAll(target), "the old contents");
}

TEST_F(WritingTest, TheNativeFormatAnnouncesTheWriteOnce) {
  P<TestWriter> native = MakeObject<TestWriter>(GetFormatId(u"PNG"), false);
  GetReaderWriterRegistry().AddWriter(native.get());
  EXPECT_TRUE(Write(native->format));
  ASSERT_EQ(log->data.size(), 1u);
  EXPECT_EQ(log->data[0], database.get());
  EXPECT_EQ(native->written.size(), 1u) << "written through a stream although it has no options";
}

// Notes the made-current hook of symbol-editing databases.
class MadeCurrent : public ISymbolEditingServices {
 public:
  void OnMadeCurrent(CDbDatabase* database) override { madeCurrent.push_back(database); }
  std::vector<CDbDatabase*> madeCurrent;
};

// Answers the document a symbol is edited from.
class EditedFrom : public INavigationServices {
 public:
  P<CDbDatabase> GetDocumentDatabase(CDbDatabase*) override { return document; }
  P<CDbDatabase> document;
};

class SymbolEditor : public CDbDatabase {
 public:
  static P<SymbolEditor> Make() { return P<SymbolEditor>::Adopt(new SymbolEditor()); }
  bool IsSymbolDatabase() const override { return true; }
};

TEST_F(WritingTest, ASymbolBeingEditedIsSavedAsItsWholeDocument) {
  MadeCurrent symbols;
  EditedFrom navigation;
  navigation.document = database;
  SetSymbolEditingServices(&symbols);
  SetNavigationServices(&navigation);
  P<SymbolEditor> editor = SymbolEditor::Make();
  P<CDbDatabase> written = editor;
  EXPECT_TRUE(GetDocMgr()->WriteDocumentFile(written, format, Target().get(), nullptr));
  SetSymbolEditingServices(nullptr);
  SetNavigationServices(nullptr);
  EXPECT_EQ(written, database) << "the caller's database is replaced by the document";
  EXPECT_EQ(symbols.madeCurrent, std::vector<CDbDatabase*>{editor.get()});
  ASSERT_EQ(writer->written.size(), 1u);
  EXPECT_EQ(writer->written[0], database.get());
}

// Hands work to the test's main thread through a one-slot queue, as the application's event
// loop does.
class QueueToMainThread : public IDocWriteServices {
 public:
  void RunOnMainThread(const std::function<void()>& work) override {
    std::unique_lock<std::mutex> hold(mutex);
    pending = &work;
    changed.notify_all();
    changed.wait(hold, [this] { return pending == nullptr; });
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
  }
  // Runs handed work on the calling thread until `done` is set.
  void Serve(const std::atomic<bool>& done) {
    std::unique_lock<std::mutex> hold(mutex);
    while (!done) {
      changed.wait_for(hold, std::chrono::milliseconds(5), [this] { return pending != nullptr; });
      if (!pending) continue;
      try {
        (*pending)();
      } catch (...) {
        failure = std::current_exception();
      }
      pending = nullptr;
      changed.notify_all();
    }
  }

  std::mutex mutex;
  std::condition_variable changed;
  const std::function<void()>* pending = nullptr;
  std::exception_ptr failure;
};

TEST_F(WritingTest, TheSaveThreadTouchesTheDocumentOnlyThroughTheMainThread) {
  RecordMainThread();
  P<TestWriter> native = MakeObject<TestWriter>(GetFormatId(u"PNG"), false);
  GetReaderWriterRegistry().AddWriter(native.get());
  WriteOldFile();

  // Without a dispatcher the save thread is refused before anything is written.
  std::exception_ptr refused;
  std::thread([&] {
    try {
      Write(native->format);
    } catch (...) {
      refused = std::current_exception();
    }
  }).join();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(log->data.empty());
  EXPECT_EQ(ReadAll(target), "the old contents");

  QueueToMainThread queue;
  SetDocWriteServices(&queue);
  std::atomic<bool> done{false};
  bool result = false;
  std::thread saver([&] {
    result = Write(native->format);
    done = true;
  });
  queue.Serve(done);
  saver.join();
  EXPECT_TRUE(result);
  ASSERT_EQ(log->threads.size(), 1u);
  EXPECT_EQ(log->threads[0], std::this_thread::get_id()) << "observers hear it on the main thread";
  ASSERT_EQ(native->threads.size(), 1u);
  EXPECT_EQ(native->threads[0], std::this_thread::get_id()) << "the document is read there too";
  EXPECT_EQ(ReadAll(target), std::string(4096, 'n'));
}

// A document whose save goes through the manager's writer.
class SavingDoc : public app_test::TestDoc {
 public:
  using TestDoc::TestDoc;
  bool IsModified() override { return modified; }
  void Save(CProgressIndicator*, bool askForFile, int32_t) override {
    saves += 1;
    if (!file) {
      if (!askForFile || !fileToAskFor) throw EUserCanceled();
      file = fileToAskFor;
    }
    P<CDbDatabase> written = database;
    GetDocMgr()->WriteDocumentFile(written, format, file.get(), nullptr);
    modified = false;
  }
  int32_t format = 0;
  int32_t saves = 0;
  P<CKpFile> fileToAskFor;
};

// Counts the questions and answers OK or Cancel.
class CountingConfirm : public IAlertPresenter {
 public:
  int32_t RunStandardAlert(int32_t kind, const P<CKpString>&, const P<CKpString>&) override {
    asked.push_back(kind);
    return answer ? kAlertItemOK : kAlertItemCancel;
  }
  int32_t RunNoticeDialog(int32_t, const P<CKpString>&, bool*) override { return kNoticeItemOK; }
  void LogUnshownReport(int32_t, const P<CKpString>&, const P<CKpString>&, int32_t) override {}
  std::vector<int32_t> asked;
  bool answer = true;
};

// Installs the presenter for the scope.
struct StPresenter {
  explicit StPresenter(IAlertPresenter* presenter) { SetAlertPresenter(presenter); }
  ~StPresenter() { SetAlertPresenter(nullptr); }
};

TEST_F(WritingTest, BatchListsSaveTheirOpenDocumentsAskingOnce) {
  CountingConfirm confirm;
  StPresenter presenting(&confirm);
  WriteOldFile();
  P<CKpFile> first = Target();
  std::ofstream(folder / "two.test") << "two";
  std::ofstream(folder / "closed.test") << "closed";
  P<CKpFile> second = CKpFile::FromPath(MakeStringFromCString((folder / "two.test").c_str()).get(), false);
  P<CKpFile> closed =
      CKpFile::FromPath(MakeStringFromCString((folder / "closed.test").c_str()).get(), false);

  app_test::OpenDocs open;
  P<SavingDoc> one = MakeObject<SavingDoc>(database.get(), first.get());
  P<SavingDoc> two = MakeObject<SavingDoc>(database.get(), second.get());
  one->format = two->format = format;
  one->modified = two->modified = true;
  open.Add(one);
  open.Add(two);

  P<IVector> files = NewVector();
  files->Append(first.get());
  files->Append(MakeString(u"not a file").get());
  files->Append(second.get());
  files->Append(closed.get());
  P<IVector> result = NewVector();
  EXPECT_TRUE(GetDocMgr()->SaveOpenDocumentsInList(files.get(), result.get()));
  EXPECT_EQ(confirm.asked, std::vector<int32_t>{kCautionAlert}) << "asked once";
  EXPECT_EQ(one->saves, 1);
  EXPECT_EQ(two->saves, 1);
  EXPECT_EQ(ReadAll(target), std::string(4096, 'n'));
  EXPECT_EQ(result->Count(), 3);
  EXPECT_EQ(result->At(2).get(), closed.get());

  // Nothing modified: nothing saved, nothing asked.
  EXPECT_TRUE(GetDocMgr()->SaveOpenDocumentsInList(files.get(), nullptr));
  EXPECT_EQ(one->saves, 1);
  EXPECT_EQ(confirm.asked.size(), 1u);

  // Declining stops the batch before any save.
  one->modified = true;
  confirm.answer = false;
  EXPECT_FALSE(GetDocMgr()->SaveOpenDocumentsInList(files.get(), nullptr));
  EXPECT_EQ(one->saves, 1);
}

TEST_F(WritingTest, AFailedOrCancelledSaveStopsTheBatchAndKeepsTheDocumentModified) {
  WriteOldFile();
  app_test::OpenDocs open;
  // An untitled document that was never saved is saved even without changes; cancelling the
  // question for its file stops the batch.
  P<SavingDoc> untitled = MakeObject<SavingDoc>(database.get(), nullptr);
  untitled->format = format;
  open.Add(untitled);
  bool asked = true;
  EXPECT_FALSE(GetDocMgr()->SaveDocumentIfNeeded(untitled.get(), &asked));
  EXPECT_EQ(untitled->saves, 1);
  untitled->fileToAskFor = Target();
  EXPECT_TRUE(GetDocMgr()->SaveDocumentIfNeeded(untitled.get(), &asked));
  EXPECT_EQ(untitled->file.get(), untitled->fileToAskFor.get());

  // A writer failing half way: reported, the document stays modified, the file as it was.
  WriteOldFile();
  untitled->modified = true;
  writer->failAfter = 1024;
  EXPECT_FALSE(GetDocMgr()->SaveDocumentIfNeeded(untitled.get(), nullptr));
  EXPECT_TRUE(untitled->modified);
  EXPECT_EQ(ReadAll(target), "the old contents");

  // A document that is not open needs nothing.
  P<SavingDoc> closed = MakeObject<SavingDoc>(database.get(), nullptr);
  EXPECT_TRUE(GetDocMgr()->SaveDocumentIfNeeded(closed.get(), nullptr));
  EXPECT_TRUE(GetDocMgr()->SaveDocumentIfNeeded(nullptr, nullptr));
}

}  // namespace
