#include "base/files/MacFileRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/CKpFile.h"
#include "base/EVekErr.h"
#include "libs/qvutility/FileSpec.h"
#include "libs/qvutility/UHFSUniStr255.h"
#include "platform/Aliases.h"
#include "platform/FilesUnicode.h"
#include "base/files/CFHolder_p.h"

namespace {

// Far deeper than any real folder tree; stops a walk up a damaged catalog.
constexpr size_t kMaxPathDepth = 4096;

bool IsFolderRef(const FSRef& ref) {
  FSCatalogInfo info;
  return FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) == noErr &&
         (info.nodeFlags & kFSNodeIsDirectoryMask) != 0;
}

// The text in canonical (composed) form; the text itself when it cannot be converted.
WideString ComposedText(WideStringView text) {
  if (text.empty()) return WideString();
  std::vector<UniChar> output(text.size() * 3 + 16);
  ByteCount written = 0;
  if (FilesNormalizeUnicode(kFilesFormComposed, text.data(), static_cast<ByteCount>(text.size() * 2), output.data(),
                            static_cast<ByteCount>(output.size() * 2), &written) != noErr) {
    return WideString(text);
  }
  return WideString(output.data(), written / 2);
}

}  // namespace

int32_t MapFileError(int32_t result) {
  switch (result) {
    case -33:
    case -34:
      return kEDiskFull;
    case -35:
    case -43:
    case -56:
    case -1409:
      return kEFileNotFound;
    case -36:
      return kFileIOError;
    case -41:
    case -108:
      return kEOutOfMem;
    case -45:
    case -46:
    // Write-protected volume, permission denied (an unwritable folder among them), no write
    // permission: the same refusal to the user as a locked file, not a raw number.
    case -44:
    case -54:
    case -61:
      return kEFileIsReadOnly;
    case -47:
    case -49:
      return kFileBusy;
    default:
      return result;
  }
}

OSStatus MakeFSRefFromFileSpec(const qv::FileSpec& spec, FSRef& ref) {
  if (spec.nameForm && spec.name.length == 0) return nsvErr;
  return spec.GetFSRef(ref);
}

OSStatus MakeFileSpecFromFSRef(const FSRef& ref, qv::FileSpec& spec) {
  HFSUniStr255 name;
  FSRef parent;
  OSErr err = FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, &parent);
  if (err != noErr) return err;
  static constexpr FSRef kNoParent{};
  if (std::memcmp(&parent, &kNoParent, sizeof parent) == 0) {
    // The top of the file system has no folder to name it in: it is held by its own reference.
    spec.Init(ref, nullptr, false);
    return noErr;
  }
  ConvertDecomposedFileNameToComposed(name);
  spec.Init(parent, name, true);
  return noErr;
}

int32_t MakeFileSpecInFolder(const FSRef& folder, CFStringRef name, qv::FileSpec& spec) {
  if (name == nullptr || CFStringGetLength(name) == 0) return MakeFileSpecFromFSRef(folder, spec);
  spec.Init(folder, UHFSUniStr255::ComposedFromString(name), true);
  FSRef item;
  if (spec.GetFSRef(item) == noErr) MakeFileSpecFromFSRef(item, spec);
  return noErr;
}

int32_t FileSpecFromCFURL(CFURLRef url, qv::FileSpec& spec) {
  if (url == nullptr) return fnfErr;
  FSRef ref;
  if (CFURLGetFSRef(url, &ref)) return MakeFileSpecFromFSRef(ref, spec);
  CFHolder<CFURLRef> parent(CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, url));
  CFHolder<CFStringRef> last(CFURLCopyLastPathComponent(url));
  FSRef folder;
  if (!parent || !last || !CFURLGetFSRef(parent.Get(), &folder)) return fnfErr;
  return MakeFileSpecInFolder(folder, last.Get(), spec);
}

int32_t ResolveFileSpec(const qv::FileSpec& spec) {
  FSRef ref;
  return MapFileError(MakeFSRefFromFileSpec(spec, ref));
}

int32_t CheckFolderExists(const qv::FileSpec& spec) {
  FSRef ref;
  FSCatalogInfo info;
  OSStatus err = MakeFSRefFromFileSpec(spec, ref);
  if (err == noErr) err = FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr);
  if (err != noErr) return MapFileError(err);
  return (info.nodeFlags & kFSNodeIsDirectoryMask) ? 0 : kEFileNotFound;
}

int32_t IsAliasFileSpec(const qv::FileSpec& spec) {
  FSRef ref;
  FSCatalogInfo info;
  OSStatus err = MakeFSRefFromFileSpec(spec, ref);
  if (err == noErr) err = FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr);
  if (err != noErr) return MapFileError(err);
  UInt16 finderFlags;
  std::memcpy(&finderFlags, info.finderInfo + 8, sizeof finderFlags);
  return (finderFlags & kIsAlias) ? 0 : kEFileNotFound;
}

