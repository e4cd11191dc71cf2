#include "libs/qvutility/FileSpec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "libs/qvutility/CCFString.h"
#include "libs/qvutility/CFSIterator.h"
#include "libs/qvutility/UHFSUniStr255.h"
#include "libs/qvutility/WideFormat_p.h"
#include "platform/FilesUnicode.h"
#include "platform/FontContainers.h"
#include "platform/Icons.h"
#include "platform/MacMemory.h"
#include "platform/Resources.h"

namespace qv {

namespace {

constexpr size_t kPathBufferSize = 8192;  // UTF-8 bytes of a path given as UTF-16
constexpr size_t kFormatBufferSize = 4096;
constexpr int kTempNameAttempts = 1024;
constexpr size_t kMaxFolderDepth = 4096;

UInt16 NameLength(const HFSUniStr255& name) { return name.length < 255 ? name.length : 255; }

// Every form change rewrites the whole record, so equal records have equal bytes.
void SetReferenceForm(FileSpec& record, const FSRef& item) {
  std::memset(&record, 0, sizeof record);
  record.ref = item;
}

void SetNameForm(FileSpec& record, const FSRef& parent, const UniChar* units, size_t length) {
  std::memset(&record, 0, sizeof record);
  record.ref = parent;
  record.name = UHFSUniStr255::FromUnits(units, length);
  record.nameForm = 1;
}

bool NamesEqual(const HFSUniStr255& a, const HFSUniStr255& b) {
  return FilesCompareNames(a.unicode, NameLength(a), b.unicode, NameLength(b)) == 0;
}

OSStatus SetLocked(const FileSpec& record, bool locked) {
  FSRef item;
  OSStatus err = record.GetFSRef(item);
  if (err != noErr) return err;
  FSCatalogInfo info;
  if ((err = FSGetCatalogInfo(&item, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr)) != noErr) return err;
  if (((info.nodeFlags & kFSNodeLockedMask) != 0) == locked) return noErr;
  info.nodeFlags ^= kFSNodeLockedMask;
  return FSSetCatalogInfo(&item, kFSCatInfoNodeFlags, &info);
}

OSStatus RenameItem(const FSRef& item, const HFSUniStr255& newName) {
  return FSRenameUnicode(&item, NameLength(newName), newName.unicode, kTextEncodingUnicodeDefault, nullptr);
}

OSStatus AddResourceFork(const FSRef& item) {
  HFSUniStr255 forkName;
  FSGetResourceForkName(&forkName);
  return FSCreateResourceFork(&item, forkName.length, forkName.unicode, 0);
}

}  // namespace

// --- Initialisation and form changes ---

OSStatus FileSpec::Init(const UInt8* utf8Path, bool asNameForm) {
  std::memset(this, 0, sizeof *this);
  FSRef item{};
  OSStatus err = FSPathMakeRef(utf8Path, &item, nullptr);
  if (err != noErr) return err;
  SetReferenceForm(*this, item);
  return asNameForm ? ConvertFromFSRef() : OSStatus{noErr};
}

OSStatus FileSpec::Init(const WideChar* path, bool asNameForm) {
  std::memset(this, 0, sizeof *this);
  CCFString text(path);
  if (static_cast<CFStringRef>(text) == nullptr) return errFSMissingName;
  char utf8[kPathBufferSize];
  if (!CFStringGetCString(text, utf8, sizeof utf8, kCFStringEncodingUTF8)) {
    // Either too long for the buffer or not convertible at all.
    std::vector<char> larger(static_cast<size_t>(CFStringGetLength(text)) * 3 + 1);
    return CFStringGetCString(text, larger.data(), static_cast<CFIndex>(larger.size()), kCFStringEncodingUTF8)
               ? pathTooLongErr
               : bdNamErr;
  }
  return Init(reinterpret_cast<const UInt8*>(utf8), asNameForm);
}

OSStatus FileSpec::Init(const FSRef& parent, const HFSUniStr255& leafName, bool keepNameForm) {
  const FSRef folder = parent;  // the arguments may lie inside this record
  const HFSUniStr255 leaf = leafName;
  SetNameForm(*this, folder, leaf.unicode, NameLength(leaf));
  FSRef item;
  if (!keepNameForm && GetFSRef(item) == noErr) SetReferenceForm(*this, item);
  return noErr;
}

OSStatus FileSpec::Init(const FSRef& itemOrParent, CFStringRef leafName, bool asNameForm) {
  const FSRef given = itemOrParent;
  SetReferenceForm(*this, given);
  if (leafName != nullptr && CFStringGetLength(leafName) > 0) {
    HFSUniStr255 leaf = UHFSUniStr255::ComposedFromString(leafName);
    SetNameForm(*this, given, leaf.unicode, leaf.length);
  }
  if (asNameForm) {
    ConvertFromFSRef();  // a record in the name form already stays as it is
    return noErr;
  }
  FSRef item;
  if (nameForm && GetFSRef(item) == noErr) SetReferenceForm(*this, item);
  return noErr;
}

OSStatus FileSpec::Init(const FileSpec& folder, CFStringRef leafName, bool keepNameForm) {
  FSRef parent;
  OSStatus err = folder.GetFSRef(parent);  // before anything is written: the folder may be this record
  if (err == noErr && leafName == nullptr) err = paramErr;
  if (err != noErr) {
    // A failed Init leaves nothing of what the record named before.
    std::memset(this, 0, sizeof *this);
    return err;
  }
  HFSUniStr255 leaf = UHFSUniStr255::ComposedFromString(leafName);
  SetNameForm(*this, parent, leaf.unicode, leaf.length);
  FSRef item;
  if (!keepNameForm && GetFSRef(item) == noErr) SetReferenceForm(*this, item);
  return noErr;
}

OSStatus FileSpec::Init(const CFURLRef& url, bool asNameForm) {
  std::memset(this, 0, sizeof *this);
  FSRef item;
  if (url != nullptr && CFURLGetFSRef(url, &item)) {
    SetReferenceForm(*this, item);
    return asNameForm ? ConvertFromFSRef() : OSStatus{noErr};
  }
  std::unique_ptr<const void, void (*)(const void*)> last(url ? CFURLCopyLastPathComponent(url) : nullptr, CFRelease);
  std::unique_ptr<const void, void (*)(const void*)> parentURL(
      url ? CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, url) : nullptr, CFRelease);
  FSRef parent;
  FSCatalogInfo info;
  if (last == nullptr || parentURL == nullptr || !CFURLGetFSRef(static_cast<CFURLRef>(parentURL.get()), &parent) ||
      FSGetCatalogInfo(&parent, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr ||
      !(info.nodeFlags & kFSNodeIsDirectoryMask)) {
    return fnfErr;
  }
  return Init(parent, static_cast<CFStringRef>(last.get()), asNameForm);
}

OSStatus FileSpec::InitTempFileSpec(const FileSpec* folder, const WideChar* prefix) {
  FSRef parent;
  if (folder == nullptr || folder->GetFSRef(parent) != noErr) {
    OSStatus err = FSFindFolder(kUserDomain, kTemporaryFolderType, kCreateFolder, &parent);
    if (err != noErr && (err = FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &parent)) != noErr) {
      std::memset(this, 0, sizeof *this);
      return err;
    }
  }
  SetNameForm(*this, parent, u"", 0);
  size_t prefixLength = prefix ? std::char_traits<char16_t>::length(prefix) : 0;
  for (int32_t counter = 0; counter < kTempNameAttempts; ++counter) {
    WideChar suffix[32];
    int suffixLength = widetext::swprintf(suffix, 32, u"_tmp_%ld", counter);
    WideChar candidate[kFormatBufferSize];
    int length;
    if (prefix != nullptr) {
      // The prefix gives way so that the counter always fits in the 255 units of a name.
      WideString cut(prefix, std::min<size_t>(prefixLength, 255 - static_cast<size_t>(suffixLength)));
      length = widetext::swprintf(candidate, kFormatBufferSize, u"%ls_tmp_%ld", cut.c_str(), counter);
    } else {
      length = widetext::swprintf(candidate, kFormatBufferSize, u"_tmp_%ld", counter);
    }
    if (length <= 0) continue;
    name.length = static_cast<UInt16>(std::min(length, 255));
    std::memset(name.unicode, 0, sizeof name.unicode);
    std::copy_n(candidate, name.length, name.unicode);
    FSRef existing;
    OSStatus err = GetFSRef(existing);
    if (err == fnfErr) return noErr;
    if (err != noErr) {
      // A folder that cannot be searched has no free name to offer. The record must not keep
      // naming a candidate: creating "it" would reuse whatever is there.
      std::memset(this, 0, sizeof *this);
      return err;
    }
  }
  std::memset(this, 0, sizeof *this);  // every candidate is taken
  return fnfErr;
}

