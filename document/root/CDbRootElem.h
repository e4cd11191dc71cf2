#pragma once
// The root of the content of one document database (a page, a master page or a symbol). It is
// not an element: it owns the top-level layers, which are, and keeps a plain pointer back to the
// database that holds it. The page settings, the per-state layer lists, the look tables and the
// symbol and style lists come with the rest of the root.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CDbElement;
class CKpString;
class IVector;

class CDbRootElem : public virtual CKpObject {
 public:
  static P<CDbRootElem> Create();
  ~CDbRootElem() override;

  // Stores the database; no reference is taken.
  void SetDatabase(CDbDatabase* database) { mDatabase = database; }
  CDbDatabase* GetDatabase() const { return mDatabase; }

  // The top-level layers, bottom first; null before the first layer is added.
  P<IVector> GetLayers() const;
  // Inserts the layer at the index (the count appends); the list is made on first use.
  void AddLayer(CDbElement* layer, int32_t index);

  // The folder path and file name of the page's last HTML export, remembered so that the next
  // export can offer them; null when none.
  P<CKpString> GetHtmlExportPath() const;
  P<CKpString> GetHtmlExportFileName() const;
  void SetHtmlExportPath(CKpString* path);
  void SetHtmlExportFileName(CKpString* name);

 private:
  CDbRootElem() = default;

  P<IVector> mLayers;
  P<CKpString> mHtmlExportPath;
  P<CKpString> mHtmlExportFileName;
  CDbDatabase* mDatabase = nullptr;  // not retained: the database holds the root
};
