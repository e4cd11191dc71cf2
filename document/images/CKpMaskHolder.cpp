#include "document/images/CKpMaskHolder.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpPrefs.h"
#include "base/CKpRectHolder.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/HolderDictForms.h"
#include "base/OutOfMem.h"
#include "base/PrefKeys.h"
#include "base/ScriptSourceText.h"
#include "base/xml/CXMLData.h"  // the remote record type the root operation returns
#include "document/images/CDbMask.h"
#include "document/pixels/UPolyDrawer.h"

namespace {

bool IsBitmapKind(int32_t kind) { return kind >= kMaskKindZlib && kind <= kMaskKindUncompressed; }

constexpr const WideChar* kKindNames[] = {u"rectangle", u"oval", u"zlib compressed",
                                          u"rle compressed", u"uncompressed"};
constexpr const WideChar* kEdgeModeNames[] = {u"hard edge", u"antialias", u"feather"};

template <size_t N>
const WideChar* NameOf(const WideChar* const (&names)[N], int32_t value) {
  if (value < 0 || value >= static_cast<int32_t>(N)) throw EBadParam();
  return names[value];
}

// The value whose name the entry holds, or -1.
template <size_t N>
int32_t ValueOf(const WideChar* const (&names)[N], CKpDict* dict, const WideChar* key) {
  P<CKpString> name = ReadHolderName(dict, key);
  if (!name) return -1;
  for (size_t i = 0; i < N; ++i)
    if (name->View() == names[i]) return static_cast<int32_t>(i);
  return -1;
}

// The most digits any encoding of the rows of r can take: the bytes themselves plus a PackBits
// header for every 127 of them (more than deflate's stored blocks add), with room for the
// compressor's framing.
double MostTextDigits(const FloatRect& r) {
  const double width = std::trunc(double{r.right} - r.left);
  const double top = std::trunc(double{r.top});
  const double rows = r.bottom > top ? std::ceil(double{r.bottom} - top) : 0;
  const double bytes = std::max(0.0, width) * rows;
  return 2 * (bytes + std::ceil(bytes / 127) + 64);
}

// The bounds, given as a rectangle dictionary or a rectangle holder; only finite ones.
bool ReadBounds(CKpDict* dict, FloatRect& bounds) {
  P<CKpObject> value = dict->GetValue(u"maskBounds");
  P<CKpRectHolder> holder = DynamicPointerCast<CKpRectHolder, CKpObject>(value);
  if (!holder) {
    P<CKpDict> rect = DynamicPointerCast<CKpDict, CKpObject>(value);
    if (!rect) return false;
    holder = DynamicPointerCast<CKpRectHolder, CKpObject>(RectHolderFromDict(rect.get()));
    if (!holder) return false;
  }
  bounds = holder->GetRect();
  return std::isfinite(bounds.left) && std::isfinite(bounds.top) && std::isfinite(bounds.right) &&
         std::isfinite(bounds.bottom);
}

// The outline of the bounds: its corners, or an ellipse flattened finely enough that no chord
// strays a tenth of a pixel from the curve.
std::vector<FloatPoint> Outline(const FloatRect& b, bool oval) {
  if (!oval) return {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
  const double cx = (double{b.left} + b.right) / 2, cy = (double{b.top} + b.bottom) / 2;
  const double rx = (double{b.right} - b.left) / 2, ry = (double{b.bottom} - b.top) / 2;
  const double r = std::max(rx, ry);
  const int32_t steps =
      static_cast<int32_t>(std::clamp(std::ceil(std::numbers::pi / std::acos(std::max(0.0, 1 - 0.1 / std::max(r, 0.1)))), 16.0, 4096.0));
  std::vector<FloatPoint> points;
  WithOutOfMem([&] { points.reserve(static_cast<size_t>(steps)); });
  for (int32_t i = 0; i < steps; ++i) {
    const double a = 2 * std::numbers::pi * i / steps;
    points.push_back({static_cast<float>(cx + rx * std::cos(a)), static_cast<float>(cy + ry * std::sin(a))});
  }
  return points;
}

}  // namespace

CKpMaskHolder::~CKpMaskHolder() = default;

P<CKpMaskHolder> CKpMaskHolder::Create(const FloatRect& bounds, int32_t kind, int32_t edgeMode,
                                       int32_t feather, CDbMask* mask) {
  if ((kind == kMaskKindRectangle || kind == kMaskKindOval) && mask) throw EBadParam();
  if (IsBitmapKind(kind) && !mask) throw EBadParam();
  P<CKpMaskHolder> holder =
      WithOutOfMem([] { return P<CKpMaskHolder>::Adopt(new CKpMaskHolder()); });
  holder->bounds = bounds;
  holder->kind = kind;
  holder->edgeMode = edgeMode;
  holder->feather = static_cast<int16_t>(feather);
  if (kind >= kMaskKindRectangle && kind <= kMaskKindUncompressed) holder->mask = mask;
  return holder;
}

P<CDbMask> CKpMaskHolder::GetBitmapMask() const { return IsBitmapKind(kind) ? mask : nullptr; }

P<CDbMask> CKpMaskHolder::GetMask() {
  if (mask) return mask;
  if (IsBitmapKind(kind)) throw EBadParam();
  if (kind != kMaskKindRectangle && kind != kMaskKindOval) return nullptr;
  if (bounds.IsEmpty()) return NewDbMask({}, 0);
  P<CDbMask> drawn = NewDbMask(FloatRectToIntRect(RoundedOutward(bounds)), 0);
  UPolyDrawer::DrawPointListInMask(Outline(bounds, kind == kMaskKindOval), drawn.get(),
                                   edgeMode != 0 ? 1 : 0);
  const int32_t amount = std::clamp<int32_t>(feather, 0, 32000);
  if (edgeMode != 0 && amount > 0) drawn = drawn->Blur(amount, amount);
  mask = drawn;
  return mask;
}

P<CKpMaskHolder> NewMaskHolderFromMask(const CDbMask* mask) {
  P<CKpMaskHolder> holder =
      WithOutOfMem([] { return P<CKpMaskHolder>::Adopt(new CKpMaskHolder()); });
  if (mask && !mask->IsEmpty()) {
    const IntRect b = mask->CalcBounds(1);
    if (!b.IsEmpty()) holder->bounds = IntRectToFloatRect(b);
  }
  const int32_t preference =
      gRuntimePrefs ? gRuntimePrefs->GetLong(prefkey::DefaultJsMaskCompression.get()) : 2;
  holder->kind = preference == 0   ? kMaskKindUncompressed
                 : preference == 1 ? kMaskKindPackBits
                                   : kMaskKindZlib;
  holder->mask = const_cast<CDbMask*>(mask);
  return holder;
}

P<CKpDict> CKpMaskHolder::ToDict() const {
  P<CKpDict> dict = MakeHolderDict({{u"maskBounds", CKpRectHolder::Create(bounds)->ToDict()},
                                    {u"maskKind", MakeString(NameOf(kKindNames, kind))},
                                    {u"maskEdgeMode", MakeString(NameOf(kEdgeModeNames, edgeMode))},
                                    {u"featherAmount", HolderNumber(feather)}});
  if (P<CDbMask> bitmap = GetBitmapMask())
    dict->SetValue(u"maskData", CDbMask::EncodeAsText(*bitmap, bounds, kind).get());
  return dict;
}

P<CKpString> CKpMaskHolder::ToString() const { return ValueToScriptSource(ToDict().get()); }

JsValueWord CKpMaskHolder::ToJsValue() const { return ToDict()->ToJsValue(); }

CXMLData CKpMaskHolder::ToXMLData(P<CKpJsObject>& scriptObject) const {
  return ToDict()->ToXMLData(scriptObject);
}

P<CKpObject> MaskHolderFromDict(CKpDict* dict) {
  if (!dict) return nullptr;
  try {
    FloatRect bounds{};
    float feather = 0;
    if (!ReadBounds(dict, bounds) || !ReadHolderNumber(dict, u"featherAmount", feather))
      return nullptr;
    if (feather != std::trunc(feather) || feather < INT16_MIN || feather > INT16_MAX) return nullptr;
    const int32_t kind = ValueOf(kKindNames, dict, u"maskKind");
    const int32_t edgeMode = ValueOf(kEdgeModeNames, dict, u"maskEdgeMode");
    if (kind < 0 || edgeMode < 0) return nullptr;

    P<CDbMask> mask;
    if (IsBitmapKind(kind)) {
      P<CKpString> text = ReadHolderName(dict, u"maskData");
      // Text longer than the rows could ever need is refused before any of it is decoded.
      if (!text || !(text->GetLength() <= MostTextDigits(bounds))) return nullptr;
      mask = CDbMask::DecodeFromText(*text, bounds, kind);
    }
    return CKpMaskHolder::Create(bounds, kind, edgeMode, static_cast<int32_t>(feather), mask.get());
  } catch (const EVekErr&) {
    return nullptr;
  }
}

P<CKpObject> ReadMaskHolderData(const P<CKpObject>& object) {
  return MaskHolderFromDict(DynamicPointerCast<CKpDict, CKpObject>(object).get());
}
