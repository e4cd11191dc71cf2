#pragma once
// CKpFile: the application's file object, one FileSpec record that names a file or folder
// whether or not it exists yet. Everything that names a file on disk passes a P<CKpFile>. A
// CKpFile answers questions about the item, derives other items from it, changes the disk and
// converts to and from paths and file URLs. It is made only through its factories and is not
// changed after it is handed out.
//
// File URLs are "file:///" followed by the item's colon-separated path with ':' written '/', and
// the units 0-32, '%', '/' (a name's own) and 128-255 written as '%' and two upper-case
// hexadecimal digits; other units, those above 255 too, stand as they are.
//
// Failures are thrown as EVekErr with the file layer's program codes (0x80040006 not found,
// 0x80040384 input/output or a folder where a file is needed, 0x80040385 a path, name or URL too
// long for its buffer, 0x80040389 not a usable FileSpec record, 0x80041422 locked, ...).

#include <cstdint>
#include <string>
#include <vector>

#include "base/CKpObject.h"
#include "libs/qvutility/FileSpec.h"
#include "libs/widetext/WideChar.h"

class CKpDict;
class CKpFileRef;
class CKpString;
class IEnumeration;

class CKpFile : public virtual CKpObject {
 public:
  // Factories; each returns a new CKpFile (EOutOfMem when it cannot be allocated).
  static P<CKpFile> New();
  // With resolveAlias, an existing alias file is replaced by the end of its alias chain.
  static P<CKpFile> FromSpec(const qv::FileSpec& spec, bool resolveAlias);
  // Null for null, else a plain copy.
  static P<CKpFile> FromSpecOrNull(const qv::FileSpec* spec);
  // A POSIX path when it begins with "/", a colon-separated one otherwise. The item need not
  // exist; its folder must.
  static P<CKpFile> FromPath(const CKpString* path, bool resolveAlias);
  // 0x80040389 unless the text begins with exactly "file:///"; 0x80040385 for a path part that
  // decodes to more than 1023 units.
  static P<CKpFile> FromURL(const CKpString* url, bool resolveAlias);
  // The item of that name (cut to 255 units) in the folder; without a folder, only the name.
  static P<CKpFile> FromFolderAndName(const CKpFile* folder, const CKpString* name);
  // An item that does not exist yet, in the folder given or else in this user's private temporary
  // folder, named by eight upper-case hexadecimal digits followed by the suffix. Two callers never
  // get the same name.
  static P<CKpFile> NewTempFile(const CKpFile* folder, const CKpString* suffix);

  qv::FileSpec GetSpec() const { return spec; }
  // The setters behind the factories, same rules.
  void SetSpec(const qv::FileSpec& newSpec) { spec = newSpec; }
  void SetFromSpec(const qv::FileSpec& newSpec, bool resolveAlias);
  void SetFromPath(const CKpString* path, bool resolveAlias);
  void SetFromURL(const CKpString* url, bool resolveAlias);
  void SetToChild(const CKpFile* folder, const CKpString* name);
  void SetToTempFile(const CKpFile* folder, const CKpString* suffix);

  // Null-tolerant questions: false for no file.
  static bool Exists(const CKpFile* file);
  static bool IsFolder(const CKpFile* file);
  static bool IsAlias(const CKpFile* file);
  // Both given and the same object or item; two missing items in one folder under names equal but
  // for composition and width.
  static bool IsSame(const CKpFile* a, const CKpFile* b);
  // Null for no file; the file itself unless it is an alias file, else a new CKpFile for the end
  // of its alias chain.
  static P<CKpFile> ResolveAlias(const CKpFile* file);

  bool IsVolume() const;
  bool IsVisible() const;
  bool IsLocked() const;
  // False on any failure.
  bool IsPackage() const;

  P<CKpString> GetName() const;
  // The last '.' and what follows when that is at most 6 units, else empty.
  P<CKpString> GetExtension() const;
  P<CKpString> GetNameWithoutExtension() const;
  // 0x80040385 above 1023 units.
  P<CKpString> GetFullPath() const;
  // UTF-8, of an existing item; 0x80040385 above 1023 bytes.
  std::string GetPosixPath() const;
  P<CKpString> GetURL() const;
  // Cut to 1023 units.
  WideString GetDisplayName() const;
  WideString GetKindString() const;
  uint32_t GetFileType() const;
  // 0 for a folder.
  uint32_t GetDataSize() const;
  // Sets the data fork's length in place; 0x80040384 for a folder.
  void SetDataSize(uint32_t size) const;
  // Local time, seconds since 1970.
  uint32_t GetCreationTime() const;
  // The later of the content and the attribute modification.
  uint32_t GetModificationTime() const;
  uint32_t GetContentModificationTime() const;
  // 1 readable, 2 writable (cleared for a locked item or volume).
  uint32_t GetAccess() const;

