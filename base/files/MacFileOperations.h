#pragma once
// The platform's operations on the items that FileSpec records name: creating, deleting,
// renaming, moving, exchanging and copying, locks, dates, sizes, access rights, types, the names
// and kinds the user sees, volume roots, visibility, and moving to the Trash. Each returns 0 or a
// program code (File Manager results mapped by MapFileError unless marked raw) and never throws.

#include <cstdint>
#include <vector>

#include "libs/widetext/WideChar.h"
#include "platform/Files.h"

namespace qv {
class FileSpec;
}

// Dates are local time in whole seconds since 1970-01-01.
inline constexpr uint32_t kMacToUnixEpochSeconds = 2082844800;
inline constexpr OSType kUnknownFourCharCode = 0x3F3F3F3F;  // '????'

int32_t CreateFolderForFileSpec(const qv::FileSpec& spec);
// The Finder type and creator are '????' where 0 is given. An existing item gives -48.
int32_t CreateFileForFileSpec(const qv::FileSpec& spec, OSType creator, OSType type);
// 0x80040006 when the item does not exist. A folder is emptied depth-first (locked items
// unlocked first; the first failure stops the walk, what was deleted stays deleted), then
// deleted. A locked file, or a locked folder, gives 0x80041422 and nothing is touched.
int32_t DeleteItemAtFileSpec(const qv::FileSpec& spec);
// out names the item under its new name.
int32_t RenameFileSpec(const qv::FileSpec& spec, const WideChar* name, qv::FileSpec& out);
// Raw result; the destination gives the target folder and name. -1303 across volumes. On a failure
// the item is put back where it was under its former name whenever that can be done.
int32_t MoveRenameFileSpec(const qv::FileSpec& source, const qv::FileSpec& destination);
// Exchanges the contents of two files, or moves the first onto the second's name when that does not
// exist. 0x80040389 when either is a folder.
int32_t ExchangeFileSpecs(const qv::FileSpec& first, const qv::FileSpec& second);
// 0x80040389 unless the source is an existing file and the destination does not exist. The copy
// carries both forks and the Finder information and appears only when complete.
int32_t CopyFileSpec(const qv::FileSpec& source, const qv::FileSpec& destination);
// The same copy without the checks; raw result.
int32_t CopyFileData(const qv::FileSpec& source, const qv::FileSpec& destination);

int32_t SetFileSpecLocked(const qv::FileSpec& spec, bool locked);
// Locked: the item's lock, or its volume mounted read-only.
int32_t IsFileSpecLocked(const qv::FileSpec& spec, bool* locked);
int32_t GetFileSpecDates(const qv::FileSpec& spec, uint32_t* created, uint32_t* modified);
// changed: the later of the content and the attribute modification.
int32_t GetFileSpecLatestDates(const qv::FileSpec& spec, uint32_t* created, uint32_t* changed);
// 1 readable, 2 writable; 2 is cleared for a locked item or volume. A failure leaves what was
// set so far.
int32_t GetFileSpecAccessRights(const qv::FileSpec& spec, uint32_t* rights);
// 0x80040384 for a folder. Sets the data fork's length in place.
int32_t SetFileSpecDataLength(const qv::FileSpec& spec, uint32_t length);
// 0 for a folder; the low 32 bits of the logical size, 0xFFFFFFFF for anything larger.
int32_t GetFileSpecDataLength(const qv::FileSpec& spec, uint32_t* length);
int32_t GetFileTypeOfFileSpec(const qv::FileSpec& spec, OSType* type);
// The display name or kind text as at most n - 1 units and a terminator; the buffer is left
// untouched when the system has none.
int32_t GetFileSpecDisplayName(const qv::FileSpec& spec, int32_t n, WideChar* buffer);
int32_t GetFileSpecKindString(const qv::FileSpec& spec, int32_t n, WideChar* buffer);
// 0 with the flag set for the root folder of a volume; 0x80040006 with it clear otherwise.
int32_t IsVolumeRootFileSpec(const qv::FileSpec& spec, bool* isRoot);
// Not flagged invisible and, directly in the top folder of its volume, not named in the start-up
// volume's ".hidden" file.
int32_t IsFileSpecVisible(const qv::FileSpec& spec, bool* visible);
// The names of a ".hidden"-style file: one per line (CR, LF or CR LF; at most 512 bytes each),
// system text encoding, each cut to 255 units. An unreadable file gives no names.
std::vector<WideString> ReadHiddenList(const qv::FileSpec& file);
int32_t MoveFileSpecToTrash(const qv::FileSpec& spec);
