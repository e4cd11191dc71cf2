#pragma once
// CDbSymbolDatabase: the database in which one symbol is edited. Its root is the symbol
// (CDbMaster); it is opened over the database that was current when editing began - a page, or
// the symbol database of an enclosing symbol - so symbol databases form a chain that ends at a
// page, the outermost database. What belongs to the document rather than to the symbol (the
// modified flag, the document's root) is the outermost database's.
//
// Leaving symbol editing writes nothing into a document that no longer holds the symbol, and
// switches the current database only when the database being left is the current one: leaving
// while another document is in front leaves that document current. Main thread only.

#include <cstdint>

#include "base/CKpMatrix.h"
#include "base/FloatRect.h"
#include "document/database/CDbDatabase.h"

class CDbImage;
class CDbMaster;

class CDbSymbolDatabase : public CDbDatabase {
 public:
  // A database ready for editing the symbol over the parent: the symbol is prepared (canvas
  // around its content, the parent's resolution and tables, four states for a button) and takes
  // the parent's drawing attributes. EBadParam without symbol or parent.
  static P<CDbSymbolDatabase> Create(CDbMaster* symbol, CDbDatabase* parent);
  ~CDbSymbolDatabase() override;

  // The root as a symbol; EOutOfMem when the root is not one.
  P<CDbMaster> GetMaster() const;
  P<CDbDatabase> GetParentDatabase() const { return mParentDatabase; }
  // The first database up the chain that is not a symbol database; null for a broken chain.
  P<CDbDatabase> GetOutermostDatabase() const;
  bool IsOwnedBy(const CDbDatabase* database) const;
  // Ends the link to the parent; the symbol forgets its database.
  void Detach();

  bool IsSymbolDatabase() const override { return true; }
  // Records the change and, unless forwarding is suspended (while the database is built), passes
  // it to the parent database, so the instances of every enclosing database are refreshed.
  void SymbolChanged(CKpObject* symbol) override;
  // Marks a refresh pending and, while the symbol is edited in place, redraws the document
  // behind it; then the base refresh.
  void Refresh() override;
  bool IsRefreshPending() const { return mRefreshPending; }
  // The base notification, with the symbol-update count raised throughout.
  void Notify(IObservable* source, CKpObject* message) override;
  // The idle notification after a refresh first lets a button turn on the down states the user
  // drew into; then the base handling. The symbol-update count is raised throughout.
  void Observe(int32_t kind, CKpObject* value) override;
  // The outermost database's flag; false, and nothing set or cleared, for a broken chain.
  bool IsModified() override;
  void SetModified() override;
  void ClearModified() override;
  bool IsGraphicOrAnimationSymbol() const override;
  bool IsButtonSymbol() const override;
  bool IsAnimationSymbol() const override;
  bool IsWidgetSymbol() const override;
  // The root of the document: the outermost database's; null for a broken chain.
  P<CDbRootElem> GetDocumentRootElem() override;

  bool IsSliceMode() const { return mSliceMode; }
  void SetSliceMode(bool on) { mSliceMode = on; }
  bool IsForwardingSuspended() const { return mForwardingSuspended; }

  // The transform of the symbol's canvas while it is edited, undone on the content at the end.
  const CKpMatrix& GetEditTransform() const { return mEditTransform; }
  void ConcatEditTransform(const CKpMatrix& m);
  void UndoEditTransform();

  // --- Editing in place ---
  // The outermost database of the chain that still edits in place; null when the parent does not.
  P<CDbDatabase> GetInPlaceHost() const;
  // Redraws the picture of the host document behind the symbol, with the instance being edited
  // hidden while it is drawn.
  void UpdateInPlaceBackground();
  P<CDbImage> GetBackground() const;
  // The area of the background still to be drawn, with the background moved to this database's
  // canvas; the area is emptied.
  FloatRect TakeBackgroundDirtyRect();

  // Shows this database in place of `previous` (the database current before): state 0 current,
  // the symbol's content laid out through the linear part of the edit transform, the document's
  // modified state as it was.
  void ShowForEditing(CDbDatabase* previous);
  // Makes `target` the document's database in place of `previous`: the current database of the
  // document manager when `previous` was current (announced with kinds 59 and 8), the root's
  // database link, nothing selected, the modified state carried over, everything redrawn.
  static void SwitchToDatabase(CDbDatabase* target, CDbDatabase* previous);
  // Leaves that many levels of symbol editing from the database (stopping at the first database
  // that is not a symbol database) and switches back to the database reached.
  static void ExitSymbolEdit(CDbDatabase* database, int32_t levels);
  // Leaves every level of the chain from the database up.
  static void ExitAllSymbolEdits(CDbDatabase* database);

 private:
  CDbSymbolDatabase() = default;
  // From the parent up while the databases edit in place: each in-place instance takes the symbol
  // of the database inside it again and renders its frames afresh.
  void RebindEnclosingInstances();

  P<CDbDatabase> mParentDatabase;
  P<CDbImage> mBackground;
  P<CKpObject> mViewState;
  CKpMatrix mEditTransform;
  FloatRect mBackgroundDirty = FloatRect::EmptyBounds();
  bool mSliceMode = false;
  bool mForwardingSuspended = false;
  bool mRefreshPending = false;
};
