#pragma once
// The standard alerts of the application: a message, an optional explanation and OK, shown
// modally on the main thread through the installed alert presenter.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"


// A standard alert of the kind (kStopAlert, kNoteAlert, kCautionAlert); a null message shows
// as the empty text, a null explanation shows none. Answers the item hit.
int16_t ShowAppAlert(const P<CKpString>& message, const P<CKpString>& explanation, int32_t kind);
// A stop alert with the message and the explanation (either may be null).
int16_t ShowStopAlert(const P<CKpString>& message, const P<CKpString>& explanation);
// A note alert with the message alone.
int16_t ShowNoteAlert(const P<CKpString>& message);
