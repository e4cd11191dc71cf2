#include "base/history/CProject.h"

#include <algorithm>
#include <ctime>
#include <new>
#include <string>

#include "base/CKpFile.h"
#include "base/CKpFileRef.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/PrefKeys.h"

namespace {

IReplaceLogServices gDefaults;
IReplaceLogServices* gServices = nullptr;

P<CProject> gCurrent;
bool gShutDown = false;

constexpr uint32_t kTextType = 0x54455854;     // 'TEXT'
constexpr uint32_t kLogCreator = 0x5A494455;   // 'ZIDU'

WideString EscapeHtml(WideStringView text) {
  WideString out;
  for (WideChar u : text) {
    switch (u) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\r': out += u"&#13;"; break;
      case u'\n': out += u"&#10;"; break;
      default: out += u;
    }
  }
  return out;
}

WideString UnescapeHtml(WideStringView text) {
  WideString out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      out += text[i];
      continue;
    }
    size_t semi = text.find(u';', i);
    if (semi == WideStringView::npos) {
      out += text.substr(i);
      break;
    }
    WideStringView entity = text.substr(i + 1, semi - i - 1);
    if (entity == u"amp") out += u'&';
    else if (entity == u"lt") out += u'<';
    else if (entity == u"gt") out += u'>';
    else if (entity == u"quot") out += u'"';
    else if (entity == u"#13") out += u'\r';
    else if (entity == u"#10") out += u'\n';
    else out += text.substr(i, semi - i + 1);
    i = semi;
  }
  return out;
}

// The cells of one table row written by Save: "<tr><td>...</td>...</tr>".
std::vector<WideString> CellsOf(WideStringView line) {
  std::vector<WideString> cells;
  if (line.substr(0, 4) != u"<tr>") return cells;
  size_t at = 4;
  for (;;) {
    if (line.substr(at, 4) != u"<td>") break;
    size_t end = line.find(u"</td>", at + 4);
    if (end == WideStringView::npos) return {};
    cells.push_back(UnescapeHtml(line.substr(at + 4, end - at - 4)));
    at = end + 5;
  }
  return line.substr(at) == u"</tr>" ? cells : std::vector<WideString>{};
}

void CreateIfMissing(CKpFile* file) {
  if (!CKpFile::Exists(file)) file->CreateFile(kTextType, kLogCreator);
}

}  // namespace

int64_t IReplaceLogServices::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int64_t>(now) + local.tm_gmtoff;
}

IReplaceLogServices& GetReplaceLogServices() { return gServices ? *gServices : gDefaults; }
void SetReplaceLogServices(IReplaceLogServices* services) { gServices = services; }

// CProjectEntry

P<CProjectEntry> CProjectEntry::New(CKpFile* file, int32_t count, CKpString* text) {
  struct Made : CProjectEntry {};
  Made* entry = new (std::nothrow) Made();
  if (!entry) ThrowOutOfMemory();
  P<CProjectEntry> made = P<CProjectEntry>::Adopt(entry);
  made->file = file;
  made->count = count;
  made->text = text;
  return made;
}

CProjectEntry::~CProjectEntry() = default;

P<CKpFile> CProjectEntry::GetFile() const { return file; }
P<CKpString> CProjectEntry::GetText() const { return text; }

// CProject

P<CProject> CProject::Get() {
  if (gShutDown) throw EInternalError();
  if (!gCurrent) gCurrent = Create();
  return gCurrent;
}

P<CProject> CProject::Create() { return New(GetLogFile()); }

P<CKpFile> CProject::GetLogFile() {
  if (!gPrefs) throw EInternalError();
  P<CKpFile> folder = GetReplaceLogServices().GetUserConfigFolder(true);
  if (!folder) throw EFileNotFound();
  P<CKpString> name = gPrefs->GetString(prefkey::ReplaceLogFileName.get());
  if (!name || name->GetLength() == 0) throw EFileNotFound();
  return CKpFile::FromFolderAndName(folder, name);
}

P<CProject> CProject::New(CKpFile* file) {
  struct Made : CProject {};
  Made* log = new (std::nothrow) Made();
  if (!log) ThrowOutOfMemory();
  P<CProject> made = P<CProject>::Adopt(log);
  made->entries = NewVector();
  made->file = file;
  made->Load();
  return made;
}

void CProject::ShutDown() {
  gShutDown = true;
  gCurrent = nullptr;
}

void CProject::ResetForTesting() {
  gCurrent = nullptr;
  gShutDown = false;
}

