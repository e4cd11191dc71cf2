#pragma once
// What the pixel feeder asks of the document root and the renderer to draw a document state into
// a band image. The application installs the real answers; until it does (tests, batch tools) the
// defaults answer for a root whose canvas starts at (0, 0), of unknown size, with an
// opaque white background and no canvas colour of the document's own, and draw nothing into the
// band. Main thread only.

#include <cstdint>

#include "base/FloatRect.h"

class CDbDatabase;
class CDbElement;
class CRenderRequest;

class IPixelFeederServices {
 public:
  virtual ~IPixelFeederServices() = default;
  // The left and top of the root element's canvas rectangle.
  virtual FloatPoint GetCanvasOrigin(CDbDatabase& /*database*/) { return {}; }
  // The root element's background colour.
  virtual uint32_t GetBackgroundColor(CDbDatabase& /*database*/) { return 0xFFFFFFFF; }
  // The flag byte of the database's canvas colour: set when the document carries a canvas colour
  // of its own for export. The document is then drawn over transparent white, and the export
  // applies that colour itself (an opaque one makes a 32-bit preview opaque).
  virtual bool GetCanvasColorFlag(CDbDatabase& /*database*/) { return false; }
  // The database's canvas colour word (meaningful while the flag is set).
  virtual uint32_t GetCanvasColor(CDbDatabase& /*database*/) { return 0xFFFFFFFF; }
  // Draws the state of the document into the request's destination.
  virtual void DrawState(CDbDatabase& /*database*/, CRenderRequest& /*request*/,
                         int32_t /*state*/) {}
  // The element's geometric bounds.
  virtual void GetElementGeometricBounds(CDbElement& element, FloatRect& out);
  // The root element's canvas rectangle; false when it is not known, and the image's own bounds
  // then stand for it.
  virtual bool GetCanvasRect(CDbDatabase& /*database*/, FloatRect& /*out*/) { return false; }
};

IPixelFeederServices& GetPixelFeederServices();
// Null puts the defaults back. The services must outlive their installation.
void SetPixelFeederServices(IPixelFeederServices* services);
