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
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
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
