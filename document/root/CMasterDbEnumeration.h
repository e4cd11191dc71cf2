#pragma once
// Walks the elements inside a list of symbol definitions, one symbol at a time: a symbol's
// elements live in a database of its own that is reached only by opening the symbol for editing
// in a document. Each step to the next document opens the next symbol through the document
// manager; the symbol that was open is left first (or its document closed unsaved when it is not
// a symbol editor any more). What the walk yields are the elements of the open symbol, in every
// state. Find and replace over symbols is its caller.
//
// The walk holds the document it opened until it moves on, so the document it asks about is
// never another one at a reused address; it leaves alone a document that was closed meanwhile. Releasing the walk leaves the open symbol too; a failure there is reported,
// never thrown.

#include "base/CKpObject.h"
#include "document/services/IEnumerationWithDoc.h"

class CDbDatabase;
class IVector;

class CMasterDbEnumeration final : public IEnumerationWithDoc {
 public:
  // Over the symbol definitions (CDbMaster) of the list, which belong to the document database.
  static P<CMasterDbEnumeration> Create(IVector* symbols, CDbDatabase* document);

  // False between symbols.
  bool HasMore() override;
  // ENoSuchElement between symbols.
  P<CKpObject> Next() override;
  // Leaves the open symbol and starts again at the first; true.
  bool Reset() override;

  bool HasMoreDocuments() override;
  // Leaves the open symbol, then opens the next and answers its document. ENoSuchElement past
  // the last symbol; EInternalError for an item that is no symbol definition, without a document
  // database, or when the symbol could not be opened.
  IKpDoc* NextDocument(CProgressIndicator* progress) override;
  bool HasMorePages() override { return false; }
  P<CDbDatabase> NextPage() override { return nullptr; }
  void KeepCurrentDocument() override {}

  // Leaves symbol editing in the current document (or closes it unsaved when it no longer edits
  // a symbol) and forgets it; nothing between symbols.
  void CloseCurrent();

  ~CMasterDbEnumeration() override;

 private:
  CMasterDbEnumeration() = default;

  P<IEnumeration> mSymbols;
  P<IEnumeration> mElements;
  P<IKpDoc> mCurrent;  // checked against the open documents before use
  P<CDbDatabase> mDocument;
};
