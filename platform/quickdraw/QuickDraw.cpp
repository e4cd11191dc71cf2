#include "platform/QuickDraw.h"

#include <algorithm>
#include <list>
#include <mutex>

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
