#pragma once
// The File Manager over POSIX. An FSRef names one directory entry of the file system (a symbolic
// link is an item of its own, never its target): 80 opaque bytes that are the same for the same
// item for the life of the process and keep naming it when this File Manager renames, moves or
// exchanges it. Names are UTF-16; they are looked up in precomposed form first and then by
// comparing normalised forms, and new names are written precomposed (UTF-8 on disk).
//
// Each item may have a resource fork, kept in a hidden ".ResourceForks" folder beside it under the
// item's name; listings do not show that folder, and copy, move, rename, delete and exchange carry
// the fork along. Finder information lives in the extended attribute "user.emberlane.FinderInfo"
// (32 bytes, big-endian); without it the file type comes from the name's extension. An item is
// locked when its owner may not write it.

#include "platform/CFString.h"
#include "platform/MacTypes.h"

struct FSRef {
  UInt8 hidden[80];
};
static_assert(sizeof(FSRef) == 80);

struct HFSUniStr255 {
  UInt16 length;
  UniChar unicode[255];
};
static_assert(sizeof(HFSUniStr255) == 512);

using FSVolumeRefNum = SInt16;
using FSIORefNum = SInt16;
using FSCatalogInfoBitmap = UInt32;
using FSIteratorFlags = UInt32;
struct OpaqueFSIterator;
using FSIterator = OpaqueFSIterator*;

#pragma pack(push, 2)
// Seconds since 1904-01-01 00:00 UTC as a 48-bit count, and 1/65536 second.
struct UTCDateTime {
  UInt16 highSeconds;
  UInt32 lowSeconds;
  UInt16 fraction;
};
static_assert(sizeof(UTCDateTime) == 8);

struct FSPermissionInfo {
  UInt32 userID;
  UInt32 groupID;
  UInt8 reserved1;
  UInt8 userAccess;
  UInt16 mode;
  UInt32 reserved2;
};
static_assert(sizeof(FSPermissionInfo) == 16);

// The Finder information of a file; in FSCatalogInfo its fields are in host byte order.
struct FileInfo {
  OSType fileType;
  OSType fileCreator;
  UInt16 finderFlags;
  Point location;
  UInt16 reservedField;
};
static_assert(sizeof(FileInfo) == 16);

struct FSCatalogInfo {
  UInt16 nodeFlags;
  FSVolumeRefNum volume;
  UInt32 parentDirID;
  UInt32 nodeID;
  UInt8 sharingFlags;
  UInt8 userPrivileges;
  UInt8 reserved1;
  UInt8 reserved2;
  UTCDateTime createDate;
  UTCDateTime contentModDate;
  UTCDateTime attributeModDate;
  UTCDateTime accessDate;
  UTCDateTime backupDate;
  FSPermissionInfo permissions;
  UInt8 finderInfo[16];
  UInt8 extFinderInfo[16];
  UInt64 dataLogicalSize;
  UInt64 dataPhysicalSize;
  UInt64 rsrcLogicalSize;
  UInt64 rsrcPhysicalSize;
  UInt32 valence;
  TextEncoding textEncodingHint;
};

// A volume, a folder number and a leaf name of at most 63 bytes (UTF-8, length-prefixed).
struct FSSpec {
  FSVolumeRefNum vRefNum;
  SInt32 parID;
  Str63 name;
};
static_assert(sizeof(FSSpec) == 70);
#pragma pack(pop)

enum : FSCatalogInfoBitmap {
  kFSCatInfoNone = 0,
  kFSCatInfoTextEncoding = 0x00000001,
  kFSCatInfoNodeFlags = 0x00000002,
  kFSCatInfoVolume = 0x00000004,
  kFSCatInfoParentDirID = 0x00000008,
  kFSCatInfoNodeID = 0x00000010,
  kFSCatInfoCreateDate = 0x00000020,
  kFSCatInfoContentMod = 0x00000040,
  kFSCatInfoAttrMod = 0x00000080,
  kFSCatInfoAccessDate = 0x00000100,
  kFSCatInfoBackupDate = 0x00000200,
  kFSCatInfoPermissions = 0x00000400,
  kFSCatInfoFinderInfo = 0x00000800,
  kFSCatInfoFinderXInfo = 0x00001000,
  kFSCatInfoValence = 0x00002000,
  kFSCatInfoDataSizes = 0x00004000,
  kFSCatInfoRsrcSizes = 0x00008000,
  kFSCatInfoSharingFlags = 0x00010000,
  kFSCatInfoUserPrivs = 0x00020000,
  kFSCatInfoGettableInfo = 0x0003FFFF,
  // What FSSetCatalogInfo changes; other bits are read-only and ignored.
  kFSCatInfoSettableInfo = kFSCatInfoNodeFlags | kFSCatInfoContentMod | kFSCatInfoAccessDate |
                           kFSCatInfoPermissions | kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo,
};

