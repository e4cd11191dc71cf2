#pragma once
// The formatting and scanning engines behind the six entry points of each family.

#include <cstdarg>

#include "libs/widetext/widetext_engine.h"

namespace widetext {

// Formats through `sink`. Result: the characters produced (also those a sink did not keep),
// or -1 when the sink failed or the count does not fit 32 bits.
int __wpformatter(SinkProc sink, void* state, const WideChar* format, va_list args);

// Scans through `source`. Result: the items assigned, or -1 when the source ended before the
// first conversion.
int __wsformatter(SourceProc source, void* state, const WideChar* format, va_list args);

}  // namespace widetext