OSStatus FileSpec::ResolveAlias() {
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err != noErr) return err;
  Boolean isFolder = false, wasAliased = false;
  if ((err = FSResolveAliasFile(&item, true, &isFolder, &wasAliased)) != noErr) return err;
  SetReferenceForm(*this, item);
  return noErr;
}

OSStatus FileSpec::GetFontContainer(uint32_t font) {
  FSSpec container;
  OSStatus err = FMGetFontContainer(font, &container);
  if (err != noErr) return err;
  FSRef item;
  if ((err = FSpMakeFSRef(&container, &item)) != noErr) return err;
  SetReferenceForm(*this, item);
  return noErr;
}

OSStatus FileSpec::GetParentFileSpec(FileSpec& parentRecord) const {
  FSRef parent;
  OSStatus err = GetParentFSRef(parent);
  if (err != noErr) return err;
  SetReferenceForm(parentRecord, parent);
  return noErr;
}

OSStatus FileSpec::ConvertFromFSRef() {
  if (nameForm) return noErr;
  HFSUniStr255 leaf;
  FSRef parent;
  OSStatus err = FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &leaf, nullptr, &parent);
  if (err != noErr) return err;
  static constexpr FSRef kNoParent{};
  if (std::memcmp(&parent, &kNoParent, sizeof parent) == 0) return paramErr;  // the root has no parent to name it by
  ConvertDecomposedFileNameToComposed(leaf);
  SetNameForm(*this, parent, leaf.unicode, leaf.length);
  return noErr;
}

