#include "platform/Events.h"

namespace {

constexpr UInt32 kDefaultCaretTicks = 32;

}  // namespace

UInt32 GetCaretTime() { return kDefaultCaretTicks; }
