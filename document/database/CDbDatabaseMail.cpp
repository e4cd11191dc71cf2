// Sending the current page of a document by mail: the page is written as one file into the
// folder of the user's temporary files and that file is handed to the mail client.

#include "document/database/CDbDatabase.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/resources/ResourceStrings.h"
#include "document/database/DatabaseServices.h"
#include "platform/MailDelivery.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kUntitledMailNameId = 14477;
// The folder of the user's temporary files, in the user's configuration folder. Other parts of
// the program keep files there too (the clipboard file, browser previews, text files).
constexpr char kTemporaryFolderName[] = "QVTemp";

// The files the sends of this run made. The next send deletes them, and only them: everything
// else in the temporary folder belongs to someone else.
std::vector<fs::path>& FilesMadeBySends() {
  static std::vector<fs::path> files;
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

// The temporary folder, made with the owner's rights only when missing; anything but a real
// folder in its place (a link, a file) is refused.
fs::path EnsureTemporaryFolder(const std::string& configFolder) {
  if (configFolder.empty()) throw EFileNotFound();
  const fs::path folder = fs::path(configFolder) / kTemporaryFolderName;
  std::error_code error;
  if (fs::create_directory(folder, error))
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  const fs::file_status status = fs::symlink_status(folder, error);
  if (error || !fs::is_directory(status)) throw EFileNotFound();
  return folder;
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
  for (const fs::path& made : FilesMadeBySends()) {
    std::error_code ignored;
    fs::remove(made, ignored);
  }
  FilesMadeBySends().clear();
  const fs::path folder = EnsureTemporaryFolder(services.GetUserConfigFolder());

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
  const fs::path target = folder / name;

  // Known before it is written, so that a write that fails half way is cleared up too.
  FilesMadeBySends().push_back(target);
  services.WritePageForMail(this, command, settings, hasOptions ? &options : nullptr,
                            target.string());
  ThrowIfVekErr(SendFileByEmail(target.string().c_str()));
}