enum : UInt16 {
  kFSNodeLockedMask = 0x0001,
  kFSNodeResOpenMask = 0x0004,
  kFSNodeDataOpenMask = 0x0008,
  kFSNodeIsDirectoryMask = 0x0010,
  kFSNodeForkOpenMask = 0x0080,
};

// Finder flags.
enum : UInt16 {
  kIsAlias = 0x8000,
  kIsInvisible = 0x4000,
  kHasBundle = 0x2000,
  kNameLocked = 0x1000,
  kIsStationery = 0x0800,
  kHasCustomIcon = 0x0400,
};

enum : FSIteratorFlags { kFSIterateFlat = 0, kFSIterateSubtree = 1 };

// Fork permissions.
enum : SInt8 { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3, fsRdWrShPerm = 4 };

// Fork position modes (low two bits of the mode word).
enum : UInt16 { fsAtMark = 0, fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3 };

enum : OptionBits {
  kFSFileOperationDefaultOptions = 0,
  kFSFileOperationOverwrite = 0x01,
  kFSFileOperationSkipSourcePermissionErrors = 0x02,
  kFSFileOperationDoNotMoveAcrossVolumes = 0x04,
  kFSFileOperationSkipPreflight = 0x08,
};

enum : TextEncoding { kTextEncodingUnicodeDefault = 0x0100, kTextEncodingUnknown = 0xFFFF };

// Folder domains and types of FSFindFolder.
enum : FSVolumeRefNum {
  kOnSystemDisk = -32768,
  kOnAppropriateDisk = -32767,
  kSystemDomain = -32766,
  kLocalDomain = -32765,
  kNetworkDomain = -32764,
  kUserDomain = -32763,
};
enum : OSType {
  kTemporaryFolderType = 0x74656D70 /* 'temp' */,
  kPreferencesFolderType = 0x70726566 /* 'pref' */,
};
enum : Boolean { kDontCreateFolder = 0, kCreateFolder = 1 };

// References and paths. A path's leaf is not followed when it is a symbolic link, unless the path
// ends with "/", which names the folder the link leads to.
EMBERPLATFORM_API OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
EMBERPLATFORM_API OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);
EMBERPLATFORM_API OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                                           TextEncoding textEncodingHint, FSRef* newRef);
// noErr for the same item, errFSRefsDifferent otherwise.
EMBERPLATFORM_API OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2);
EMBERPLATFORM_API OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef);

// Catalog information.
EMBERPLATFORM_API OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                                         HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef);
EMBERPLATFORM_API OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo,
                                         const FSCatalogInfo* catalogInfo);

// Creating, deleting, renaming, moving, exchanging and copying items.
EMBERPLATFORM_API OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                                            FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo,
                                            FSRef* newRef, FSSpec* newSpec);
EMBERPLATFORM_API OSErr FSCreateDirectoryUnicode(const FSRef* parentRef, UniCharCount nameLength,
                                                 const UniChar* name, FSCatalogInfoBitmap whichInfo,
                                                 const FSCatalogInfo* catalogInfo, FSRef* newRef, FSSpec* newSpec,
                                                 UInt32* newDirID);
// A folder must be empty; a locked item gives fLckdErr and a file with an open fork fBsyErr.
EMBERPLATFORM_API OSErr FSDeleteObject(const FSRef* ref);
EMBERPLATFORM_API OSErr FSRenameUnicode(const FSRef* ref, UniCharCount nameLength, const UniChar* name,
                                        TextEncoding textEncodingHint, FSRef* newRef);
