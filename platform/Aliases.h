#pragma once
// Aliases. An alias file on this platform is a symbolic link; an alias record (a handle) holds the
// target's absolute path, big-endian after the record header:
//   0 userType (4), 4 aliasSize (2, whole record), 6 version 1 (2), 8 path length (2), 10 path.

#include "platform/Files.h"

struct AliasRecord {
  OSType userType;
  UInt16 aliasSize;
};
using AliasPtr = AliasRecord*;
using AliasHandle = AliasRecord**;

// A new alias record of target (fromFile is not used: records always hold absolute paths).
EMBERPLATFORM_API OSErr FSNewAlias(const FSRef* fromFile, const FSRef* target, AliasHandle* inAlias);
// The item an alias record names; fnfErr when it is gone, paramErr for a damaged record.
EMBERPLATFORM_API OSErr FSResolveAlias(const FSRef* fromFile, AliasHandle alias, FSRef* target, Boolean* wasChanged);
// Follows the alias file (symbolic link) at theRef, through a chain of them when asked (at most
// 32 links); an item that is no alias stays as it is. fnfErr when a target is missing or the
// chain loops.
EMBERPLATFORM_API OSErr FSResolveAliasFile(FSRef* theRef, Boolean resolveAliasChains, Boolean* targetIsFolder,
                                           Boolean* wasAliased);
