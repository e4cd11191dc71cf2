// Property-list text, strict and salvaging: every input either reads or fails with the system's
// error; what is read is written back out, and the written text must read again strictly.
#include <cstdint>
#include <string>

#include "base/CKpDict.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/CPropertyListReader.h"
#include "base/CPropertyListWriter.h"
#include "base/EVekErr.h"
#include "base/VekStreamAdapters.h"
#include "fuzz/FuzzSupport.h"

namespace {

P<IKpInputStream> StreamOver(const std::string& bytes) {
  return NewMemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
}

std::string Write(CKpDict* dict) {
  std::string bytes;
  VekPtr<IVekStream> sink = VekPtr<IVekStream>::Adopt(NewVekStringStream(&bytes));
  P<IKpOutputStream> stream = NewOutputStream(sink.get(), 0);
  NewPropertyListWriter(stream)->Write(dict);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    CPropertyListReader reader(StreamOver(text));
    reader.Read();
  } catch (const EVekErr&) {
  }
  PropertyListDamage damage;
  P<CKpDict> salvaged;
  try {
    CPropertyListReader reader(StreamOver(text));
    salvaged = reader.ReadSalvaging(damage);
  } catch (const EVekErr&) {
  }
  if (salvaged) {
    damage.Describe();
    // The writer promises text that always parses, whatever the values hold.
    const std::string written = Write(salvaged.get());
    CPropertyListReader again(StreamOver(written));
    FUZZ_CHECK(again.Read() != nullptr);
  }
  return 0;
}
