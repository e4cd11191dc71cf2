#pragma once
// CDocMgr: the one process-wide record that knows which document database is current, which
// canvas view is active and which database is being read from a native file, and that owns the
// observable through which the application announces document events. Views, windows, panels,
// the inspector, the command handler, tools and scripts observe it by notification kind;
// document code, commands, undoables and the application post to it.
//
// The observable exists between Initialize and Shutdown only; outside that span GetObservable
// answers null and posting does nothing. The manager installs the current-database query of the
// drawing code (CurrentDatabase.h) when it is made.
//
// Everything here runs on the main thread; only the write lock is taken by the save thread.
// Switches of the current database reach the tools, the inspector and the other owners above the
// document model through the installed IDocMgrServices.

#include <cstdint>

#include "base/CKpMutex.h"
#include "base/CKpObject.h"
#include "base/CObservableThing.h"

class CDbDatabase;
class CDbElement;
class CDbRootElem;
class CKpFile;
class CKpGView;
class CKpString;
class CProgressIndicator;
class IKpDoc;
class IKpInputStream;
class IVector;
struct CDocumentDefaults;
struct FloatPoint;
struct TResolution;

namespace qv {
class FileSpec;
}

// A file is not read while this many documents are open.
inline constexpr int32_t kMaxOpenDocuments = 128;

// The notification kinds of the document manager's observable, and what each carries.
enum : uint32_t {
  kDocMgrCurrentDatabaseChanged = 8,      // the new current database (also after page switches)
  kDocMgrDocumentDeactivated = 9,         // the database of the window that went inactive
  kDocMgrSymbolListsChanged = 10,         // the (current) database
  kDocMgrCommonLibraryChanged = 11,       // none
  kDocMgrSelectionChanged = 12,           // a dictionary with "db" and "reason"
  kDocMgrPixelSelectionChanged = 13,      // the database
  kDocMgrCurrentViewChanged = 14,         // the new current view, or none
  kDocMgrDrawingAttributesChanged = 15,   // none
  kDocMgrLayerListChanged = 22,           // the database
  kDocMgrLooksChanged = 23,               // the root element of the document
  kDocMgrExportSettingsReplaced = 24,     // the database
  kDocMgrSymbolsChanged = 28,             // none
  kDocMgrOnionSkinChanged = 31,           // the database, or none
  kDocMgrExportPreviewDone = 34,          // the finished preview
  kDocMgrHistoryChanged = 35,             // the database
  kDocMgrExportSettingsListChanged = 36,  // the current database
  kDocMgrCurrentLayerChanged = 39,        // the database
  kDocMgrCurrentStateChanged = 41,        // the database
  kDocMgrExportPreviewsUpdated = 42,      // the database
  kDocMgrDocumentNamed = 46,              // the document's database
  kDocMgrTextAttributesChanged = 47,      // a database
  kDocMgrRulerUnitsChanged = 49,          // the object given to the info panel
  kDocMgrZoomChanged = 53,                // the view
  kDocMgrDocumentOpened = 54,             // the new document's database
  kDocMgrDocumentClosing = 55,            // the document's database
  kDocMgrDocumentWriting = 56,            // the database being written
  kDocMgrDocumentModified = 57,           // none
  kDocMgrCanvasColorChanged = 58,         // the root element
  kDocMgrCurrentPageChanged = 59,         // the page's database
  kDocMgrNineSliceChanged = 60,           // the database
  kDocMgrTextSettings = 62,               // never sent; observed by the text settings panel
};

// The document manager's observable: one observer list per kind, only the kinds above.
class CDocMgrMultiObservable final : public CObservableThing {
 public:
  ~CDocMgrMultiObservable() override;

 private:
  friend class CDocMgr;
  CDocMgrMultiObservable();
};

class CDocMgr {
 public:
  CDocMgr(const CDocMgr&) = delete;
  CDocMgr& operator=(const CDocMgr&) = delete;

  // Start-up step of the application, before any document opens: makes the observable, clears
  // the current view and databases, reads "SingleLayerEditing", allows interactive opens and
  // starts the automatic save when "TurnOnAutoSave" is set.
  void Initialize();
  // Shut-down step: disarms the save-on-crash manager, detaches every observer and drops the
  // observable, and forgets the current view and database (the loading database stays).
  void Shutdown();

