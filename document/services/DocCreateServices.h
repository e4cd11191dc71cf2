#pragma once
// What making new documents and documents of several files' states asks of the document model
// and the application while those parts grow: the database factory, setting a page's canvas and
// state count, its canvas colour and content bounds, the export settings, the new-document dialog
// and the building of a document's window.
//
// The database, root element, export and application owners install one implementation that
// forwards to them. Until they do (and in a run without them, such as a test or a batch tool)
// the defaults below answer as a session without them would: no database can be made (null), a
// page has a white canvas, there are no export preferences or last export settings, the dialog is
// cancelled, and no window can be built (null).

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "document/elements/CDbElement.h"

class CDbDatabase;
class IKpDoc;

class IDocCreateServices {
 public:
  virtual ~IDocCreateServices() = default;

  // --- Making documents --------------------------------------------------------------------------
  // The database of a new document from the built-in template, else from the arguments; a null
  // `further` writes a new "CreationTime" entry. Null when none could be made.
  virtual P<CDbDatabase> NewDocumentDatabase(const FloatRect* /*canvas*/,
                                             const TResolution* /*resolution*/,
                                             CKpObject* /*further*/, uint32_t /*canvasColor*/) {
    return nullptr;
  }
  // Gives the main database a new first (or next) page.
  virtual void AppendNewPage(CDbDatabase* /*database*/) {}
  // The export and HTML preferences become the document's export settings.
  virtual void ApplyExportPreferences(CDbDatabase* /*database*/) {}
  // When the last export settings saved as "last-settings" can be read: stored, with their
  // export-area flag cleared, as the document's current export option set; true then.
  virtual bool ApplyLastExportSettings(CDbDatabase* /*database*/) { return false; }
  // Builds the document and its window for the database; marked modified when asked.
  virtual P<IKpDoc> OpenArtDocForDatabase(CDbDatabase* /*database*/, bool /*modified*/);
  // The new-document dialog; false when cancelled, else the three values it filled.
  virtual bool RunNewDocumentDialog(FloatPoint& /*size*/, TResolution& /*resolution*/,
                                    uint32_t& /*canvasColor*/) {
    return false;
  }

  // --- A page's canvas and states ----------------------------------------------------------------
  // (A page's canvas and resolution are read as its views read them, IGViewServices; its state
  // count through the navigation services, DocumentNavigation.h; its states are drawn as the
  // pixel feeder draws them, PixelFeederServices.h.)
  virtual void SetCanvasRect(CDbDatabase* /*page*/, const FloatRect& /*canvas*/) {}
  // The canvas colour of the page's root.
  virtual uint32_t GetCanvasColor(CDbDatabase* /*page*/) { return 0xFFFFFFFF; }
  virtual void SetStateCount(CDbDatabase* /*page*/, int32_t /*count*/) {}
  // Appends the element to the first cel (bottom first) of the state among the page's ordinary
  // layers; false when the state has none.
  virtual bool AppendToStateCel(CDbDatabase* /*page*/, int32_t /*state*/,
                                CDbElement* /*element*/) {
    return false;
  }
  // The bounds of the page's elements.
  virtual FloatRect GetContentBounds(CDbDatabase* /*page*/) { return FloatRect::EmptyBounds(); }
};

// The installed services, or the defaults.
IDocCreateServices& GetDocCreateServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetDocCreateServices(IDocCreateServices* services);
