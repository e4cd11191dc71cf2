#include "commands/BusyCommands.h"

namespace {

struct CommandRange {
  int32_t first;
  int32_t last;
};

// Inclusive ranges of command numbers.
constexpr CommandRange kAllowedWhileBusy[] = {
    {33109, 33109}, {33112, 33115}, {33175, 33176}, {33178, 33178}, {33180, 33180}, {33268, 33268},
    {33275, 33275}, {33327, 33327}, {33357, 33370}, {45007, 45009},
};

}  // namespace

bool IsCommandAllowedWhileBusy(int32_t command) {
  for (const CommandRange& range : kAllowedWhileBusy)
    if (command >= range.first && command <= range.last) return true;
  return false;
}
