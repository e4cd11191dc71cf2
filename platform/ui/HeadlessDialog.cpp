#include "platform/ui/HeadlessDialog.h"

#include <utility>

namespace headless {

namespace {

ModalDriver& Driver() {
  static ModalDriver driver;
  return driver;
}

}  // namespace

void SetModalDriver(ModalDriver driver) { Driver() = std::move(driver); }

void RunModal(ModalDialog& dialog) {
  // A copy: the driver may replace itself while it runs (a nested dialog's test).
  if (ModalDriver driver = Driver()) driver(dialog);
  if (!dialog.IsModalDone()) dialog.HitItem(kCancelItem);
}

}  // namespace headless
