#pragma once
// What the undoables that restructure the element tree or exchange bitmap contents ask of a page
// database beyond the element services (ElementServices.h, which answer picks, the bitmap edit
// pick, element redraws and web-object kinds): redrawing areas and picks, the feedback area, the
// selection, bitmap edit mode, the export previews' web objects, and whether an element is a
// symbol instance with a slice of its own.
//
// The database and the web-object and symbol subsystems install one implementation that forwards
// to them. Until they do (and in a run without them, such as a test) the defaults below answer as
// a database without views, selection lists, bitmap editing or web objects would: nothing is
// redrawn or announced, no element is a web object or draws feedback, nothing is selected, and a
// database knows no picks of its elements. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CDbDatabase;
class CDbElement;
class CDbImage;
class CDbMask;
class IVector;

class IUndoDatabaseServices {
 public:
  virtual ~IUndoDatabaseServices() = default;

  // --- Redrawing ---------------------------------------------------------------------------------
  // The area is redrawn in the database's views.
  virtual void NotifyAreaChanged(CDbDatabase* /*database*/, const FloatRect& /*area*/) {}
  // The picks' areas are redrawn: as they were before a change (`after` false) or as they are
  // after it, with their containers' cached renderings dropped.
  virtual void InvalidatePicks(CDbDatabase* /*database*/, IVector* /*picks*/, bool /*after*/) {}
  // Whether the element draws feedback of its own; the database's canvas is then added to its
  // feedback context's area to redraw.
  virtual bool DrawsFeedback(CDbElement* /*element*/) { return false; }
  virtual void AddCanvasToFeedbackArea(CDbDatabase* /*database*/) {}
  virtual void InvalidateRenderer(CDbDatabase* /*database*/) {}
  // The database's selection-changed update with the reason.
  virtual void SelectionChanged(CDbDatabase* /*database*/, int32_t /*reason*/) {}
  // The database's next end-of-change update announces a pixel selection change.
  virtual void NotePixelSelectionChanged(CDbDatabase* /*database*/) {}
  // The export previews of the database's option sets refresh their web objects.
  virtual void MarkPreviewWebObjectsStale(CDbDatabase* /*database*/) {}

  // --- Element kinds -----------------------------------------------------------------------------
  // A symbol instance that carries a slice of its own.
  virtual bool HasOwnSlice(CDbElement* /*element*/) { return false; }

  // --- Selection ---------------------------------------------------------------------------------
  virtual void SelectNone(CDbDatabase* /*database*/) {}
  // Deselects the elements or picks of `deselect`, then selects those of `select` (either may be
  // null), without notification.
  virtual void ChangeSelection(CDbDatabase* /*database*/, IVector* /*deselect*/,
                               IVector* /*select*/) {}
  virtual void SelectElement(CDbDatabase* /*database*/, CDbElement* /*element*/) {}
  virtual void DeselectElement(CDbDatabase* /*database*/, CDbElement* /*element*/) {}
  // The document's fill colour (a colour word, alpha in the low byte).
  virtual uint32_t GetFillColor(CDbDatabase* /*database*/) { return 0xFFFFFFFF; }

  // --- Bitmap edit mode --------------------------------------------------------------------------
  // Edits the image's pixels with the pixel selection, keeping the edge display, unannounced.
  virtual void BeginBitmapEdit(CDbDatabase* /*database*/, CDbImage* /*image*/,
                               CDbMask* /*pixelSelection*/) {}
};

// The installed services, or the defaults.
IUndoDatabaseServices& GetUndoDatabaseServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetUndoDatabaseServices(IUndoDatabaseServices* services);
