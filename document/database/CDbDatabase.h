#pragma once
// CDbDatabase: the object database of one page of a document, or of one symbol being edited. It
// owns the page's root (and through it the element tree) and everything that is per page rather
// than per element.
//
// Elements hold a counted reference to their database, and the database holds its tree, so an
// open document is a reference cycle. Closing breaks it: Close takes the database link out of
// every element of the tree and lets the tree go, after which the database lives exactly as long
// as outside references to it. While the database is open, nothing of this shows.
//
// A document with pages is a main database whose page list holds one database per page; each
// page links to its main database (not counted: the main database's page list holds the page).
// Exactly one page is current. A page switch is recorded and applied by the next refresh, which
// makes the new page the document manager's current database.
//
// The database is the undo buffer of its changes: a page's buffer forwards to the buffer of its
// main database, so a document has one history. Closing lets go of the history: records keep
// elements and elements keep their database, so only then is a closed document freed.
//
// What is here is the part the element model, the document manager and the undo buffer need
// now: the root, opening over it and closing, the main-database link, the page list and the
// current page, the active flag, the modified flag, the web-object change count, the export
// previews' staleness and the refresh after a change. Selection, renderer, the other change
// flags, export options, the rest of the page operations and the observable come with the rest of
// the database.

#include <cstdint>

#include "base/CKpObject.h"
#include "document/undo/CUndoBuffer.h"

class CDbElement;
class CDbRootElem;
class IVector;

class CDbDatabase : public CUndoBuffer {
 public:
  ~CDbDatabase() override;

  P<CDbRootElem> GetRootElem() const;
  bool IsClosed() const { return mClosed; }

  // Gives every element below the element (children, masks, masks' children) this database.
  void AdoptTree(CDbElement* element);

  // Detaches the tree: every element under the root that names this database forgets it, the
  // root is released and the undo history is let go (the buffer refuses work afterwards). A main
  // database closes its pages too. Closing twice does nothing more.
  void Close();

  // --- Change flags ------------------------------------------------------------------------------

  // The document's modified flag, kept on the main database (a page forwards). Setting it when it
  // was clear announces kind 57 of the document manager.
  virtual bool IsModified();
  virtual void SetModified();
  virtual void ClearModified();
  // The balance of changes that affect web objects: one up when such an undoable is done or
  // redone, one down when it is undone; each change marks the web objects dirty until the next
  // refresh.
  void CountWebObjectChange();
  void UncountWebObjectChange();
  int32_t GetWebChangeCount() const { return mWebChangeCount; }
  bool AreWebObjectsDirty() const { return mWebObjectsDirty; }
  // Marks the export previews of the document and of its export option sets out of date.
  void InvalidateExportPreviews();
  bool GetExportPreviewsStale() const { return mExportPreviewsStale; }
  // The update after a change, run among others after each command and after undo and redo:
  // clears the web objects' dirty mark and applies a pending page switch.
  virtual void Refresh();

  // --- Main database and pages -------------------------------------------------------------------

  // A symbol-editing database answers true; it has no pages and is its own main database.
  virtual bool IsSymbolDatabase() const;

  bool IsMainDatabase() const { return mOwner == nullptr; }
  // Itself for a symbol-editing database or one without a main-database link, else the main
  // database; retained, never null.
  P<CDbDatabase> GetMainDatabase();
  // Stores the link, not counted, and points this database's undo buffer at the owner's (null
  // clears it and leaves the buffer usable). The main database outlives its pages: when it goes,
  // it clears the link of every page it still lists, and their buffers refuse further commands.
  void SetMainDatabase(CDbDatabase* owner);

  // A copy of the page list (changing it does not change the document).
  P<IVector> GetPageList() const;
  int32_t GetPageCount() const;
  int32_t GetCurrentPageIndex() const { return mCurrentPage; }
  // A symbol database answers itself; null for an index outside the list.
  P<CDbDatabase> GetPage(int32_t index);
  // A symbol database, or one without pages, answers itself; otherwise the page at the current
  // index (null when the index lies outside the list).
  P<CDbDatabase> GetCurrentPage();
  // Makes page n current; n negative or past the last page stands for the last page. A symbol
  // database does nothing. The switch is recorded for the next refresh.
  void SetCurrentPage(int32_t index);
  // Links the page to this database and appends it; null is ignored. The switch is recorded.
  void AppendPage(CDbDatabase* page);

  // Records (or forgets) a page switch for the next refresh; a symbol database records nothing.
  void SetPageSwitchPending(bool pending);
  bool IsPageSwitchPending() const { return mPageSwitchPending; }
  // Applies a recorded page switch on this database and then on its main database: the main
  // database's current page becomes the document manager's current database, announced with
  // kinds 59 and then 8. When another document is in front, the record is only cleared.
  void ApplyPendingPageSwitch();

  // Whether the database's listeners are attached to the application's managers; the document
  // manager switches it as databases become current and stop being current.
  void SetActive(bool active) { mActive = active; }
  bool IsActive() const { return mActive; }

 protected:
  CDbDatabase() = default;

 private:
  friend P<CDbDatabase> NewDbDatabase(CDbRootElem* root);

  P<CDbRootElem> mRoot;
  bool mClosed = false;
  CDbDatabase* mOwner = nullptr;  // not counted: the main database holds this page
  P<IVector> mPages;              // page databases of a main database, made on first use
  int32_t mCurrentPage = 0;
  bool mPageSwitchPending = false;
  bool mActive = false;
  bool mModified = false;
  int32_t mWebChangeCount = 0;
  bool mWebObjectsDirty = false;
  bool mExportPreviewsStale = false;
};

// A new database over the root (which learns its database); the elements already in the root's
// layers are given the database.
P<CDbDatabase> NewDbDatabase(CDbRootElem* root);
