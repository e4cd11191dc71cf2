#pragma once
// The Resource Manager, reading resource files in the platform's resource-fork format (all fields
// big-endian): a 16-byte header (data offset, map offset, data length, map length), the data
// (each resource a 4-byte length and its bytes) and the map (type list, reference lists, names).
// An empty fork is an empty resource file; a file without a resource fork gives eofErr.
// Opened files form a chain, the newest first; the current file is where Get1Resource looks and
// where GetResource starts.

#include "platform/Files.h"

using ResFileRefNum = SInt16;
using ResID = SInt16;

EMBERPLATFORM_API OSErr ResError();

// The reference number of the item's resource fork as a resource file, or -1 (see ResError).
// A file already open is not opened again: its number comes back.
EMBERPLATFORM_API ResFileRefNum FSOpenResFile(const FSRef* ref, SInt8 permission);
// The same for a named fork (data or resource).
EMBERPLATFORM_API OSErr FSOpenResourceFile(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName,
                                           SInt8 permissions, ResFileRefNum* refNum);
// Whether a resource file of the item is open (in either fork); its number when it is.
EMBERPLATFORM_API Boolean FSResourceFileAlreadyOpen(const FSRef* resourceFileRef, Boolean* inChain,
                                                    ResFileRefNum* refNum);
EMBERPLATFORM_API void CloseResFile(ResFileRefNum refNum);
EMBERPLATFORM_API ResFileRefNum CurResFile();
EMBERPLATFORM_API void UseResFile(ResFileRefNum refNum);

// A new handle with a copy of the resource's bytes (the caller releases it), or null.
EMBERPLATFORM_API Handle Get1Resource(ResType theType, ResID theID);
EMBERPLATFORM_API Handle GetResource(ResType theType, ResID theID);
EMBERPLATFORM_API SInt16 Count1Resources(ResType theType);
EMBERPLATFORM_API void ReleaseResource(Handle theResource);
