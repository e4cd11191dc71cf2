#pragma once
// The symbol-update nesting count: raised while a symbol database handles a notification and
// while symbol editing is left, when symbols are written back into their instances. Text elements
// ask whether it is 0 before doing work that such an update makes pointless. The count is
// process-wide and may be read from any thread.

#include <cstdint>

void EnterSymbolUpdate();
// Never below 0.
void LeaveSymbolUpdate();
int32_t GetSymbolUpdateDepth();
inline bool IsInSymbolUpdate() { return GetSymbolUpdateDepth() != 0; }

// Holds the count raised for its scope, on every way out.
class StSymbolUpdate {
 public:
  StSymbolUpdate() { EnterSymbolUpdate(); }
  ~StSymbolUpdate() { LeaveSymbolUpdate(); }
  StSymbolUpdate(const StSymbolUpdate&) = delete;
  StSymbolUpdate& operator=(const StSymbolUpdate&) = delete;
};
