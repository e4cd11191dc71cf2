#include "base/CKpFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/CKpDict.h"
#include "base/CKpFileRef.h"
#include "base/CKpMutex.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/xml/CXMLData.h"
#include "base/script/CKpJsObject.h"
#include "platform/LaunchServices.h"
#include "base/files/MacFileOperations.h"
#include "base/files/MacFileRecords.h"
#include "base/files/MacFolderWalking.h"

namespace {

// Paths, URLs and display texts are handled in buffers of this many units, the terminator
// included.
constexpr int32_t kTextBufferUnits = 1024;
constexpr size_t kMaxNameUnits = 255;
constexpr size_t kMaxExtensionUnits = 6;  // the dot and what follows, as in ".jpeg"
constexpr WideStringView kURLPrefix = u"file:///";

// Held while a CKpFile is made from a FileSpec record (alias resolution included).
CKpMutex& MakingLock() {
  static CKpMutex mutex;
  return mutex;
}

// Held while a temporary name is picked and filled in, so two callers never get the same one.
CKpMutex& TempNameLock() {
  static CKpMutex mutex;
  return mutex;
}

P<CKpFile> NewFile() { return CKpFile::New(); }

const WideChar* TextOf(const CKpString* string) {
  if (!string) throw EBadParam();
  return string->GetText();
}

qv::FileSpec FreshSpec() {
  qv::FileSpec spec;
  std::memset(&spec, 0, sizeof spec);
  spec.nameForm = 1;
  return spec;
}

// Index of the dot that starts the name's extension, or npos.
size_t ExtensionDot(WideStringView name) {
  size_t dot = name.rfind(u'.');
  if (dot == WideStringView::npos || name.size() - dot > kMaxExtensionUnits) return WideStringView::npos;
  return dot;
}

int HexValue(WideChar unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  return -1;
}

struct ListingContext {
  std::vector<P<CKpFile>> items;
};

int32_t CollectItem(const qv::FileSpec& item, const WideChar*, int32_t, uint16_t, uint32_t, OSType, void* userData) {
  // No exception may leave through the walker: a failure stops it and is reported after.
  try {
    static_cast<ListingContext*>(userData)->items.push_back(CKpFile::FromSpec(item, false));
    return 0;
  } catch (...) {
    return kEInternalError;
  }
}

// True when folder is the source or lies somewhere inside it.
bool IsSameOrInside(const CKpFile* folder, const CKpFile* source) {
  P<CKpFile> at(const_cast<CKpFile*>(folder));
  for (int depth = 0; at && depth < 4096; ++depth) {
    if (CKpFile::IsSame(at, source)) return true;
    qv::FileSpec parent;
    if (GetParentFileSpec(at->GetSpec(), parent) != 0) return false;
    P<CKpFile> next = CKpFile::FromSpecOrNull(&parent);
    if (CKpFile::IsSame(next, at)) return false;  // the top: its own parent
    at = next;
  }
  return false;
}

}  // namespace

// --- Factories and setters ---

CKpFile::CKpFile() : spec(FreshSpec()) {}

CKpFile::~CKpFile() = default;

P<CKpFile> CKpFile::New() { return P<CKpFile>::Adopt(ThrowIfNull(new (std::nothrow) CKpFile())); }

P<CKpFile> CKpFile::FromSpec(const qv::FileSpec& spec, bool resolveAlias) {
  StKpMutexLock lock(MakingLock());
  P<CKpFile> file = NewFile();
  file->SetFromSpec(spec, resolveAlias);
  return file;
}

P<CKpFile> CKpFile::FromSpecOrNull(const qv::FileSpec* spec) {
  if (!spec) return nullptr;
  P<CKpFile> file = NewFile();
  file->spec = *spec;
  return file;
}

P<CKpFile> CKpFile::FromPath(const CKpString* path, bool resolveAlias) {
  P<CKpFile> file = NewFile();
  file->SetFromPath(path, resolveAlias);
  return file;
}

P<CKpFile> CKpFile::FromURL(const CKpString* url, bool resolveAlias) {
  P<CKpFile> file = NewFile();
  file->SetFromURL(url, resolveAlias);
  return file;
}

P<CKpFile> CKpFile::FromFolderAndName(const CKpFile* folder, const CKpString* name) {
  P<CKpFile> file = NewFile();
  file->SetToChild(folder, name);
  return file;
}

