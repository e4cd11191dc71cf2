#pragma once
// Shared working state of the outline fitter: the chain with its index arithmetic, the scaled
// settings, the current span's curve and the emission record. Private to the fitting sources.

#include <cstdint>

#include "base/CKpObject.h"
#include "document/contours/BezierPoint.h"
#include "document/contours/OutlineFitting.h"
#include "document/elements/CDbPath.h"

namespace outline_fit {

inline bool IsPlain(const OutlinePoint& p) { return p.kind == OutlinePlain; }
inline bool IsAnchor(const OutlinePoint& p) { return p.kind != OutlinePlain; }
inline int AnchorType(uint8_t kind) { return kind & 0x1F; }
inline bool IsCorner(const OutlinePoint& p) { return IsAnchor(p) && AnchorType(p.kind) == 0; }

inline OutlineVec operator+(OutlineVec a, OutlineVec b) { return {a.x + b.x, a.y + b.y}; }
inline OutlineVec operator-(OutlineVec a, OutlineVec b) { return {a.x - b.x, a.y - b.y}; }

// Truncated integer square root of a non-negative value.
int32_t IntSqrt(int64_t value);
// Truncated Euclidean length.
int32_t Length(OutlineVec v);

struct FitContext {
  TraceSettings s;  // distances scaled to 1/8 pixel
  int32_t tolerance = 0;
  OutlineChain* chain = nullptr;
  P<CDbPath> output;
  int32_t step = 8;
  int32_t closedState = 0;  // 0 open; 1 closed, nothing emitted; 2 closed, first anchor held
  int32_t closeOut = 0;
  TBezierPoint record;
  OutlineVec heldAnchor;  // the first anchor of a closed chain, appended last
  OutlineVec heldOut;
  int32_t spanStart = 0;
  int32_t spanEnd = 0;
  OutlineVec t0, c1, t3, c2;
  int32_t len1 = 0;
  int32_t len2 = 0;
  int32_t worstIndex = 0;
  int32_t maxError = 0;
  int64_t errorSum = 0;
  int32_t arcLength = 0;
  int32_t errorLimit = 0;
  int32_t runLimit = 0;
  // A smooth join waiting for the next span (span fitting).
  bool held = false;
  int32_t heldStart = 0;
  int32_t heldEnd = 0;
  OutlineVec heldC1, heldC2;
  OutlineVec joinDirection;

  int32_t N() const { return static_cast<int32_t>(chain->size()); }
  bool Closed() const { return closedState != 0; }
  OutlinePoint& At(int32_t i) { return (*chain)[static_cast<size_t>(i)]; }
  OutlineVec Vec(int32_t i) const {
    const OutlinePoint& p = (*chain)[static_cast<size_t>(i)];
    return {p.x, p.y};
  }
  void Set(int32_t i, OutlineVec v) { At(i).x = v.x, At(i).y = v.y; }

  int32_t NextIndex(int32_t i) const {
    if (i + 1 < N()) return i + 1;
    return Closed() ? 0 : N() - 1;
  }
  int32_t PrevIndex(int32_t i) const {
    if (i > 0) return i - 1;
    return Closed() ? N() - 1 : 0;
  }
  int32_t Wrap(int32_t i) const { return i >= N() ? i - N() : i; }
  int32_t NextAnchor(int32_t i);
  int32_t FirstAnchorIndex();
  int32_t SpanLength(int32_t a, int32_t b) const { return b >= a ? b - a : b - a + N(); }
  int32_t MidIndex(int32_t a, int32_t b) const;
  void ThirdIndices(int32_t a, int32_t len, int32_t& i1, int32_t& i2) const;
  int32_t EraseBetween(int32_t a, int32_t b);
  int32_t Distance(int32_t i, int32_t j) const {
    const OutlinePoint& p = (*chain)[static_cast<size_t>(i)];
    const OutlinePoint& q = (*chain)[static_cast<size_t>(j)];
    return OctagonalDistance(q.x - p.x, q.y - p.y);
  }

  OutlineVec ForwardTangent(int32_t i);
  OutlineVec BackwardTangent(int32_t i);
  void MeasureSpanLength(int32_t a, int32_t b);
  void MeasureCurveError();
};

void EmitOutlineAnchor(FitContext& ctx, OutlineVec anchor, OutlineVec outControl,
                       OutlineVec nextInControl, uint8_t kind);
void EmitLineSpan(FitContext& ctx, int32_t i, int32_t j);

// The clean-up and classification passes that run before the spans are fitted.
void CleanupOutline(FitContext& ctx);
// Fits one span; false with the point to split at when it cannot.
bool FitSpan(FitContext& ctx, int32_t a, int32_t b, int32_t& split);

}  // namespace outline_fit
