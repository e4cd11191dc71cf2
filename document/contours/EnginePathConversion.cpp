#include "document/contours/EnginePathConversion.h"

#include "base/EVekErr.h"
#include "document/contours/BezEnumerations.h"
#include "document/contours/CContourList.h"
#include "libs/pathengine/PgEngine.h"

namespace {

[[noreturn]] void ThrowAsSystemError(const PgEngineError& error) {
  switch (error.ResultCode()) {
    case kEOutOfMem: throw EOutOfMem();
    case kEInternalError: throw EInternalError();
    case kEUserCanceled: throw EUserCanceled();
    default: throw EVekErr(error.ResultCode());
  }
}

template <typename F>
void EngineCall(F&& f) {
  try {
    f();
  } catch (const PgEngineError& error) {
    ThrowAsSystemError(error);
  }
}

// Adds the list's Bezier segments to the path, a contour closed whenever the next one starts.
// Returns how many segments were given to the engine.
int32_t AddContours(PgPath* path, const CContourList& list, bool closeAll) {
  P<IBezSegEnumeration> segments = list.NewBezSegEnumeration();
  bool started = false;
  bool closeLast = false;
  FloatPoint contourStart{};
  FloatPoint lastEnd{};
  int32_t added = 0;
  TBezierPoint pair[2];
  while (segments->HasMore()) {
    bool isFirst = false;
    segments->Next(&isFirst, pair);
    if (isFirst) {
      if (started) {
        PgClosePath(path);
        closeLast = true;
      }
      PgMoveTo(path, pair[0].anchor.x, pair[0].anchor.y);
      contourStart = pair[0].anchor;
      started = true;
    }
    PgCurveTo(path, pair[0].succ.x, pair[0].succ.y, pair[1].pred.x, pair[1].pred.y, pair[1].anchor.x,
              pair[1].anchor.y);
    lastEnd = pair[1].anchor;
    ++added;
  }
  if (added > 0 && lastEnd == contourStart) closeLast = true;
  if (started && (closeAll || closeLast)) PgClosePath(path);
  return added;
}

struct EmitState {
  IBezAdder* adder;
  bool join;
};

EmitState& StateOf(void* user) { return *static_cast<EmitState*>(user); }

}  // namespace

void ThrowEngineErrorAsSystemError(const PgEngineError& error) { ThrowAsSystemError(error); }

P<CApuPath> NewEnginePath(const CContourList& list, bool closeAll) {
  P<CApuPath> holder;
  EngineCall([&] {
    holder = CApuPath::Create(PgCreatePath());
    PgPath* path = holder->GetPath();
    AddContours(path, list, closeAll);
    PgSetFillRule(path, list.IsEvenOddFill() ? 0 : 1);
  });
  return holder;
}

void EmitEnginePath(const PgPath* path, IBezAdder& adder, bool joinFirstMove) {
  if (!path) return;
  EmitState state{&adder, joinFirstMove};
  PgWalkCallbacks callbacks;
  callbacks.onMove = [](float x, float y, void* user) {
    EmitState& s = StateOf(user);
    // Only the first move may join: a later contour always starts a run of its own.
    bool join = s.join && s.adder->GetPointCount() > 0;
    s.join = false;
    if (join) s.adder->LineTo(FloatPoint{x, y});
    else s.adder->MoveTo(FloatPoint{x, y});
  };
  callbacks.onLine = [](float x, float y, void* user) { StateOf(user).adder->LineTo(FloatPoint{x, y}); };
  callbacks.onCurve = [](float c1x, float c1y, float c2x, float c2y, float x, float y, void* user) {
    StateOf(user).adder->CurveTo(FloatPoint{c1x, c1y}, FloatPoint{c2x, c2y}, FloatPoint{x, y});
  };
  callbacks.onClose = [](void* user) { StateOf(user).adder->ClosePath(); };
  EngineCall([&] { PgWalkPath(path, callbacks, &state); });
}

P<CContourList> CContourList::NewNormalized() const {
  TPointDynamicInfo common;
  const bool hasCommon = GetCommonDynamicInfo(common);
  P<CContourList> result;
  EngineCall([&] {
    PgPathPtr input = PgCreatePath();
    // Every contour closed, the last one too. The overlaps are resolved by the list's own fill
    // rule: under another rule an even-odd list would gain the areas its overlaps leave open.
    PgSetFillRule(input.get(), evenOddFill ? 0 : 1);
    if (AddContours(input.get(), *this, true) == 0 || !input->contours) return;
    PgPathPtr normalized = PgNormalize(input.get(), kPgDropCoincident);
    result = Clone(true);
    EmitEnginePath(normalized.get(), *result, false);
  });
  // Nothing to resolve, or a result without contours: the list stands as it is.
  if (!result || (GetContourCount() > 0 && result->GetContourCount() == 0))
    return P<CContourList>(const_cast<CContourList*>(this));
  if (hasCommon) result->SetAllDynamicInfo(common);
  return result;
}
