#pragma once
// IKpDoc: an open document as the rest of the application sees it. The document class with its
// window implements it; what is declared here is what the document services ask of a document
// so far.

#include "base/CKpObject.h"

class CDbDatabase;
class CKpFile;

class IKpDoc : public virtual CKpObject {
 public:
  // The database of the document's current page, retained; null without a database.
  virtual P<CDbDatabase> GetCurrentDatabase() = 0;
  // The file the document belongs to (the one it was opened from or last saved to), retained;
  // null for a document that has no file yet.
  virtual P<CKpFile> GetFile() = 0;
  // The file the document was opened from, retained; null for a document made in this run.
  virtual P<CKpFile> GetOpenedFromFile() = 0;
  // Marks the document modified (true) or saved (false).
  virtual void SetModified(bool modified) = 0;
  ~IKpDoc() override = default;
};