  // A new observable with every kind registered, in the order of the table above.
  P<CDocMgrMultiObservable> CreateObservable();
  // Retained; null before Initialize and after Shutdown.
  P<CDocMgrMultiObservable> GetObservable() const;
  // Broadcasts the kind with the data when there is an observable; nothing otherwise.
  void Notify(uint32_t kind, CKpObject* data);
  // Marks the kind owed without delivering it (kept while nobody observes the kind), and
  // delivers it with the data only when it was marked; nothing without an observable.
  void MarkPending(uint32_t kind);
  bool NotifyIfPending(uint32_t kind, CKpObject* data);
  // Kind 23 with the root element of the document whose looks were rebuilt.
  void NotifyLooksChanged(CDbRootElem* root);
  // Tells every open document, in the order of the open-document list, that the textures
  // (patterns) were reloaded.
  void NotifyTexturesReloaded();
  void NotifyPatternsReloaded();
  // Tells every open document, in order, that the file `from` is now `to`; nothing unless both
  // are given.
  void NotifyFileMoved(CKpFile* from, CKpFile* to);

  P<CKpGView> GetCurrentView() const;
  // Ends an in-place text edit that lies outside the view's document, stores the view (null
  // allowed) and announces kind 14.
  void SetCurrentView(CKpGView* view);

  // The current page of the held database's document, or the held symbol-editing database itself;
  // null when none is held. A page switch made since the held database was set is followed.
  P<CDbDatabase> GetCurrentDatabase() const;
  // Makes the database current (null clears it). `deactivated` is the database of a window that
  // went inactive, announced with kind 9 at the end.
  void SetCurrentDatabase(CDbDatabase* database, CDbDatabase* deactivated);
  // Stores the database without any side effect (the save-on-crash manager uses it).
  void SetCurrentDatabaseQuietly(CDbDatabase* database);

  // The database whose native file is being read now; set and restored by the native reader.
  P<CDbDatabase> GetLoadingDatabase() const;
  void SetLoadingDatabase(CDbDatabase* database);
  // Stores the database and answers the one it replaces.
  P<CDbDatabase> ExchangeLoadingDatabase(CDbDatabase* database);

  // For each open document in the application's order, the file it was opened from; documents
  // without one are skipped.
  P<IVector> GetOpenDocumentFiles() const;

  // While set, selecting all and picking with the mouse consider the current layer only.
  bool GetSingleLayerEditing() const { return mSingleLayerEditing; }
  // Stores the flag here and in the preference "SingleLayerEditing".
  void SetSingleLayerEditing(bool on);

  // Whether a successfully opened file goes to the recent-files list; set by Initialize, cleared
  // by a quiet open for its duration.
  static bool IsInteractiveOpen();
  static void SetInteractiveOpen(bool interactive);

  // --- Opening and reading document files --------------------------------------------------------
  //
  // Every road that turns a file into a document database comes here. The arguments that are not
  // explained are handed through to the reader: `defaults` (may be null) and the interaction
  // handler `handler` (the caller's progress, may be null). `readerFlag` is what the reader is
  // told about importing; `nativeFlag` the native reader's read option for this read.