OSStatus FileSpec::ConvertToFSRef() {
  if (!nameForm) return noErr;
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err != noErr) return err;
  SetReferenceForm(*this, item);
  return noErr;
}

OSStatus FileSpec::ConvertToDirectory() {
  if (IsDirectory()) return noErr;
  FSRef parent = ref;
  if (!nameForm) {
    OSStatus err = FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, nullptr, &parent);
    if (err != noErr) return err;
  }
  SetReferenceForm(*this, parent);
  return noErr;
}

OSStatus FileSpec::SetName(const HFSUniStr255& leafName) {
  const HFSUniStr255 leaf = leafName;  // may be this record's own name
  OSStatus err = ConvertFromFSRef();
  if (err != noErr) return err;
  std::memset(name.unicode, 0, sizeof name.unicode);
  name.length = NameLength(leaf);
  std::copy_n(leaf.unicode, name.length, name.unicode);
  return noErr;
}

OSStatus FileSpec::SetFileName(const WideChar* leafName) {
  HFSUniStr255 leaf;
  UHFSUniStr255::ConvertTo(leaf, leafName);
  return SetName(leaf);
}

OSStatus FileSpec::SetFileName(const char* leafName) {
  CCFString text(leafName);
  HFSUniStr255 leaf;
  if (!text.Get(leaf)) return bdNamErr;
  return SetName(leaf);
}

// --- Queries ---

