#pragma once
// The default folder of the platform's file calls, which relative names resolve against, changed
// for a while and put back: a reader of a file whose contents name other files makes the file's
// folder the default while it reads.

#include "platform/Files.h"

// Where the default folder was before a PushDefaultFolder.
struct DefaultFolderRecord {
  FSVolumeRefNum volume = 0;
  SInt32 folderID = 0;
};

// Stores the current default folder in the record, then makes the folder the default. paramErr
// (-50) for a null argument, dirNFErr (-120) when the reference names no folder, else the
// platform's error (the default then stays as it was).
OSErr PushDefaultFolder(const FSRef* folder, DefaultFolderRecord* save);
// Makes the folder in the record the default again; paramErr for null, dirNFErr when it is no
// folder (any more).
OSErr PopDefaultFolder(const DefaultFolderRecord* save);
