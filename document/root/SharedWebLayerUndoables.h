#pragma once
// The undo records that share a sub-layer of a page's web layer (a layer of slices and hotspots)
// with other pages, and a page's layer names for making names unique.
//
// A shared web sub-layer's content is registered in the root of the document's main database;
// each page that shows it holds a CDbSharedLayer over it in the first cel of its web layer.
// A page without a web layer, or one whose web layer has no first cel, is left unchanged by every
// record; only the registration of the content happens regardless.

#include <string>

#include "base/CKpObject.h"
#include "document/undo/IUndoable.h"

class CDbDatabase;
class CDbLayer;
class CDbSharedLayer;
class IVector;

// Turns a sub-layer of the page's web layer into shared content: registers it under the
// identifier (and as shared to all pages when the flag is set) and puts a shared layer over it
// in its place. Undo takes the registration back and puts the sub-layer back, no longer marked.
class CMakeWebLayerSharedUndoable final : public CStdUndoable {
 public:
  static P<CMakeWebLayerSharedUndoable> Create(CDbLayer* content, const std::string& uid,
                                               CDbDatabase* page, bool toAllPages);
  void Do(const P<CDbDatabase>& database) override;
  void Undo(const P<CDbDatabase>& database) override;
  P<CDbSharedLayer> GetSharedLayer() const { return mSharedLayer; }

 private:
  CMakeWebLayerSharedUndoable() = default;

  P<CDbLayer> mContent;
  P<CDbSharedLayer> mSharedLayer;
  P<CDbDatabase> mPage;
  std::string mUid;
  bool mToAllPages = false;
};

// Puts a shared layer over the content into the page's web layer, at the bottom of its first
// cel. Only web content (layer type 2) is taken; other content makes the record do nothing.
class CAddSharedWebLayerToPageUndoable final : public CStdUndoable {
 public:
  static P<CAddSharedWebLayerToPageUndoable> Create(CDbLayer* content, const std::string& uid,
                                                    CDbDatabase* page, bool toAllPages);
  void Do(const P<CDbDatabase>& database) override;
  void Undo(const P<CDbDatabase>& database) override;
  P<CDbSharedLayer> GetSharedLayer() const { return mSharedLayer; }

 private:
  CAddSharedWebLayerToPageUndoable() = default;

  P<CDbDatabase> mPage;
  std::string mUid;
  P<CDbSharedLayer> mSharedLayer;
  bool mToAllPages = false;
};

// Takes the first shared layer with the identifier out of the page's web layer; undo puts it
// back where it was. A page that holds none is left alone, and so is its undo.
class CRemoveSharedWebLayerFromPageUndoable final : public CStdUndoable {
 public:
  static P<CRemoveSharedWebLayerFromPageUndoable> Create(const std::string& uid,
                                                         CDbDatabase* page);
  void Do(const P<CDbDatabase>& database) override;
  void Undo(const P<CDbDatabase>& database) override;
  // Where Do found the layer; -1 when it found none.
  int32_t GetPosition() const { return mPosition; }

 private:
  CRemoveSharedWebLayerFromPageUndoable() = default;

  std::string mUid;
  P<CDbDatabase> mPage;
  P<CDbSharedLayer> mRemoved;
  int32_t mPosition = -1;
};

// The name objects of every layer of a page, top-level layers and the sub-layers inside them, in
// walk order. The page is the database itself, or the current page of a document's main
// database; null gives an empty vector.
P<IVector> CollectPageLayerNames(CDbDatabase* database);
