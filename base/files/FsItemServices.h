#pragma once
// What file-system items ask of the layers above the base library: the texts of a few string
// resources, the size formatter, making and opening documents, the system's open call and the
// progress dialog of site commands. The application installs an implementation that forwards to
// their owners. Until it does, the defaults answer as a session without documents or windows
// would: built-in English texts, sizes with one decimal, no document can be made (a new document
// item is not created), opening hands nothing over, and site commands run without a dialog.

#include <cstdint>
#include <memory>

#include "base/CKpObject.h"
#include "base/files/SiteShare.h"
#include "libs/widetext/WideChar.h"

class CKpFile;

class IFsItemServices {
 public:
  virtual ~IFsItemServices() = default;
  // The text of a string resource: 10038 the base name of new items, 12641 and 12642 the units
  // of sizes in megabytes and kilobytes, 16067 the mark of a duplicate's name.
  virtual WideString GetResourceText(int32_t id);
  // A size number and its unit as one text.
  virtual WideString FormatSize(double value, const WideString& unit);
  // Makes a new 500 by 500 document at 72 pixels per inch bound to the file and opens it; false
  // when documents cannot be made.
  virtual bool CreateNewDocument(CKpFile* /*file*/) { return false; }
  // Activates or opens the file as a document when its format is one the readers recognise;
  // false when it is not.
  virtual bool OpenDocument(CKpFile* /*file*/) { return false; }
  virtual void OpenWithSystem(CKpFile* /*file*/) {}
  virtual std::unique_ptr<ISiteProgress> NewProgress() { return std::make_unique<ISiteProgress>(); }
};

IFsItemServices& GetFsItemServices();
// Not owned; null puts the defaults back.
void SetFsItemServices(IFsItemServices* services);

// The new item a file item makes in the folder: kind 1 a folder, kind 0 a new document made by
// the services; named by string 10038, with " 1", " 2"... added until the name is free (and
// ".png" for a document). Null for another kind, or when the document is not made.
P<CKpFile> CreateNewItemInFolder(CKpFile* folder, int32_t kind);
