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
class IWriter;

namespace qv {
class FileSpec;
}

// Appends the files inside a folder to the list, walking subfolders while `depth` allows: depth 1
// takes only the folder's direct items, 0 or less nothing. Names beginning with '.' are skipped;
// with skipAliases alias files are passed over. A missing folder adds nothing.
void CollectFolderFiles(IVector* list, const qv::FileSpec& folder, bool resolveAliases, bool skipAliases,
                        int32_t depth);

// --- File names after the format written, and default names of pages and states ------------------
// Name buffers hold NUL-terminated UTF-16 text within their capacity in units (the NUL counted).
// Wherever a name is shortened it is cut between characters, never between the halves of a
// surrogate pair.

// The double extension of the native documents.
inline constexpr const WideChar* kNativeExtension = u".qv.png";

// Replaces a filter pattern by its first extension: from its first '.' (the pattern cut to 256
// units first) up to the next '.', ',', '*' or ';' or the end; empty when it holds no '.'.
void TakeFirstExtension(WideString& pattern);
// The writer's extension as TakeFirstExtension takes it from its filter pattern; empty for none.
WideString GetWriterExtension(IWriter* writer);

// With a writer: cuts the writer's extension (letter case ignored) off the name, and nothing else.
// Without one: a name ending in ".qv.png" (letter case ignored) and longer than it loses both
// extensions; otherwise the name is cut at the last '.' within its last 7 units, never its first.
void RemoveFileExtension(WideChar* name, IWriter* writer);
// Makes the name end with the writer's extension (or the native one when `native` is set),
// shortening it to fit; a writer without an extension changes nothing.
void MakeFileNameFromElement(WideChar* name, IWriter* writer, int32_t capacity, bool native);
// The file beside the given one named with the writer's extension; EBadParam for no writer.
P<CKpFile> ChangeFileToWriterExtension(const CKpFile* file, IWriter* writer);
// The item's name (at most 255 units); `recognised` (optional) tells whether a reader knows the
// file's format.
P<CKpString> GetFileNameForOpen(const qv::FileSpec& spec, bool* recognised);
// When the document remembers no export location yet and a writer exists for the file's format,
// the root remembers the file's folder path and name: true. Otherwise nothing changes: false.
bool RememberExportLocation(CDbDatabase* document, const qv::FileSpec& spec);

// The smallest buffer the default-name builders write into.
inline constexpr int32_t kMinDefaultNameCapacity = 9;
// "<page text> <n>" for page index n - 1 (string 12102, "Page %d" when it cannot be had). The
// number is never cut while the text before it can give way, so distinct pages keep distinct names.
void MakeDefaultPageName(int32_t index, WideChar* buffer, int32_t capacity);
// The name shown for a state: its own name; for the first four states of a button symbol the
// state's fixed name (strings 25060 to 25063); else string 12005 and the state number.
void GetStateDisplayName(CDbDatabase* database, int32_t index, WideChar* buffer, int32_t capacity);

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
