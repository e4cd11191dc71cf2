#pragma once
// Helpers over the base library's files for the export, batch, launch and open code paths:
// gathering the files of dropped folders, path and URL texts of file records, checking file
// arguments, the program's own name at the start of a command line, the HTML extension and the
// style sheet beside an HTML file.

#include <cstdint>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CDbDatabase;
class CKpFile;
class CKpString;
class IVector;

namespace qv {
class FileSpec;
}

// Appends the files inside a folder to the list, walking subfolders while `depth` allows: depth 1
// takes only the folder's direct items, 0 or less nothing. Names beginning with '.' are skipped;
// with skipAliases alias files are passed over. A missing folder adds nothing.
void CollectFolderFiles(IVector* list, const qv::FileSpec& folder, bool resolveAliases, bool skipAliases,
                        int32_t depth);

// The full path, or the "file:///" URL, of the item (aliases resolved); null on any failure.
P<CKpString> GetFilePathText(const qv::FileSpec& spec);
P<CKpString> GetFileUrlText(const qv::FileSpec& spec);

// Checks a file argument given as a path (POSIX when it begins with '/', colon-separated
// otherwise): true when `out` was filled with an item of an allowed kind (that exists, with
// mustExist). Every failure answers false, except that allowing neither files nor folders raises
// EBadParam.
bool ResolveFileArgument(const CKpString* path, qv::FileSpec& out, bool filesAllowed, bool foldersAllowed,
                         bool mustExist);

// Asks the user to confirm replacing the named file, with the alert message of that id. The
// application installs the alert; until it does (tests, batch runs) the default confirms nothing,
// so an existing file is replaced only under the preference "ExportSilently".
class IReplaceFileConfirmation {
 public:
  virtual ~IReplaceFileConfirmation() = default;
  virtual bool ConfirmReplace(int32_t /*messageId*/, const CKpString* /*fileName*/) { return false; }
};

// Not owned: the confirmation outlives its installation. Null puts the default back.
void SetReplaceFileConfirmation(IReplaceFileConfirmation* confirm);

// The file the document's last HTML export went to, from the name and folder path its root
// remembers: true with `out` filled when the folder exists, the name is a plain leaf name, and
// the file is missing or both readable and writable and may be replaced (silently under
// "ExportSilently", else when the user confirms). Every failure answers false.
bool GetRememberedHtmlExportTarget(CDbDatabase* document, qv::FileSpec& out);

// Where the arguments of a command line begin: after its first token when that token names this
// program (its path or name, letter case ignored, or any name ending in ".exe" or ".dl_"), else
// after the leading blanks.
const char* SkipProgramNameInCommandLine(const char* commandLine);
const WideChar* SkipProgramNameInCommandLineW(const WideChar* commandLine);

// Units GetHtmlFileExtension may write, its NUL included.
constexpr int32_t kHtmlExtensionSize = 257;
// The extension of exported HTML files, with its leading '.': the preference "HTMLExtension"
// (first 255 units, a '.' put before it when missing), or ".htm" when it is missing or empty.
void GetHtmlFileExtension(WideChar out[kHtmlExtensionSize]);
void AppendHtmlFileExtension(WideString& text);

// The style sheet beside an HTML file: the same folder, the name without its extension (of at
// most 6 units) and ".css".
P<CKpFile> GetCssFileForHtmlFile(const CKpFile* htmlFile);
