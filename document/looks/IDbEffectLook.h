#pragma once
// A live effect: a look that turns the rendered pixels of an element into new pixels (a bevel, a
// glow, a shadow, a raster filter) without changing the element. Every effect can be described by
// a parameter dictionary and made again from one.

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "base/IntRect.h"
#include "document/looks/CDbBaseLook.h"

class CDbDatabase;
class CDbImage;
class CKpDict;
class CProgressIndicator;

class IDbEffectLook : public CDbBaseLook {
 public:
  // A new dictionary: the kind's identifier, the enabled flag and every parameter.
  virtual P<CKpDict> GetParameters() const = 0;
  // Resets every parameter to the kind's defaults, then takes those the dictionary holds.
  virtual void SetParameters(CKpDict* parameters) = 0;
  // Disabled effects are skipped when rendering and when measuring reach.
  virtual bool IsEnabled() const = 0;
  virtual P<CKpDict> ExportParameters() const;
  virtual bool MatchesParameters(CKpDict* parameters) const = 0;
  virtual P<IDbEffectLook> Interpolate(CKpDict* target, double fraction) const = 0;
  // The effect's result as a new image; the source is not changed. The progress indicator's
  // cancel check runs during long work.
  virtual P<CDbImage> Apply(P<CDbDatabase>& database, CDbImage& source,
                            CProgressIndicator* progress) = 0;
  // The rectangle the result covers when the source covers `in`; in and out may be one.
  virtual void GetOutsetRect(P<CDbDatabase>& database, const IntRect& in, IntRect& out) const = 0;
  virtual bool HasSettings() const;
  virtual P<CDbImage> RenderPreview(P<CDbDatabase>& database, const FloatRect& area,
                                    bool greySwatch) = 0;
  virtual void EditSettings(const FloatPoint* position, P<CDbImage>& image) = 0;
  virtual bool IsBuiltIn() const;

  ~IDbEffectLook() override;

 protected:
  using CDbBaseLook::CDbBaseLook;
};
