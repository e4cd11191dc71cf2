#pragma once
// File records (qv::FileSpec): turning one into a file-system reference and back, into and from
// paths and URLs, comparing file records and finding their parents, and the one mapping by
// which every file operation of the platform layer turns a File Manager result into a program code.
//
// Nothing here throws: each operation returns 0 or an error code. File records are built in the
// name form (parent folder reference, composed leaf name, flag byte 1); names are decomposed only
// on private copies for lookups.
//
// Colon-separated paths are the system's own: the names from the top of the file system down,
// joined by ':', a folder's path ending in ':'. A ':' inside a name shows as '/' there (and a '/'
// in a colon path stands for a ':' in the name), so that the two separators never mix.

#include <cstdint>

#include "libs/widetext/WideChar.h"
#include "platform/CFURL.h"
#include "platform/Files.h"

namespace qv {
class FileSpec;
}

// Program codes of the file operations.
inline constexpr int32_t kFileIOError = static_cast<int32_t>(0x80040384);
inline constexpr int32_t kFileBufferTooSmall = static_cast<int32_t>(0x80040385);
inline constexpr int32_t kFileBusy = static_cast<int32_t>(0x80040388);
inline constexpr int32_t kFileSpecUnusable = static_cast<int32_t>(0x80040389);

// The File Manager result as a program code; a result with no program code of its own passes
// unchanged.
int32_t MapFileError(int32_t result);

// Raw File Manager result; nsvErr (-35) for a file record without a leaf name, so that such a
// file record never names its parent folder.
OSStatus MakeFSRefFromFileSpec(const qv::FileSpec& file, FSRef& ref);
// Raw catalog result; the name is stored composed.
OSStatus MakeFileSpecFromFSRef(const FSRef& ref, qv::FileSpec& file);
// The folder's own file record for a null or empty name; otherwise the name (cut to 255 units)
// in the folder, read back from the catalog when the item exists so that it is spelt as on disk.
int32_t MakeFileSpecInFolder(const FSRef& folder, CFStringRef name, qv::FileSpec& file);
// -43 when neither the URL nor its parent folder has a reference.
int32_t FileSpecFromCFURL(CFURLRef url, qv::FileSpec& file);

// 0 when the item exists, else the mapped lookup error.
int32_t ResolveFileSpec(const qv::FileSpec& file);
// 0 for an existing folder, 0x80040006 for an existing file, else the mapped error.
int32_t CheckFolderExists(const qv::FileSpec& file);
// 0 for an alias file, 0x80040006 for an item that is none, else the mapped error.
int32_t IsAliasFileSpec(const qv::FileSpec& file);
// A copy; with resolve set and an existing item, the end of its alias chain (no user interaction),
// spelt as on disk. An item that does not resolve leaves the plain copy and gives 0.
int32_t CopyFileSpecResolvingAlias(const qv::FileSpec& file, bool resolve, qv::FileSpec& out);
// The folder that holds the item, also when the item does not exist.
int32_t GetParentFileSpec(const qv::FileSpec& file, qv::FileSpec& parent);
// 0 when both name the same existing item, or both are missing in the same folder under names equal
// but for composition and width (case counts); else a non-zero code.
int32_t CompareFileSpecs(const qv::FileSpec& a, const qv::FileSpec& b);
// A copy with only the name replaced; 0x80040006 for a name above 255 units.
int32_t ReplaceFileSpecLeafName(const qv::FileSpec& file, const WideChar* name, qv::FileSpec& out);
// With a parent, the name (cut to 255 units) inside that existing folder; without one, only the name
// is set. paramErr (-50, not mapped) for a missing name or output.
int32_t MakeChildFileSpec(const qv::FileSpec* parent, const WideChar* name, qv::FileSpec* out);
// A POSIX path (beginning with '/'), a colon-separated path, or a file URL ("file:///..."). An
// existing item gives its file record (its alias chain resolved when asked); a missing one its
// folder and last component (cut to 255 units); a missing folder 0x80040006. Text that makes no
// path gives 0 and leaves the output as it was.
int32_t MakeFileSpecFromPath(const WideChar* path, bool resolve, qv::FileSpec& out);
// The same for a colon-separated path alone (a leading '/' is then a name's ':').
int32_t MakeFileSpecFromColonPath(WideStringView colonPath, bool resolve, qv::FileSpec& out);
// The leaf name as a bounded copy: the rest of the buffer zeroed; a name of exactly n units fills
// it without a terminator; 0x80040385 for a longer name.
int32_t CopyUniStrToBuffer(const qv::FileSpec& file, int32_t n, WideChar* buffer);
// The colon-separated path of the item (also of a missing leaf in an existing folder), copied into
// at most n units with the rest zeroed. 0x80040389 for no file record, 0x80040385 when the buffer
// has fewer than length + 1 units, 0x80040014 for the top of the file system (an empty path).
int32_t GetFullPathOfFileSpec(const qv::FileSpec* file, int32_t n, WideChar* buffer);

// Converts a colon-separated path to a POSIX one: "a:b:" is "/a/b/", a leading ':' makes the path
// relative, an empty name between colons steps up a folder, a '/' inside a name becomes ':'.
WideString PosixPathFromColonPath(WideStringView colonPath);
