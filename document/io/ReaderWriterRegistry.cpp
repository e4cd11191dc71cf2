#include "document/io/ReaderWriterRegistry.h"

#include <algorithm>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "document/io/IReader.h"
#include "document/io/IWriter.h"
#include "libs/qvutility/FileSpec.h"

namespace {

// The next number of the local format table; process-wide, never reset.
int32_t gNextLocalFormat = kFirstLocalFormatNumber;

// Leaf names are looked at up to this many units.
constexpr uint16_t kLeafNameUnits = 256;

}  // namespace

ReaderWriterRegistry::ReaderWriterRegistry() : mLocalFormats(NewDict()) {}

ReaderWriterRegistry::~ReaderWriterRegistry() = default;

ReaderWriterRegistry& GetReaderWriterRegistry() {
  // Never destroyed: readers may be asked while other process-wide objects are torn down at exit.
  static ReaderWriterRegistry* const registry = new ReaderWriterRegistry();
  return *registry;
}

std::vector<P<IReader>> ReaderWriterRegistry::GetReaders(bool all) const {
  return all ? mReaders : mOpenableReaders;
}

void ReaderWriterRegistry::AddReader(IReader* reader, bool openable) {
  if (!reader) return;
  mReaders.emplace_back(reader);
  if (openable) mOpenableReaders.emplace_back(reader);
}

void ReaderWriterRegistry::RemoveAllReaders() {
  // Moved out first: a reader's destructor finds the registry already empty.
  std::vector<P<IReader>> readers = std::move(mReaders);
  std::vector<P<IReader>> openable = std::move(mOpenableReaders);
  mReaders.clear();
  mOpenableReaders.clear();
}

P<IReader> ReaderWriterRegistry::FindReader(int32_t format) const {
  // A copy: a reader asked may change the registry.
  for (const P<IReader>& reader : std::vector<P<IReader>>(mReaders))
    if (reader->GetFormatId() == format) return reader;
  return nullptr;
}

void ReaderWriterRegistry::AddWriter(IWriter* writer) {
  if (writer) mWriters.emplace_back(writer);
}

P<IWriter> ReaderWriterRegistry::FindWriter(int32_t format) const {
  for (const P<IWriter>& writer : std::vector<P<IWriter>>(mWriters))
    if (writer->GetFormatId() == format) return writer;
  return nullptr;
}

void ReaderWriterRegistry::RemoveAllWriters() {
  std::vector<P<IWriter>> writers = std::move(mWriters);
  mWriters.clear();
}

int32_t ReaderWriterRegistry::FindFormatByMacType(uint32_t macType) const {
  try {
    for (const P<IReader>& reader : std::vector<P<IReader>>(mReaders))
      if (reader->IsMacType(macType)) return reader->GetFormatId();
  } catch (...) {
    // A reader that fails to answer makes the lookup find nothing.
  }
  return 0;
}

int32_t ReaderWriterRegistry::FindFormatByExtension(const WideChar* extension) const {
  try {
    for (const P<IReader>& reader : std::vector<P<IReader>>(mReaders))
      if (reader->AcceptsExtension(extension)) return reader->GetFormatId();
  } catch (...) {
  }
  return 0;
}

int32_t ReaderWriterRegistry::IdentifyFileFormat(const qv::FileSpec& spec, uint32_t macType) const {
  try {
    if (macType == kNoMacType) {
      macType = 0;
    } else if (macType == 0 && spec.Exists()) {
      FileInfo info{};
      if (spec.GetFinderInfo(info) != noErr) return 0;
      macType = info.fileType;
    }
    WideChar name[kLeafNameUnits + 1] = {};
    if (spec.GetName(name, kLeafNameUnits + 1) != noErr) name[0] = 0;
    const WideString leaf(name);
    const size_t dot = leaf.rfind(u'.');
    const WideString extension = dot == WideString::npos ? leaf : leaf.substr(dot);

    // The first reader taking the Mac type, or the extension, with its format: a reader found
    // whose number is 0 counts as found.
    auto byType = [&](int32_t* format) {
      for (const P<IReader>& reader : std::vector<P<IReader>>(mReaders))
        if (reader->IsMacType(macType)) return *format = reader->GetFormatId(), true;
      return false;
    };
    auto byExtension = [&](int32_t* format) {
      for (const P<IReader>& reader : std::vector<P<IReader>>(mReaders))
        if (reader->AcceptsExtension(extension.c_str()))
          return *format = reader->GetFormatId(), true;
      return false;
    };

    int32_t format = 0;
    if (macType == kMacTypeText) {
      if (byExtension(&format) && format != 0) return format;
      return GetFormatId(u"kKpInternalUnknownFormat");
    }
    if (macType == kMacTypePDF) {
      if (byExtension(&format) && format != 0) return format;
      return byType(&format) ? format : 0;
    }
    if (byType(&format) && format != 0) return format;
    return byExtension(&format) ? format : 0;
  } catch (...) {
    return 0;
  }
}

void ReaderWriterRegistry::Reset() {
  // Writers too: a writer kept past the reset would answer for whichever name gets its old
  // format number next.
  RemoveAllReaders();
  RemoveAllWriters();
  mLocalFormats = NewDict();
  gNextLocalFormat = kFirstLocalFormatNumber;
}

int32_t ReaderWriterRegistry::RegisterFormatName(const WideChar* name) {
  P<CKpString> key = InternString(name);
  if (!mLocalFormats->Contains(key.get())) mLocalFormats->SetLong(key.get(), gNextLocalFormat++);
  return mLocalFormats->GetLong(key.get());
}

void ReaderWriterRegistry::RegisterFormatNames() {
  for (const WideChar* name : kNamedFormats) RegisterFormatName(name);
}

int32_t GetFormatId(const WideChar* name) {
  return GetReaderWriterRegistry().RegisterFormatName(name);
}

int32_t IdentifyFileFormatForHost(const qv::FileSpec& spec, uint32_t macTypeHint) {
  return GetReaderWriterRegistry().IdentifyFileFormat(spec, macTypeHint);
}