int32_t CopyFileSpecResolvingAlias(const qv::FileSpec& spec, bool resolve, qv::FileSpec& out) {
  out = spec;
  FSRef ref;
  if (!resolve || MakeFSRefFromFileSpec(spec, ref) != noErr) return 0;
  Boolean isFolder = false, wasAliased = false;
  OSErr err = FSResolveAliasFile(&ref, true, &isFolder, &wasAliased);
  if (err != noErr) return MapFileError(err);
  return MapFileError(MakeFileSpecFromFSRef(ref, out));
}

int32_t GetParentFileSpec(const qv::FileSpec& spec, qv::FileSpec& parent) {
  FSRef ref;
  OSStatus err = MakeFSRefFromFileSpec(spec, ref);
  if (err == fnfErr && spec.nameForm) return MapFileError(MakeFileSpecFromFSRef(spec.ref, parent));
  if (err != noErr) return MapFileError(err);
  FSRef folder;
  if ((err = FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, nullptr, &folder)) != noErr) {
    return MapFileError(err);
  }
  return MapFileError(MakeFileSpecFromFSRef(folder, parent));
}

int32_t CompareFileSpecs(const qv::FileSpec& a, const qv::FileSpec& b) {
  FSRef refA, refB;
  OSStatus errA = MakeFSRefFromFileSpec(a, refA), errB = MakeFSRefFromFileSpec(b, refB);
  if (errA == noErr && errB == noErr) return MapFileError(FSCompareFSRefs(&refA, &refB));
  if (errA != fnfErr || errB != fnfErr || !a.nameForm || !b.nameForm) return kEFileNotFound;
  if (FSCompareFSRefs(&a.ref, &b.ref) != noErr) return kEFileNotFound;
  return FilesCompareNames(a.name.unicode, a.name.length, b.name.unicode, b.name.length) == 0 ? 0 : kEFileNotFound;
}

int32_t ReplaceFileSpecLeafName(const qv::FileSpec& spec, const WideChar* name, qv::FileSpec& out) {
  size_t length = name ? std::char_traits<char16_t>::length(name) : 0;
  if (length > 255) return kEFileNotFound;
  out = spec;
  return MapFileError(out.SetName(UHFSUniStr255::FromUnits(name ? name : u"", length)));
}

int32_t MakeChildFileSpec(const qv::FileSpec* parent, const WideChar* name, qv::FileSpec* out) {
  if (name == nullptr || out == nullptr) return paramErr;
  HFSUniStr255 leaf = UHFSUniStr255::FromUnits(name, std::char_traits<char16_t>::length(name));
  if (parent == nullptr) {
    std::memset(out->name.unicode, 0, sizeof out->name.unicode);
    out->name.length = leaf.length;
    std::copy_n(leaf.unicode, leaf.length, out->name.unicode);
    out->nameForm = 1;
    return 0;
  }
  FSRef folder;
  OSStatus err = MakeFSRefFromFileSpec(*parent, folder);
  if (err != noErr) return MapFileError(err);
  out->Init(folder, leaf, true);
  return 0;
}

WideString PosixPathFromColonPath(WideStringView colonPath) {
  bool relative = !colonPath.empty() && colonPath.front() == u':';
  bool folder = !colonPath.empty() && colonPath.back() == u':';
  WideStringView rest = colonPath;
  if (relative) rest.remove_prefix(1);
  if (folder && !rest.empty()) rest.remove_suffix(1);
  WideString posix = relative ? WideString() : WideString(u"/");
  bool first = true;
  while (true) {
    size_t end = rest.find(u':');
    WideStringView component = rest.substr(0, end);
    if (!first) posix += u'/';
    if (component.empty() && !(first && end == WideStringView::npos)) {
      posix += u"..";  // "a::b" is "a/../b"
    } else {
      for (WideChar unit : component) posix += unit == u'/' ? u':' : unit;
    }
    first = false;
    if (end == WideStringView::npos) break;
    rest.remove_prefix(end + 1);
  }
  if (posix.empty()) posix.push_back(u'.');
  if (folder && posix.back() != u'/') posix += u'/';
  return posix;
}

