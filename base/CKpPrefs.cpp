#include "base/CKpPrefs.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <string>

#include "base/CKpFile.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/CPropertyListReader.h"
#include "base/CPropertyListWriter.h"
#include "base/EVekErr.h"
#include "base/PrefKeys.h"
#include "base/StringOperations.h"
#include "libs/qvutility/FileSpec.h"
#include "platform/MacMemory.h"
#include "base/resources/StResource.h"
#include "platform/MacTypes.h"

P<CKpPrefs> gPrefs;
P<CKpRuntimePrefs> gRuntimePrefs;

namespace {

constexpr ResType kFactoryPrefsResType = 0x46507266;  // 'FPrf'
constexpr SInt16 kFactoryPrefsIds[] = {1001, 1002};
constexpr uint32_t kTextFileType = 0x54455854;  // 'TEXT'
constexpr uint32_t kTextCreator = 0x74747874;   // 'ttxt'

// The runtime defaults, set in this order.
struct RuntimeDefault {
  const WideChar* key;
  const char* text;
};

constexpr RuntimeDefault kRuntimeDefaults[] = {
    {u"NewObjectOpacity", "100"},
    {u"NewObjectBlendMode", "0"},
    {u"MarqueeToolOpacity", "100"},
    {u"MarqueeToolBlendMode", "0"},
    {u"BrushToolOpacity", "100"},
    {u"BrushToolBlendMode", "0"},
    {u"BrushToolPreserveAlpha", "false"},
    {u"PencilToolOpacity", "100"},
    {u"PencilToolBlendMode", "0"},
    {u"PencilToolPreserveAlpha", "false"},
    {u"LineToolOpacity", "100"},
    {u"LineToolBlendMode", "0"},
    {u"StampToolOpacity", "100"},
    {u"StampToolBlendMode", "0"},
    {u"PolyToolOpacity", "100"},
    {u"PolyToolBlendMode", "0"},
    {u"TextToolOpacity", "100"},
    {u"TextToolBlendMode", "0"},
    {u"PathToolOpacity", "100"},
    {u"PathToolBlendMode", "0"},
    {u"PathReplaceToolOpacity", "100"},
    {u"PathReplaceToolBlendMode", "0"},
    {u"OvalToolOpacity", "100"},
    {u"OvalToolBlendMode", "0"},
    {u"RectangleToolOpacity", "100"},
    {u"RectangleToolBlendMode", "0"},
    {u"RoundedRectangleToolOpacity", "100"},
    {u"RoundedRectangleToolBlendMode", "0"},
    {u"SmartShapeToolOpacity", "100"},
    {u"SmartShapeToolBlendMode", "0"},
    {u"BezPenToolOpacity", "100"},
    {u"BezPenToolBlendMode", "0"},
    {u"LastTransformType", "1"},
    {u"LastTransformScaleX", "1"},
    {u"LastTransformScaleY", "1"},
    {u"LastTransformRotate", "0"},
    {u"FilterDialogsPreviewOn", "true"},
    {u"SliceOverlayVisible", "true"},
    {u"PreserveAlpha", "false"},
    {u"ScreenMode", "0"},
    {u"LockAll9ScaleGuides", "false"},
    {u"PDFExport_SecureOpen", "false"},
    {u"PDFExport_OpenPassword", ""},
    {u"PDFExport_SecureTasks", "false"},
    {u"PDFExport_SecurePassword", ""},
    {u"PDFExport_SecureCopy", "false"},
    {u"PDFExport_SecurePrinting", "false"},
    {u"PDFExport_SecureEditing", "false"},
    {u"PDFExport_SecureComments", "false"},
    {u"PagesToFiles_Suffix", "0"},
    {u"PagesToFiles_Prefix", "0"},
    {u"PagesToFiles_FileType", ""},
    {u"LayersToFiles_Prefix", "0"},
    {u"LayersToFiles_Suffix", "0"},
    {u"LayersToFiles_FileType", ""},
    {u"StatesToFiles_Prefix", "0"},
    {u"StatesToFiles_Suffix", "0"},
    {u"StatesToFiles_FileType", ""},
    {u"InsertPageAfterCurrent", "false"},
    {u"LockAspectRatio", "false"},
};

static_assert(std::size(kRuntimeDefaults) == kRuntimePrefKeyCount, "one default per runtime key");

std::atomic<IPrefsProblemReporter*> gProblemReporter{nullptr};

// A real preference file is tens of kilobytes; a damaged one many times this size would cost
// several times its size in memory while it is read and repaired.
constexpr uint32_t kMaxPrefsFileBytes = 16u << 20;
constexpr WideStringView kMaxPrefsFileText = u"16 MB";

// The scratch files of a save: NewTempFile's eight hexadecimal digits and this suffix. One that a
// killed save left behind is removed by the next start.
constexpr WideStringView kSaveScratchSuffix = u"TempQVPrefs.txt";

void Report(const CKpFile* file, const WideString& what) {
  WideString line = u"Preferences file \"";
  try {
    // The path the user knows (not a colon path), readable even where it is not UTF-8.
    line += MakeStringFromBytesShowingInvalid(file->GetPosixPath())->View();
  } catch (const EVekErr&) {
    line += MakeStringFromBytesShowingInvalid(file->GetParent()->GetPosixPath())->View();
    line += u"/";
    line += file->GetName()->View();
  }
  line += u"\": ";
  line += what;
  P<CKpString> message = MakeStringFromStdString(line);
  static IPrefsProblemReporter standardError;
  IPrefsProblemReporter* installed = gProblemReporter.load();
  (installed ? *installed : standardError).ReportPrefsProblem(message.get());
}

WideString AsciiText(const std::string& text) {
  WideString wide;
  for (unsigned char c : text) wide += static_cast<WideChar>(c);
  return wide;
}

std::string HexCode(int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(code));
  return text;
}

