#include "document/looks/CDbFillPathLook.h"

#include <new>

#include "base/EVekErr.h"
#include "document/contours/CContourList.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/looks/PathLookPainting.h"

CDbFillPathLook::CDbFillPathLook(int32_t category, const TFillParms& parms,
                                 CKpString* lookCategory, CKpString* name, CKpString* userName,
                                 uint8_t readOnly)
    : CDbBaseLook(lookCategory, name, userName, readOnly), category(category), parms(parms) {}

CDbFillPathLook::~CDbFillPathLook() = default;

P<CDbFillPathLook> CDbFillPathLook::CreateDefault() {
  TFillParms parms;
  parms.antiAliased = 1;
  return Create(InternString(u"fc_Solid").get(), InternString(u"fn_Normal").get(), nullptr, parms,
                1);
}

P<CDbFillPathLook> CDbFillPathLook::Create(CKpString* lookCategory, CKpString* name,
                                           CKpString* userName, const TFillParms& parms,
                                           uint8_t readOnly) {
  return WithOutOfMem([&] {
    return P<CDbFillPathLook>::Adopt(
        new CDbFillPathLook(kSolid, parms, lookCategory, name, userName, readOnly));
  });
}

P<CDbFillPathLook> CDbFillPathLook::CreateSolid(const TFillParms& parms) {
  return WithOutOfMem(
      [&] { return P<CDbFillPathLook>::Adopt(new CDbFillPathLook(kSolid, parms, nullptr, nullptr,
                                                                  nullptr, 0)); });
}

P<CDbFillPathLook> CDbFillPathLook::WithParms(const TFillParms& other) const {
  return WithOutOfMem([&] {
    return P<CDbFillPathLook>::Adopt(new CDbFillPathLook(category, other, GetCategory().get(),
                                                         GetName().get(), GetUserName().get(),
                                                         GetReadOnlyByte()));
  });
}

void CDbFillPathLook::GetStdFillParms(TFillParms& out) const { out = parms; }

bool CDbFillPathLook::IsEqual(const IDbLook* other) const {
  const auto* fill = dynamic_cast<const CDbFillPathLook*>(other);
  return fill && fill->category == category && fill->parms == parms;
}

P<IDbLook> CDbFillPathLook::Copy(const CKpMatrix*, int32_t flags) const {
  if (!(flags & kLookCopyRequested)) return P<IDbLook>(const_cast<CDbFillPathLook*>(this));
  // The copy keeps the look's identity, so that a document's table finds it again.
  return WithOutOfMem([&] {
    return P<IDbLook>::Adopt(new CDbFillPathLook(category, parms, GetCategory().get(),
                                                 GetName().get(), GetUserName().get(),
                                                 GetReadOnlyByte()));
  });
}

void CDbFillPathLook::Render(CContourList& contours, uint32_t color, CDbImage& image, CDbTexture*,
                             const FloatPoint&, const FloatRect* clip, int32_t,
                             CProgressIndicator*) {
  const IntRect area = LookPaintArea(image, clip);
  if (area.IsEmpty()) return;
  P<CDbMask> coverage = contours.GetCoverageMask(parms.antiAliased != 0, nullptr);
  if (!coverage) return;
  if (parms.feather != 0) coverage = coverage->Blur(parms.feather, parms.feather);
  PaintCoverage(image, *coverage, color, area);
}

void CDbFillPathLook::Composite(const CDbImage& image, CDbImage& destination, const CDbMask* mask,
                                const IntRect& area, uint8_t opacity) {
  CompositeLookImage(image, destination, mask, area, opacity);
}

void CDbFillPathLook::GetPaintedBounds(CContourList& contours, int32_t, FloatRect& out) {
  contours.GetBounds(nullptr, out);
  GrowRect(out, parms.feather);
}

void CDbFillPathLook::OutsetRect(FloatRect& rect, int32_t) const { GrowRect(rect, parms.feather); }

void CDbFillPathLook::DrawFillHandles(IDbPathFillShape*, CFeedbackContext&, int32_t) {}
