#pragma once
// Modal dialogs without a screen: what runs a dialog or popup window modally when no window
// system is present (tests, batch runs). The run hands the dialog to a driver that the embedding
// code (a test, a scripted session) installs; the driver plays the user, hitting items until the
// dialog ends. A dialog the driver leaves open, or every dialog when no driver is installed, is
// dismissed as closing its window would: with its cancel item. Main thread.

#include <cstdint>
#include <functional>

namespace headless {

// The cancel item every dialog layout keeps; a run nobody answers ends with it.
inline constexpr int32_t kCancelItem = 901;

// The side of a dialog the modal run and its driver see.
class ModalDialog {
 public:
  // The layout the dialog was built from, so that a driver can tell dialogs apart.
  virtual int32_t GetLayoutId() const = 0;
  // A user's click on the item (or the key that stands for it).
  virtual void HitItem(int32_t itemId) = 0;
  // The dialog has ended its modal run.
  virtual bool IsModalDone() const = 0;

 protected:
  ~ModalDialog() = default;
};

using ModalDriver = std::function<void(ModalDialog& dialog)>;

// Null removes the driver.
void SetModalDriver(ModalDriver driver);
// Runs the dialog: the driver, then the cancel item when the dialog is still open (hit again
// only while that ends it; a dialog that refuses to end is left as it is).
void RunModal(ModalDialog& dialog);

}  // namespace headless