OSStatus FileSpec::GetFSRef(FSRef& itemRef) const {
  if (!nameForm) {
    itemRef = ref;
    return noErr;
  }
  HFSUniStr255 decomposed = name;
  decomposed.length = NameLength(name);
  ConvertComposedFileNameToDecomposed(decomposed);
  return FSMakeFSRefUnicode(&ref, decomposed.length, decomposed.unicode, kTextEncodingUnicodeDefault, &itemRef);
}

bool FileSpec::Exists() const {
  FSRef item;
  return GetFSRef(item) == noErr;
}

bool FileSpec::IsDirectory() const {
  FSCatalogInfo info;
  return GetCatalogInfo(kFSCatInfoNodeFlags, &info, nullptr, nullptr) == noErr &&
         (info.nodeFlags & kFSNodeIsDirectoryMask) != 0;
}

bool FileSpec::IsLocked() const {
  FSCatalogInfo info;
  return GetCatalogInfo(kFSCatInfoNodeFlags, &info, nullptr, nullptr) == noErr &&
         (info.nodeFlags & kFSNodeLockedMask) != 0;
}

bool FileSpec::IsAlias() const {
  FileInfo info;
  return GetFinderInfo(info) == noErr && (info.finderFlags & kIsAlias) != 0;
}

OSStatus FileSpec::GetParentFSRef(FSRef& parent) const {
  if (nameForm) {
    parent = ref;
    return noErr;
  }
  return FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, nullptr, &parent);
}

OSStatus FileSpec::GetParentAndName(FSRef& parent, HFSUniStr255& leafName) const {
  if (nameForm) {
    parent = ref;
    leafName = name;
    leafName.length = NameLength(name);
    return noErr;
  }
  return FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &leafName, nullptr, &parent);
}

OSStatus FileSpec::GetName(HFSUniStr255& leafName) const {
  if (nameForm) {
    leafName = name;
    leafName.length = NameLength(name);
    return noErr;
  }
  return FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &leafName, nullptr, nullptr);
}

OSStatus FileSpec::GetName(WideChar* buffer, uint16_t capacity) const {
  if (buffer == nullptr || capacity == 0) return paramErr;
  HFSUniStr255 leaf;
  OSStatus err = GetName(leaf);
  if (err != noErr) {
    buffer[0] = 0;
    return err;
  }
  UHFSUniStr255::CopyOut(buffer, leaf, capacity);
  return noErr;
}

CFStringRef FileSpec::GetNonMutableName() const {
  HFSUniStr255 leaf;
  if (GetName(leaf) != noErr) return nullptr;
  return CFStringCreateWithCharacters(kCFAllocatorDefault, leaf.unicode, leaf.length);
}

CFMutableStringRef FileSpec::GetMutableName() {
  return CFStringCreateMutableWithExternalCharactersNoCopy(kCFAllocatorDefault, name.unicode, NameLength(name), 255,
                                                           kCFAllocatorNull);
}

OSStatus FileSpec::GetCatalogInfo(uint32_t whichInfo, FSCatalogInfo* info, HFSUniStr255* leafName,
                                  FSRef* parent) const {
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err != noErr) return err;
  return FSGetCatalogInfo(&item, whichInfo, info, leafName, nullptr, parent);
}

OSStatus FileSpec::GetFinderInfo(FileInfo& finderInfo) const {
  FSCatalogInfo info;
  OSStatus err = GetCatalogInfo(kFSCatInfoFinderInfo, &info, nullptr, nullptr);
  if (err == noErr) std::memcpy(&finderInfo, info.finderInfo, sizeof finderInfo);
  return err;
}

bool FileSpec::IsSame(const FileSpec& other) const {
  FSRef mine, theirs;
  OSStatus err = GetFSRef(mine), otherErr = other.GetFSRef(theirs);
  if (err == noErr && otherErr == noErr) return FSCompareFSRefs(&mine, &theirs) == noErr;
  if (err != fnfErr || otherErr != fnfErr) return false;
  // Two names of missing items: the same folder and the same name in any normal form or width.
  FSRef myParent, theirParent;
  HFSUniStr255 myName, theirName;
  return GetParentAndName(myParent, myName) == noErr && other.GetParentAndName(theirParent, theirName) == noErr &&
         FSCompareFSRefs(&myParent, &theirParent) == noErr && NamesEqual(myName, theirName);
}

