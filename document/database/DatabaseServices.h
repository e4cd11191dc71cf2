#pragma once
// What a database asks of the application's parts that live above the document model: the
// observables of the tool manager and of the look manager (to which a database listens while it
// is active), whether the widget manager is idle, the page's script object, the slice edges of
// the web objects, the open document that shows a page, and the writers and the user's folders
// that sending a page by mail needs.
//
// The application installs one implementation that answers with those parts. Until it does (and
// in a run without them, such as a test or a batch tool) the defaults below answer: no managers,
// an idle widget manager, no script object, no slices, the document named by its file, the
// export extensions by format, the desktop's configuration folder, previews marked out of date
// for a later redraw, and no writer (sending by
// mail then fails with ENotImplemented and writes nothing). Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "base/CKpObject.h"

class CDbDatabase;
class CDbElement;
class CDbExportOptionsHolder;
class CExportOptions;
class CExportSettings;
class CKpString;
class IMultiObservable;
class CPreviewDisplay;
struct CDbExportSetOptions;

class IDatabaseServices {
 public:
  virtual ~IDatabaseServices() = default;

  // The tool manager's observable (kind 6: the active tool changed), or null.
  virtual P<IMultiObservable> GetToolManagerObservable();
  // The look manager's observable (kinds 17 and 37, 18 and 19: the look tables changed), or null.
  virtual P<IMultiObservable> GetLookManagerObservable();
  // False while the widget manager rebuilds widgets; page switches wait for it. Default true.
  virtual bool IsWidgetManagerIdle();
  // Tells the page's script object that slices and hotspots are shown or hidden, so the step
  // lands in the history. Default: nothing.
  virtual void NotifyWebObjectsVisibility(CDbDatabase* database, bool visible);
  // The edges of the page's slices that are not selected, of the orientation (1: left and right,
  // 0: top and bottom). Default: none.
  virtual std::vector<double> GetSliceEdgeGuides(CDbDatabase* database, int32_t orientation);
  // The name of the open document that shows the database, null when none does. Default: the
  // last part of the main database's file name, null without one.
  virtual P<CKpString> GetDocumentName(CDbDatabase* database);
  // The folder of the user's configuration files, made when missing (empty when there is none).
  // Default: the desktop's configuration folder.
  virtual std::string GetUserConfigFolder();
  // The extension, with its dot, of the writer of the options. Default: by format (".gif" for
  // GIF and GIF animation and for a custom format, whose writer is not known here; ".jpg";
  // ".png").
  virtual std::string GetExportExtension(const CExportOptions& options);
  // Recomputes the preview of the display for the database (or the element alone) with the
  // options. Default: the display is marked out of date, for the export pipeline to redraw.
  virtual void UpdatePreviewDisplay(CPreviewDisplay* display, CDbDatabase* database,
                                    CDbElement* element, CDbExportOptionsHolder* options);
  // Writes the page into the file at path: as a native document (command 44801), as JPEG
  // (44802) or with the options (44803), with the export settings given. Default:
  // ENotImplemented, nothing written.
  virtual void WritePageForMail(CDbDatabase* database, int32_t command,
                                const CExportSettings& settings,
                                const CDbExportSetOptions* options, const std::string& path);
  // A database finished its refresh: the script command manager tells its observers (kind 32,
  // the database as the value), so command panels can follow the document. Default: nothing,
  // there is no script command manager to tell yet.
  virtual void NotifyDatabaseRefreshed(CDbDatabase* /*database*/) {}
};

// The installed services, or the defaults.
IDatabaseServices& GetDatabaseServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetDatabaseServices(IDatabaseServices* services);
