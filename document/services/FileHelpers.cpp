#include "document/services/FileHelpers.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "base/CKpFile.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/PrefKeys.h"
#include "base/StringOperations.h"
#include "base/resources/ResourceStrings.h"
#include "document/database/CDbDatabase.h"
#include "document/io/IWriter.h"
#include "document/io/ReaderWriterRegistry.h"
#include "document/root/CDbRootElem.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/SymbolEditingServices.h"
#include "document/services/TokenScanning.h"
#include "libs/qvutility/FileSpec.h"
#include "platform/ProcessPaths.h"

namespace {

// What the walk of dropped folders collects: files, never the folders themselves.
struct FolderWalk {
  IVector* list;
  bool visitFolders;
  bool visitFiles;
  bool resolveAliases;
  bool skipAliases;
};

void WalkFolder(const FolderWalk& walk, const CKpFile* folder, int32_t depth) {
  if (depth <= 0 || !CKpFile::IsFolder(folder)) return;
  for (const P<CKpFile>& item : folder->ListFolder(walk.resolveAliases)) {
    if (walk.skipAliases && CKpFile::IsAlias(item.get())) continue;
    if (CKpFile::IsFolder(item.get())) {
      if (walk.visitFolders) walk.list->Append(item.get());
      WalkFolder(walk, item.get(), depth - 1);
    } else if (walk.visitFiles) {
      walk.list->Append(item.get());
    }
  }
}

// The program's own names a command line may begin with: its full path, its file name and the
// name of the folder holding it.
struct ProgramNames {
  std::string path, name, folder;
};

const ProgramNames& OwnNames() {
  static const ProgramNames names = [] {
    ProgramNames n;
    n.path = GetRunningExecutablePath();
    const size_t slash = n.path.rfind('/');
    n.name = slash == std::string::npos ? n.path : n.path.substr(slash + 1);
    if (slash != std::string::npos && slash > 0) {
      const std::string parent = n.path.substr(0, slash);
      n.folder = parent.substr(parent.rfind('/') + 1);
    }
    return n;
  }();
  return names;
}

bool NamesProgram(const char* token) {
  const ProgramNames& own = OwnNames();
  for (const std::string* name : {&own.path, &own.name, &own.folder})
    if (!name->empty() && CompareTextNoCase(token, name->c_str()) == 0) return true;
  return MatchSuffix(token, ".exe", false) || MatchSuffix(token, ".dl_", false);
}

constexpr int32_t kCommandTokenSize = 1024;

// The alert that asks before an export replaces a file.
constexpr int32_t kReplaceExportFileMessage = 11265;

std::atomic<IReplaceFileConfirmation*> gConfirmReplace{nullptr};

IReplaceFileConfirmation& ReplaceConfirmation() {
  static IReplaceFileConfirmation none;
  IReplaceFileConfirmation* installed = gConfirmReplace.load();
  return installed ? *installed : none;
}

// A name read from a document names one item inside its folder, never a path.
bool IsPlainLeafName(WideStringView name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return name.find_first_of(u"/:") == WideStringView::npos;
}

}  // namespace

void CollectFolderFiles(IVector* list, const qv::FileSpec& folder, bool resolveAliases, bool skipAliases,
                        int32_t depth) {
  if (!list || depth <= 0) return;
  P<CKpFile> start = CKpFile::FromSpec(folder, false);
  WalkFolder({list, false, true, resolveAliases, skipAliases}, start.get(), depth);
}

P<CKpString> GetFilePathText(const qv::FileSpec& spec) {
  try {
    return CKpFile::FromSpec(spec, true)->GetFullPath();
  } catch (...) {
    return nullptr;
  }
}

P<CKpString> GetFileUrlText(const qv::FileSpec& spec) {
  try {
    return CKpFile::FromSpec(spec, true)->GetURL();
  } catch (...) {
    return nullptr;
  }
}

bool ResolveFileArgument(const CKpString* path, qv::FileSpec& out, bool filesAllowed, bool foldersAllowed,
                         bool mustExist) {
  if (!path || path->GetLength() == 0) return false;
  if (!filesAllowed && !foldersAllowed) throw EBadParam();
  try {
    P<CKpFile> file = CKpFile::FromPath(path, false);
    const bool exists = CKpFile::Exists(file.get());
    if (mustExist && !exists) throw EFileNotFound();
    if (exists) {
      const bool folder = CKpFile::IsFolder(file.get());
      if (folder ? !foldersAllowed : !filesAllowed) throw EFileNotFound();
    }
    out = file->GetSpec();
    return true;
  } catch (...) {
    return false;
  }
}

void SetReplaceFileConfirmation(IReplaceFileConfirmation* confirm) { gConfirmReplace.store(confirm); }