bool FileSpec::ResourceFileAlreadyOpen(Boolean* inChain, SInt16* refNum) const {
  FSRef item;
  if (GetFSRef(item) != noErr) return false;
  return FSResourceFileAlreadyOpen(&item, inChain, refNum);
}

OSStatus FileSpec::GetPathName(UInt8* buffer, uint16_t capacity) const {
  if (buffer == nullptr || capacity == 0) return paramErr;
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err != noErr) return err;
  return FSRefMakePath(&item, buffer, capacity);
}

OSStatus FileSpec::GetFullPath(int32_t& length, Handle& path) const {
  FSRef start;
  OSStatus err = GetFSRef(start);
  bool missingLeaf = false;
  if (err == fnfErr && nameForm) {
    start = ref;
    missingLeaf = true;
  } else if (err != noErr) {
    return err;
  }
  FSCatalogInfo info;
  HFSUniStr255 leaf;
  FSRef parent;
  if ((err = FSGetCatalogInfo(&start, kFSCatInfoNodeFlags, &info, &leaf, nullptr, &parent)) != noErr) return err;
  bool isFolder = (info.nodeFlags & kFSNodeIsDirectoryMask) != 0;
  std::vector<HFSUniStr255> names{leaf};
  // Up to the root, whose parent the catalog cannot answer for.
  for (FSRef at = parent; names.size() < kMaxFolderDepth;) {
    if (FSGetCatalogInfo(&at, kFSCatInfoNone, nullptr, &leaf, nullptr, &parent) != noErr) break;
    names.push_back(leaf);
    at = parent;
  }
  names.pop_back();  // the root's own name is not part of the path

  std::unique_ptr<char*, void (*)(Handle)> result(NewHandle(0), DisposeHandle);
  if (result == nullptr) return memFullErr;
  static constexpr UniChar kSeparator = u':';
  for (size_t i = names.size(); i-- > 0;) {
    if ((err = PtrAndHand(names[i].unicode, result.get(), names[i].length * 2)) != noErr) return err;
    if ((i > 0 || isFolder) && (err = PtrAndHand(&kSeparator, result.get(), 2)) != noErr) return err;
  }
  if (missingLeaf && (err = PtrAndHand(name.unicode, result.get(), NameLength(name) * 2)) != noErr) return err;
  int32_t units = GetHandleSize(result.get()) / 2;
  static constexpr UniChar kTerminator = 0;
  if ((err = PtrAndHand(&kTerminator, result.get(), 2)) != noErr) return err;
  length = units;
  path = result.release();
  return noErr;
}

CFURLRef FileSpec::GetCFURL() const {
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err == noErr) return CFURLCreateFromFSRef(kCFAllocatorDefault, &item);
  if (err != fnfErr || !nameForm) return nullptr;
  CFURLRef parentURL = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
  if (parentURL == nullptr) return nullptr;
  CCFString leaf(name);
  CFURLRef url = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, parentURL, leaf, IsDirectory());
  CFRelease(parentURL);
  return url;
}

OSStatus FileSpec::GetAlias(AliasHandle& alias) const {
  alias = nullptr;
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err != noErr) return err;
  return FSNewAlias(nullptr, &item, &alias);
}

// --- Changes to the item ---

OSStatus FileSpec::Lock() const { return SetLocked(*this, true); }
OSStatus FileSpec::Unlock() const { return SetLocked(*this, false); }

OSStatus FileSpec::SetTypeAndCreator(uint32_t fileType, uint32_t creator) const {
  FileInfo info;
  OSStatus err = GetFinderInfo(info);
  if (err != noErr) return err;
  info.fileType = fileType;
  info.fileCreator = creator;
  return SetFinderInfo(info);
}

