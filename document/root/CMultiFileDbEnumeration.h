#pragma once
// Walks the elements of every page of a series of documents: of one open document, or of a list
// of files opened one after the other (find and replace over several files). Each page in turn
// becomes the application's current page, so what the caller does to its elements happens in the
// visible document and goes into that page's undo buffer.
//
// A document the walk found open stays open and is never saved or closed by it. A document it
// opened is finished (saved as asked, optionally after backing up its file, then closed) when the
// walk moves to the next document, is reset, or when the caller calls Finish. Finishing can fail;
// the caller should call Finish to hear of it. Releasing the walk with a document still to finish
// finishes it too, but a failure there is only reported (the error report), never thrown: an
// exception may not leave a destructor.

#include <cstdint>

#include "base/CKpObject.h"
#include "document/services/IEnumerationWithDoc.h"
#include "document/services/IKpDoc.h"

class CDbDatabase;
class CKpFile;
class IKpDoc;
class IVector;

class CMultiFileDbEnumeration final : public IEnumerationWithDoc {
 public:
  // Over the pages of the open document; it is handed out once per Reset.
  static P<CMultiFileDbEnumeration> CreateForDocument(IKpDoc* document);
  // Over the files (an IVector of CKpFile). keepChanges: save what changed in the documents it
  // opens, else close them unsaved; closeOpened: finish them at all, else leave every document
  // open; saveInPlace: save a modified document to its file before closing it (else close it
  // with the usual question); backUpOriginals: first copy the document's file into the backup
  // folder; keepEveryBackup: a backup already there is kept and the copy takes a numbered name.
  static P<CMultiFileDbEnumeration> CreateForFiles(IVector* files, bool keepChanges,
                                                   bool closeOpened, bool saveInPlace,
                                                   bool backUpOriginals, bool keepEveryBackup);

  bool HasMore() override;
  // ENoSuchElement without an element walk.
  P<CKpObject> Next() override;
  // File-list form: finishes the current document and starts over at the first file; true.
  // Single-document form: the document may be handed out again; false.
  bool Reset() override;

  bool HasMoreDocuments() override;
  // Finishes the current document, then opens (or finds open) the next and makes its first page
  // current. ENoSuchElement past the last; EInternalError for a list item that is no file;
  // EOutOfMem when the file cannot be opened.
  IKpDoc* NextDocument(CProgressIndicator* handler) override;
  bool HasMorePages() override;
  // ENoSuchElement without a page walk.
  P<CDbDatabase> NextPage() override;
  // The current document will be left open and unsaved.
  void KeepCurrentDocument() override;

  // Finishes the current document now, if the walk opened it: errors of backing up, saving and
  // closing pass on, and the walk keeps the document so that the caller may try again.
  void Finish(CProgressIndicator* handler);

  // The folder for backups of the file: the entry named by the preference
  // "OriginalFilesFolderName" beside it, created when missing. EFileNotFound when the file does
  // not exist or the entry is not a folder.
  static P<CKpFile> GetBackupFolder(CKpFile* file);
  // The file itself when it does not exist, else the first of name-1.ext, name-2.ext ... up to
  // 9999 that does not; EInternalError when all are taken.
  static P<CKpFile> MakeNumberedName(CKpFile* file);

  ~CMultiFileDbEnumeration() override;

 private:
  CMultiFileDbEnumeration() = default;
  static P<CMultiFileDbEnumeration> NewWalk();

  void StartDocument();
  void ActivatePage(CDbDatabase* page);
  void BackUp(CKpFile* file);

  P<IEnumeration> files;
  P<IEnumeration> pages;
  P<IEnumeration> elements;
  P<IKpDoc> document;
  P<CDbDatabase> page;
  bool openedHere = false;
  bool keepChanges = false;
  bool closeOpened = false;
  bool saveInPlace = false;
  bool backUpOriginals = false;
  bool keepEveryBackup = false;
  bool documentDone = false;
};