// What a failed quiet load tells the user.
WideString Unreadable(const EVekErr& error) {
  switch (error.GetCode()) {
    case notAFileErr:  // a named pipe, a device
      return u"is not a regular file and was not read";
    case kEFileIsReadOnly:
      return u"could not be read: permission denied";
    default:
      return u"could not be read (error " + AsciiText(HexCode(error.GetCode())) + u")";
  }
}

bool IsSaveScratchName(WideStringView name) {
  if (name.size() != 8 + kSaveScratchSuffix.size() || name.substr(8) != kSaveScratchSuffix) return false;
  for (size_t i = 0; i < 8; ++i) {
    if (!((name[i] >= u'0' && name[i] <= u'9') || (name[i] >= u'A' && name[i] <= u'F'))) return false;
  }
  return true;
}

// Scratch files that saves killed before they ended left beside the file. Saves of one run are
// serialised, and a start comes before any of its own saves.
void RemoveStaleSaveScratchFiles(const CKpFile* file) {
  try {
    P<CKpFile> folder = file->GetParent();
    for (const P<CKpFile>& item : folder->ListFolder(false)) {
      try {
        if (IsSaveScratchName(item->GetName()->View()) && !CKpFile::IsFolder(item)) CKpFile::DeleteIfExists(item);
      } catch (const EVekErr&) {
        // One that cannot be removed does no harm; the next start tries again.
      }
    }
  } catch (const EVekErr&) {
  }
}

// The bytes the stream would give; EBadFileContents beyond what a preference file may be.
void CheckPrefsFileLength(IKpInputStream* stream) {
  const uint32_t length = stream->GetLength();
  const uint32_t position = stream->GetPosition();
  if (length > position && length - position > kMaxPrefsFileBytes) throw EVekErr(kEBadFileContents);
}

}  // namespace

// --- Preferences ---

CKpPrefs::CKpPrefs() = default;

CKpPrefs::~CKpPrefs() = default;

void CKpPrefs::Load(const qv::FileSpec& spec, bool quiet) {
  if (!quiet) {
    P<CKpFile> file = CKpFile::FromSpec(spec, true);
    P<IKpInputStream> stream = NewFileInputStream(file->GetSpec(), kNoFileTypeHint, 0);
    CheckPrefsFileLength(stream);
    CPropertyListReader reader(stream);
    P<CKpDict> read = reader.Read();
    MergeFrom(read);
    return;
  }
  P<CKpFile> file;
  try {
    file = CKpFile::FromSpec(spec, true);
    RemoveStaleSaveScratchFiles(file);
    if (!CKpFile::Exists(file)) return;
    P<IKpInputStream> stream = NewFileInputStream(file->GetSpec(), kNoFileTypeHint, 0);
    if (stream->GetLength() > kMaxPrefsFileBytes) {
      Report(file, u"is larger than the " + WideString(kMaxPrefsFileText) +
                       u" a preferences file may be and was not read");
      return;
    }
    CPropertyListReader reader(stream);
    PropertyListDamage damage;
    P<CKpDict> read = reader.ReadSalvaging(damage);
    MergeFrom(read);
    if (damage.damaged || damage.skippedDeepElements > 0) {
      WideString what = damage.damaged ? u"damaged: " : u"";
      what += damage.Describe()->View();
      if (!read) what += u"; nothing could be read";
      Report(file, what);
    }
  } catch (const EVekErr& error) {
    if (file) {
      try {
        Report(file, Unreadable(error));
      } catch (...) {
      }
    }
  } catch (...) {
    // A quiet load raises nothing; the preferences stay as they were.
  }
}