P<CKpFile> CKpFile::NewTempFile(const CKpFile* folder, const CKpString* suffix) {
  P<CKpFile> file = NewFile();
  file->SetToTempFile(folder, suffix);
  return file;
}

void CKpFile::SetFromSpec(const qv::FileSpec& newSpec, bool resolveAlias) {
  qv::FileSpec made;
  ThrowIfVekErr(CopyFileSpecResolvingAlias(newSpec, resolveAlias, made));
  spec = made;
}

void CKpFile::SetFromPath(const CKpString* path, bool resolveAlias) {
  qv::FileSpec made = FreshSpec();
  ThrowIfVekErr(MakeFileSpecFromPath(TextOf(path), resolveAlias, made));
  spec = made;
}

void CKpFile::SetFromURL(const CKpString* url, bool resolveAlias) {
  qv::FileSpec made = FreshSpec();
  ThrowIfVekErr(MakeFileSpecFromFileURL(TextOf(url), resolveAlias, made));
  spec = made;
}

void CKpFile::SetToChild(const CKpFile* folder, const CKpString* name) {
  qv::FileSpec made = FreshSpec();
  ThrowIfVekErr(MakeChildFileSpec(folder ? &folder->spec : nullptr, TextOf(name), &made));
  spec = made;
}

void CKpFile::SetToTempFile(const CKpFile* folder, const CKpString* suffix) {
  StKpMutexLock lock(TempNameLock());
  qv::FileSpec made = FreshSpec();
  ThrowIfVekErr(MakeTempFileSpec(folder ? &folder->spec : nullptr, suffix ? suffix->GetText() : nullptr, made));
  spec = made;
}

// --- Questions ---

bool CKpFile::Exists(const CKpFile* file) { return file && ResolveFileSpec(file->spec) == 0; }

bool CKpFile::IsFolder(const CKpFile* file) { return file && CheckFolderExists(file->spec) == 0; }

bool CKpFile::IsAlias(const CKpFile* file) { return file && IsAliasFileSpec(file->spec) == 0; }

bool CKpFile::IsSame(const CKpFile* a, const CKpFile* b) {
  if (!a || !b) return false;
  return a == b || CompareFileSpecs(a->spec, b->spec) == 0;
}

P<CKpFile> CKpFile::ResolveAlias(const CKpFile* file) {
  if (!file) return nullptr;
  if (!IsAlias(file)) return P<CKpFile>(const_cast<CKpFile*>(file));
  return FromSpec(file->spec, true);
}

bool CKpFile::IsVolume() const {
  bool isRoot = false;
  IsVolumeRootFileSpec(spec, &isRoot);
  return isRoot;
}

bool CKpFile::IsVisible() const {
  bool visible = false;
  ThrowIfVekErr(IsFileSpecVisible(spec, &visible));
  return visible;
}

bool CKpFile::IsLocked() const {
  bool locked = false;
  ThrowIfVekErr(IsFileSpecLocked(spec, &locked));
  return locked;
}

bool CKpFile::IsPackage() const {
  try {
    FSRef ref;
    LSItemInfoRecord info{};
    if (MakeFSRefFromFileSpec(spec, ref) != noErr || LSCopyItemInfoForRef(&ref, kLSRequestAllFlags, &info) != noErr) {
      return false;
    }
    return (info.flags & kLSItemInfoIsPackage) != 0;
  } catch (...) {
    return false;
  }
}

// --- Names, paths and URLs ---

P<CKpString> CKpFile::GetName() const {
  HFSUniStr255 leaf;
  ThrowIfVekErr(MapFileError(spec.GetName(leaf)));
  return MakeStringFromChars(leaf.unicode, leaf.length);
}

P<CKpString> CKpFile::GetExtension() const {
  P<CKpString> name = GetName();
  size_t dot = ExtensionDot(name->View());
  if (dot == WideStringView::npos) return GetEmptyString();
  return MakeStringFromChars(name->GetText() + dot, name->GetLength() - static_cast<int32_t>(dot));
}

P<CKpString> CKpFile::GetNameWithoutExtension() const {
  P<CKpString> name = GetName();
  size_t dot = ExtensionDot(name->View());
  if (dot == WideStringView::npos) return name;
  return MakeStringFromChars(name->GetText(), static_cast<int32_t>(dot));
}

P<CKpString> CKpFile::GetFullPath() const {
  WideChar path[kTextBufferUnits];
  ThrowIfVekErr(GetFullPathOfFileSpec(&spec, kTextBufferUnits, path));
  return MakeString(path);
}

