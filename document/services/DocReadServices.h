#pragma once
// What reading a document file asks of the subsystems around the document manager: the script
// command manager's interaction switch, the wait cursor, the QuickTime import, the upgrade of
// older documents, the check of texts after a read, the looks step after a read, the symbol
// bookkeeping of a database that was read, and the application's loader front.
//
// The application installs one implementation that forwards to those owners. Until it does (and
// in a run without them, such as a test or a batch tool) the defaults below answer as a session
// without any of them would: no command script runs, so interaction is allowed as asked; there
// is no cursor to show and no QuickTime to import with; a document needs no upgrade and has no
// texts to question; there are no symbols to update; and there is no loader front to open a
// document window with. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CDbRootElem;
class CKpFile;
class CProgressIndicator;
class IKpDoc;
class IKpInputStream;
class IVector;

namespace qv {
class FileSpec;
}

class IDocReadServices {
 public:
  virtual ~IDocReadServices() = default;

  // The requested value when no command script runs or the running script allows interaction;
  // false otherwise.
  virtual bool AllowInteraction(bool requested) { return requested; }
  // The wait cursor, shown from Begin to the matching End.
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}

  // Imports the file (whose FileSpec may be null) through QuickTime; null when that gives
  // nothing.
  virtual P<CDbDatabase> ImportWithQuickTime(const qv::FileSpec* /*spec*/,
                                             P<IKpInputStream>& /*stream*/,
                                             bool* /*importFlagOut*/);
  // Brings a document of an older format version up to date (rebuilt as a paged document); the
  // database to use.
  virtual P<CDbDatabase> UpgradeLegacyDocument(CDbDatabase* database);
  // Checks the texts of the databases after a read, asking the user only when allowed; false when
  // the user chose to stop.
  virtual bool CheckTextAfterRead(IVector* /*databases*/, bool /*allowQuestions*/) { return true; }
  // The looks step that runs after every read, over the root's effect looks.
  virtual void FixUpEffectLooksAfterRead(CDbRootElem* /*root*/) {}
  // The symbol bookkeeping of a database that was read: the instances of its symbols are brought
  // up to date (their links to symbol files dropped unless kept), then the reading is completed.
  virtual void UpdateSymbolInstances(CDbDatabase* /*database*/, bool /*dropSymbolLinks*/) {}
  virtual void CompleteRead(CDbDatabase* /*database*/) {}

  // The loader front: opens the file as a document with its window; null when it could not
  // (the loader front reports why).
  virtual P<IKpDoc> OpenArtDocFromFile(CKpFile* /*file*/, int32_t /*flags*/,
                                       CProgressIndicator* /*handler*/);
};

// The installed services, or the defaults.
IDocReadServices& GetDocReadServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetDocReadServices(IDocReadServices* services);
