#pragma once
// What importing a file into a page asks of the parts above the document model: the page's
// script document, which inserts a page for the import and imports the file into it (so the steps
// land in the history as script), and the tool manager, which selects the import placement tool
// for the file.
//
// The script and tool owners install one implementation that forwards to them. Until they do (and
// in a run without them, such as a test or a batch tool) the defaults below do nothing: no page is
// inserted, nothing is imported and no tool is selected.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CDbDatabase;
class CKpFile;
class CKpString;

class IPageImportServices {
 public:
  virtual ~IPageImportServices() = default;

  // The script document of the database inserts a page for importing the file at the path.
  virtual void InsertPageForImport(CDbDatabase* /*database*/, CKpString* /*path*/,
                                   CKpObject* /*options*/) {}
  // The script document imports the file at the path into its current page, placed in the
  // rectangle (the empty rectangle: where the importer chooses), with the flags handed through.
  virtual void ImportFile(CDbDatabase* /*database*/, CKpString* /*path*/,
                          const FloatRect& /*placement*/, int32_t /*mode*/,
                          CKpObject* /*options*/, int32_t /*flags*/) {}
  // Makes the import placement tool for the file and selects it.
  virtual void SelectImportTool(CDbDatabase* /*database*/, CKpFile* /*file*/,
                                CKpObject* /*options*/) {}
  // The tool manager recomputes its override tool for no target.
  virtual void UpdateOverrideTool() {}
  // The cursor becomes the cursor of the resource number.
  virtual void SetCursor(int32_t /*cursorId*/) {}
};

// The installed services, or the defaults.
IPageImportServices& GetPageImportServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetPageImportServices(IPageImportServices* services);
