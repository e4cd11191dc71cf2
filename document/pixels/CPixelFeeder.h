#pragma once
// Serves the rows of a rectangle, top down or bottom up, either of one element's own pixels
// (element form) or of one rendered document state (document form). A document state is never
// rendered whole: a band of at most 128 rows is rendered into a temporary image, its rows are
// served, and the next band is rendered when the rows leave it. Memory stays within one band.
//
// Order of use: create; (document form) attach a database, usually through StFeederDocument;
// Begin; NextRow until it answers 0 (exactly `height` rows); optionally Rewind and read again;
// detach; release. A new Begin may come at any time.

#include <cstdint>

#include "base/FloatRect.h"
#include "document/pixels/IPixelEnumerator.h"
#include "document/pixels/LineAccess.h"

class CDbDatabase;
class CDbElement;

class CPixelFeeder final : public IPixelEnumerator {
 public:
  // Rows of a band in document form.
  static constexpr int32_t kMaxBandHeight = 128;

  CPixelFeeder(CDbElement* element, int32_t stateIndex);
  ~CPixelFeeder() override;

  // With a database: keeps it (not retained) and takes the band background from it. With null:
  // detaches, drops the band image and ends the pass.
  void AttachDocument(CDbDatabase* database);
  // Another state: the feeder is in document form from now on and the next Begin renders it.
  void SetStateIndex(int32_t stateIndex);

  // Start a pass over the rectangle (canvas coordinates; in element form the element's pixel
  // coordinates). The feeder itself, retained.
  P<IPixelEnumerator> BeginTopDown(const FloatRect& rect);
  P<IPixelEnumerator> BeginBottomUp(const FloatRect& rect);

  int32_t NextRow(uint32_t* row, const uint32_t* previous) override;
  // Pixels.
  int32_t GetRowLength() override { return width; }
  void Rewind() override;

  // The rows rendered now (document form), in the requested rectangle's coordinates.
  const FloatRect& GetBandRect() const { return bandRect; }
  // The colour the bands are filled with before the document is drawn into them.
  uint32_t GetBackground() const { return background; }

 private:
  P<IPixelEnumerator> Begin(const FloatRect& rect, bool topDown);
  void RenderBand();
  void DropImage();

  CDbDatabase* database = nullptr;
  P<CDbElement> image;
  CImageLineReader rowReader;
  int32_t bandHeight = 0;
  FloatRect requested = FloatRect::EmptyBounds();
  FloatRect bandRect = FloatRect::EmptyBounds();
  bool elementForm;
  uint32_t background = 0xFFFFFFFF;
  int32_t stateIndex;
  int32_t counter = 0;
  int32_t height = 0;
  int32_t width = 0;
  bool topDown = true;
  bool rowsPending = false;
};

// The element form over the element (retained). EOutOfMem when it cannot be made.
P<CPixelFeeder> NewPixelFeeder(CDbElement* element);
// The document form for the state. EOutOfMem when it cannot be made.
P<CPixelFeeder> NewStatePixelFeeder(int32_t stateIndex);

// Attaches the database to the feeder for the scope; both are held. Either may be null.
class StFeederDocument {
 public:
  StFeederDocument(CPixelFeeder* feeder, CDbDatabase* database);
  ~StFeederDocument();
  StFeederDocument(const StFeederDocument&) = delete;
  StFeederDocument& operator=(const StFeederDocument&) = delete;

 private:
  P<CPixelFeeder> feeder;
  P<CDbDatabase> database;
};
