#include "document/elements/SymbolUpdate.h"

#include <atomic>

namespace {
std::atomic<int32_t> gSymbolUpdateDepth{0};
}  // namespace

void EnterSymbolUpdate() { gSymbolUpdateDepth.fetch_add(1); }

void LeaveSymbolUpdate() {
  int32_t depth = gSymbolUpdateDepth.load();
  while (depth > 0 && !gSymbolUpdateDepth.compare_exchange_weak(depth, depth - 1)) {
  }
}

int32_t GetSymbolUpdateDepth() { return gSymbolUpdateDepth.load(); }
