// The document manager's loader: identifying, reading and finding document files.

#include <cctype>
#include <cstring>

#include "document/services/IKpDoc.h"
#include "document/services/OpenDocuments.h"
#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/DefaultFolder.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocReadServices.h"
#include "document/services/DocumentPreferences.h"
#include "document/io/CKpReader.h"
#include "document/io/IReader.h"
#include "document/io/ReaderWriterRegistry.h"
#include "document/io/StartupEvents.h"
#include "libs/qvutility/FileSpec.h"
#include "platform/MacDefaultFolder.h"
#include "base/resources/ResourceStrings.h"

namespace {

// The text that titles a reader's progress window, before the file's path.
constexpr int32_t kReadingTitleStringId = 10116;
// Bytes of the input stream's buffer.
constexpr uint32_t kReadBufferSize = 65536;
// Leaf names are looked at up to this many bytes in the system encoding.
constexpr int32_t kUntitledNameBytes = 256;

// The kinds a file of unknown kind is tried as, in this order: vector art, the native document,
// GIF, JPEG, RTF, text.
constexpr const WideChar* kFallbackFormats[] = {
    u"TARNEL VQ3",        u"PNG",
    u"kVekCfFormat_GIF",  u"kVekCfFormat_JPEG",
    u"kVekCfFormat_RTF",  u"kVekCfFormat_Text",
};

bool IsNotMyFormat(const EVekErr& error) {
  return error.GetCode() == kENotMyType || error.GetCode() == kEUnknownReaderFormat;
}

class StWaitCursor {
 public:
  explicit StWaitCursor(IDocReadServices& services) : mServices(services) {
    mServices.BeginWaitCursor();
  }
  ~StWaitCursor() { mServices.EndWaitCursor(); }
  StWaitCursor(const StWaitCursor&) = delete;
  StWaitCursor& operator=(const StWaitCursor&) = delete;

 private:
  IDocReadServices& mServices;
};

// The native reader's read option for the length of one read; cleared afterwards.
class StReadOption {
 public:
  StReadOption(CKpReader* reader, bool option) : mReader(reader) {
    if (mReader) mReader->SetReadOption(option);
  }
  ~StReadOption() {
    if (mReader) mReader->SetReadOption(false);
  }
  StReadOption(const StReadOption&) = delete;
  StReadOption& operator=(const StReadOption&) = delete;

 private:
  P<CKpReader> mReader;
};

// The file's folder as the default folder of file calls, and the one before it back at the end.
class StDefaultFolder {
 public:
  explicit StDefaultFolder(const qv::FileSpec& spec) {
    // The record holds the folder of now, so that putting it back is right also when the switch
    // did not happen.
    HGetVol(nullptr, &mSaved.volume, &mSaved.folderID);
    SetDefaultFolderFromSpec(mSaved, spec);
  }
  ~StDefaultFolder() { PopDefaultFolder(&mSaved); }
  StDefaultFolder(const StDefaultFolder&) = delete;
  StDefaultFolder& operator=(const StDefaultFolder&) = delete;

 private:
  DefaultFolderRecord mSaved;
};

// The progress title of a read: string 10116, followed by the file's full path when there is a
// file.
P<CKpString> ReadingTitle(const qv::FileSpec* spec) {
  P<CKpString> title = FindResourceString(0, kReadingTitleStringId);
  if (!title) title = InternString(u"");
  if (spec) {
    P<CKpFile> file = CKpFile::FromSpec(*spec, false);
    title = title->Concat(file->GetFullPath().get());
  }
  return title;
}

// The "%ld" reading of the index after ???#: blanks, a sign, digits. False when no digit was
// read; the value saturates far beyond any count of open documents.
bool ReadDecimal(const char* text, int64_t* value) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  int64_t number = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
    if (number < INT32_MAX) number = number * 10 + (*text - '0');
  *value = negative ? -number : number;
  return true;
}

}  // namespace