namespace {

int32_t SpecFromPosixPath(const WideString& posixPath, bool isFolder, bool resolve, qv::FileSpec& out) {
  CFHolder<CFStringRef> pathString(
      CFStringCreateWithCharacters(kCFAllocatorDefault, posixPath.data(), static_cast<CFIndex>(posixPath.size())));
  CFHolder<CFURLRef> url(pathString ? CFURLCreateWithFileSystemPath(kCFAllocatorDefault, pathString.Get(),
                                                                     kCFURLPOSIXPathStyle, isFolder)
                                    : nullptr);
  if (!url) return 0;
  Boolean isAliasFolder = false, wasAliased = false;
  FSRef ref;
  if (CFURLGetFSRef(url.Get(), &ref)) {
    if (resolve) {
      OSErr err = FSResolveAliasFile(&ref, true, &isAliasFolder, &wasAliased);
      if (err != noErr) return MapFileError(err);
    }
    return MapFileError(MakeFileSpecFromFSRef(ref, out));
  }
  CFHolder<CFURLRef> parentURL(CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, url.Get()));
  CFHolder<CFStringRef> last(CFURLCopyLastPathComponent(url.Get()));
  FSRef folder;
  if (!parentURL || !last || !CFURLGetFSRef(parentURL.Get(), &folder)) return kEFileNotFound;
  if (resolve) {
    OSErr err = FSResolveAliasFile(&folder, true, &isAliasFolder, &wasAliased);
    if (err != noErr) return MapFileError(err);
  }
  if (!IsFolderRef(folder)) return kEFileNotFound;
  out.Init(folder, UHFSUniStr255::ComposedFromString(last.Get()), true);
  return 0;
}

}  // namespace

int32_t MakeFileSpecFromColonPath(WideStringView colonPath, bool resolve, qv::FileSpec& out) {
  WideString canonical = ComposedText(colonPath);
  if (canonical.empty()) return 0;
  return SpecFromPosixPath(PosixPathFromColonPath(canonical), canonical.back() == u':', resolve, out);
}

int32_t MakeFileSpecFromPath(const WideChar* path, bool resolve, qv::FileSpec& out) {
  if (path == nullptr) return 0;
  WideStringView text(path);
  if (text.starts_with(u"file:///")) return MapFileError(MakeFileSpecFromFileURL(path, resolve, out));
  if (text.empty() || text.front() != u'/') return MakeFileSpecFromColonPath(text, resolve, out);
  WideString canonical = ComposedText(text);
  return SpecFromPosixPath(canonical, canonical.back() == u'/', resolve, out);
}

int32_t CopyUniStrToBuffer(const qv::FileSpec& spec, int32_t n, WideChar* buffer) {
  if (buffer == nullptr) return kEBadParam;
  HFSUniStr255 leaf;
  OSStatus err = spec.GetName(leaf);
  if (err != noErr) return MapFileError(err);
  if (n < 0 || leaf.length > n) return kFileBufferTooSmall;
  std::fill_n(buffer, n, WideChar{0});
  std::copy_n(leaf.unicode, leaf.length, buffer);
  return 0;
}

int32_t GetFullPathOfFileSpec(const qv::FileSpec* spec, int32_t n, WideChar* buffer) {
  if (buffer != nullptr && n > 0) buffer[0] = 0;
  if (spec == nullptr) return kFileSpecUnusable;
  if (buffer == nullptr) return kEBadParam;
  FSRef start;
  bool missingLeaf = false;
  OSStatus err = MakeFSRefFromFileSpec(*spec, start);
  if (err == fnfErr && spec->nameForm) {
    start = spec->ref;
    missingLeaf = true;
  } else if (err != noErr) {
    return MapFileError(err);
  }
  FSCatalogInfo info;
  HFSUniStr255 name;
  FSRef parent;
  if ((err = FSGetCatalogInfo(&start, kFSCatInfoNodeFlags, &info, &name, nullptr, &parent)) != noErr) {
    return MapFileError(err);
  }
  bool isFolder = (info.nodeFlags & kFSNodeIsDirectoryMask) != 0;
  std::vector<HFSUniStr255> names{name};
  for (FSRef at = parent; names.size() < kMaxPathDepth;) {
    if (FSGetCatalogInfo(&at, kFSCatInfoNone, nullptr, &name, nullptr, &parent) != noErr) break;
    names.push_back(name);
    at = parent;
  }
  names.pop_back();  // the top folder's own name is no part of the path

  WideString path;
  auto append = [&path](const HFSUniStr255& leaf) {
    HFSUniStr255 composed = leaf;
    ConvertDecomposedFileNameToComposed(composed);
    for (int i = 0; i < composed.length; ++i) path += composed.unicode[i] == u':' ? u'/' : composed.unicode[i];
  };
  for (size_t i = names.size(); i-- > 0;) {
    append(names[i]);
    if (i > 0 || isFolder) path += u':';
  }
  if (missingLeaf) append(spec->name);
  if (path.empty()) return kEInternalError;
  if (n < 0 || path.size() + 1 > static_cast<size_t>(n)) return kFileBufferTooSmall;
  std::fill_n(buffer, n, WideChar{0});
  std::copy(path.begin(), path.end(), buffer);
  return 0;
}
