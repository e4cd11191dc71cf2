#pragma once
// The fill look: paints the area inside a path's outline under the path's fill rule.
//
// Every fill look has a category: 0 a solid colour, 1 a gradient, 2 a pattern, 3 a web dither.
// Solid fills are what is built so far; a solid fill paints the path's fill colour over the
// outline's coverage, anti-aliased or hard, softened by its feather. Gradient, pattern and dither
// fills come with the rest of the looks.

#include <cstdint>

#include "document/looks/CDbBaseLook.h"
#include "document/looks/IDbPathLook.h"
#include "document/looks/PathLookParms.h"

class CDbFillPathLook : public CDbBaseLook, public IDbPathLook, public IDbStdFillParms {
 public:
  // Fill categories.
  static constexpr int32_t kSolid = 0;
  static constexpr int32_t kGradient = 1;
  static constexpr int32_t kPattern = 2;
  static constexpr int32_t kWebDither = 3;

  // A solid, anti-aliased fill without feather: category "fc_Solid", name "fn_Normal".
  static P<CDbFillPathLook> CreateDefault();
  // A solid fill with the parameters under the identity given.
  static P<CDbFillPathLook> Create(CKpString* lookCategory, CKpString* name, CKpString* userName,
                                   const TFillParms& parms, uint8_t readOnly);
  // A solid fill with the parameters.
  static P<CDbFillPathLook> CreateSolid(const TFillParms& parms);
  ~CDbFillPathLook() override;

  int32_t GetFillCategory() const { return category; }
  // A new look of this one's identity (category, name, user name, read-only flag) and kind with
  // other parameters.
  P<CDbFillPathLook> WithParms(const TFillParms& other) const;
  void GetStdFillParms(TFillParms& out) const override;

  // --- IDbLook ---
  bool IsEqual(const IDbLook* other) const override;
  // With kLookCopyRequested a new look of the same parameters (a solid fill does not change
  // under a transform); otherwise the look itself.
  P<IDbLook> Copy(const CKpMatrix* matrix, int32_t flags) const override;

  // --- IDbPathLook ---
  // The path's coverage (kept by the contour list), blurred by the feather.
  void Render(CContourList& contours, uint32_t color, CDbImage& image, CDbTexture* texture,
              const FloatPoint& textureOffset, const FloatRect* clip, int32_t placement,
              CProgressIndicator* progress) override;
  void Composite(const CDbImage& image, CDbImage& destination, const CDbMask* mask,
                 const IntRect& area, uint8_t opacity) override;
  // The outline's bounds grown by the feather.
  void GetPaintedBounds(CContourList& contours, int32_t placement, FloatRect& out) override;
  void OutsetRect(FloatRect& rect, int32_t placement) const override;
  double GetHalfExtent() const override { return parms.feather; }
  bool IsAntiAliased() const override { return parms.antiAliased != 0; }
  bool IsAccumulating() const override { return false; }
  bool PreventsPixelSnap() const override { return false; }
  // A fill is redrawn from the shape for each changed area, never built up from pieces.
  bool NeedsFullRender() const override { return false; }
  // Solid fills have no handles.
  void DrawFillHandles(IDbPathFillShape* shape, CFeedbackContext& context, int32_t value) override;

 private:
  CDbFillPathLook(int32_t category, const TFillParms& parms, CKpString* lookCategory,
                  CKpString* name, CKpString* userName, uint8_t readOnly);

  int32_t category;
  TFillParms parms;
};