OSStatus FileSpec::SetFinderInfo(const FileInfo& finderInfo) const {
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err != noErr) return err;
  FSCatalogInfo info;
  std::memcpy(info.finderInfo, &finderInfo, sizeof finderInfo);
  return FSSetCatalogInfo(&item, kFSCatInfoFinderInfo, &info);
}

OSStatus FileSpec::Rename(const HFSUniStr255& newName, FileSpec& renamed) const {
  FSRef item, result;
  OSStatus err = GetFSRef(item);
  if (err != noErr) return err;
  const HFSUniStr255 leaf = newName;
  if ((err = FSRenameUnicode(&item, NameLength(leaf), leaf.unicode, kTextEncodingUnicodeDefault, &result)) != noErr) {
    return err;
  }
  SetReferenceForm(renamed, result);
  return noErr;
}

OSStatus FileSpec::Rename(const WideChar* newName, FileSpec& renamed) const {
  CCFString text(newName);
  HFSUniStr255 leaf;
  if (!text.Get(leaf)) return bdNamErr;
  return Rename(leaf, renamed);
}

OSStatus FileSpec::Rename(const char* newName, FileSpec& renamed) const {
  CCFString text(newName);
  HFSUniStr255 leaf;
  if (!text.Get(leaf)) return bdNamErr;
  return Rename(leaf, renamed);
}

OSStatus FileSpec::MoveRenameCompat(const FileSpec& destination) const {
  if (!nameForm || !destination.nameForm) return paramErr;
  FSCatalogInfo mine, theirs;
  OSStatus err = FSGetCatalogInfo(&ref, kFSCatInfoVolume, &mine, nullptr, nullptr, nullptr);
  if (err != noErr || (err = FSGetCatalogInfo(&destination.ref, kFSCatInfoVolume, &theirs, nullptr, nullptr, nullptr)) != noErr) {
    return err;
  }
  if (mine.volume != theirs.volume) return diffVolErr;
  FSRef item;
  if ((err = GetFSRef(item)) != noErr) return err;
  if (NamesEqual(name, destination.name)) return FSMoveObject(&item, &destination.ref, nullptr);
  if (FSCompareFSRefs(&ref, &destination.ref) == noErr) return RenameItem(item, destination.name);
  // Through a name that is free in both folders, so that nothing collides on the way.
  int32_t counter = 0;
  HFSUniStr255 scratch;
  if ((err = CFSIterator::UniqueFileName(&counter, &ref, &destination.ref, scratch, nullptr)) != noErr) return err;
  if ((err = RenameItem(item, scratch)) != noErr) return err;
  if ((err = FSMoveObject(&item, &destination.ref, nullptr)) != noErr) {
    RenameItem(item, name);
    return err;
  }
  if ((err = RenameItem(item, destination.name)) != noErr) {
    FSMoveObject(&item, &ref, nullptr);
    RenameItem(item, name);
    return err;
  }
  return noErr;
}

OSStatus FileSpec::ExchangeObjects(const FileSpec& other) const {
  FSRef mine, theirs;
  OSStatus err = GetFSRef(mine);
  if (err != noErr || (err = other.GetFSRef(theirs)) != noErr) return err;
  OSStatus exchangeErr = FSExchangeObjects(&mine, &theirs);
  if (exchangeErr == noErr) return noErr;
  // Three renames in one folder; they need both leaf names, so both records in the name form.
  FSRef myParent, theirParent;
  if (!nameForm || !other.nameForm || GetParentFSRef(myParent) != noErr || other.GetParentFSRef(theirParent) != noErr ||
      FSCompareFSRefs(&myParent, &theirParent) != noErr) {
    return exchangeErr;
  }
  int32_t counter = 1;
  HFSUniStr255 scratch;
  if ((err = CFSIterator::UniqueFileName(&counter, &myParent, nullptr, scratch, nullptr)) != noErr) return err;
  if ((err = RenameItem(mine, scratch)) != noErr) return err;
  if ((err = RenameItem(theirs, name)) != noErr) {
    RenameItem(mine, name);
    return err;
  }
  if ((err = RenameItem(mine, other.name)) != noErr) {
    // Undone, so that neither item stays behind under the scratch name.
    RenameItem(theirs, other.name);
    RenameItem(mine, name);
    return err;
  }
  return noErr;
}