  // Reads the file into a new database, never null. Waits until start-up events 1 and 2 are set;
  // EOutOfMem (before anything is read) while kMaxOpenDocuments or more documents are open. The
  // file's format is identified by the registry; a file of unknown kind is tried as vector art,
  // native document, GIF, JPEG, RTF and text in that order, going on after a reader's ENotMyType
  // or EUnknownReaderFormat and stopping at any other failure. EUnknownReaderFormat when no reader
  // gives a database (also for a TWAIN source, which is never read here). The database records the
  // file's full path and size, has its web-object change count set back to 0 and is completed;
  // the format tried last goes to `formatOut`. A database whose later loading steps fail is closed
  // before the failure passes on, so nothing of it stays alive.
  P<CDbDatabase> ReadDocumentFile(CKpFile* file, bool interactive,
                                  const CDocumentDefaults* defaults, CProgressIndicator* handler,
                                  int32_t* formatOut, bool keepSymbolLinks, bool* importFlagOut,
                                  bool readerFlag, bool nativeFlag, bool* cancelledOut);
  // Reads the file as the given format, with the file's folder as the default folder of file calls
  // for the length of the read (put back also after a failure). Null when the reader answers
  // ENotMyType or EUnknownReaderFormat; any other failure, a cancel included, passes on.
  P<CDbDatabase> ReadDocumentFileAs(CKpFile* file, bool interactive,
                                    const CDocumentDefaults* defaults, CProgressIndicator* handler,
                                    int32_t format, bool* importFlagOut, bool readerFlag,
                                    bool nativeFlag, bool* cancelledOut);
  // Reads the stream with the reader of its mode (its format). Script files ("Emberlane
  // JavaScript" and "kVekCfFormat_swfCommand") are never read as documents. The database read is
  // brought up to date and its texts checked (questions only when interactive and the format is
  // "PNG" or "QJ30"; `cancelledOut` tells whether the user chose to stop there), and marked
  // modified when the preference "MakeDocsDirtyOnOpen" is set. EUnknownReaderFormat when nothing
  // was read.
  P<CDbDatabase> ReadDocumentWithReader(P<IKpInputStream>& stream, bool interactive,
                                        const CDocumentDefaults* defaults,
                                        CProgressIndicator* handler, const qv::FileSpec* spec,
                                        bool* importFlagOut, bool readerFlag, bool nativeFlag,
                                        bool* cancelledOut);

  // The open document of the file: the one an untitled name (???#n) selects, else the first whose
  // file is the same file-system object; null when none.
  P<IKpDoc> FindOpenDocument(CKpFile* file);
  // The open document of the path: for an untitled name what that name selects; null for a null
  // path, a missing item or a folder; otherwise FindOpenDocument.
  P<IKpDoc> FindOpenDocumentByPath(CKpString* path);
  // Opens the file as a document with its window through the loader front. Unless
  // `keepInteractive`, interactive opens are off for the call (so the file does not join the
  // recent-files list) and on again afterwards, also after a failure.
  P<IKpDoc> OpenDocumentQuietly(CKpFile* file, int32_t flags, CProgressIndicator* handler,
                                bool keepInteractive);

  // --- Writing and saving document files ---------------------------------------------------------

  // Writes the document of the database (the outermost document of a symbol-editing database,
  // which then replaces `database`) to the file through the writer of the format, with the
  // writer's options handed through. The file is never written in place: the new contents are
  // written and flushed into a new file beside it, which then takes the file's place in one step,
  // so a failure at any point leaves an existing file byte for byte as it was, removes the new
  // file and passes on. The document's modified state is not touched. EInternalError when no
  // writer has the format, EFileIsReadOnly when the file exists and cannot be both read and
  // written. Writing the native format ("PNG") announces kind 56 first. Off the main thread the
  // write holds the write lock, and everything that reads the document or reaches its observers
  // runs on the main thread (IDocWriteServices::RunOnMainThread) while this thread waits.
  bool WriteDocumentFile(P<CDbDatabase>& database, int32_t format, CKpFile* file,
                         CKpObject* options);
  // Saves an open document that is modified or has no file yet; true when there is nothing to do
  // or the save left it saved. With `asked` pointing at false, the user is asked once (alert
  // 10265) before the first save and `asked` becomes true; declining answers false. A failed save
  // is reported (context 22024, or as unexpected) and answers false.
  bool SaveDocumentIfNeeded(IKpDoc* document, bool* asked);
  // Before a batch operation over the files (items that are not files are skipped): saves the
  // open documents among them, asking at most once; false when the user or a failure stopped it.
  // `result`, when given, receives for each file the file to work on: the open document's
  // (perhaps new) file, else the file itself.
  bool SaveOpenDocumentsInList(IVector* files, IVector* result);

  // --- New documents and files opened as states ---------------------------------------------------