EMBERPLATFORM_API OSErr FSMoveObject(const FSRef* ref, const FSRef* destDirectory, FSRef* newRef);
// Swaps the contents and attributes of two files of one volume; each reference keeps naming its
// place, so afterwards ref1 names the file with the former contents of ref2.
EMBERPLATFORM_API OSErr FSExchangeObjects(const FSRef* ref1, const FSRef* ref2);
// Copies a file or a folder tree (symbolic links are copied as links) into destDir under destName
// (null: the source's name). The copy is made under a temporary name and put in place at the end;
// with kFSFileOperationOverwrite an existing item of that name is replaced, otherwise dupFNErr.
EMBERPLATFORM_API OSStatus FSCopyObjectSync(const FSRef* source, const FSRef* destDir, CFStringRef destName,
                                            FSRef* target, OptionBits options);

// Folder iteration in name order.
EMBERPLATFORM_API OSErr FSOpenIterator(const FSRef* container, FSIteratorFlags iteratorFlags, FSIterator* iterator);
EMBERPLATFORM_API OSErr FSCloseIterator(FSIterator iterator);
// errFSNoMoreItems once the folder is exhausted (with *actualObjects 0).
EMBERPLATFORM_API OSErr FSGetCatalogInfoBulk(FSIterator iterator, ItemCount maximumObjects, ItemCount* actualObjects,
                                             Boolean* containerChanged, FSCatalogInfoBitmap whichInfo,
                                             FSCatalogInfo* catalogInfos, FSRef* refs, FSSpec* specs,
                                             HFSUniStr255* names);

// Forks. The data fork's name is empty, the resource fork's "RESOURCE_FORK".
EMBERPLATFORM_API OSErr FSGetDataForkName(HFSUniStr255* dataForkName);
EMBERPLATFORM_API OSErr FSGetResourceForkName(HFSUniStr255* resourceForkName);
// Adds an empty fork; errFSForkExists when it is there already.
EMBERPLATFORM_API OSErr FSCreateResourceFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName,
                                             UInt32 flags);
// A second opening for writing while one is open gives opWrErr (unless both share, fsRdWrShPerm).
EMBERPLATFORM_API OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName,
                                   SInt8 permissions, FSIORefNum* forkRefNum);
EMBERPLATFORM_API OSErr FSCloseFork(FSIORefNum forkRefNum);
// eofErr when fewer bytes than asked could be read (the count says how many).
EMBERPLATFORM_API OSErr FSReadFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                                   ByteCount requestCount, void* buffer, ByteCount* actualCount);
EMBERPLATFORM_API OSErr FSWriteFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                                    ByteCount requestCount, const void* buffer, ByteCount* actualCount);
EMBERPLATFORM_API OSErr FSGetForkSize(FSIORefNum forkRefNum, SInt64* forkSize);
EMBERPLATFORM_API OSErr FSSetForkSize(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset);
EMBERPLATFORM_API OSErr FSGetForkPosition(FSIORefNum forkRefNum, SInt64* position);
EMBERPLATFORM_API OSErr FSSetForkPosition(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset);
EMBERPLATFORM_API OSErr FSFlushFork(FSIORefNum forkRefNum);

// Volumes and special folders. The user's temporary folder is a private folder of this user
// (mode 0700) made exclusively under $TMPDIR (or /tmp); the system disk's under /tmp. The user's
// Preferences folder is the desktop's configuration folder, $XDG_CONFIG_HOME when that is an
// absolute path, else ~/.config (made with mode 0700 when asked).
EMBERPLATFORM_API OSErr FlushVol(ConstStr63Param volName, FSVolumeRefNum vRefNum);
EMBERPLATFORM_API OSErr FSFindFolder(FSVolumeRefNum vRefNum, OSType folderType, Boolean createFolder,
                                     FSRef* foundRef);

// The default folder of the file calls, against which relative paths resolve: the process's working
// folder. HGetVol answers its volume and folder number (volName, when given, gets an empty name);
// HSetVol makes the folder with that number the default (dirNFErr when there is none, nsvErr for a
// volume it does not lie on, the errno mapping when it cannot be entered).
EMBERPLATFORM_API OSErr HGetVol(StringPtr volName, FSVolumeRefNum* vRefNum, SInt32* dirID);
EMBERPLATFORM_API OSErr HSetVol(ConstStr63Param volName, FSVolumeRefNum vRefNum, SInt32 dirID);
