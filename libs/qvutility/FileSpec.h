#pragma once
// qv::FileSpec names one file or folder, whether or not it exists yet. In the name form it holds
// the parent folder's reference and the leaf name (precomposed); in the reference form the item's
// own reference. The record is shared byte for byte with the plug-in runtime, which copies,
// allocates and compares it itself: 594 bytes, no constructor, every Init zeroes it whole so that
// two records naming the same thing have the same bytes.
//
// Operations return the platform's 16-bit error codes widened to 32 bits: 0, -37 bad name,
// -43 not found, -48 duplicate name, -1303 different volumes, -1411 missing name, or the failing
// platform call's code.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "libs/qvutility/QvExport.h"
#include "platform/Aliases.h"
#include "platform/CFURL.h"
#include "platform/Files.h"

struct OpaqueIconRef;

namespace qv {

class QVUTILITY_API FileSpec {
 public:
  // Initialisation and form changes.
  OSStatus Init(const UInt8* utf8Path, bool nameForm);
  OSStatus Init(const WideChar* path, bool nameForm);
  OSStatus Init(const FSRef& parent, const HFSUniStr255& leafName, bool keepNameForm);
  OSStatus Init(const FSRef& ref, CFStringRef leafName, bool nameForm);
  OSStatus Init(const FileSpec& folder, CFStringRef leafName, bool keepNameForm);
  OSStatus Init(const CFURLRef& url, bool nameForm);
  // A name-form record for a new temporary item: prefix + "_tmp_" + counter, in the folder given
  // or else this user's private temporary folder.
  OSStatus InitTempFileSpec(const FileSpec* folder, const WideChar* prefix);
  OSStatus ResolveAlias();
  OSStatus GetFontContainer(uint32_t font);
  OSStatus GetParentFileSpec(FileSpec& parent) const;
  OSStatus ConvertFromFSRef();
  OSStatus ConvertToFSRef();
  OSStatus ConvertToDirectory();
  // These replace the leaf name (the record then names a sibling); the item is not renamed.
  OSStatus SetName(const HFSUniStr255& leafName);
  OSStatus SetFileName(const WideChar* leafName);
  OSStatus SetFileName(const char* leafName);

  // Queries.
  OSStatus GetFSRef(FSRef& itemRef) const;
  bool Exists() const;
  bool IsDirectory() const;
  bool IsLocked() const;
  bool IsAlias() const;
  OSStatus GetParentFSRef(FSRef& parent) const;
  OSStatus GetParentAndName(FSRef& parent, HFSUniStr255& leafName) const;
  OSStatus GetName(HFSUniStr255& leafName) const;
  // At most capacity - 1 units and a terminating 0; paramErr for a capacity of 0.
  OSStatus GetName(WideChar* buffer, uint16_t capacity) const;
  // A new string of the leaf name, null when the name cannot be had; the caller releases it.
  CFStringRef GetNonMutableName() const;
  // A mutable string over this record's own name units (capacity 255); it does not update
  // name.length, and the record must outlive it.
  CFMutableStringRef GetMutableName();
  OSStatus GetCatalogInfo(uint32_t whichInfo, FSCatalogInfo* info, HFSUniStr255* leafName, FSRef* parent) const;
  OSStatus GetFinderInfo(FileInfo& info) const;
  bool IsSame(const FileSpec& other) const;
  bool ResourceFileAlreadyOpen(Boolean* inChain, SInt16* refNum) const;
  OSStatus GetPathName(UInt8* buffer, uint16_t capacity) const;
  // A new handle with the colon-separated path from the volume root as UTF-16 (a trailing ':' for
  // a folder) and a 0 unit after length units; the caller disposes it.
  OSStatus GetFullPath(int32_t& length, Handle& path) const;
  CFURLRef GetCFURL() const;
  OSStatus GetAlias(AliasHandle& alias) const;

  // Changes to the item.
  OSStatus Lock() const;
  OSStatus Unlock() const;
  OSStatus SetTypeAndCreator(uint32_t fileType, uint32_t creator) const;
  OSStatus SetFinderInfo(const FileInfo& info) const;
  OSStatus Rename(const HFSUniStr255& newName, FileSpec& renamed) const;
  OSStatus Rename(const WideChar* newName, FileSpec& renamed) const;
  OSStatus Rename(const char* newName, FileSpec& renamed) const;
  // Both records in the name form.
  OSStatus MoveRenameCompat(const FileSpec& destination) const;
  OSStatus ExchangeObjects(const FileSpec& other) const;
  OSStatus Delete();
  // Folders with everything in them; symbolic links are deleted as links, never followed.
  OSStatus DeleteRecursive();
  OSStatus Copy(const FileSpec& destination) const;
  OSStatus FileCopy(const FileSpec& destination) const;
  OSStatus FlushVolume();

  // Creation and opening.
  OSStatus CreateFile(FSRef* created, uint32_t fileType, uint32_t creator) const;
  OSStatus CreateDirectory() const;
  OSStatus CreateResourceFork() const;
  OSStatus CreateResFile(FSRef* created, uint32_t fileType, uint32_t creator) const;
  OSStatus Open(SInt8 permission, SInt16& forkRefNum, uint32_t fileType, uint32_t creator, bool create) const;
  SInt16 OpenResFile(SInt8 permission) const;
  SInt16 OpenResFile(SInt8 permission, uint32_t fileType, uint32_t creator) const;
  OSStatus SafeOpenResFile(SInt8 permission, SInt16& refNum, bool& openedHere) const;
  OSStatus SafeOpenDataForkResFile(SInt8 permission, SInt16& refNum, bool& validRefNum) const;
  OSStatus RegisterIconFromResource(uint32_t creator, uint32_t iconType, SInt16 resourceID, OpaqueIconRef** icon) const;

  HFSUniStr255 name;  // the leaf name in the name form; stale (zero) in the reference form
  FSRef ref;          // the parent folder in the name form, the item in the reference form
  UInt8 nameForm;     // 0: reference form; the library writes 1 for the name form
  UInt8 padding;
};

}  // namespace qv

static_assert(std::is_standard_layout_v<qv::FileSpec> && std::is_trivially_copyable_v<qv::FileSpec>);
static_assert(sizeof(qv::FileSpec) == 594, "the plug-in runtime copies 594-byte records");
static_assert(alignof(qv::FileSpec) == 2);
static_assert(offsetof(qv::FileSpec, name) == 0 && offsetof(qv::FileSpec, name.unicode) == 2);
static_assert(offsetof(qv::FileSpec, ref) == 512);
static_assert(offsetof(qv::FileSpec, nameForm) == 592 && offsetof(qv::FileSpec, padding) == 593);
