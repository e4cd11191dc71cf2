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

class IDbLook;

// Null-aware look comparison: both null are equal, one null is not, otherwise the first look's
// own value comparison decides.
bool LooksEqual(const IDbLook* a, const IDbLook* b);
// Both null are equal, one null is not; otherwise two textures are equal when they name the same
// texture image (the name's text, not its object).
bool TexturesEqual(const CDbTexture* a, const CDbTexture* b);

class CPathAttrs {
 public:
  CPathAttrs() = default;
  // The four shared parts (each may be null) and the two colours; everything else as a fresh
  // record has it, the bounds included.
  CPathAttrs(P<IDbPathLook> brush, P<IDbPathLook> fill, P<CDbTexture> brushTexture,
             P<CDbTexture> fillTexture, uint32_t brushColor, uint32_t fillColor);

  // Back to a fresh record, except the bounds, which keep their value.
  void Reset();

  // Looks and textures compare by value, the handles as floats (a NaN never matches). The
  // bounds are not compared. A null record is never equal.
  bool operator==(const CPathAttrs& other) const;
  bool operator==(const CPathAttrs* other) const { return other && *this == *other; }

  // Copies each part the mask selects (bits above kPathAttrAll are ignored) that differs from
  // the other record's, and answers whether any did. A part that compares equal is not written,
  // so a look or texture keeps its own object when the other holds an equal one. EBadParam for a
  // null record, before anything changes.
  bool CopyMasked(const CPathAttrs* other, uint32_t mask);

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