  // A new open document, marked modified, with one page. What is not given comes from the
  // preferences: the size from "DefaultDocSize" ("%g %g"), the resolution from "DefaultDocRes"
  // with the unit named by "DefaultDocResUnitName" ("inch", "cm" or "pixels"; any other name, or
  // none, is EBadParam), the canvas colour from "DefaultDocColorState" (2 transparent, 3
  // "CustomCanvasColor", else opaque white). The last export settings, when they can be read,
  // become its current export option set. Null when no database or window could be made.
  P<IKpDoc> NewDocument(const FloatPoint* size, const TResolution* resolution,
                        const uint32_t* canvasColor);
  // NewDocument with what the new-document dialog filled; null when it was cancelled.
  P<IKpDoc> NewDocumentWithDialog();
  // One new document database from the files (items that are not files, and files without a
  // page, are skipped): each state of each file becomes one state, in order, holding a bitmap of
  // that state drawn over its file's canvas colour; the canvas covers every file's canvas. Null
  // when no file gave a page. A file that cannot be read ends the operation with its error; the
  // databases read and the one being built are closed first, and no document is opened.
  P<CDbDatabase> ReadFilesAsStates(IVector* files);

  // --- Site check-out before opening --------------------------------------------------------------

  // Before the loader front opens the file: when the file lies in a site that uses check-in and
  // check-out, checks it out, lets the open go on without a check-out, or cancels the open
  // (EUserCanceled), depending on "CheckSiteInfo" (below 1 nothing is checked, 1 locked files
  // only, above 1 every file), the site's settings, the server's status and the user's answers.
  // A failed first connection counts as offline; a failed second one (for the check-out) is error
  // 0x80041427. No question is asked while a script disallows interaction.
  void CheckOutBeforeOpen(CKpFile* file);

  // --- Symbol editing in open documents -----------------------------------------------------------
  //
  // The manager keeps no list of symbol editors: they are the open documents whose current page
  // database is a symbol-editing database, found again each time.

  // Starts editing the symbol from the database (a page or a symbol-editing database) and answers
  // the document that shows the editor. While the current document is being saved, notice 25065
  // is shown and that document is answered instead. An instance that is rotated or scaled and
  // holds a bitmap, or whose symbol uses 9-slice scaling, is not edited in place.
  P<IKpDoc> OpenSymbolForEditing(CKpObject* symbol, CDbDatabase* database);
  // The open symbol-editing database whose symbol's unique name is `name` (the interned object);
  // null when none.
  P<CDbDatabase> FindOpenSymbolEditor(CKpString* name);
  // Closes, asking the usual questions, every open symbol-editing document whose outermost
  // database is the database. Nothing for null or a symbol-editing database.
  void CloseSymbolEditors(CDbDatabase* database);
  // Passes an update of the database's symbol instances on to its open symbol editors.
  void UpdateSymbolEditors(CDbDatabase* database, CKpObject* changedSymbols);
  // The current page database of an open document whose root holds the layer among its top-level
  // layers; EBadParam when none (or for null).
  P<CDbDatabase> FindDatabaseOfLayer(CDbElement* layer);
  // The current page database of an open document that holds the element in any state; while a
  // widget script runs, also the editor of a symbol holding a child of the element's name (a new
  // one when none is open). EBadParam for null, EObjectNotInDatabase when none holds it.
  P<CDbDatabase> FindDatabaseOfElement(CDbElement* element);
  // The open document that shows the database (as its current page, or as a page of its main
  // database); null when none.
  P<IKpDoc> FindDocForModel(CDbDatabase* database);

  // Taken by the document writer when it runs on a thread other than the main thread.
  CKpMutex& GetWriteLock() { return mWriteLock; }

 private:
  friend CDocMgr* GetDocMgr();
  CDocMgr();
  ~CDocMgr();

  P<CDocMgrMultiObservable> mObservable;
  P<CDbDatabase> mCurrentDatabase;
  P<CDbDatabase> mLoadingDatabase;
  P<CKpGView> mCurrentView;
  bool mSingleLayerEditing = false;
  CKpMutex mWriteLock;
};

// The manager, made on first use (thread-safe) and destroyed at process exit; never null.
CDocMgr* GetDocMgr();

// Before an undo, a redo or a deselect of the document: finishes its pending edits (an in-place
// text edit, a command marked to be taken back); nothing for null. EInternalError when the
// document's history is unusable, and then nothing may be undone.
void PrepareDocumentForUndo(CDbDatabase* document);

// Whether the file's name has the untitled form: three question marks, a number sign and a
// decimal index (???#2). When it has, the document it selects goes to `document`: the open
// document of that index, or null when the index was not read or names no open document.
bool ParseUntitledDocumentRef(const qv::FileSpec& spec, P<IKpDoc>* document);