P<CDbDatabase> CDocMgr::ReadDocumentFile(CKpFile* file, bool interactive,
                                         const CDocumentDefaults* defaults,
                                         CProgressIndicator* handler, int32_t* formatOut,
                                         bool keepSymbolLinks, bool* importFlagOut,
                                         bool readerFlag, bool nativeFlag, bool* cancelledOut) {
  if (!file) throw EBadParam();
  // Reading needs the deferred start-up work and the application's initialisation done.
  CStartupEvents& events = GetStartupEvents();
  WaitStartupEvent(events, 1);
  WaitStartupEvent(events, 2);
  if (CountOpenDocs() >= kMaxOpenDocuments) throw EOutOfMem();

  IDocReadServices& services = GetDocReadServices();
  ReaderWriterRegistry& registry = GetReaderWriterRegistry();
  const int32_t identified = registry.IdentifyFileFormat(file->GetSpec(), 0);
  interactive = services.AllowInteraction(interactive);

  int32_t tried = identified;
  P<CDbDatabase> database;
  if (identified == GetFormatId(u"kVekCfFormat_TWAIN")) {
    // A scanner source is acquired, never read as a document.
  } else if (identified == GetFormatId(u"kKpInternalUnknownFormat")) {
    for (const WideChar* name : kFallbackFormats) {
      tried = GetFormatId(name);
      database = ReadDocumentFileAs(file, interactive, defaults, handler, tried, importFlagOut,
                                    readerFlag, false, nullptr);
      if (database) break;
    }
  } else {
    database = ReadDocumentFileAs(file, interactive, defaults, handler, identified,
                                  importFlagOut, readerFlag, nativeFlag, cancelledOut);
  }
  if (!database) throw EUnknownReaderFormat();

  try {
    services.FixUpEffectLooksAfterRead(database->GetRootElem().get());
    database->SetFileName(file->GetFullPath().get());
    database->SetFileSize(static_cast<int32_t>(file->GetDataSize()));
    services.UpdateSymbolInstances(database.get(), !keepSymbolLinks);
    if (formatOut) *formatOut = tried;
    // Reading counted the web objects it made; a document as read has no changes to them.
    while (database->GetWebChangeCount() > 0) database->UncountWebObjectChange();
    services.CompleteRead(database.get());
  } catch (...) {
    // Elements and their database keep each other alive: an abandoned read is closed so that it
    // is freed.
    database->Close();
    throw;
  }
  return database;
}

P<CDbDatabase> CDocMgr::ReadDocumentFileAs(CKpFile* file, bool interactive,
                                           const CDocumentDefaults* defaults,
                                           CProgressIndicator* handler, int32_t format,
                                           bool* importFlagOut, bool readerFlag, bool nativeFlag,
                                           bool* cancelledOut) {
  if (!file) throw EBadParam();
  const qv::FileSpec spec = file->GetSpec();
  try {
    StDefaultFolder folder(spec);
    P<IKpInputStream> stream = NewFileInputStreamWithMode(spec, format, kReadBufferSize);
    return ReadDocumentWithReader(stream, interactive, defaults, handler, &spec, importFlagOut,
                                  readerFlag, nativeFlag, cancelledOut);
  } catch (const EVekErr& error) {
    if (IsNotMyFormat(error)) return nullptr;
    throw;
  }
}

