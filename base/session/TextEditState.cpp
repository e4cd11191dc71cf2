#include "base/session/TextEditState.h"

#include <atomic>

namespace {
std::atomic<bool> gEditingText{false};
}

bool IsEditingText() { return gEditingText.load(std::memory_order_relaxed); }

void SetEditingText(bool editing) { gEditingText.store(editing, std::memory_order_relaxed); }
