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
// What is here is the part the element model needs now: the root, opening over it and closing.
// Selection, renderer, change flags, export options, pages and the undo buffer come with the rest
// of the database.

#include "base/CKpObject.h"

class CDbElement;
class CDbRootElem;

class CDbDatabase : public virtual CKpObject {
 public:
  ~CDbDatabase() override;

  P<CDbRootElem> GetRootElem() const;
  bool IsClosed() const { return mClosed; }

  // Gives every element below the element (children, masks, masks' children) this database.
  void AdoptTree(CDbElement* element);

  // Detaches the tree: every element under the root that names this database forgets it, and the
  // root is released. Closing twice does nothing more.
  void Close();

 private:
  friend P<CDbDatabase> NewDbDatabase(CDbRootElem* root);
  CDbDatabase() = default;

  P<CDbRootElem> mRoot;
  bool mClosed = false;
};

// A new database over the root (which learns its database); the elements already in the root's
// layers are given the database.
P<CDbDatabase> NewDbDatabase(CDbRootElem* root);
