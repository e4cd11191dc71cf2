#pragma once
// What elements need from the tool layer while they are edited on the canvas by their handles:
// the tools' mouse record, snapping of dragged points, the info panel, the selection of the
// document, the recorded commands that finish an edit, the 9-slice tool's guides, the active
// tool and the current drawing attributes. The tool and script layers install their own
// (app/Wiring.h); the defaults written here snap nothing, have no info panel, leave the selection
// alone, finish edits as one undoable step of the element's own container, hold no guides, know
// no active tool and leave new elements' attributes as they were made.
// The mouse record is CToolMouseRecord.h's.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CDbDatabase;
class CDbElement;
class CKpMatrix;
class CNineSliceGuideHandle;
class CUndoBuffer;

class IElementEditServices {
 public:
  virtual ~IElementEditServices() = default;

  // The point snapped to grids, guides and smart guides at the zoom. Default: the point.
  virtual FloatPoint SnapPoint(const FloatPoint& point, CDbDatabase* database, double zoom);
  // Whether an info panel is registered; the reports below go to it. Default: none.
  virtual bool HasInfoPanel();
  // Report kind 6: a scale in percent; kind 1: a rectangle.
  virtual void ShowScale(double horizontal, double vertical, CDbDatabase* database);
  virtual void ShowRect(const FloatRect& rect, CDbDatabase* database);
  // Deselects everything in the database and selects the element alone. Default: nothing.
  virtual void SelectAlone(CDbDatabase* database, CDbElement* element);
  // The recorded "transformSelection" step for the element being edited; the mode bits
  // (1 transformAttributes, 2 autoTrimImages, 0x800 rememberQuad) are the copy's clone flags.
  // Default: the element is replaced in its container by its copy under the matrix, in one
  // undoable step of the buffer.
  virtual void TransformSelection(CUndoBuffer* buffer, CDbElement* element,
                                  const CKpMatrix& matrix, int32_t mode);
  // The recorded "setRectSides" step for the rectangle being edited. Default: the rectangle is
  // replaced in its container by a copy with the new sides, in one undoable step of the buffer.
  virtual void SetRectSides(CUndoBuffer* buffer, CDbElement* rectangle, const FloatRect& sides);
  // The guide handle that the 9-slice transform tool holds for the scaling in progress. Default:
  // none, so the outline is scaled plainly.
  virtual P<CNineSliceGuideHandle> GetNineSliceScalingGuide();
  // Whether the active tool is the subselection tool, under which a rectangle primitive shows its
  // outline's own feedback. Default: no tool is active.
  virtual bool IsSubselectionToolActive();
  // Gives an element that has path attributes the document's current drawing attributes.
  // Default: the element keeps the attributes it was made with.
  virtual void ApplyCurrentPathAttributes(CDbElement* element);
};

IElementEditServices& GetElementEditServices();
// Not owned: the services outlive their installation. Null puts the defaults back.
void SetElementEditServices(IElementEditServices* services);

// Replaces the element in its container (its link) by the replacement, as one undoable step of
// the buffer; directly when there is no buffer. EBadParam when the element has no container.
void ReplaceInContainer(CUndoBuffer* buffer, CDbElement* element, CDbElement* replacement);

// The integer preference "PickDistance" divided by the zoom.
double PickToleranceAtZoom(double zoom);
// Whether any of the snapping preferences is on: "SnapToGrids", "SnapToGuides", "ShowSmartGuides",
// and "SnapToSmartGuides" when asked (the rectangle's corner drag reads it, the group's does not).
bool IsPointSnappingOn(bool withSmartGuideSnapping);
