#pragma once
// The blinking text caret over the document canvas while text is edited in place: a line
// between two document points, drawn on the canvas view of the document that was current when
// the caret was placed. One caret serves the whole application (GetCaretImp); the text command
// handler reaches it through the caret interface. A periodic timer makes it blink. Main thread
// only: the timer's calls come from the event loop.
//
// Drawing and erasing go through a canvas host (SetCaretCanvasHost). Until the interface layer
// installs one, a headless host stands in: one canvas that is always current, on which nothing
// is drawn, so the caret's state (placed, blinking, shown) behaves as on a screen.

#include <cstdint>

#include "base/FloatRect.h"
#include "base/IKpTimer.h"

// The caret interface, in the order of its operations.
class CCaret_edgeimp {
 public:
  // Answers 0.
  virtual int32_t Query() = 0;
  // Removes the line from the screen when it is shown on the current canvas.
  virtual void Erase() = 0;
  virtual int32_t GetInterval() const = 0;
  // Ignored unless positive and different; otherwise kept, and the timer restarted with it.
  virtual void SetInterval(int32_t interval) = 0;
  // Erases, resets the interval to ten times the system caret time and starts blinking.
  virtual void Start() = 0;
  // Stops blinking and erases.
  virtual void Stop() = 0;
  // Erases, binds the caret to the current canvas and keeps the two points.
  virtual void Place(FloatPoint start, FloatPoint end) = 0;
  virtual void Hide() = 0;
  // When either point differs: erases and keeps the points (the line returns at the next blink).
  virtual void Move(FloatPoint start, FloatPoint end) = 0;
  virtual void GetPosition(FloatPoint* start, FloatPoint* end) const = 0;

 protected:
  ~CCaret_edgeimp() = default;
};

// A document's canvas as the caret knows it: the document window's pane and its current view.
// Both null when there is no document.
struct CaretCanvas {
  const void* window = nullptr;
  const void* view = nullptr;

  bool IsSet() const { return window && view; }
  friend bool operator==(const CaretCanvas&, const CaretCanvas&) = default;
};

class ICaretCanvasHost {
 public:
  // The current document's canvas.
  virtual CaretCanvas GetCurrentCanvas() = 0;
  // Draws the line between the two document points in inverting mode, one pixel wide.
  virtual void DrawCaretLine(const CaretCanvas& canvas, FloatPoint start, FloatPoint end) = 0;
  // Has the canvas view redraw the document rectangle at once.
  virtual void RedrawCaretArea(const CaretCanvas& canvas, const FloatRect& area) = 0;

 protected:
  ~ICaretCanvasHost() = default;
};

// Installs the host (null restores the headless one). Main thread, while the caret is hidden.
void SetCaretCanvasHost(ICaretCanvasHost* host);

class CCaretImp final : public CCaret_edgeimp, public IKpTimerOwner {
 public:
  CCaretImp();
  CCaretImp(const CCaretImp&) = delete;
  CCaretImp& operator=(const CCaretImp&) = delete;
  ~CCaretImp();

  int32_t Query() override;
  void Erase() override;
  int32_t GetInterval() const override { return interval; }
  void SetInterval(int32_t newInterval) override;
  void Start() override;
  void Stop() override;
  void Place(FloatPoint newStart, FloatPoint newEnd) override;
  void Hide() override;
  void Move(FloatPoint newStart, FloatPoint newEnd) override;
  void GetPosition(FloatPoint* startOut, FloatPoint* endOut) const override;

  // One blink: erases when shown, else draws.
  void TimerFired(IKpTimer* timer, uint32_t elapsedMs) override;

  bool IsShown() const { return shown; }

 private:
  bool OnCurrentCanvas() const;
  void Draw();

  FloatPoint start;
  FloatPoint end;
  CaretCanvas canvas;  // where the caret was placed
  bool shown = false;
  int32_t interval;
  P<IKpTimer> timer;
};

// The interval a caret blinks with: ten times the system caret time.
int32_t DefaultCaretInterval();

// The process-wide caret, made on first use and destroyed at exit.
CCaretImp& GetCaretImp();
// The same caret as the text-editing code holds it.
CCaret_edgeimp* GetTextCaret();
