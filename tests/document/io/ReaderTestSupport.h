#pragma once
// A reader for tests of the reader registry and of opening documents: it answers a format, a Mac
// type and extensions as told, and reads a file when the file's first bytes are its tag (a new
// empty database), throwing ENotMyType otherwise, or the error it is told to throw. It records
// what it was asked and with what.

#include <functional>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/io/CKpReader.h"
#include "document/io/ReaderWriterRegistry.h"

namespace reader_test {

inline constexpr uint32_t FourCC(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

// What a read saw, in the order the readers were asked.
struct ReadLog {
  std::vector<std::string> tags;  // the tag of each reader whose Read ran
  std::vector<bool> interactive;
  std::vector<bool> readOption;
  std::vector<bool> importing;
  std::vector<std::string> titles;
};

template <typename Base>
class BasicTestReader : public Base {
 public:
  int32_t GetFormatId() override {
    if (throwOnQuestion) throw EBadParam();
    return format;
  }
  P<CKpString> GetFilterPattern() override { return InternString(u"*.*"); }
  P<CKpString> GetDisplayName() override { return InternString(u"test"); }
  uint32_t GetMacType() override {
    if (throwOnQuestion) throw EBadParam();
    return macType;
  }
  bool AcceptsExtension(const WideChar* extension) override {
    for (const WideString& own : extensions)
      if (own == extension) return true;
    return false;
  }

  P<CDbDatabase> Read(P<IKpInputStream>& stream, bool interactive, CKpString* title,
                      const CDocumentDefaults*, CProgressIndicator*) override {
    if (log) {
      log->tags.push_back(tag);
      log->interactive.push_back(interactive);
      if constexpr (std::is_base_of_v<CKpReader, Base>)
        log->readOption.push_back(this->GetReadOption());
      log->importing.push_back(this->IsImporting());
      log->titles.push_back(title ? title->ToNarrowStdString() : std::string());
    }
    if (failure) throw EVekErr(failure);
    std::string head(tag.size(), '\0');
    stream->SetPosition(0);
    if (stream->Read(head.data(), static_cast<uint32_t>(head.size())) != head.size() || head != tag)
      throw ENotMyType();
    P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
    for (int32_t i = 0; i < webChanges; ++i) database->CountWebObjectChange();
    if (onRead) onRead(database.get());
    read = database;
    return database;
  }

  std::string tag;
  int32_t format = 0;
  uint32_t macType = 0;
  std::vector<WideString> extensions;
  int32_t failure = 0;  // an error code Read throws; 0: none
  int32_t webChanges = 0;
  bool throwOnQuestion = false;
  ReadLog* log = nullptr;
  std::function<void(CDbDatabase*)> onRead;
  P<CDbDatabase> read;  // the last database read
};

using TestReader = BasicTestReader<IReader>;
using TestNativeReader = BasicTestReader<CKpReader>;

template <typename Reader = TestReader>
P<Reader> MakeReader(const std::string& tag, const WideChar* formatName, uint32_t macType,
                     std::vector<WideString> extensions = {}) {
  P<Reader> reader = MakeObject<Reader>();
  reader->tag = tag;
  reader->format = GetFormatId(formatName);
  reader->macType = macType;
  reader->extensions = std::move(extensions);
  return reader;
}

// Empties the registry's lists at the end of a test.
struct StRegistryReaders {
  ~StRegistryReaders() { GetReaderWriterRegistry().RemoveAllReaders(); }
  void Add(IReader* reader, bool openable = true) {
    GetReaderWriterRegistry().AddReader(reader, openable);
  }
};

}  // namespace reader_test
