#pragma once
// CPathAttrs: the stroke and fill attributes of one element as one value, and the change mask
// that selects parts of it. Paths and primitives hold one, the database keeps the current
// drawing attributes in two, and inspectors, tools and scripts read and write elements through
// it (IDbPathAttrs).
//
// Colour words hold alpha in bits 0-7, then red, green and blue. Copies retain the looks and
// textures (they are shared); the record releases them in reverse order of its fields.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "document/looks/CDbTexture.h"
#include "document/looks/IDbPathLook.h"

// The change mask: one bit per part of the record.
inline constexpr int32_t kPathAttrBrushLook = 0x001;
inline constexpr int32_t kPathAttrBrushColor = 0x002;
inline constexpr int32_t kPathAttrFillLook = 0x004;
inline constexpr int32_t kPathAttrFillColor = 0x008;
inline constexpr int32_t kPathAttrBrushTexture = 0x010;
inline constexpr int32_t kPathAttrFillTexture = 0x020;
inline constexpr int32_t kPathAttrFillHandles = 0x040;  // the three together
inline constexpr int32_t kPathAttrFillOnTop = 0x080;
inline constexpr int32_t kPathAttrBrushPlacement = 0x100;
// All nine parts.
inline constexpr int32_t kPathAttrAll = 0x1FF;
// What the script's "fill" property writes: fill look, colour, texture, handles and fill-on-top.
inline constexpr int32_t kPathAttrScriptFill = 0x0EC;

inline constexpr uint32_t kDefaultBrushColor = 0x000000FF;  // opaque black
inline constexpr uint32_t kDefaultFillColor = 0xFFFFFFFF;   // opaque white

class CPathAttrs {
 public:
  P<IDbPathLook> brushLook;
  P<IDbPathLook> fillLook;
  P<CDbTexture> brushTexture;
  P<CDbTexture> fillTexture;
  uint32_t brushColor = kDefaultBrushColor;
  uint32_t fillColor = kDefaultFillColor;
  FloatPoint fillHandles[3];
  uint8_t fillOnTop = 0;
  // The element's geometric bounds as GetPathAttrs reports them; setting attributes ignores it.
  FloatRect bounds = FloatRect::EmptyBounds();
  int32_t brushPlacement = kPlacementCentred;
};
