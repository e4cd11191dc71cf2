#pragma once
// QuickTime atom containers are Memory Manager handles. A new container holds the 12-byte
// container header (10 reserved bytes and a lock count) and an empty root atom 'sean' of 20 bytes
// (size, type, atom id 1, reserved, child count 0, reserved), all big-endian.

#include "platform/MacMemory.h"

using QTAtomContainer = Handle;

EMBERPLATFORM_API OSErr QTNewAtomContainer(QTAtomContainer* atomData);
EMBERPLATFORM_API OSErr QTDisposeAtomContainer(QTAtomContainer atomData);
