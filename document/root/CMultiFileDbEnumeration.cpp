#include "document/root/CMultiFileDbEnumeration.h"

#include <string>

#include "base/CKpFile.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/OutOfMem.h"
#include "base/PrefKeys.h"
#include "document/database/CDbDatabase.h"
#include "document/io/ReaderWriterRegistry.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/services/CErrorReport.h"
#include "document/services/DocReadServices.h"
#include "document/services/OpenDocuments.h"
#include "document/undo/UndoDatabaseServices.h"

namespace {

// Document-manager notifications sent when the walk makes a page current.
constexpr uint32_t kPageActivatedNotification = 59;
constexpr uint32_t kDatabaseActivatedNotification = 8;
// The selection-changed reason of a page switch.
constexpr uint16_t kPageSwitchReasons = 6;
// Element walks of a page take every element in every state.
constexpr int32_t kAllStatesFromFirst = ~0;
constexpr int32_t kMaxNumberedName = 9999;
// A dot further from the end than this is not taken for an extension's.
constexpr int32_t kExtensionWindow = 5;

P<IEnumeration> NewPageElementWalk(CDbDatabase* page) {
  P<CDbRootElem> root = page->GetRootElem();
  if (!root) return nullptr;
  return root->NewElementEnumeration(false, kAllStatesFromFirst);
}

}  // namespace

P<CMultiFileDbEnumeration> CMultiFileDbEnumeration::NewWalk() {
  return WithOutOfMem(
      [] { return P<CMultiFileDbEnumeration>::Adopt(new CMultiFileDbEnumeration()); });
}

P<CMultiFileDbEnumeration> CMultiFileDbEnumeration::CreateForDocument(IKpDoc* document) {
  P<CMultiFileDbEnumeration> walk = NewWalk();
  walk->document = document;
  return walk;
}

P<CMultiFileDbEnumeration> CMultiFileDbEnumeration::CreateForFiles(IVector* files,
                                                                   bool keepChanges,
                                                                   bool closeOpened,
                                                                   bool saveInPlace,
                                                                   bool backUpOriginals,
                                                                   bool keepEveryBackup) {
  if (files == nullptr) throw EBadParam();
  P<CMultiFileDbEnumeration> walk = NewWalk();
  walk->files = files->NewEnumeration();
  walk->keepChanges = keepChanges;
  walk->closeOpened = closeOpened;
  walk->saveInPlace = saveInPlace;
  walk->backUpOriginals = backUpOriginals;
  walk->keepEveryBackup = keepEveryBackup;
  walk->documentDone = true;
  return walk;
}

CMultiFileDbEnumeration::~CMultiFileDbEnumeration() {
  // Finishing saves and closes, and either can fail. An exception leaving a destructor ends the
  // program, so a failure here is reported instead; callers that want to hear of it call Finish.
  RunReportingErrors(0, [&] { Finish(nullptr); });
}

bool CMultiFileDbEnumeration::HasMore() { return elements && elements->HasMore(); }

P<CKpObject> CMultiFileDbEnumeration::Next() {
  if (!elements) throw ENoSuchElement();
  return elements->Next();
}

bool CMultiFileDbEnumeration::Reset() {
  if (!files) {
    documentDone = false;
    return false;
  }
  Finish(nullptr);
  files->Reset();
  document = nullptr;
  page = nullptr;
  openedHere = false;
  elements = nullptr;
  pages = nullptr;
  return true;
}

bool CMultiFileDbEnumeration::HasMoreDocuments() {
  if (!files) return !documentDone;
  return files->HasMore();
}

IKpDoc* CMultiFileDbEnumeration::NextDocument(CProgressIndicator* handler) {
  if (!files) {
    if (documentDone || !document) throw ENoSuchElement();
    StartDocument();
    documentDone = true;
    return document.get();
  }

  Finish(handler);
  if (!files->HasMore()) throw ENoSuchElement();
  P<CKpObject> item = files->Next();
  P<CKpFile> file = DynamicPointerCast<CKpFile>(item);
  if (!file) throw EInternalError();

  P<IKpDoc> open = GetDocMgr()->FindOpenDocument(file.get());
  if (open) {
    document = open;
    document->Activate();
    openedHere = false;
  } else {
    P<IKpDoc> opened = GetDocReadServices().OpenArtDocFromFile(file.get(), 0, handler);
    if (!opened) throw EOutOfMem();
    document = opened;
    openedHere = true;
  }

  if (!closeOpened) {
    openedHere = false;
  } else if (openedHere && keepChanges) {
    // Changes are kept in a native document: a file of another format gets a native sibling, and
    // the file that was opened stays as it was.
    const int32_t format = GetReaderWriterRegistry().IdentifyFileFormat(file->GetSpec(), 0);
    if (format != GetFormatId(u"PNG")) {
      P<CKpFile> native = file->ChangeExtension(MakeString(u"*.png").get(), false);
      document->SetFile(native.get());
      document->SetModified(false);
    }
  }

  StartDocument();
  return document.get();
}

