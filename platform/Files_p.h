#pragma once
// Shared internals of the File Manager stand-in: the registry that gives each item a stable
// reference, name codecs, the errno table and the resource-fork storage. Private to the platform.

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace files {

// The hidden folder beside items that holds their resource forks, one file per item name.
inline constexpr std::string_view kForksFolder = ".ResourceForks";
inline constexpr const char* kFinderInfoAttribute = "user.emberlane.FinderInfo";
inline constexpr size_t kNameMax = 255;  // bytes of one on-disk name

// The one table from errno to the platform's status codes.
OSErr ErrorFromErrno(int error);

// On-disk names are UTF-8 bytes; bytes that are not UTF-8 travel as lone surrogates U+DC80-U+DCFF.
WideString DecodeName(std::string_view bytes);
std::string EncodeName(WideStringView units);
WideString ComposedName(WideStringView units);

std::string JoinPath(const std::string& folder, std::string_view name);
std::string ParentPath(const std::string& path);
std::string LeafName(const std::string& path);

// A resolved reference: its registry id, its current path and what lstat says of it.
struct Item {
  uint64_t id = 0;
  uint64_t parentId = 0;
  std::string path;
  struct stat st {};
};

OSErr Resolve(const FSRef* ref, Item& item);
OSErr ResolveId(uint64_t id, Item& item);
uint64_t RefId(const FSRef* ref);
void MakeRef(uint64_t id, uint64_t device, FSRef* ref);
// The reference of an existing absolute path whose folders are already canonical.
OSErr RefFromCanonicalPath(const std::string& path, FSRef* ref, Item* item);
// Registers an entry of a resolved folder.
OSErr RegisterChild(const Item& parent, const std::string& name, const struct stat& st, FSRef* ref, Item* item);
void NoteRenamed(uint64_t id, uint64_t newParentId, const std::string& newName);
void NoteRemoved(uint64_t id);
void NoteExchanged(uint64_t id1, uint64_t id2);
FSVolumeRefNum VolumeOf(uint64_t device);
// A path on the volume, for FlushVol.
bool PathOnVolume(FSVolumeRefNum volume, std::string& path);

// Name checks. FindChild looks a name up in a folder: its precomposed form, then the form given,
// then every entry compared in precomposed form. CheckNewName gives the on-disk form of a name to
// create: bdNamErr for "/", NUL, ".", ".." and names longer than 255 bytes, errFSMissingName for "".
OSErr FindChild(const Item& parent, WideStringView name, std::string& onDiskName, struct stat& st);
OSErr CheckNewName(WideStringView name, std::string& onDiskName);

bool IsLocked(const struct stat& st);
OSErr FillCatalogInfo(const Item& item, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* info);
OSErr MakeSpec(const Item& item, FSSpec* spec);

// Resource forks beside their items.
std::string ResourceForkPath(const std::string& itemPath);
bool HasResourceFork(const std::string& itemPath);
// Carries an item's fork to the item's new path (after the item itself moved).
OSErr MoveResourceFork(const std::string& fromItemPath, const std::string& toItemPath);
void RemoveResourceFork(const std::string& itemPath);
OSErr ExchangeResourceForks(const std::string& path1, const std::string& path2);
OSErr CopyResourceFork(const std::string& fromItemPath, const std::string& toItemPath);
// The open-fork flags of an item (kFSNodeDataOpenMask, kFSNodeResOpenMask, kFSNodeForkOpenMask).
UInt16 OpenForkFlags(uint64_t id);
// Which item and fork an open fork reference number belongs to.
bool OpenForkNode(FSIORefNum refNum, uint64_t& id, bool& resourceFork);

}  // namespace files
