#pragma once
// The looks that paint a path: a fill look paints the area inside the outline, a brush look paints
// the stroke along it. Paths hold their looks as shared references (copies of a path hold the same
// look objects) and ask them to render, composite, measure and describe themselves; the colours,
// textures and texture origin belong to the path and are handed in with each call.
//
// Placement says where a stroke lies relative to the outline: 0 inside, 1 centred, 2 outside.
// A stroke placed inside or outside is rendered as wide as needed to reach the full brush width
// on its side, and the path clips it to its side of the outline; fills always use placement 1.

#include <cstdint>

#include "base/FloatRect.h"
#include "base/IntRect.h"
#include "document/looks/IDbLook.h"

class CContourList;
class CDbImage;
class CDbMask;
class CDbTexture;
class CFeedbackContext;
class CProgressIndicator;
class IDbPathFillShape;

inline constexpr int32_t kPlacementInside = 0;
inline constexpr int32_t kPlacementCentred = 1;
inline constexpr int32_t kPlacementOutside = 2;

class IDbPathLook : public virtual IDbLook {
 public:
  // Paints the contours into the image within the clip (the image's own bounds without one): the
  // colour's red, green and blue at the coverage of the look as alpha; the colour's alpha is
  // applied when the image is composited. The progress indicator may cancel.
  virtual void Render(CContourList& contours, uint32_t color, CDbImage& image,
                      CDbTexture* texture, const FloatPoint& textureOffset, const FloatRect* clip,
                      int32_t placement, CProgressIndicator* progress) = 0;
  // Blends an image this look rendered into the destination over the area, through the mask
  // when one is given, at the opacity.
  virtual void Composite(const CDbImage& image, CDbImage& destination, const CDbMask* mask,
                         const IntRect& area, uint8_t opacity) = 0;
  // The area the look paints for the contours at the placement; empty when it paints nothing.
  virtual void GetPaintedBounds(CContourList& contours, int32_t placement, FloatRect& out) = 0;
  // Grows a rectangle of the outline by what the look paints around it at the placement.
  virtual void OutsetRect(FloatRect& rect, int32_t placement) const = 0;
  // Half the look's extent: a brush's half tip size, a fill's feather.
  virtual double GetHalfExtent() const = 0;
  virtual bool IsAntiAliased() const = 0;
  // Whether a brush keeps depositing paint while the pointer dwells on one point.
  virtual bool IsAccumulating() const = 0;
  // Whether the look's edges must stay where they are: pixel snapping leaves such paths alone.
  virtual bool PreventsPixelSnap() const = 0;
  // Whether a path painted live with this look must be rendered whole again when the painting
  // ends, because the pieces painted one by one do not add up to the look.
  virtual bool NeedsFullRender() const = 0;
  // Adds the handles with which the user places the look over the shape (gradient and pattern
  // fills); looks without handles add nothing.
  virtual void DrawFillHandles(IDbPathFillShape* shape, CFeedbackContext& context,
                               int32_t value) = 0;

  ~IDbPathLook() override = default;
};