std::string CKpFile::GetPosixPath() const {
  FSRef ref;
  ThrowIfVekErr(MapFileError(MakeFSRefFromFileSpec(spec, ref)));
  UInt8 path[kTextBufferUnits];
  OSStatus err = FSRefMakePath(&ref, path, sizeof path);
  if (err == pathTooLongErr) throw EVekErr(kFileBufferTooSmall);
  ThrowIfVekErr(MapFileError(err));
  return reinterpret_cast<const char*>(path);
}

P<CKpString> CKpFile::GetURL() const {
  WideChar path[kTextBufferUnits];
  ThrowIfVekErr(GetFullPathOfFileSpec(&spec, kTextBufferUnits, path));
  WideString url;
  ThrowIfVekErr(FileURLFromColonPath(path, url));
  return MakeStringFromStdString(url);
}

WideString CKpFile::GetDisplayName() const {
  WideChar text[kTextBufferUnits] = {};
  ThrowIfVekErr(GetFileSpecDisplayName(spec, kTextBufferUnits, text));
  return WideString(text);
}

WideString CKpFile::GetKindString() const {
  WideChar text[kTextBufferUnits] = {};
  ThrowIfVekErr(GetFileSpecKindString(spec, kTextBufferUnits, text));
  return WideString(text);
}

uint32_t CKpFile::GetFileType() const {
  OSType type = 0;
  ThrowIfVekErr(GetFileTypeOfFileSpec(spec, &type));
  return type;
}

uint32_t CKpFile::GetDataSize() const {
  uint32_t size = 0;
  ThrowIfVekErr(GetFileSpecDataLength(spec, &size));
  return size;
}

void CKpFile::SetDataSize(uint32_t size) const { ThrowIfVekErr(SetFileSpecDataLength(spec, size)); }

uint32_t CKpFile::GetCreationTime() const {
  uint32_t created = 0;
  ThrowIfVekErr(GetFileSpecDates(spec, &created, nullptr));
  return created;
}

uint32_t CKpFile::GetModificationTime() const {
  uint32_t changed = 0;
  ThrowIfVekErr(GetFileSpecLatestDates(spec, nullptr, &changed));
  return changed;
}

uint32_t CKpFile::GetContentModificationTime() const {
  uint32_t modified = 0;
  ThrowIfVekErr(GetFileSpecDates(spec, nullptr, &modified));
  return modified;
}

uint32_t CKpFile::GetAccess() const {
  uint32_t rights = 0;
  ThrowIfVekErr(GetFileSpecAccessRights(spec, &rights));
  return rights;
}

// --- Related items ---

P<CKpFile> CKpFile::GetParent() const {
  qv::FileSpec parent;
  ThrowIfVekErr(GetParentFileSpec(spec, parent));
  P<CKpFile> file = NewFile();
  file->spec = parent;
  return file;
}

P<CKpFile> CKpFile::GetParentFromURL() const {
  P<CKpString> url = GetURL();
  size_t slash = url->View().rfind(u'/');
  if (slash == WideStringView::npos) throw EVekErr(kFileSpecUnusable);
  P<CKpString> cut = MakeStringFromChars(url->GetText(), static_cast<int32_t>(slash));
  return FromURL(cut, true);
}

P<CKpFile> CKpFile::GetSibling(const CKpString* name) const {
  const WideChar* text = TextOf(name);
  if (static_cast<size_t>(name->GetLength()) > kMaxNameUnits) throw EFileNotFound();
  qv::FileSpec sibling;
  ThrowIfVekErr(ReplaceFileSpecLeafName(spec, text, sibling));
  return FromSpec(sibling, false);
}

P<CKpFile> CKpFile::ChangeExtension(const CKpString* newExtension, bool keepOld) const {
  P<CKpString> name = GetName();
  WideString changed = ReplaceExtension(name->View(), newExtension ? newExtension->View() : WideStringView(), keepOld);
  return GetSibling(MakeStringFromStdString(changed));
}

std::vector<P<CKpFile>> CKpFile::ListFolder(bool resolveAliases) const {
  ListingContext context;
  int32_t result = ForEachItemInFolder(spec, resolveAliases, CollectItem, &context);
  if (result == kEInternalError) throw EInternalError();
  ThrowIfVekErr(result);
  return std::move(context.items);
}

namespace {

P<IVector> VectorOf(const std::vector<P<CKpFile>>& items) {
  P<IVector> vector = NewVector();
  vector->Reserve(static_cast<int32_t>(items.size()));
  for (const P<CKpFile>& item : items) vector->Append(item);
  return vector;
}

}  // namespace

