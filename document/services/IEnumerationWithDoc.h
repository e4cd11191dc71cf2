#pragma once
// An enumeration of the elements of a document's current page that also steps through documents
// and their pages: what a finder walks. Its items are the elements of the current page; taking
// the next document (opened by the enumeration when needed) or the next page makes that page's
// elements the items.

#include "base/CKpObject.h"
#include "base/IEnumeration.h"

class CDbDatabase;
class CProgressIndicator;
class IKpDoc;

class IEnumerationWithDoc : public IEnumeration {
 public:
  virtual bool HasMoreDocuments() = 0;
  // The next document, not retained; the progress indicator (may be none) is told while a
  // document opens.
  virtual IKpDoc* NextDocument(CProgressIndicator* progress) = 0;
  // Whether the current document has further pages.
  virtual bool HasMorePages() = 0;
  // The next page's database; its elements become the items.
  virtual P<CDbDatabase> NextPage() = 0;
  // A document the enumeration opened itself stays open when it moves on.
  virtual void KeepCurrentDocument() = 0;

  ~IEnumerationWithDoc() override = default;
};