OSStatus FileSpec::Delete() {
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err == noErr && !nameForm) err = ConvertFromFSRef();  // keep naming the place afterwards
  if (err == noErr) err = FSDeleteObject(&item);
  return err == fnfErr ? OSStatus{noErr} : err;
}

OSStatus FileSpec::DeleteRecursive() {
  Unlock();
  if (!IsDirectory()) return Delete();
  CFSIterator children;
  if (children.Init(*this, kFSIterateFlat, kFSCatInfoNone, 16) == noErr) {
    while (children.HasMore()) {
      FSRef childRef;
      children.Get(childRef);
      FileSpec child;
      SetReferenceForm(child, childRef);
      OSStatus err = child.DeleteRecursive();
      children.Next();
      if (err != noErr) break;
    }
  }
  children.Clear();
  return Delete();
}

OSStatus FileSpec::Copy(const FileSpec& destination) const {
  FSRef source, folder;
  OSStatus err = GetFSRef(source);
  if (err != noErr) return err;
  err = destination.GetFSRef(folder);
  if (err == noErr) return FSCopyObjectSync(&source, &folder, nullptr, nullptr, kFSFileOperationOverwrite);
  if (err != fnfErr) return err;
  CCFString leaf(destination.name);
  return FSCopyObjectSync(&source, &destination.ref, leaf, nullptr, kFSFileOperationOverwrite);
}

OSStatus FileSpec::FileCopy(const FileSpec& destination) const {
  FSRef source, folder;
  HFSUniStr255 leaf;
  OSStatus err = GetFSRef(source);
  if (err != noErr || (err = destination.GetParentFSRef(folder)) != noErr || (err = destination.GetName(leaf)) != noErr) {
    return err;
  }
  CCFString leafText(leaf);
  return FSCopyObjectSync(&source, &folder, leafText, nullptr, kFSFileOperationDefaultOptions);
}

OSStatus FileSpec::FlushVolume() {
  FSCatalogInfo info;
  OSStatus err = GetCatalogInfo(kFSCatInfoVolume, &info, nullptr, nullptr);
  if (err != noErr) return err;
  return FlushVol(nullptr, info.volume);
}

// --- Creation and opening ---

OSStatus FileSpec::CreateFile(FSRef* created, uint32_t fileType, uint32_t creator) const {
  if (!nameForm) {
    // A reference names an item that exists already, which counts as made, unless the item has
    // gone since (or the record names nothing at all).
    return FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr);
  }
  FSCatalogInfo info{};
  FSCatalogInfoBitmap whichInfo = kFSCatInfoNone;
  if (fileType != 0 || creator != 0) {
    FileInfo finderInfo{};
    finderInfo.fileType = fileType;
    finderInfo.fileCreator = creator;
    std::memcpy(info.finderInfo, &finderInfo, sizeof finderInfo);
    whichInfo = kFSCatInfoFinderInfo;
  }
  OSStatus err = FSCreateFileUnicode(&ref, NameLength(name), name.unicode, whichInfo, whichInfo ? &info : nullptr,
                                     created, nullptr);
  return err == dupFNErr ? OSStatus{noErr} : err;
}

OSStatus FileSpec::CreateDirectory() const {
  if (!nameForm) return dupFNErr;
  return FSCreateDirectoryUnicode(&ref, NameLength(name), name.unicode, kFSCatInfoNone, nullptr, nullptr, nullptr,
                                  nullptr);
}

OSStatus FileSpec::CreateResourceFork() const {
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err != noErr) return err;
  return AddResourceFork(item);
}