P<CDbDatabase> CDocMgr::ReadDocumentWithReader(P<IKpInputStream>& stream, bool interactive,
                                               const CDocumentDefaults* defaults,
                                               CProgressIndicator* handler,
                                               const qv::FileSpec* spec, bool* importFlagOut,
                                               bool readerFlag, bool nativeFlag,
                                               bool* cancelledOut) {
  if (!stream) throw EBadParam();
  IDocReadServices& services = GetDocReadServices();
  StWaitCursor cursor(services);
  interactive = services.AllowInteraction(interactive);
  const int32_t format = stream->GetMode();
  P<IReader> reader = GetReaderWriterRegistry().FindReader(format);
  StReadOption option(dynamic_cast<CKpReader*>(reader.get()), nativeFlag);

  P<CDbDatabase> database;
  const bool isScript = format == GetFormatId(u"Emberlane JavaScript") ||
                        format == GetFormatId(u"kVekCfFormat_swfCommand");
  // Every reader found is told, script readers included: the flag stays until the next call.
  if (reader) reader->SetImporting(readerFlag);
  if (reader && !isScript) {
    stream->SetPosition(0);
    // Pictures and Targa files go through QuickTime first where there is one; whatever goes
    // wrong there, the registered reader still gets its turn.
    if (format == GetFormatId(u"kVekCfFormat_PICT") || format == GetFormatId(u"kVekCfFormat_TGA")) {
      try {
        database = services.ImportWithQuickTime(spec, stream, importFlagOut);
      } catch (...) {
        database = nullptr;
      }
    }
    if (!database) {
      P<CKpString> title = ReadingTitle(spec);
      database = reader->Read(stream, interactive, title.get(), defaults, handler);
    }
  }
  if (!database) throw EUnknownReaderFormat();

  try {
    P<CDbDatabase> upgraded = services.UpgradeLegacyDocument(database.get());
    if (upgraded) database = upgraded;
    P<IVector> read = NewVector();
    read->Append(database.get());
    const bool mayAsk = interactive && (format == GetFormatId(u"PNG") || format == GetFormatId(u"QJ30"));
    const bool goOn = services.CheckTextAfterRead(read.get(), mayAsk);
    if (cancelledOut) *cancelledOut = !goOn;
    if (ReadBooleanPreference(GetDocumentPreferences().get(), u"MakeDocsDirtyOnOpen", false))
      database->SetModified();
  } catch (...) {
    database->Close();
    throw;
  }
  return database;
}

bool ParseUntitledDocumentRef(const qv::FileSpec& spec, P<IKpDoc>* document) {
  if (document) *document = nullptr;
  P<CKpString> name = CKpFile::FromSpec(spec, false)->GetName();
  char text[kUntitledNameBytes] = {};
  if (!name || !name->GetCString(text, sizeof text)) return false;
  if (std::strncmp(text, "???#", 4) != 0) return false;
  int64_t index = 0;
  if (ReadDecimal(text + 4, &index) && index >= 0 && index < CountOpenDocs() && document)
    *document = GetNthOpenDoc(static_cast<int32_t>(index));
  return true;
}

P<IKpDoc> CDocMgr::FindOpenDocument(CKpFile* file) {
  if (!file) return nullptr;
  P<IKpDoc> untitled;
  if (ParseUntitledDocumentRef(file->GetSpec(), &untitled) && untitled) return untitled;
  for (int32_t i = 0; i < CountOpenDocs(); ++i) {
    P<IKpDoc> document = GetNthOpenDoc(i);
    if (!document) continue;
    if (P<CKpFile> own = document->GetFile(); own && CKpFile::IsSame(own.get(), file))
      return document;
  }
  return nullptr;
}

P<IKpDoc> CDocMgr::FindOpenDocumentByPath(CKpString* path) {
  if (!path) return nullptr;
  P<CKpFile> file;
  try {
    file = CKpFile::FromPath(path, false);
  } catch (const EVekErr&) {
    // A path that names nothing that can exist names no open document.
    return nullptr;
  }
  P<IKpDoc> untitled;
  if (ParseUntitledDocumentRef(file->GetSpec(), &untitled)) return untitled;
  if (!CKpFile::Exists(file.get()) || CKpFile::IsFolder(file.get())) return nullptr;
  return FindOpenDocument(file.get());
}

P<IKpDoc> CDocMgr::OpenDocumentQuietly(CKpFile* file, int32_t flags, CProgressIndicator* handler,
                                       bool keepInteractive) {
  IDocReadServices& services = GetDocReadServices();
  if (keepInteractive) return services.OpenArtDocFromFile(file, flags, handler);
  struct StQuiet {
    StQuiet() { CDocMgr::SetInteractiveOpen(false); }
    ~StQuiet() { CDocMgr::SetInteractiveOpen(true); }
  } quiet;
  return services.OpenArtDocFromFile(file, flags, handler);
}
