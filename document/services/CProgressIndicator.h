#pragma once
// The base of every progress report. Long operations (export previews, readers and writers,
// filters, drawing) receive one, set its range and label, move its value and poll it for a cancel
// request. The base shows nothing; the progress window, the busy cursor and the batch dialog are
// its subclasses.
//
// Not reference-counted: whoever creates an indicator owns it, usually for the length of one
// operation, and passes it down by plain pointer.

#include <cstdint>

#include "base/CKpObject.h"

class CDbRenderer;

class CProgressIndicator {
 public:
  CProgressIndicator() = default;
  CProgressIndicator(int32_t alwaysUpdate, int32_t minimum, int32_t maximum, int32_t value);
  CProgressIndicator(const CProgressIndicator&) = delete;
  CProgressIndicator& operator=(const CProgressIndicator&) = delete;
  virtual ~CProgressIndicator();

  // Called after every change of value, range or label; the base shows nothing.
  virtual void Update();
  // Polled by long operations; subclasses throw EUserInterrupted when the user cancels.
  virtual void CheckCancel();
  virtual void SetAlwaysUpdate(int32_t value);
  virtual int32_t GetAlwaysUpdate() const;

  // Stores the value and updates when values outside the range are accepted (always-update) or
  // the value lies within it; otherwise does nothing.
  void SetValue(int32_t newValue);
  void SetRange(int32_t newMinimum, int32_t newMaximum, int32_t newValue);
  // Stores the label (retained) and updates, unless it is the label already held.
  void SetLabel(CKpObject* newLabel);
  void RequestCancel() { cancelRequested = 1; }
  // A polling caller clears the request once the cancel exception has passed through it.
  void ClearCancelRequest() { cancelRequested = 0; }

  int32_t GetMinimum() const { return minimum; }
  int32_t GetMaximum() const { return maximum; }
  int32_t GetValue() const { return value; }
  const P<CKpObject>& GetLabel() const { return label; }
  bool IsCancelRequested() const { return cancelRequested != 0; }
  bool IsAborted() const { return aborted != 0; }
  bool IsCancellable() const { return cancellable != 0; }
  void SetCancellable(bool on) { cancellable = on ? 1 : 0; }
  CDbRenderer* GetRenderer() const { return renderer; }
  void SetRenderer(CDbRenderer* keptDrawing) { renderer = keptDrawing; }

 protected:
  void SetAborted(bool on) { aborted = on ? 1 : 0; }

 private:
  int32_t minimum = 0;
  int32_t maximum = 100;
  int32_t value = 0;
  int32_t alwaysUpdate = 1;
  P<CKpObject> label;
  uint8_t aborted = 0;
  uint8_t cancelRequested = 0;
  uint8_t cancellable = 0;
  CDbRenderer* renderer = nullptr;  // not owned
};
