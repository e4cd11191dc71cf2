#include "document/images/CKpMaskHolder.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/OutOfMem.h"
#include "base/PrefKeys.h"
#include "document/images/CDbMask.h"
#include "document/pixels/UPolyDrawer.h"

namespace {

bool IsBitmapKind(int32_t kind) { return kind >= kMaskKindZlib && kind <= kMaskKindUncompressed; }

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
