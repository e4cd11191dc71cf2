#pragma once
// The one route by which the application loads its texts: 'STR ' resources by number.
//
// A 'STR ' resource is a length-prefixed string in the system text encoding (a length byte,
// then up to 255 bytes). A lookup searches the given resource file and the files opened before
// it (the Resource Manager's chain), and finally the application's own resources, which the
// program carries built in beneath every file. Reference 0 stands for the application's own
// resources: the resource file recorded at start-up, if any, and the built-in texts.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"
#include "platform/MacTypes.h"

// The shared string of the resource; EResourceNotFound (0x80041415) when it is missing.
P<CKpString> GetResourceString(SInt16 resFile, int32_t id);
// The same, null when the resource is missing.
P<CKpString> FindResourceString(SInt16 resFile, int32_t id);
// Copies the length-prefixed resource string (length byte included) of the application's own
// resources into the 256-byte buffer; the buffer is left untouched when the resource is missing.
void CopyPStringResource(int32_t id, unsigned char* buffer);

// Records the current resource file as the application's own and answers it (-1 when no file
// is open: the built-in resources alone are the application's).
SInt16 RecordMainResourceFile();
// The recorded resource file of the application, or -1.
SInt16 GetMainResourceFile();
