#pragma once
// IKpDoc: an open document as the rest of the application sees it. The document class with its
// window implements it; what is declared here is what the document services ask of a document
// so far.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CKpFile;
class CProgressIndicator;

class IKpDoc : public virtual CKpObject {
 public:
  // The database of the document's current page, retained; null without a database.
  virtual P<CDbDatabase> GetCurrentDatabase() = 0;
  // The file the document belongs to (the one it was opened from or last saved to), retained;
  // null for a document that has no file yet.
  virtual P<CKpFile> GetFile() = 0;
  // The file the document was opened from, retained; null for a document made in this run.
  virtual P<CKpFile> GetOpenedFromFile() = 0;
  // The document belongs to the file from now on (its next save goes there). A document that
  // cannot take another file refuses with EInternalError.
  virtual void SetFile(CKpFile* file);
  // Brings the document's window to the front; a document without a window has nothing to do.
  virtual void Activate() {}
  // Marks the document modified (true) or saved (false).
  virtual void SetModified(bool modified) = 0;
  // Whether the document has changes that are not saved.
  virtual bool IsModified() { return false; }
  // Saves the document to its file through its format's writer; a document without a file asks
  // for one when `askForFile` is set (a cancel throws EUserCanceled). Errors pass on. A document
  // that cannot save refuses with EInternalError.
  virtual void Save(CProgressIndicator* handler, bool askForFile, int32_t flags);
  // Whether a save of the document is running now (on the save thread).
  virtual bool IsBusySaving() { return false; }
  // Closes the document and its window, asking the usual questions when `ask` is set; the
  // document leaves the open-document list.
  virtual void Close(bool ask);
  // The look manager reloaded its textures (patterns): the document rebuilds its root's look
  // dictionary from the reloaded set. A document without one has nothing to do.
  virtual void TexturesReloaded() {}
  virtual void PatternsReloaded() {}
  // A file was moved or exchanged with another: a document that refers to `from` refers to `to`
  // from now on. Both are given.
  virtual void FileMoved(CKpFile* /*from*/, CKpFile* /*to*/) {}
  ~IKpDoc() override = default;
};
