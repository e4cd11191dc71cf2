#include "ui/edge/CCaretImp.h"

#include <algorithm>

#include "platform/Events.h"
#include "base/threads/CKpTimer.h"

namespace {

// Stands in for the interface layer: one canvas, always current, on which nothing is drawn.
class CHeadlessCaretCanvasHost final : public ICaretCanvasHost {
 public:
  CaretCanvas GetCurrentCanvas() override { return {&window, &view}; }
  void DrawCaretLine(const CaretCanvas&, FloatPoint, FloatPoint) override {}
  void RedrawCaretArea(const CaretCanvas&, const FloatRect&) override {}

 private:
  char window = 0;
  char view = 0;
};

CHeadlessCaretCanvasHost& HeadlessHost() {
  static CHeadlessCaretCanvasHost host;
  return host;
}

ICaretCanvasHost* gCanvasHost = nullptr;

ICaretCanvasHost& Host() { return gCanvasHost ? *gCanvasHost : HeadlessHost(); }

}  // namespace

void SetCaretCanvasHost(ICaretCanvasHost* host) { gCanvasHost = host; }

int32_t DefaultCaretInterval() { return static_cast<int32_t>(GetCaretTime()) * 10; }

CCaretImp::CCaretImp() : interval(DefaultCaretInterval()), timer(CKpTimer::Create()) {}

CCaretImp::~CCaretImp() {
  // The timer keeps a pointer to its owner: it must not call this caret once it is gone.
  if (timer) timer->Stop();
}

int32_t CCaretImp::Query() { return 0; }

bool CCaretImp::OnCurrentCanvas() const {
  return canvas.IsSet() && canvas == Host().GetCurrentCanvas();
}

void CCaretImp::Draw() {
  if (!OnCurrentCanvas()) return;
  Host().DrawCaretLine(canvas, start, end);
  shown = true;
}

void CCaretImp::Erase() {
  if (!shown || !OnCurrentCanvas()) return;
  const FloatRect area{std::min(start.x, end.x), std::min(start.y, end.y),
                       std::max(start.x, end.x), std::max(start.y, end.y)};
  shown = false;
  Host().RedrawCaretArea(canvas, area);
}

void CCaretImp::SetInterval(int32_t newInterval) {
  if (newInterval <= 0 || newInterval == interval) return;
  interval = newInterval;
  timer->Stop();
  timer->Start(static_cast<uint32_t>(interval), this);
}

void CCaretImp::Start() {
  Erase();
  interval = DefaultCaretInterval();
  timer->Start(static_cast<uint32_t>(interval), this);
}

void CCaretImp::Stop() {
  timer->Stop();
  Erase();
}

void CCaretImp::Place(FloatPoint newStart, FloatPoint newEnd) {
  Erase();
  canvas = Host().GetCurrentCanvas();
  start = newStart;
  end = newEnd;
}

void CCaretImp::Hide() { Erase(); }

void CCaretImp::Move(FloatPoint newStart, FloatPoint newEnd) {
  if (newStart == start && newEnd == end) return;
  Erase();
  start = newStart;
  end = newEnd;
}

void CCaretImp::GetPosition(FloatPoint* startOut, FloatPoint* endOut) const {
  if (startOut) *startOut = start;
  if (endOut) *endOut = end;
}

void CCaretImp::TimerFired(IKpTimer*, uint32_t) {
  if (shown)
    Erase();
  else
    Draw();
}

CCaretImp& GetCaretImp() {
  static CCaretImp caret;
  return caret;
}

CCaret_edgeimp* GetTextCaret() {
  static CCaret_edgeimp* const caret = &GetCaretImp();
  return caret;
}