P<IEnumeration> CKpFile::GetFolderContents(bool resolveAliases, int32_t* count) const {
  P<IVector> vector = VectorOf(ListFolder(resolveAliases));
  if (count) *count = vector->Count();
  return vector->NewEnumeration();
}

P<IEnumeration> CKpFile::GetFolderContentsReversed(bool resolveAliases) const {
  return VectorOf(ListFolder(resolveAliases))->NewReverseEnumeration();
}

// --- Changes to the disk ---

void CKpFile::CreateFile(uint32_t type, uint32_t creator) const {
  ThrowIfVekErr(CreateFileForFileSpec(spec, creator, type));
}

void CKpFile::CreateFolder() const { ThrowIfVekErr(CreateFolderForFileSpec(spec)); }

void CKpFile::Delete() const { ThrowIfVekErr(DeleteItemAtFileSpec(spec)); }

int32_t CKpFile::DeleteIfExists(const CKpFile* file) {
  if (!file) return kEFileNotFound;
  int32_t result = DeleteItemAtFileSpec(file->spec);
  if (result == kEFileNotFound) return result;
  ThrowIfVekErr(result);
  return 0;
}

void CKpFile::MoveToTrash() const { ThrowIfVekErr(MoveFileSpecToTrash(spec)); }

void CKpFile::Copy(const CKpFile* source, const CKpFile* destination) {
  if (!source || !destination) throw EBadParam();
  ThrowIfVekErr(CopyFileSpec(source->spec, destination->spec));
}

void CKpFile::CopyIntoFolder(const CKpFile* file, const CKpFile* folder, bool overwrite, bool unlock) {
  if (!file || !folder) throw EBadParam();
  P<CKpFile> target = FromFolderAndName(folder, file->GetName());
  if (Exists(target) && overwrite) target->Delete();
  if (Exists(target)) return;
  Copy(file, target);
  // The copy is the file the caller goes on with: it is the one made editable.
  if (unlock) ThrowIfVekErr(SetFileSpecLocked(target->spec, false));
}

void CKpFile::CopyFolderInto(const CKpFile* source, const CKpFile* folder, bool overwrite, bool unlock) {
  if (!source || !folder) throw EBadParam();
  // A folder copied into itself would list its own copy again and again.
  if (IsSameOrInside(folder, source)) throw EBadParam();
  P<CKpFile> target = FromFolderAndName(folder, source->GetName());
  if (Exists(target)) {
    if (overwrite) {
      target->Delete();
    } else if (!IsFolder(target)) {
      throw EBadParam();
    }
  }
  if (!Exists(target)) target->CreateFolder();
  CopyContentsInto(source, target, overwrite, true, unlock);
}

void CKpFile::CopyContentsInto(const CKpFile* source, const CKpFile* folder, bool overwrite, bool subFolders,
                               bool unlock) {
  if (!IsFolder(source)) {
    CopyIntoFolder(source, folder, overwrite, unlock);
    return;
  }
  if (!folder) throw EBadParam();
  if (IsSameOrInside(folder, source)) throw EBadParam();
  for (const P<CKpFile>& item : source->ListFolder(false)) {
    if (!IsFolder(item)) {
      CopyIntoFolder(item, folder, overwrite, unlock);
    } else if (subFolders) {
      CopyFolderInto(item, folder, overwrite, unlock);
    }
  }
}

P<CKpFile> CKpFile::Rename(const CKpString* newName) const {
  qv::FileSpec renamed;
  ThrowIfVekErr(RenameFileSpec(spec, TextOf(newName), renamed));
  P<CKpFile> file = NewFile();
  file->spec = renamed;
  return file;
}

void CKpFile::ExchangeWith(const CKpFile* other) const {
  if (!other) throw EBadParam();
  ThrowIfVekErr(ExchangeFileSpecs(spec, other->spec));
}

P<CKpFileRef> CKpFile::Open(bool forWriting, int32_t encoding) const {
  return CKpFileRef::Open(this, forWriting, encoding);
}

// --- Root operations ---

P<CKpString> CKpFile::ToString() const { return GetURL(); }

JsValueWord CKpFile::ToJsValue() const { return GetURL()->NewScriptString(); }

CXMLData CKpFile::ToXMLData(P<CKpJsObject>& scriptObject) const {
  scriptObject = nullptr;
  CXMLData node(u"string");
  node.AddAttribute(u"value", GetURL()->ToStdString());
  return node;
}

