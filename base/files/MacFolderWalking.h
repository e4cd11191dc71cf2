#pragma once
// Walking the items of a folder, unique hexadecimal names for new items, and temporary file
// FileSpec records. Results are 0 or program codes; nothing is thrown.

#include <cstdint>

#include "libs/widetext/WideChar.h"
#include "platform/Files.h"

namespace qv {
class FileSpec;
}

// Called once per item: its FileSpec record (composed name), its name as the catalog holds it
// (decomposed, NUL-terminated, at most 1023 units), 1 for a folder, its content-modification date
// as the high 16 and low 32 bits of seconds since 1904 (UTC), its file type, and the user data.
// 0 goes on; anything else stops the walk and becomes its result.
using FolderItemCallback = int32_t (*)(const qv::FileSpec& item, const WideChar* catalogName, int32_t isFolder,
                                       uint16_t dateHigh, uint32_t dateLow, OSType fileType, void* userData);

// The direct items of a folder in catalog order, names beginning with '.' skipped; with
// resolveAliases an alias file is reported by its target's FileSpec record (its folder flag stays
// the alias file's). 0x80040006 when the FileSpec record is no existing folder.
int32_t ForEachItemInFolder(const qv::FileSpec& folder, bool resolveAliases, FolderItemCallback callback,
                            void* userData);

// Raises the seed and tries the name of eight upper-case hexadecimal digits of it plus the suffix
// (at most 247 units) until one exists in neither folder. 0 or the first lookup error other than
// not found.
int32_t GenerateUniqueName(int32_t* seed, const FSRef& folder, const FSRef* secondFolder, HFSUniStr255& name,
                           const WideChar* suffix);

// A FileSpec record for a new item in the folder given, or else in this user's private temporary
// folder: eight hexadecimal digits plus the suffix, unique in that folder and in the temporary
// folder. In a folder given the digits run from 00000002 on; in the temporary folder, which every
// process of the user shares, they start from a number drawn once per process. Nothing is
// created.
int32_t MakeTempFileSpec(const qv::FileSpec* folder, const WideChar* suffix, qv::FileSpec& out);
