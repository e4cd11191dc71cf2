// The pixel feeder: rows of an element, or of a document state rendered band by band.

#include "document/pixels/CPixelFeeder.h"

#include <algorithm>

#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"
#include "document/pixels/PixelFeederServices.h"
#include "document/root/CRenderRequest.h"

namespace {

IPixelFeederServices gDefaultFeederServices;
IPixelFeederServices* gFeederServices = &gDefaultFeederServices;

// A difference formed in single precision and truncated toward zero; an inverted rectangle has
// no rows or columns.
int32_t Extent(float from, float to) {
  const float d = to - from;
  if (!(d > 0.0f)) return 0;
  return d >= 2.0e9f ? 2000000000 : static_cast<int32_t>(d);
}

}  // namespace

void IPixelFeederServices::GetElementGeometricBounds(CDbElement& element, FloatRect& out) {
  element.GetGeometricBounds(out);
}

IPixelFeederServices& GetPixelFeederServices() { return *gFeederServices; }

void SetPixelFeederServices(IPixelFeederServices* services) {
  gFeederServices = services ? services : &gDefaultFeederServices;
}

CPixelFeeder::CPixelFeeder(CDbElement* element, int32_t stateIndex)
    : image(element), elementForm(element != nullptr), stateIndex(stateIndex) {
  if (element) {
    FloatRect bounds = FloatRect::EmptyBounds();
    GetPixelFeederServices().GetElementGeometricBounds(*element, bounds);
    bandRect = FloatRect{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
  }
}

CPixelFeeder::~CPixelFeeder() = default;

P<CPixelFeeder> NewPixelFeeder(CDbElement* element) {
  if (!element) throw EBadParam();
  return MakeObject<CPixelFeeder>(element, -1);
}

P<CPixelFeeder> NewStatePixelFeeder(int32_t stateIndex) {
  return MakeObject<CPixelFeeder>(nullptr, stateIndex);
}

void CPixelFeeder::DropImage() {
  rowReader = CImageLineReader();
  if (!elementForm) image = nullptr;
}

void CPixelFeeder::AttachDocument(CDbDatabase* db) {
  if (db) {
    database = db;
    IPixelFeederServices& services = GetPixelFeederServices();
    background = services.GetBackgroundColor(*db);
    if (services.GetCanvasColorFlag(*db)) background = 0xFFFFFF00;  // white, alpha 0
    return;
  }
  database = nullptr;
  rowsPending = false;
  if (!elementForm) image = nullptr;
  rowReader = CImageLineReader();
}

void CPixelFeeder::SetStateIndex(int32_t index) {
  if (index == stateIndex) return;
  stateIndex = index;
  rowsPending = false;
  elementForm = false;
  image = nullptr;
  rowReader = CImageLineReader();
}

P<IPixelEnumerator> CPixelFeeder::BeginTopDown(const FloatRect& rect) { return Begin(rect, true); }
P<IPixelEnumerator> CPixelFeeder::BeginBottomUp(const FloatRect& rect) {
  return Begin(rect, false);
}

P<IPixelEnumerator> CPixelFeeder::Begin(const FloatRect& rect, bool down) {
  topDown = down;
  requested = rect;
  height = Extent(rect.top, rect.bottom);
  width = Extent(rect.left, rect.right);
  // An empty rectangle has no rows to wait for.
  rowsPending = height > 0 && width > 0;
  counter = topDown ? -1 : height;
  rowReader = CImageLineReader();
  if (!elementForm) {
    bandHeight = std::min(kMaxBandHeight, height);
    bandRect.left = rect.left;
    bandRect.right = rect.right;
    if (topDown) {
      bandRect.top = rect.top;
      bandRect.bottom = rect.top + static_cast<float>(bandHeight);
    } else {
      bandRect.bottom = rect.bottom;
      bandRect.top = rect.bottom - static_cast<float>(bandHeight);
    }
    if (rowsPending) RenderBand();
  }
  if (image) rowReader = CImageLineReader(image.get());
  return P<IPixelEnumerator>(this);
}

void CPixelFeeder::RenderBand() {
  DropImage();
  if (!database) return;
  IPixelFeederServices& services = GetPixelFeederServices();
  const FloatPoint origin = services.GetCanvasOrigin(*database);
  FloatRect area{bandRect.left + origin.x, bandRect.top + origin.y, bandRect.right + origin.x,
                 bandRect.bottom + origin.y};
  RoundRectOutward(area);
  const IntRect pixels = FloatRectToIntRect(area);
  P<CDbImage> band = NewImageBuffer(pixels, background);
  image = band;
  CRenderRequest request(pixels, band.get(), nullptr, nullptr, nullptr, false, nullptr, false, 255,
                         false);
  services.DrawState(*database, request, stateIndex);
  rowReader = CImageLineReader(image.get());
}

int32_t CPixelFeeder::NextRow(uint32_t* row, const uint32_t*) {
  if (!rowsPending || (!elementForm && !database)) return 0;
  if (elementForm) {
    counter += topDown ? 1 : -1;
    if (counter == (topDown ? height - 1 : 0)) rowsPending = false;
    rowReader.GetLine(static_cast<int32_t>(static_cast<float>(counter) + requested.top), row,
                      static_cast<int32_t>(requested.left), width);
    return width;
  }
  bool moved = false;
  if (topDown) {
    ++counter;
    if (counter >= height) return 0;
    if (static_cast<float>(counter) + requested.top >= bandRect.bottom) {
      bandRect.top += static_cast<float>(bandHeight);
      bandRect.bottom = std::min(bandRect.bottom + static_cast<float>(bandHeight), requested.bottom);
      moved = true;
    }
    if (counter == height - 1) rowsPending = false;
  } else {
    --counter;
    if (counter == 0) rowsPending = false;
    if (counter < 0) return 0;
    if (bandRect.top > static_cast<float>(counter) + requested.top) {
      bandRect.bottom -= static_cast<float>(bandHeight);
      bandRect.top = std::max(bandRect.top - static_cast<float>(bandHeight), requested.top);
      moved = true;
    }
  }
  if (moved) RenderBand();
  if (!image) return 0;
  const auto inBand =
      static_cast<int32_t>(requested.top - bandRect.top + static_cast<float>(counter));
  if (inBand < 0 || inBand > static_cast<int32_t>(bandRect.bottom - bandRect.top) - 1) return 0;
  rowReader.GetLine(inBand, row, 0, width);
  return width;
}

void CPixelFeeder::Rewind() {
  if (!elementForm) {
    const bool firstBand =
        topDown ? bandRect.top == requested.top : bandRect.bottom == requested.bottom;
    if (!firstBand || !image) {
      DropImage();
      Begin(requested, topDown);
      return;
    }
  }
  counter = topDown ? -1 : height;
  rowsPending = height > 0 && width > 0;
}

StFeederDocument::StFeederDocument(CPixelFeeder* feeder, CDbDatabase* database)
    : feeder(feeder), database(database) {
  if (feeder) feeder->AttachDocument(database);
}

StFeederDocument::~StFeederDocument() {
  if (feeder) feeder->AttachDocument(nullptr);
  database = nullptr;
  feeder = nullptr;
}