// --- Free helpers ---

WideString ReplaceExtension(WideStringView name, WideStringView newExtension, bool keepOld) {
  WideString result(name.substr(0, kMaxNameUnits));
  if (!keepOld) {
    // Back from the end over at most the last 7 units, never the first one.
    size_t stop = result.size() > 7 ? result.size() - 7 : 1;
    for (size_t i = result.size(); i-- > stop;) {
      if (result[i] == u'.') {
        result.resize(i);
        break;
      }
    }
  }
  WideString extension;
  size_t dot = newExtension.find(u'.');
  if (dot != WideStringView::npos) {
    size_t end = newExtension.find_first_of(u"*,.;", dot + 1);
    extension = WideString(newExtension.substr(dot, end == WideStringView::npos ? WideStringView::npos : end - dot));
    if (extension.size() > kMaxNameUnits - 1) extension.resize(kMaxNameUnits - 1);
  }
  if (extension.empty() || WideStringView(result).ends_with(extension)) return result;
  if (result.size() + extension.size() > kMaxNameUnits) result.resize(kMaxNameUnits - extension.size());
  return result + extension;
}

int32_t FileURLFromColonPath(WideStringView colonPath, WideString& url) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  if (!colonPath.empty() && (colonPath.back() == u'/' || colonPath.back() == u'\\')) colonPath.remove_suffix(1);
  WideString text(kURLPrefix);
  for (WideChar unit : colonPath) {
    if (unit == u':') {
      text += u'/';
    } else if (unit <= 32 || unit == u'%' || unit == u'/' || (unit >= 128 && unit <= 255)) {
      text += u'%';
      text += kHex[(unit >> 4) & 0xF];
      text += kHex[unit & 0xF];
    } else {
      text += unit;
    }
  }
  // The slash that ends a folder path goes, unless only the bare prefix would be left.
  if (text.size() > kURLPrefix.size() + 1 && text.back() == u'/') text.pop_back();
  if (text.size() > static_cast<size_t>(kTextBufferUnits - 1)) return kFileBufferTooSmall;
  url = std::move(text);
  return 0;
}

int32_t MakeFileSpecFromFileURL(const WideChar* url, bool resolveAlias, qv::FileSpec& spec) {
  if (url == nullptr) return kEBadParam;
  WideStringView text(url);
  if (!text.starts_with(kURLPrefix)) return kFileSpecUnusable;
  text.remove_prefix(kURLPrefix.size());
  // Decoded into a string that grows as needed, then held to the limit of the system's paths:
  // a longer path is refused, never cut or written past a buffer.
  WideString path;
  for (size_t i = 0; i < text.size(); ++i) {
    WideChar unit = text[i];
    if (unit == u'%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      unit = static_cast<WideChar>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
      // A NUL would end the path early wherever it is handed on as a C string.
      if (unit == 0) return kFileSpecUnusable;
    } else if (unit == u'/') {
      unit = u':';
    }
    path += unit;
    if (path.size() > static_cast<size_t>(kTextBufferUnits - 1)) return kFileBufferTooSmall;
  }
  // "file:////x" would decode to a path relative to the current folder; a file URL is absolute.
  if (!path.empty() && path.front() == u':') return kFileSpecUnusable;
  return MakeFileSpecFromColonPath(path, resolveAlias, spec);
}

P<CKpFile> GetFileFromDict(CKpDict* preferences, CKpFile* defaultFile, CKpObject* key) {
  P<CKpFile> fallback(defaultFile);
  if (!preferences) return fallback;
  P<CKpObject> value = preferences->GetValue(key);
  P<CKpString> stored = DynamicPointerCast<CKpString>(value);
  if (value && !stored) return fallback;  // something else is kept there
  if (!stored || stored->GetLength() == 0) {
    if (defaultFile) preferences->SetString(key, defaultFile->GetURL());
    return fallback;
  }
  try {
    P<CKpFile> file = CKpFile::FromURL(stored, false);
    if (CKpFile::Exists(file)) return file;
  } catch (const EVekErr&) {
    // Not a file URL: the entry stays for whoever wrote it.
  }
  return fallback;
}

P<CKpFile> GetFileFromDict(CKpFile* defaultFile, CKpObject* key) {
  return GetFileFromDict(gPrefs, defaultFile, key);
}

P<CKpString> GetPathSeparator() {
  static const P<CKpString> separator = InternString(u":");
  return separator;
}