void CMultiFileDbEnumeration::StartDocument() {
  P<CDbDatabase> current = document->GetCurrentDatabase();
  if (!current) throw EInternalError();
  P<CDbDatabase> main = current->GetMainDatabase();
  P<IVector> list = main->GetPageList();
  pages = list ? list->NewEnumeration() : nullptr;
  elements = nullptr;
  page = nullptr;
  if (pages && pages->HasMore()) {
    page = DynamicPointerCast<CDbDatabase>(pages->Next());
    if (!page) throw EInternalError();
    ActivatePage(page.get());
    elements = NewPageElementWalk(page.get());
  }
}

bool CMultiFileDbEnumeration::HasMorePages() { return pages && pages->HasMore(); }

P<CDbDatabase> CMultiFileDbEnumeration::NextPage() {
  if (!pages) throw ENoSuchElement();
  P<CDbDatabase> next = DynamicPointerCast<CDbDatabase>(pages->Next());
  if (!next) throw EInternalError();
  page = next;
  ActivatePage(page.get());
  elements = NewPageElementWalk(page.get());
  return page;
}

void CMultiFileDbEnumeration::KeepCurrentDocument() { openedHere = false; }

void CMultiFileDbEnumeration::ActivatePage(CDbDatabase* target) {
  P<CDbDatabase> main = target->GetMainDatabase();
  P<IVector> list = main->GetPageList();
  const int32_t index = list ? list->IndexOf(target, 0) : -1;
  if (index >= 0) main->SetCurrentPage(index);
  if (P<CDbRootElem> root = target->GetRootElem()) root->RefreshLayers(target->IsMasterPage());
  target->SelectionChanged(kPageSwitchReasons);
  IUndoDatabaseServices& services = GetUndoDatabaseServices();
  services.SelectNone(target);
  services.InvalidateRenderer(target);
  CDocMgr* manager = GetDocMgr();
  manager->SetCurrentDatabase(target, nullptr);
  manager->Notify(kPageActivatedNotification, target);
  manager->Notify(kDatabaseActivatedNotification, target);
}

void CMultiFileDbEnumeration::Finish(CProgressIndicator* handler) {
  if (closeOpened && openedHere && document && IsDocumentOpen(document.get())) {
    if (keepChanges) {
      P<CKpFile> file = document->GetFile();
      // A document kept as a native sibling of a file of another format saves to a file that
      // does not exist yet: it replaces nothing, so there is nothing to back up.
      if (backUpOriginals && file && CKpFile::Exists(file.get())) BackUp(file.get());
      if (saveInPlace) {
        if (document->IsModified()) document->Save(handler, true, 0);
        document->Close(false);
      } else {
        document->Close(true);
      }
    } else {
      document->Close(false);
    }
  }
  document = nullptr;
  page = nullptr;
  elements = nullptr;
  openedHere = false;
  pages = nullptr;
}

void CMultiFileDbEnumeration::BackUp(CKpFile* file) {
  P<CKpFile> backup = CKpFile::FromFolderAndName(GetBackupFolder(file).get(), file->GetName().get());
  if (!CKpFile::Exists(backup.get())) {
    CKpFile::Copy(file, backup.get());
  } else if (keepEveryBackup) {
    CKpFile::Copy(file, MakeNumberedName(backup.get()).get());
  } else {
    backup->Delete();
    CKpFile::Copy(file, backup.get());
  }
}

P<CKpFile> CMultiFileDbEnumeration::GetBackupFolder(CKpFile* file) {
  if (file == nullptr || !CKpFile::Exists(file)) throw EFileNotFound();
  P<CKpString> name = gPrefs ? gPrefs->GetString(prefkey::OriginalFilesFolderName.get()) : nullptr;
  if (!name || name->GetLength() == 0) name = MakeString(u"Originals");
  P<CKpFile> folder = file->GetSibling(name.get());
  if (!CKpFile::Exists(folder.get())) {
    folder->CreateFolder();
  } else if (!CKpFile::IsFolder(folder.get())) {
    throw EFileNotFound();
  }
  return folder;
}

P<CKpFile> CMultiFileDbEnumeration::MakeNumberedName(CKpFile* file) {
  if (!CKpFile::Exists(file)) return P<CKpFile>(file);
  const WideString name = file->GetName()->ToStdString();
  const int32_t length = static_cast<int32_t>(name.size());
  int32_t dot = -1;
  for (int32_t i = length - 1; i >= 1 && i >= length - kExtensionWindow; --i)
    if (name[static_cast<size_t>(i)] == u'.') {
      dot = i;
      break;
    }
  const WideString base = dot < 0 ? name : name.substr(0, static_cast<size_t>(dot));
  const WideString extension = dot < 0 ? WideString() : name.substr(static_cast<size_t>(dot));
  for (int32_t n = 1; n <= kMaxNumberedName; ++n) {
    const std::string digits = std::to_string(n);
    const WideString candidateName = base + u"-" + WideString(digits.begin(), digits.end()) + extension;
    P<CKpFile> candidate = file->GetSibling(MakeStringFromStdString(candidateName).get());
    if (!CKpFile::Exists(candidate.get())) return candidate;
  }
  throw EInternalError();
}
