#pragma once
// The one route by which the application loads its texts: 'STR ' resources by number.
//
// A 'STR ' resource is a length-prefixed string in the system text encoding (a length byte,
// then up to 255 bytes). Reference 0 stands for the application's own resource file, recorded
// once at start-up; until it is recorded, the first lookup opens the application's built-in
// resources and records them, so that a program without the start-up sequence (the headless
// program, tests) finds its texts.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"
#include "platform/MacTypes.h"


// The shared string of the resource; EResourceNotFound (0x80041415) when it is missing.
P<CKpString> GetResourceString(SInt16 resFile, int32_t id);
// The same, null when the resource is missing.
P<CKpString> GetResourceStringOrNull(SInt16 resFile, int32_t id);
// Copies the length-prefixed resource string (length byte included) of the application's own
// file into the 256-byte buffer; the buffer is left untouched when the resource is missing.
void CopyPStringResource(int32_t id, unsigned char* buffer);

// Records the current resource file as the application's own and answers it. When no resource
// file is open yet, the application's built-in resources are opened first.
SInt16 RecordMainResourceFile();
// The application's own resource file (recording it on first use).
SInt16 GetMainResourceFile();
