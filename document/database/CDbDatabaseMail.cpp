// Sending the current page of a document by mail: the page is written as one file into the
// folder of the user's temporary files and that file is handed to the mail client.

#include "document/database/CDbDatabase.h"

#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/resources/ResourceStrings.h"
#include "document/database/DatabaseServices.h"
#include "platform/Files.h"
#include "platform/MailDelivery.h"

namespace {

constexpr int32_t kUntitledMailNameId = 14477;
// The folder of the user's temporary files, in the user's configuration folder. Other parts of
// the program keep files there too (the clipboard file, browser previews, text files).
constexpr WideChar kTemporaryFolderName[] = u"QVTemp";
// Read, write and search for the owner alone.
constexpr UInt16 kOwnerOnlyFolderMode = 0700;

std::string NarrowText(WideStringView text) {
  std::string narrow;
  for (WideChar c : text) narrow += static_cast<char>(c);
  return narrow;
}

// The files the sends of this run made. The next send deletes them, and only them: everything
// else in the temporary folder belongs to someone else.
std::vector<std::string>& FilesMadeBySends() {
  static std::vector<std::string> files;
  return files;
}

// Characters a mailed file name may hold: printable 7-bit characters except those that mail
// programs and shells treat specially, and the path separator, which would take the file out of
// the folder.
bool IsMailableNameChar(WideChar c) {
  return c >= 32 && c < 127 && c != u'$' && c != u'@' && c != u'\\' && c != u'`' && c != u'/';
}

// The document's name without its extension (a dot fourth from the end), or the untitled name
// when the document has none or its name holds a character that cannot be mailed.
std::string MailBaseName(CKpString* name) {
  bool usable = name && name->GetLength() > 0;
  for (int32_t i = 0; usable && i < name->GetLength(); ++i)
    usable = IsMailableNameChar(name->GetText()[i]);
  std::string base;
  if (usable) {
    for (int32_t i = 0; i < name->GetLength(); ++i) base += static_cast<char>(name->GetText()[i]);
    if (base.size() > 4 && base[base.size() - 4] == '.') base.resize(base.size() - 4);
  }
  // "." and ".." would name the folder or its parent.
  if (base.empty() || base == "." || base == "..")
    base = GetResourceString(0, kUntitledMailNameId)->ToNarrowStdString();
  return base;
}

// The temporary folder, made for the owner alone when missing; anything but a real folder in its
// place (a link, a file) is refused.
std::string EnsureTemporaryFolder(const std::string& configFolder) {
  if (configFolder.empty()) throw EFileNotFound();
  FSRef parent;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(configFolder.c_str()), &parent, nullptr) != noErr)
    throw EFileNotFound();
  const WideStringView name = kTemporaryFolderName;
  FSRef folder;
  OSErr err = FSMakeFSRefUnicode(&parent, static_cast<UniCharCount>(name.size()), name.data(),
                                 kTextEncodingUnicodeDefault, &folder);
  if (err == fnfErr) {
    FSCatalogInfo info{};
    info.permissions.mode = kOwnerOnlyFolderMode;
    err = FSCreateDirectoryUnicode(&parent, static_cast<UniCharCount>(name.size()), name.data(),
                                   kFSCatInfoPermissions, &info, &folder, nullptr, nullptr);
  }
  ThrowIfVekErr(err);
  const std::string path = configFolder + "/" + NarrowText(name);
  // The leaf of a path is not followed: a link answers as no folder.
  Boolean isFolder = false;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &folder, &isFolder) != noErr ||
      !isFolder)
    throw EFileNotFound();
  return path;
}

// Deletes the file at the path; a folder, a missing file or a failure is left alone.
void DeleteFileQuietly(const std::string& path) {
  FSRef file;
  Boolean isFolder = true;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, &isFolder) == noErr &&
      !isFolder)
    FSDeleteObject(&file);
}

}  // namespace

void CDbDatabase::SendByEmail(int32_t command) {
  if (command != kSendAsNativeDocument && command != kSendAsJpeg &&
      command != kSendWithExportOptions)
    throw EBadParam();
  P<CDbDatabase> self(this);
  IDatabaseServices& services = GetDatabaseServices();
  CExportSettings settings;
  settings = mExportSettings;

  // What earlier sends left is deleted (failures are ignored); the rest of the folder stays.
  for (const std::string& made : FilesMadeBySends()) DeleteFileQuietly(made);
  FilesMadeBySends().clear();
  const std::string folder = EnsureTemporaryFolder(services.GetUserConfigFolder());

  std::string name = MailBaseName(services.GetDocumentName(this).get());
  CDbExportSetOptions options;
  const bool hasOptions = command == kSendWithExportOptions &&
                          GetExportOptionsAt(options, mCurrentExportSet);
  if (command == kSendAsNativeDocument)
    name += ".png";
  else if (command == kSendAsJpeg)
    name += ".jpg";
  else
    name += services.GetExportExtension(options.options);
  const std::string target = folder + "/" + name;

  // Known before it is written, so that a write that fails half way is cleared up too.
  FilesMadeBySends().push_back(target);
  services.WritePageForMail(this, command, settings, hasOptions ? &options : nullptr, target);
  ThrowIfVekErr(SendFileByEmail(target.c_str()));
}
