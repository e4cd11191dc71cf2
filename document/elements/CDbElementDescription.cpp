// The short text with which the info display names a selected element: its kind and, for groups,
// the number of objects. Element classes are tested in a fixed order; slices before hotspots,
// since a slice is a kind of hotspot.

#include "base/CKpString.h"
#include "base/resources/ResourceStrings.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbPath.h"
#include "document/elements/ElementServices.h"

namespace {

// Resource ids of the texts.
constexpr int32_t kBitmapText = 10111;
constexpr int32_t kObjectNoun = 10112;
constexpr int32_t kObjectsNoun = 10113;
constexpr int32_t kPathText = 10114;
constexpr int32_t kGroupText = 10115;
constexpr int32_t kTextText = 10120;
constexpr int32_t kCompositePathText = 10121;
constexpr int32_t kTextOnPathText = 10182;
constexpr int32_t kHotspotText = 10219;
constexpr int32_t kSliceText = 10220;
constexpr int32_t kGraphicSymbolText = 10222;
constexpr int32_t kCompoundShapeText = 10527;
constexpr int32_t kButtonSymbolText = 11363;
constexpr int32_t kAnimationSymbolText = 11364;

constexpr char16_t kEllipsis = u'\u2026';

P<CKpString> Text(int32_t id) { return GetResourceString(0, id); }

int32_t SymbolText(int32_t instanceKind) {
  switch (instanceKind) {
    case 1:
      return kButtonSymbolText;
    case 2:
      return kAnimationSymbolText;
    default:
      return kGraphicSymbolText;
  }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

P<CKpString> CDbElement::NameForDescription(const P<CKpString>& name) {
  if (!name || name->GetLength() == 0) return nullptr;
  if (name->GetLength() <= kMaxDescribedNameLength) return name;
  WideStringView view = name->View();
  size_t keep = static_cast<size_t>(kMaxDescribedNameLength) - 1;
  // Cutting between the halves of a surrogate pair would leave half a character.
  if (IsHighSurrogate(view[keep - 1])) --keep;
  WideString shown(view.substr(0, keep));
  shown.push_back(kEllipsis);
  return MakeStringFromStdString(shown);
}

P<CKpString> CDbElement::GetDescription() {
  IElementServices& services = GetElementServices();
  if (IsBitmap()) return Text(kBitmapText);
  if (services.IsCompoundShape(this)) return Text(kCompoundShapeText);
  if (IsGroupElement()) {
    if (IsSmartShape())
      if (P<CKpString> name = NameForDescription(services.GetSmartShapeName(this))) return name;
    const int32_t count = GetChildCount();
    P<CKpString> number = MakeFormattedString(u": %ld ", static_cast<long>(count));
    return Text(kGroupText)
        ->Concat(number.get())
        ->Concat(Text(count == 1 ? kObjectNoun : kObjectsNoun).get());
  }
  if (const auto* path = dynamic_cast<const CDbPath*>(this))
    return Text(path->GetContourCount() <= 1 ? kPathText : kCompositePathText);
  switch (services.GetTextKind(this)) {
    case kPlainText:
      return Text(kTextText);
    case kTextOnPath:
      return Text(kTextOnPathText);
    default:
      break;
  }
  if (services.IsSlice(this)) return Text(kSliceText);
  if (services.IsHotspot(this)) return Text(kHotspotText);
  if (IsSymbolInstanceElement()) return Text(SymbolText(services.GetInstanceKind(this)));
  return nullptr;
}
