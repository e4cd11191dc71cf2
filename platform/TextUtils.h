#pragma once
// Text Utilities: case mapping of 8-bit text in place, by the rules of a script's encoding.
//
// A byte is lowered when the script's encoding maps it to a character whose lower-case form
// also has a byte in that encoding; every other byte stays. Scripts without a table here (see
// ScriptManager.h) change nothing.

#include "platform/MacTypes.h"

enum : ScriptCode {
  smSystemScript = -1,  // the script of the system font
  smCurrentScript = -2,  // the same here: the system has one current script
};

// Lowers `length` bytes at `text`; nothing for a null text or a length of 0 or less.
EMBERPLATFORM_API void LowercaseText(Ptr text, SInt16 length, ScriptCode script);