OSStatus FileSpec::CreateResFile(FSRef* created, uint32_t fileType, uint32_t creator) const {
  OSStatus err = CreateFile(created, fileType, creator);
  if (err != noErr) return err;
  return CreateResourceFork();
}

OSStatus FileSpec::Open(SInt8 permission, SInt16& forkRefNum, uint32_t fileType, uint32_t creator, bool create) const {
  bool mayCreate = create && permission != fsRdPerm;
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err == fnfErr && mayCreate) {
    if ((err = CreateFile(nullptr, fileType, creator)) != noErr || (err = GetFSRef(item)) != noErr) return err;
  } else if (err != noErr) {
    return err;
  }
  HFSUniStr255 dataFork;
  FSGetDataForkName(&dataFork);
  err = FSOpenFork(&item, dataFork.length, dataFork.unicode, permission, &forkRefNum);
  if (err == fnfErr && mayCreate) {
    CreateFile(nullptr, fileType, creator);
    if ((err = GetFSRef(item)) != noErr) return err;
    err = FSOpenFork(&item, dataFork.length, dataFork.unicode, permission, &forkRefNum);
  }
  return err;
}

SInt16 FileSpec::OpenResFile(SInt8 permission) const {
  FSRef item;
  if (GetFSRef(item) != noErr) return -1;
  return FSOpenResFile(&item, permission);
}

SInt16 FileSpec::OpenResFile(SInt8 permission, uint32_t fileType, uint32_t creator) const {
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err == fnfErr) {
    if (permission == fsRdPerm) return -1;
    if (CreateResFile(&item, fileType, creator) != noErr || GetFSRef(item) != noErr) return -1;
  } else if (err != noErr) {
    return -1;
  }
  SInt16 refNum = FSOpenResFile(&item, permission);
  if (ResError() == noErr && refNum != -1) return refNum;
  if (permission == fsRdPerm || AddResourceFork(item) != noErr) return refNum;
  return FSOpenResFile(&item, permission);
}

OSStatus FileSpec::SafeOpenResFile(SInt8 permission, SInt16& refNum, bool& openedHere) const {
  refNum = -1;
  openedHere = false;
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err != noErr) return err;
  Boolean inChain = false;
  SInt16 open = -1;
  if (FSResourceFileAlreadyOpen(&item, &inChain, &open)) {
    refNum = open;
    return noErr;
  }
  open = FSOpenResFile(&item, permission);
  err = ResError();
  if (err == noErr && open != -1) {
    refNum = open;
    openedHere = true;
    return noErr;
  }
  return err != noErr ? err : OSStatus{resFNotFound};
}

OSStatus FileSpec::SafeOpenDataForkResFile(SInt8 permission, SInt16& refNum, bool& validRefNum) const {
  refNum = -1;
  validRefNum = false;
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err != noErr) return err;
  Boolean inChain = false;
  SInt16 open = -1;
  if (FSResourceFileAlreadyOpen(&item, &inChain, &open)) {
    refNum = open;
    validRefNum = true;
    return noErr;
  }
  HFSUniStr255 dataFork;
  FSGetDataForkName(&dataFork);
  err = FSOpenResourceFile(&item, dataFork.length, dataFork.unicode, permission, &open);
  if (err != noErr) {
    open = FSOpenResFile(&item, permission);
    err = ResError();
    if (open == -1 && err == noErr) err = resFNotFound;
  }
  if (open != -1 && err == noErr) {
    refNum = open;
    validRefNum = true;
  }
  return err;
}

OSStatus FileSpec::RegisterIconFromResource(uint32_t creator, uint32_t iconType, SInt16 resourceID,
                                            OpaqueIconRef** icon) const {
  FSRef item;
  OSStatus err = GetFSRef(item);
  if (err != noErr) return err;
  FSSpec classicRecord;
  if ((err = FSGetCatalogInfo(&item, kFSCatInfoNone, nullptr, nullptr, &classicRecord, nullptr)) != noErr) return err;
  return RegisterIconRefFromResource(creator, iconType, &classicRecord, resourceID, icon);
}

}  // namespace qv
