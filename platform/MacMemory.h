#pragma once
// Relocatable memory blocks ("handles") of the Memory Manager. A Handle points at a master pointer
// that points at the bytes; resizing may move the bytes but never the master pointer, so holders
// of the Handle keep a valid reference. Every call records its status for MemError on the calling
// thread.

#include "platform/MacTypes.h"

EMBERPLATFORM_API OSErr MemError();

// A new block of the given size; contents undefined (NewHandle) or zero (NewHandleClear). Null with
// MemError memFullErr when it cannot be had, paramErr for a negative size.
EMBERPLATFORM_API Handle NewHandle(Size byteCount);
EMBERPLATFORM_API Handle NewHandleClear(Size byteCount);
EMBERPLATFORM_API void DisposeHandle(Handle h);

// Size in bytes; 0 with MemError nilHandleErr for a null or foreign handle.
EMBERPLATFORM_API Size GetHandleSize(Handle h);
// Resizes keeping the first min(old, new) bytes; a failure leaves the block unchanged.
EMBERPLATFORM_API void SetHandleSize(Handle h, Size newSize);

// Locking only records the state: the bytes move only in SetHandleSize, whatever the lock says.
EMBERPLATFORM_API void HLock(Handle h);
EMBERPLATFORM_API void HUnlock(Handle h);
EMBERPLATFORM_API SInt8 HGetState(Handle h);
EMBERPLATFORM_API void HSetState(Handle h, SInt8 flags);

// A new handle holding a copy of the bytes.
EMBERPLATFORM_API OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, SInt32 size);
// Appends bytes to the end of a handle.
EMBERPLATFORM_API OSErr PtrAndHand(const void* ptr1, Handle hand2, SInt32 size);
// Replaces *theHndl by a new handle with a copy of its bytes.
EMBERPLATFORM_API OSErr HandToHand(Handle* theHndl);

// Handle state bits (HGetState).
enum : SInt8 { kHandleIsResourceBit = 5, kHandlePurgeableBit = 6, kHandleLockedBit = 7 };