bool GetRememberedHtmlExportTarget(CDbDatabase* document, qv::FileSpec& out) {
  try {
    P<CDbRootElem> root = document ? document->GetRootElem() : nullptr;
    if (!root) return false;
    P<CKpString> name = root->GetLastExportFile();
    if (!name || !IsPlainLeafName(name->View())) return false;
    P<CKpString> folderPath = root->GetLastExportFolder();
    qv::FileSpec folderSpec;
    if (!ResolveFileArgument(folderPath.get(), folderSpec, false, true, true)) return false;
    P<CKpFile> folder = CKpFile::FromSpec(folderSpec, false);
    P<CKpFile> target = CKpFile::FromFolderAndName(folder.get(), name.get());
    out = target->GetSpec();
    if (CKpFile::Exists(target.get())) {
      if ((target->GetAccess() & 3) != 3) throw EFileIsReadOnly();
      const bool silent = gPrefs && gPrefs->GetBool(prefkey::ExportSilently.get());
      if (!silent && !ReplaceConfirmation().ConfirmReplace(kReplaceExportFileMessage, target->GetName().get()))
        throw EFileIsReadOnly();
    }
    return true;
  } catch (...) {
    return false;
  }
}

const char* SkipProgramNameInCommandLine(const char* commandLine) {
  const char* start = SkipWhiteSpace(commandLine);
  char token[kCommandTokenSize];
  const char* after = ReadQuotedToken(start, token, kCommandTokenSize);
  return NamesProgram(token) ? after : start;
}

const WideChar* SkipProgramNameInCommandLineW(const WideChar* commandLine) {
  const WideChar* start = SkipWhiteSpace(commandLine);
  WideChar token[kCommandTokenSize];
  const WideChar* after = ReadQuotedTokenW(start, token, kCommandTokenSize);
  // The program's names are UTF-8 bytes; the token is compared in that form.
  P<CKpString> text = MakeStringFromStdString(WideStringView(token));
  std::string bytes(static_cast<size_t>(text->Utf8Length()) + 1, '\0');
  if (!text->GetUtf8(bytes.data(), static_cast<int32_t>(bytes.size()))) return start;
  return NamesProgram(bytes.c_str()) ? after : start;
}

void GetHtmlFileExtension(WideChar out[kHtmlExtensionSize]) {
  P<CKpString> preference = gPrefs ? gPrefs->GetString(prefkey::HTMLExtension.get()) : nullptr;
  WideStringView extension = preference ? preference->View() : WideStringView();
  if (extension.empty()) extension = u".htm";
  extension = extension.substr(0, 255);
  size_t at = 0;
  if (extension[0] != u'.') out[at++] = u'.';
  std::copy(extension.begin(), extension.end(), out + at);
  out[at + extension.size()] = 0;
}

void AppendHtmlFileExtension(WideString& text) {
  WideChar extension[kHtmlExtensionSize];
  GetHtmlFileExtension(extension);
  text += extension;
}

P<CKpFile> GetCssFileForHtmlFile(const CKpFile* htmlFile) {
  if (!htmlFile) throw EBadParam();
  P<CKpFile> folder = htmlFile->GetParentFromURL();
  P<CKpString> stem = htmlFile->GetNameWithoutExtension();
  P<CKpString> name = MakeStringFromStdString(WideString(stem->View()) + u".css");
  return CKpFile::FromFolderAndName(folder.get(), name.get());
}

// --- File names after the format written, and default names of pages and states ------------------

namespace {

constexpr size_t kPatternLimit = 256;
constexpr size_t kNativeExtensionLength = 7;
constexpr int32_t kOpenNameLimit = 255;
constexpr int32_t kPageTextId = 12102;
constexpr int32_t kStateTextId = 12005;
constexpr int32_t kFirstButtonStateTextId = 25060;
constexpr int32_t kButtonStateCount = 4;

// Writes `text` then `number` into the buffer within capacity - 1 units. The text gives way
// first, so that names told apart only by their numbers stay apart; the number is cut only
// when it cannot fit even alone.
void WriteTextAndNumber(WideChar* buffer, int32_t capacity, WideStringView text, WideStringView number) {
  const size_t room = static_cast<size_t>(capacity - 1);
  const size_t numberLength = std::min(number.size(), room);
  const size_t textLength = CodePointCutLength(text, room - numberLength);
  std::copy_n(text.begin(), textLength, buffer);
  std::copy_n(number.begin(), numberLength, buffer + textLength);
  buffer[textLength + numberLength] = 0;
}

WideString DecimalText(int64_t value) {
  const std::string digits = std::to_string(value);
  return WideString(digits.begin(), digits.end());
}

}  // namespace

void TakeFirstExtension(WideString& pattern) {
  if (pattern.size() > kPatternLimit) pattern.resize(kPatternLimit);
  const size_t dot = pattern.find(u'.');
  if (dot == WideString::npos) {
    pattern.clear();
    return;
  }
  const size_t end = pattern.find_first_of(u".,*;", dot + 1);
  pattern = pattern.substr(dot, end == WideString::npos ? WideString::npos : end - dot);
}