  P<CKpFile> GetParent() const;
  // The URL cut before its last "/", with alias resolution.
  P<CKpFile> GetParentFromURL() const;
  // EFileNotFound for a name above 255 units.
  P<CKpFile> GetSibling(const CKpString* name) const;
  // The sibling named by ReplaceExtension.
  P<CKpFile> ChangeExtension(const CKpString* newExtension, bool keepOld) const;
  // The folder's direct items in catalog order, names beginning with '.' skipped, each alias
  // replaced by its target when asked. EFileNotFound when this is no folder; an item that cannot
  // be made ends the listing with EInternalError.
  std::vector<P<CKpFile>> ListFolder(bool resolveAliases) const;
  // The same listing as a vector's forward enumeration; count (when given) receives the number of
  // items.
  P<IEnumeration> GetFolderContents(bool resolveAliases, int32_t* count) const;
  // The same listing, last item first.
  P<IEnumeration> GetFolderContentsReversed(bool resolveAliases) const;

  // A type or creator of 0 is written '????'.
  void CreateFile(uint32_t type, uint32_t creator) const;
  void CreateFolder() const;
  // A folder with everything in it; EFileNotFound when missing.
  void Delete() const;
  // As Delete, but a missing item (or no file) returns 0x80040006 instead of throwing; 0 once
  // deleted.
  static int32_t DeleteIfExists(const CKpFile* file);
  void MoveToTrash() const;
  // A file with both forks and its Finder information to a destination that must not exist
  // (0x80040389 otherwise, and when the source is missing or a folder). EBadParam for no file.
  static void Copy(const CKpFile* source, const CKpFile* destination);
  static void CopyIntoFolder(const CKpFile* file, const CKpFile* folder, bool overwrite, bool unlock);
  static void CopyFolderInto(const CKpFile* source, const CKpFile* folder, bool overwrite, bool unlock);
  static void CopyContentsInto(const CKpFile* source, const CKpFile* folder, bool overwrite, bool subFolders,
                               bool unlock);
  P<CKpFile> Rename(const CKpString* newName) const;
  void ExchangeWith(const CKpFile* other) const;
  P<CKpFileRef> Open(bool forWriting, int32_t encoding) const;

  P<CKpString> ToString() const override;
  JsValueWord ToJsValue() const override;
  CXMLData ToXMLData(P<CKpJsObject>& scriptObject) const override;

 private:
  CKpFile();
  ~CKpFile() override;

  qv::FileSpec spec;
};

// The leaf name with its extension replaced (see CKpFile::ChangeExtension): the old extension
// (a '.' within the last 7 units, never the first) removed unless keepOld is set, then the part of
// newExtension from its first '.' up to the next '*', ',', '.' or ';' appended unless the name ends
// with it already; the result never exceeds 255 units.
WideString ReplaceExtension(WideStringView name, WideStringView newExtension, bool keepOld);

// The file URL of a colon-separated path (see above); 0x80040385 when the URL would exceed 1023
// units.
int32_t FileURLFromColonPath(WideStringView colonPath, WideString& url);
// Decodes a file URL into a FileSpec record (the base library's URL routine behind the platform
// layer's path parsing): 0x80040389 without the exact prefix "file:///" or when the path part
// decodes to a NUL unit, 0x80040385 when it decodes to more than 1023 units, else the result of
// parsing the colon-separated path.
int32_t MakeFileSpecFromFileURL(const WideChar* url, bool resolveAlias, qv::FileSpec& spec);

// A file kept in a preference dictionary under a key as its file URL: a non-empty URL of an
// existing item gives a new CKpFile for it. A missing or empty entry is set to the default file's
// URL and the default is returned; any other entry (no file URL, an item that is gone) gives the
// default and is left as it is.
P<CKpFile> GetFileFromDict(CKpDict* preferences, CKpFile* defaultFile, CKpObject* key);
// The same in the application's preferences (gPrefs); the default when they are not set.
P<CKpFile> GetFileFromDict(CKpFile* defaultFile, CKpObject* key);

// The interned ":".
P<CKpString> GetPathSeparator();
