#include "document/services/CColorFinder.h"

#include "document/elements/CDbElement.h"
#include "document/elements/CPathAttrs.h"
#include "document/elements/IDbPathAttrs.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/services/ColorModels.h"

namespace {

constexpr uint32_t kAlphaBits = 0x000000FF;

bool SameColor(uint32_t a, uint32_t b) { return ((a ^ b) & ~kAlphaBits) == 0; }

// Whether the look holds the colour; asking with no replacement changes nothing.
bool LookUsesColor(IDbLook* look, uint32_t color) {
  return look && look->ReplaceColor(color, nullptr);
}

bool LookHasUnsafeColors(IDbLook* look) { return look && look->SnapToWebSafe(false); }

bool IsWebDitherFill(IDbLook* look) {
  const auto* fill = dynamic_cast<const CDbFillPathLook*>(look);
  return fill && fill->GetFillCategory() == CDbFillPathLook::kWebDither;
}

// The element's path attributes, when it has them and the search looks at fills or strokes.
bool ReadPathAttrs(CDbElement* element, const ColorSearchPlaces& places, CPathAttrs& out) {
  if (!places.fills && !places.strokes) return false;
  auto* holder = dynamic_cast<IDbPathAttrs*>(element);
  if (!holder) return false;
  holder->GetPathAttrs(&out);
  return true;
}

// The whole element is the match.
bool WholeElement(bool matched, int32_t& start, int32_t& length) {
  if (matched) {
    start = 0;
    length = 1;
  }
  return matched;
}

}  // namespace

// --- CColorFinder --------------------------------------------------------------------------------

CColorFinder::CColorFinder(P<IEnumerationWithDoc> enumeration) : CFinder(std::move(enumeration)) {}

CColorFinder::~CColorFinder() = default;

bool CColorFinder::FindInElement(CDbElement* element, int32_t, int32_t, int32_t& start,
                                 int32_t& length) {
  if (!element) return false;
  if (effects && LookUsesColor(element->GetEffects().get(), findColor))
    return WholeElement(true, start, length);
  CPathAttrs attrs;
  if (!ReadPathAttrs(element, GetPlaces(), attrs)) return false;
  const bool inFill = fills && attrs.fillLook &&
                      (LookUsesColor(attrs.fillLook.get(), findColor) ||
                       SameColor(attrs.fillColor, findColor));
  const bool inStroke = strokes && attrs.brushLook &&
                        (LookUsesColor(attrs.brushLook.get(), findColor) ||
                         SameColor(attrs.brushColor, findColor));
  return WholeElement(inFill || inStroke, start, length);
}

// --- CWebColorFinder -----------------------------------------------------------------------------

CWebColorFinder::CWebColorFinder(P<IEnumerationWithDoc> enumeration)
    : CFinder(std::move(enumeration)) {}

CWebColorFinder::~CWebColorFinder() = default;

bool CWebColorFinder::FindInElement(CDbElement* element, int32_t, int32_t, int32_t& start,
                                    int32_t& length) {
  if (!element) return false;
  if (effects && LookHasUnsafeColors(element->GetEffects().get()))
    return WholeElement(true, start, length);
  CPathAttrs attrs;
  if (!ReadPathAttrs(element, GetPlaces(), attrs)) return false;
  const bool inFill = fills && attrs.fillLook &&
                      ((!IsWebDitherFill(attrs.fillLook.get()) &&
                        IsNotWebSafeColor(attrs.fillColor)) ||
                       LookHasUnsafeColors(attrs.fillLook.get()));
  const bool inStroke = strokes && attrs.brushLook &&
                        (IsNotWebSafeColor(attrs.brushColor) ||
                         LookHasUnsafeColors(attrs.brushLook.get()));
  return WholeElement(inFill || inStroke, start, length);
}

// --- Factories -----------------------------------------------------------------------------------

P<IFinder> NewColorFinder(P<IEnumerationWithDoc> context, uint32_t findColor,
                          uint32_t replaceColor, bool fills, bool strokes, bool effects) {
  P<CColorFinder> finder = MakeObject<CColorFinder>(std::move(context));
  finder->findColor = findColor;
  finder->replaceColor = replaceColor;
  finder->fills = fills;
  finder->strokes = strokes;
  finder->effects = effects;
  return finder;
}

P<IFinder> NewWebColorFinder(P<IEnumerationWithDoc> context, bool fills, bool strokes,
                             bool effects) {
  P<CWebColorFinder> finder = MakeObject<CWebColorFinder>(std::move(context));
  finder->fills = fills;
  finder->strokes = strokes;
  finder->effects = effects;
  return finder;
}
