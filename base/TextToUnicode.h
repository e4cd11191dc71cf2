#pragma once
// Conversion of 8-bit text in a Mac script encoding to UTF-16, choosing the encoding from a
// script code or from the running system and localisation, with a fast path for plain ASCII.
// Safe on any thread: each call builds its own mapping record, and the shared start-up
// converter is used under its lock.

#include "platform/MacTypes.h"

// Converts `count` bytes into at most `capacity` units. Script -1 chooses automatically. A
// capacity of 0 only counts: `unitsWritten` receives the units the text needs. True for a
// result of 0, fallbacks used or a partial character at the end; malformed text with the
// automatic choice is converted again as Mac Roman. Throws EVekErr with the platform status
// when no converter can be made at all.
bool TextToUnicode(const void* bytes, uint32_t count, uint32_t* bytesRead, UniChar* buffer,
                   uint32_t capacity, uint32_t* unitsWritten, ScriptCode script);

// The fast path alone: true when every byte is plain ASCII outside the special units and the
// buffer (when given) had room; both outs receive the bytes copied.
bool AsciiToUnicode(const void* bytes, uint32_t count, uint32_t* bytesRead, UniChar* buffer,
                    uint32_t capacity, uint32_t* unitsWritten);

// Set at start-up when the application runs in a localisation (Polish, Czech, Russian,
// Turkish) whose text encoding replaces the system font's script as the default: the platform's
// application text encoding is then in use (SetApplicationTextEncoding, platform/ScriptManager.h).
bool UsesApplicationTextEncoding();