WideString GetWriterExtension(IWriter* writer) {
  if (!writer) return {};
  P<CKpString> pattern = writer->GetFilterPattern();
  if (!pattern) return {};
  WideString extension = pattern->ToStdString();
  TakeFirstExtension(extension);
  return extension;
}

void RemoveFileExtension(WideChar* name, IWriter* writer) {
  if (!name) return;
  if (writer) {
    const WideString extension = GetWriterExtension(writer);
    if (!extension.empty()) TruncateAtSuffix(name, extension.c_str(), false);
    return;
  }
  const size_t length = WideStringView(name).size();
  if (length > kNativeExtensionLength && MatchTextSuffix(name, kNativeExtension, false)) {
    name[length - kNativeExtensionLength] = 0;
    return;
  }
  // The last '.' within the last 7 units; the first unit never counts (".profile" stays).
  const size_t lowest = length > kNativeExtensionLength ? length - kNativeExtensionLength : 1;
  for (size_t i = length; i-- > lowest;) {
    if (name[i] == u'.') {
      name[i] = 0;
      return;
    }
  }
}

void MakeFileNameFromElement(WideChar* name, IWriter* writer, int32_t capacity, bool native) {
  if (!name || capacity < 1) return;
  const WideString extension = GetWriterExtension(writer);
  if (extension.empty()) return;
  AppendSuffixIfMissing(name, capacity, native ? kNativeExtension : extension.c_str(), false);
}

P<CKpFile> ChangeFileToWriterExtension(const CKpFile* file, IWriter* writer) {
  if (!writer || !file) throw EBadParam();
  P<CKpString> pattern = writer->GetFilterPattern();
  return file->ChangeExtension(pattern ? pattern.get() : GetEmptyString().get(), false);
}

P<CKpString> GetFileNameForOpen(const qv::FileSpec& spec, bool* recognised) {
  P<CKpString> name = CKpFile::FromSpec(spec, false)->GetName();
  if (name && name->GetLength() > kOpenNameLimit) {
    const WideStringView whole = name->View();
    name = MakeStringFromStdString(whole.substr(0, CodePointCutLength(whole, kOpenNameLimit)));
  }
  if (recognised) {
    // Nothing found, and a text file no reader takes, are both formats nobody knows.
    const int32_t format = GetReaderWriterRegistry().IdentifyFileFormat(spec, 0);
    *recognised = format != 0 && format != GetFormatId(u"kKpInternalUnknownFormat");
  }
  return name;
}

bool RememberExportLocation(CDbDatabase* document, const qv::FileSpec& spec) {
  if (!document) return false;
  P<CDbRootElem> root = document->GetRootElem();
  if (!root) return false;
  P<CKpString> remembered = root->GetLastExportFolder();
  if (remembered && remembered->GetLength() > 0) return false;
  ReaderWriterRegistry& registry = GetReaderWriterRegistry();
  const int32_t format = registry.IdentifyFileFormat(spec, 0);
  if (format == 0 || format == GetFormatId(u"kKpInternalUnknownFormat") || !registry.FindWriter(format)) return false;
  P<CKpFile> file = CKpFile::FromSpec(spec, false);
  P<CKpFile> folder = file->GetParent();
  if (!folder) return false;
  root->SetLastExportFolder(folder->GetFullPath().get());
  root->SetLastExportFile(file->GetName().get());
  return true;
}

void MakeDefaultPageName(int32_t index, WideChar* buffer, int32_t capacity) {
  if (!buffer || capacity < kMinDefaultNameCapacity) return;
  buffer[0] = 0;
  const WideString number = u" " + DecimalText(static_cast<int64_t>(index) + 1);
  try {
    P<CKpString> text = GetResourceString(0, kPageTextId);
    WriteTextAndNumber(buffer, capacity, text->View(), number);
  } catch (...) {
    WriteTextAndNumber(buffer, capacity, u"Page", number);
  }
}

void GetStateDisplayName(CDbDatabase* database, int32_t index, WideChar* buffer, int32_t capacity) {
  if (!buffer || capacity < kMinDefaultNameCapacity) return;
  buffer[0] = 0;
  if (!database) return;
  try {
    P<CKpString> name = GetNavigationServices().GetFrameInfo(database, index).name;
    if (!name || name->GetLength() == 0) {
      name = nullptr;
      if (index >= 0 && index < kButtonStateCount && GetSymbolEditingServices().EditsButtonSymbol(database))
        name = GetResourceString(0, kFirstButtonStateTextId + index);
    }
    if (name) {
      WriteTextAndNumber(buffer, capacity, name->View(), {});
      return;
    }
    P<CKpString> text = GetResourceString(0, kStateTextId);
    WriteTextAndNumber(buffer, capacity, text->View(), DecimalText(static_cast<int64_t>(index) + 1));
  } catch (...) {
    // The name stays as far as it got: empty, since nothing is written before all is known.
  }
}
