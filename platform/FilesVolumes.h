#pragma once
// Volume information. A volume is one mounted file system; its root folder is the folder where it
// is mounted ("/" for the start-up volume, which is always volume index 1).

#include "platform/Files.h"

using FSVolumeInfoBitmap = UInt32;

enum : FSVolumeInfoBitmap {
  kFSVolInfoNone = 0,
  kFSVolInfoSizes = 0x0040,
  kFSVolInfoBlocks = 0x0080,
  kFSVolInfoFlags = 0x2000,
};

enum : UInt16 {
  kFSVolFlagHardwareLockedMask = 0x0080,  // mounted read-only
  kFSVolFlagSoftwareLockedMask = 0x8000,
};

// The fields this platform fills; the others of the full record are not kept.
struct FSVolumeInfo {
  UInt64 totalBytes;
  UInt64 freeBytes;
  UInt32 blockSize;
  UInt32 totalBlocks;
  UInt32 freeBlocks;
  UInt16 flags;
};

// With volumeIndex 0 the volume given by its reference number; with index 1 the start-up volume;
// nsvErr for any other index (volumes are not enumerated further) or an unknown volume.
// volumeName receives the root folder's name (empty for "/").
EMBERPLATFORM_API OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                                        FSVolumeInfoBitmap whichInfo, FSVolumeInfo* info, HFSUniStr255* volumeName,
                                        FSRef* rootDirectory);