void CKpPrefs::Save(const qv::FileSpec& spec) {
  P<CKpFile> file = CKpFile::FromSpec(spec, true);
  // A locked file keeps its contents, and nothing is made beside it.
  if (CKpFile::Exists(file) && file->IsLocked()) throw EFileIsReadOnly();
  // Under a name of its own beside the file, created exclusively, so that two savers never write
  // the same temporary file and the exchange stays on the file's volume.
  P<CKpFile> temp = CKpFile::NewTempFile(file->GetParent(), MakeStringFromStdString(kSaveScratchSuffix));
  CKpDict* contents = this;
  P<CKpDict> withoutSecrets;
  for (int32_t i = 0; i < Count(); ++i) {
    if (!IsSecretPrefKey(KeyAt(i))) continue;
    if (!withoutSecrets) withoutSecrets = Copy();
    withoutSecrets->Remove(KeyAt(i));
  }
  if (withoutSecrets) contents = withoutSecrets;
  ReplaceWithPropertyListFile(contents, file, temp, kTextFileType, kTextCreator);
}

void CKpRuntimePrefs::Load(const qv::FileSpec&, bool) {}

void CKpRuntimePrefs::Save(const qv::FileSpec&) {}

// --- Factories ---

void ReadPrefsFromMemory(CKpPrefs* prefs, const void* bytes, uint32_t length) {
  if (!prefs || (!bytes && length > 0)) throw EBadParam();
  P<IKpInputStream> stream = NewMemoryInputStream(bytes, length, 0);
  CPropertyListReader reader(stream);
  P<CKpDict> read = reader.Read();
  prefs->MergeFrom(read);
}

P<CKpPrefs> NewFactoryPrefs() {
  auto* made = new (std::nothrow) CKpPrefs();
  if (!made) throw EOutOfMem();
  P<CKpPrefs> prefs = P<CKpPrefs>::Adopt(made);
  // 1002 after 1001: a key both hold ends with 1002's value.
  for (SInt16 id : kFactoryPrefsIds) {
    StResource resource(kFactoryPrefsResType, id, true);
    Handle handle = resource.Get();
    HLock(handle);
    try {
      ReadPrefsFromMemory(prefs, *handle, static_cast<uint32_t>(GetHandleSize(handle)));
    } catch (...) {
      HUnlock(handle);
      throw;
    }
    HUnlock(handle);
  }
  return prefs;
}

P<CKpRuntimePrefs> NewRuntimePrefs() {
  auto* made = new (std::nothrow) CKpRuntimePrefs();
  if (!made) throw EOutOfMem();
  P<CKpRuntimePrefs> prefs = P<CKpRuntimePrefs>::Adopt(made);
  for (const RuntimeDefault& entry : kRuntimeDefaults) prefs->SetString(entry.key, MakeStringFromCString(entry.text));
  return prefs;
}

int32_t GetMaxDocSizeInPixels() {
  // A thread-safe one-time initialisation; later changes of the preference wait for the next run.
  static const int32_t maxDocSize = [] {
    int32_t value = 6000;
    try {
      if (gPrefs) value = gPrefs->GetLong(prefkey::MaxDocSizeInPixels);
    } catch (...) {
      value = 6000;
    }
    return value;
  }();
  return maxDocSize;
}

bool IsSecretPrefKey(const CKpObject* key) {
  const auto* text = dynamic_cast<const CKpString*>(key);
  if (!text) return false;
  static constexpr WideStringView kSecret = u"password";
  const WideStringView name = text->View();
  for (size_t at = 0; at + kSecret.size() <= name.size(); ++at) {
    size_t i = 0;
    while (i < kSecret.size()) {
      WideChar unit = name[at + i];
      if (unit >= u'A' && unit <= u'Z') unit = static_cast<WideChar>(unit - u'A' + u'a');
      if (unit != kSecret[i]) break;
      ++i;
    }
    if (i == kSecret.size()) return true;
  }
  return false;
}

void IPrefsProblemReporter::ReportPrefsProblem(const CKpString* message) {
  if (!message) return;
  std::string utf8(static_cast<size_t>(message->Utf8Length()) + 1, '\0');
  message->GetUtf8(utf8.data(), static_cast<int32_t>(utf8.size()));
  std::fprintf(stderr, "%s\n", utf8.c_str());
}

void SetPrefsProblemReporter(IPrefsProblemReporter* reporter) { gProblemReporter.store(reporter); }
