// Writing document files and saving open documents.

#include <functional>
#include <memory>

#include "base/CKpFile.h"
#include "base/CKpMutex.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "base/IVector.h"
#include "base/resources/ResourceStrings.h"
#include "base/threads/MainThread.h"
#include "document/database/CDbDatabase.h"
#include "document/io/IWriter.h"
#include "document/io/ReaderWriterRegistry.h"
#include "document/services/AlertPresenter.h"
#include "document/services/AppAlerts.h"
#include "document/services/CDocMgr.h"
#include "document/services/CErrorReport.h"
#include "document/services/DocReadServices.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/DocWriteServices.h"
#include "document/services/IKpDoc.h"
#include "document/services/OpenDocuments.h"
#include "document/services/StSiteConnection.h"
#include "document/services/SymbolEditingServices.h"
#include "libs/qvutility/FileSpec.h"
#include "platform/Files.h"

namespace {

// The alert that asks before the open documents of a batch are saved.
constexpr int32_t kSaveBeforeBatchAlertId = 10265;
// Error context of a failed save.
constexpr int32_t kSaveErrorContextId = 22024;
// Both read and write access (CKpFile::GetAccess).
constexpr uint32_t kReadWriteAccess = 3;

class StWaitCursor {
 public:
  explicit StWaitCursor(bool show) : shown(show) {
    if (shown) GetDocReadServices().BeginWaitCursor();
  }
  ~StWaitCursor() {
    if (shown) GetDocReadServices().EndWaitCursor();
  }
  StWaitCursor(const StWaitCursor&) = delete;
  StWaitCursor& operator=(const StWaitCursor&) = delete;

 private:
  bool shown;
};

// Removes the file, whatever it holds by then, when the scope ends, unless it is kept.
class StRemoveFile {
 public:
  explicit StRemoveFile(P<CKpFile> file) : file(std::move(file)) {}
  void Keep() { file = nullptr; }
  ~StRemoveFile() {
    try {
      if (file) CKpFile::DeleteIfExists(file.get());
    } catch (...) {
      // A scratch file that cannot be removed costs only space; the write's outcome stands.
    }
  }
  StRemoveFile(const StRemoveFile&) = delete;
  StRemoveFile& operator=(const StRemoveFile&) = delete;

 private:
  P<CKpFile> file;
};

// The new file takes the permissions of the file it replaces, so that saving never opens a
// private document to others. A failure leaves the new file's own permissions.
void KeepPermissions(const CKpFile& target, const CKpFile& scratch) {
  FSRef from{}, to{};
  if (target.GetSpec().GetFSRef(from) != noErr || scratch.GetSpec().GetFSRef(to) != noErr) return;
  FSCatalogInfo info{};
  if (FSGetCatalogInfo(&from, kFSCatInfoPermissions, &info, nullptr, nullptr, nullptr) != noErr)
    return;
  FSSetCatalogInfo(&to, kFSCatInfoPermissions, &info);
}

// The question before the open documents of a batch are saved; true when the user goes on.
bool ConfirmSaveBeforeBatch() {
  P<CKpString> text = FindResourceString(0, kSaveBeforeBatchAlertId);
  if (!text) text = MakeString(u"Save the open documents before they are processed?");
  return ShowAppAlert(text, nullptr, kCautionAlert) == kAlertItemOK;
}

// Runs the work here on the main thread, else on the main thread while this one waits.
void OnMainThread(bool onMain, const std::function<void()>& work) {
  if (onMain)
    work();
  else
    GetDocWriteServices().RunOnMainThread(work);
}

}  // namespace

bool CDocMgr::WriteDocumentFile(P<CDbDatabase>& database, int32_t format, CKpFile* file,
                                CKpObject* options) {
  if (!database || !file) throw EBadParam();
  const bool onMain = IsOnMainThread();
  std::unique_ptr<StKpMutexLock> lock;
  LockDocMgrUnlessMainThread(lock, mWriteLock);

  if (database->IsSymbolDatabase()) {
    P<CDbDatabase> symbolDatabase = database;
    OnMainThread(onMain, [&] {
      GetSymbolEditingServices().OnMadeCurrent(symbolDatabase.get());
      // The whole document the symbol is edited from is written.
      database = GetNavigationServices().GetDocumentDatabase(symbolDatabase.get());
    });
    if (!database) throw EInternalError();
  }
  StWaitCursor cursor(onMain);

  // The registry is the main thread's too (naming a format may register it).
  P<IWriter> writer;
  bool native = false;
  OnMainThread(onMain, [&] {
    writer = GetReaderWriterRegistry().FindWriter(format);
    native = format == GetFormatId(u"PNG");
  });
  if (!writer) throw EInternalError();
  if (CKpFile::Exists(file) && (file->GetAccess() & kReadWriteAccess) != kReadWriteAccess)
    throw EFileIsReadOnly();

  // The new contents go into a file of their own beside the target, which takes the target's
  // place only once it is complete and flushed; the scratch file goes in every case (after the
  // exchange it holds the former contents).
  P<CKpFile> scratch = CKpFile::NewTempFile(file->GetParent().get(), GetEmptyString().get());
  StRemoveFile removeScratch(scratch);
  CDbDatabase* document = database.get();
  OnMainThread(onMain, [&] {
    if (native) Notify(kDocMgrDocumentWriting, document);
    if (native || writer->HasOptions()) {
      CKpFile::DeleteIfExists(scratch.get());
      scratch->CreateFile(writer->GetMacType(), writer->GetCreator());
      P<IKpOutputStream> stream = NewFileOutputStream(scratch->GetSpec(), format);
      writer->WriteDocument(document, stream.get(), options);
      stream->Flush();
      CloseFileOutputStream(stream.get());
    } else {
      GetDocWriteServices().ExportDocumentFiles(document, scratch.get(), options, 1);
    }
  });
  if (!CKpFile::Exists(scratch.get())) throw EInternalError();

  if (CKpFile::IsSame(scratch.get(), file)) {
    // The new file was written under the target's own name: it is the saved document.
    removeScratch.Keep();
    return true;
  }
  if (CKpFile::Exists(file)) {
    KeepPermissions(*file, *scratch);
    file->ExchangeWith(scratch.get());
  } else {
    scratch->Rename(file->GetName().get());
  }
  return true;
}

bool CDocMgr::SaveDocumentIfNeeded(IKpDoc* document, bool* asked) {
  if (!document || !IsDocumentOpen(document)) return true;
  if (!document->IsModified() && document->GetFile()) return true;
  if (asked && !*asked) {
    if (!ConfirmSaveBeforeBatch()) return false;
    *asked = true;
  }
  try {
    document->Save(nullptr, true, 0);
  } catch (const EVekErr& error) {
    ReportErrorWithStringId(error, kSaveErrorContextId);
  } catch (...) {
    ReportUnexpectedError();
  }
  return !document->IsModified() && document->GetFile();
}

bool CDocMgr::SaveOpenDocumentsInList(IVector* files, IVector* result) {
  if (!files) return true;
  bool asked = false;
  for (int32_t i = 0; i < files->Count(); ++i) {
    P<CKpFile> file = DynamicPointerCast<CKpFile>(files->At(i));
    if (!file) continue;
    P<IKpDoc> document = FindOpenDocumentByPath(file->GetFullPath().get());
    if (!SaveDocumentIfNeeded(document.get(), &asked)) return false;
    if (result) {
      P<CKpFile> saved = document ? document->GetFile() : nullptr;
      result->Append(saved ? saved.get() : file.get());
    }
  }
  return true;
}
