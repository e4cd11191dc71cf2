#pragma once
// The brush look: paints the stroke along a path's outline.
//
// The brush built so far is the round tip of the standard brush parameters: a stroke of the tip
// diameter along every flattened segment with round joins and ends, anti-aliased or hard, and a
// dot for a contour of one point. Textured, dynamic and image tips come with the rest of the
// looks. A stroke placed inside or outside is rendered twice as wide, centred on the outline,
// for the path to clip to its side, so that the full tip width shows there.

#include <cstdint>

#include "document/looks/CDbBaseLook.h"
#include "document/looks/IDbPathLook.h"
#include "document/looks/PathLookParms.h"

class CDbBrushPathLook : public CDbBaseLook, public IDbPathLook, public IDbStdBrushParms {
 public:
  // A brush of the record, or of the default brush description without one; category
  // "bc_Pencil", named "bn_1-Pixel Anti-Aliased" or "bn_1-Pixel" after its anti-alias flag.
  static P<CDbBrushPathLook> CreateFromParms(const TBrushParms* parms);
  static P<CDbBrushPathLook> CreateDefault() { return CreateFromParms(nullptr); }
  ~CDbBrushPathLook() override;

  void GetStdBrushParms(TBrushParms& out) const override;

  // Live painting: the painting state of a stroke being drawn. The round tip paints each call
  // afresh and keeps no state between calls, so ending a painting has nothing to drop.
  void EndPainting() {}

  // --- IDbLook ---
  bool IsEqual(const IDbLook* other) const override;
  // With kLookCopyRequested a new brush of the same parameters; otherwise the look itself.
  P<IDbLook> Copy(const CKpMatrix* matrix, int32_t flags) const override;

  // --- IDbPathLook ---
  void Render(CContourList& contours, uint32_t color, CDbImage& image, CDbTexture* texture,
              const FloatPoint& textureOffset, const FloatRect* clip, int32_t placement,
              CProgressIndicator* progress) override;
  void Composite(const CDbImage& image, CDbImage& destination, const CDbMask* mask,
                 const IntRect& area, uint8_t opacity) override;
  // The outline's bounds grown by the stroke's reach on the outside: half the diameter centred,
  // the diameter outside, nothing inside.
  void GetPaintedBounds(CContourList& contours, int32_t placement, FloatRect& out) override;
  // Grows by the reach of the rendered stroke: half the diameter centred, the whole diameter for
  // the doubled strokes placed inside or outside.
  void OutsetRect(FloatRect& rect, int32_t placement) const override;
  double GetHalfExtent() const override { return parms.tipDiameter / 2.0; }
  bool IsAntiAliased() const override { return parms.antiAliased != 0; }
  bool IsAccumulating() const override { return parms.buildUp != 0; }
  bool PreventsPixelSnap() const override { return parms.noPixelSnap != 0; }
  // The round tip paints a stroke piece by piece as it paints it whole.
  bool NeedsFullRender() const override { return false; }
  // Brushes have no fill handles.
  void DrawFillHandles(IDbPathFillShape* shape, CFeedbackContext& context, int32_t value) override;

 private:
  CDbBrushPathLook(const TBrushParms& parms, CKpString* category, CKpString* name,
                   CKpString* userName, uint8_t readOnly);

  // Half the width of the stroke as rendered for the placement.
  double RenderRadius(int32_t placement) const;

  TBrushParms parms;
};