CProject::~CProject() {
  Sync(false, true);
  file = nullptr;
  entries = nullptr;
}

bool CProject::Sync(bool reloadIfNewer, bool saveIfOlder) {
  try {
    int64_t fileTime = GetFileTime();
    if (fileTime < listTime || (changed && fileTime == listTime)) {
      if (saveIfOlder) Save();
      return false;
    }
    if (fileTime > listTime && reloadIfNewer) {
      Load();
      return true;
    }
  } catch (const EVekErr&) {
  }
  return false;
}

void CProject::Touch(CKpFile* touched, int32_t count, CKpString* text) {
  Sync(true, false);
  int32_t index = IndexOf(touched, &count, nullptr);
  if (index >= 0) RemoveAt(index);
  Add(touched, count, text);
  Sync(false, true);
}

void CProject::StampChange() {
  // A change is newer than the state it was made from, even when that state's file carries a
  // time ahead of this clock (another machine's clock, a restored file).
  listTime = std::max(GetReplaceLogServices().Now(), listTime + 1);
  changed = true;
}

int64_t CProject::GetFileTime() const {
  if (!file || !CKpFile::Exists(file)) return 0;
  return static_cast<int64_t>(file->GetModificationTime());
}

int32_t CProject::IndexOf(CKpFile* wanted, const int32_t* count, CKpString* text) const {
  for (int32_t i = 0, n = entries->Count(); i < n; ++i) {
    P<CProjectEntry> entry = DynamicPointerCast<CProjectEntry, CKpObject>(entries->At(i));
    if (!entry) continue;
    if (wanted && !CKpFile::IsSame(entry->GetFile(), wanted)) continue;
    if (count && entry->GetCount() != *count) continue;
    if (text) {
      P<CKpString> own = entry->GetText();
      if (!own || !own->Equals(text)) continue;
    }
    return i;
  }
  return -1;
}

void CProject::RemoveAt(int32_t index) {
  entries->RemoveAt(index);
  StampChange();
}

void CProject::Add(CKpFile* added, int32_t count, CKpString* text) {
  if (IndexOf(added, &count, text) < 0) entries->Append(CProjectEntry::New(added, count, text).get());
  StampChange();
}

void CProject::Load() {
  CreateIfMissing(file);
  P<IVector> loaded = NewVector();
  P<CKpFileRef> in = CKpFileRef::Open(file, false, 1);
  while (P<CKpString> line = in->ReadLineUtf8()) {
    std::vector<WideString> cells = CellsOf(line->View());
    if (cells.size() != 3) continue;
    P<CKpFile> entryFile;
    try {
      entryFile = CKpFile::FromURL(MakeStringFromStdString(cells[0]).get(), false);
    } catch (const EVekErr&) {
      continue;  // a file whose folder has gone
    }
    int32_t count = -1;
    if (!MakeStringFromStdString(cells[1])->ParseLong(&count)) continue;
    loaded->Append(CProjectEntry::New(entryFile, count, MakeStringFromStdString(cells[2]).get()).get());
  }
  in->Close();
  entries = loaded;
  listTime = GetFileTime();
  changed = false;
}

void CProject::Save() {
  CreateIfMissing(file);
  P<CKpFileRef> out = CKpFileRef::Open(file, true, 1);
  out->SetLength(0);
  WideString page = u"<html><head><meta charset=\"utf-8\"><title>Replace History Log</title></head><body>\n"
                    u"<p>Replace History Log</p>\n<table>\n";
  for (int32_t i = 0, n = entries->Count(); i < n; ++i) {
    P<CProjectEntry> entry = DynamicPointerCast<CProjectEntry, CKpObject>(entries->At(i));
    if (!entry || !entry->GetFile()) continue;
    P<CKpString> text = entry->GetText();
    page += u"<tr><td>" + EscapeHtml(entry->GetFile()->GetURL()->View()) + u"</td><td>" +
            MakeStringFromLong(entry->GetCount())->ToStdString() + u"</td><td>" +
            EscapeHtml(text ? text->View() : WideStringView()) + u"</td></tr>\n";
  }
  page += u"</table>\n</body></html>\n";
  out->WriteStringEncoded(MakeStringFromStdString(page).get(), 1);
  out->Close();
  listTime = GetFileTime();
  changed = false;
}

P<IVector> CProject::GetEntries() const { return entries; }
P<CKpFile> CProject::GetFile() const { return file; }
