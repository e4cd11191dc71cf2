#include "document/pixels/CDb8BitImageSource_p.h"

#include <algorithm>

#include "document/pixels/CPixelFeeder.h"

TSourceRows::TSourceRows(CDb8BitImage& image, bool down)
    : image(image), work(image.GetWorkRect()), topDown(down) {
  width = std::max(work.right - work.left, 0);
  if (!image.mFeeder) return;
  if (auto* feeder = dynamic_cast<CPixelFeeder*>(image.mFeeder.get())) {
    if (topDown)
      feeder->BeginTopDown(image.GetContentRect());
    else
      feeder->BeginBottomUp(image.GetContentRect());
  } else {
    image.mFeeder->Rewind();
    topDown = true;
  }
  // The feeder fills its own row length, which may be counted in bytes.
  buffer.resize(static_cast<size_t>(std::max(width, image.mFeeder->GetRowLength())) + 1);
}

bool TSourceRows::Next(uint32_t* row) {
  if (done >= work.bottom - work.top) return false;
  const int32_t y = topDown ? work.top + done : work.bottom - 1 - done;
  ++done;
  if (image.mFeeder) {
    if (image.mFeeder->NextRow(buffer.data(), nullptr) < width) return false;
    std::copy(buffer.begin(), buffer.begin() + width, row);
    return true;
  }
  image.GetPixelBuffer().GetPixelsFilled({work.left, y, work.right, y + 1}, row, width * 4,
                                         0xFFFFFF00);
  return true;
}
