#pragma once
// CDbColorFill: the live effect that floods the visible pixels of a rendering with one colour,
// blended by a mode at an opacity, each pixel keeping its own alpha (so the fill follows soft
// edges exactly). Settings: enabled, colour (shared colour word), opacity in percent, blend mode.
// Its parameter dictionary is also how documents store it and how tweening mixes two fills.

#include <cstdint>

#include "document/looks/IDbEffectLook.h"

struct FloatPoint;
struct VekClassID;

// The live-effect options dialog, which lives above the document model. It shows the effect's
// settings placed at the screen point (none: where it likes), changes the effect through its
// parameters when the user confirms, and answers false when the user cancels. The application
// installs it (app/Wiring.cpp); until then no dialog shows and every edit counts as confirmed
// with the settings unchanged.
class IEffectOptionsDialog {
 public:
  virtual ~IEffectOptionsDialog() = default;
  virtual bool Run(IDbEffectLook& /*effect*/, const FloatPoint* /*screenPoint*/) { return true; }
};

IEffectOptionsDialog& GetEffectOptionsDialog();
// Not owned; null puts the default back.
void SetEffectOptionsDialog(IEffectOptionsDialog* dialog);

class CDbColorFill : public IDbEffectLook {
 public:
  // A new fill: the colour-adjustment category, the fill's name, then the dictionary's settings
  // (defaults for what it lacks). EResourceNotFound when the names are missing.
  static P<CDbColorFill> Create(CKpDict* parameters);
  // The identifier stored under "EffectVekID".
  static const VekClassID& ClassID();

  uint32_t GetColor() const { return mColor; }
  int32_t GetOpacityPercent() const { return mOpacity; }
  uint8_t GetBlendMode() const { return mBlendMode; }

  // --- IDbLook ----------------------------------------------------------------------------------
  P<CKpString> GetKindName() const override;
  // Same category and names (the same string objects) and the same four settings.
  bool IsEqual(const IDbLook* other) const override;
  // The fill itself unless a copy is asked for (flag 1) and is independent (flag 8) or the
  // matrix does more than translate; then a new fill with the same settings.
  P<IDbLook> Copy(const CKpMatrix* matrix, int32_t flags) const override;
  bool ReplaceColor(uint32_t oldColor, const uint32_t* newColor) override;
  bool SnapToWebSafe(bool apply) override;

  // --- IDbEffectLook ----------------------------------------------------------------------------
  P<CKpDict> GetParameters() const override;
  void SetParameters(CKpDict* parameters) override;
  bool IsEnabled() const override { return mVisible; }
  // Another fill's parameters with the same blend mode.
  bool MatchesParameters(CKpDict* parameters) const override;
  // A new fill whose colour and opacity lie the fraction of the way to the target's.
  P<IDbEffectLook> Interpolate(CKpDict* target, double fraction) const override;
  P<CDbImage> Apply(P<CDbDatabase>& database, CDbImage& source,
                    CProgressIndicator* progress) override;
  // The fill paints only where the source has pixels.
  void GetOutsetRect(P<CDbDatabase>& database, const IntRect& in, IntRect& out) const override;
  P<CDbImage> RenderPreview(P<CDbDatabase>& database, const FloatRect& area,
                            bool greySwatch) override;
  // The options dialog at the screen point; EUserCanceled (the fill unchanged) on cancel.
  void EditSettings(const FloatPoint* position, P<CDbImage>& image) override;

  ~CDbColorFill() override;

 private:
  CDbColorFill(CKpString* category, CKpString* name, CKpString* userName);

  bool mVisible = true;
  uint32_t mColor = 0x0000FFFF;
  int32_t mOpacity = 100;
  uint8_t mBlendMode = 0;
};
