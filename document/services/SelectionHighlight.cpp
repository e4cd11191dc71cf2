#include "document/services/SelectionHighlight.h"

#include <atomic>

namespace {

std::atomic<uint32_t> gHighlight{kDefaultSelectionHighlight};

}  // namespace

uint32_t GetSelectionHighlightColor() { return gHighlight.load(std::memory_order_relaxed); }

void SetSelectionHighlightColor(uint32_t color) {
  gHighlight.store(color, std::memory_order_relaxed);
}
