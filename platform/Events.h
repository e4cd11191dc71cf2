#pragma once
// Event Manager settings of the user interface.

#include "platform/MacTypes.h"

// The caret blink time in ticks (sixtieths of a second): how long the text caret stays shown,
// and hidden, in one blink. This system has no user setting for it and answers the platform's
// default of 32 ticks.
EMBERPLATFORM_API UInt32 GetCaretTime();
