#include "platform/QuickDraw.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <vector>

namespace {

GrafPtr gCurrentPort = nullptr;

void DrawInPort(QDVerb verb, const Rect* r, bool oval) {
  if (gCurrentPort == nullptr || r == nullptr) return;
  if (oval)
    gCurrentPort->DrawOval(verb, *r);
  else
    gCurrentPort->DrawRect(verb, *r);
}

// A device with the master pointers its handles point through; list nodes never move.
struct DeviceNode {
  PixMap pixMap;
  PixMap* pixMapMaster;
  GDevice device;
  GDevice* deviceMaster;
};

std::mutex gDevicesLock;
std::list<DeviceNode> gDevices;

bool Intersect(const Rect& a, const Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

void SetPort(GrafPtr port) { gCurrentPort = port; }

void GetPort(GrafPtr* port) {
  if (port != nullptr) *port = gCurrentPort;
}

void EraseRect(const Rect* r) { DrawInPort(QDVerb::kErase, r, false); }
void PaintRect(const Rect* r) { DrawInPort(QDVerb::kPaint, r, false); }
void FrameRect(const Rect* r) { DrawInPort(QDVerb::kFrame, r, false); }
void FrameOval(const Rect* r) { DrawInPort(QDVerb::kFrame, r, true); }

GDHandle GetMaxDevice(const Rect* globalRect) {
  if (globalRect == nullptr) return nullptr;
  std::lock_guard<std::mutex> hold(gDevicesLock);
  GDHandle deepest = nullptr;
  SInt16 depth = 0;
  for (DeviceNode& node : gDevices) {
    if (!Intersect(node.device.gdRect, *globalRect)) continue;
    if (deepest == nullptr || node.pixMap.pixelSize > depth) {
      deepest = &node.deviceMaster;
      depth = node.pixMap.pixelSize;
    }
  }
  return deepest;
}

GDHandle QDAddDevice(const Rect& bounds, SInt16 pixelSize) {
  std::lock_guard<std::mutex> hold(gDevicesLock);
  DeviceNode& node = gDevices.emplace_back();
  node.pixMap = PixMap{bounds, pixelSize};
  node.pixMapMaster = &node.pixMap;
  node.device = GDevice{&node.pixMapMaster, bounds};
  node.deviceMaster = &node.device;
  return &node.deviceMaster;
}

void QDRemoveDevice(GDHandle device) {
  std::lock_guard<std::mutex> hold(gDevicesLock);
  gDevices.remove_if([device](const DeviceNode& node) { return &node.deviceMaster == device; });
}

void DrawPixelSource(GrafPtr port, StPixelSource& source, const Rect& bounds, Point offset,
                     double scale, SInt32 flags) {
  if (port == nullptr || bounds.right <= bounds.left || bounds.bottom <= bounds.top) return;
  // Bands of at most 64 KiB of pixels, at least one row.
  constexpr SInt32 kBandPixels = 16384;
  const SInt32 width = bounds.right - bounds.left;
  const SInt32 rowsPerBand = std::max<SInt32>(1, kBandPixels / width);
  std::vector<UInt32> band(static_cast<size_t>(width) * static_cast<size_t>(rowsPerBand));
  for (SInt32 top = bounds.top; top < bounds.bottom; top += rowsPerBand) {
    const SInt32 bottom = std::min<SInt32>(bounds.bottom, top + rowsPerBand);
    const Rect from{static_cast<SInt16>(top), bounds.left, static_cast<SInt16>(bottom), bounds.right};
    std::fill(band.begin(), band.end(), 0u);
    source.GetPixels(from, scale, band.data(), width * 4);
    const SInt32 edges[4] = {top + offset.v, bounds.left + offset.h, bottom + offset.v,
                             bounds.right + offset.h};
    // A band moved beyond the 16-bit plane lies off every port.
    if (std::any_of(std::begin(edges), std::end(edges), [](SInt32 e) { return e < -32768 || e > 32767; }))
      continue;
    const Rect to{static_cast<SInt16>(edges[0]), static_cast<SInt16>(edges[1]),
                  static_cast<SInt16>(edges[2]), static_cast<SInt16>(edges[3])};
    port->DrawPixels(to, band.data(), width * 4, flags);
  }
}
