// Formatted input and number parsing on wide text: a format of the input's choosing (at most four
// conversions, each given a target larger than anything the text can fill) over the text, from a
// string and from a stream; the number parsers at every base, their end pointing inside the text;
// and the 8-bit conversions both ways.
#include <stdio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "libs/widetext/widetext.h"

namespace {

constexpr int kTargets = 4;

// The conversions a format can make, counted generously: every '%' might take an argument.
int CountPercents(const WideString& format) {
  int count = 0;
  for (WideChar c : format) count += c == u'%';
  return count;
}

void CheckEnd(const WideString& text, const WideChar* end) {
  FUZZ_CHECK(end >= text.c_str() && end <= text.c_str() + text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const int base = in.Byte() % 40;  // 0, 2-36 and the invalid ones
  WideString format;
  for (size_t n = in.Byte() % 24; n > 0 && !in.Empty(); --n) format.push_back(in.Byte());
  WideString text;
  while (in.Left() >= 2) {
    const WideChar unit = in.U16();
    if (unit == 0) break;
    text.push_back(unit);
  }

  if (CountPercents(format) <= kTargets) {
    // Room for the whole text in the widest unit at every target, so no directive can overrun.
    std::vector<long double> targets[kTargets];
    for (auto& target : targets) target.assign(text.size() + 8, 0);
    widetext::swscanf(text.c_str(), format.c_str(), targets[0].data(), targets[1].data(), targets[2].data(),
                      targets[3].data());
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    if (FILE* stream = ::fmemopen(bytes.data(), bytes.size() + 1, "r")) {
      widetext::fwscanf(stream, format.c_str(), targets[0].data(), targets[1].data(), targets[2].data(),
                        targets[3].data());
      std::fclose(stream);
    }
  }

  WideChar* end = nullptr;
  widetext::wcstol(text.c_str(), &end, base);
  CheckEnd(text, end);
  widetext::wcstoul(text.c_str(), &end, base);
  CheckEnd(text, end);
  widetext::wcstoll(text.c_str(), &end, base);
  CheckEnd(text, end);
  widetext::wcstoull(text.c_str(), &end, base);
  CheckEnd(text, end);
  widetext::wcstod(text.c_str(), &end);
  CheckEnd(text, end);
  widetext::wcstof(text.c_str(), &end);
  CheckEnd(text, end);
  widetext::wcstold(text.c_str(), &end);
  CheckEnd(text, end);
  widetext::watoi(text.c_str());
  widetext::watol(text.c_str());

  // Wide to 8-bit and back, into buffers of the size the text asks for and of a size the input
  // chooses; a conversion never stores past its room.
  const uint32_t room = static_cast<uint32_t>(format.size());
  std::vector<char> narrow(text.size() + 1, '\x7F');
  const int32_t converted = widetext::wcstombs(narrow.data(), text.c_str(), static_cast<uint32_t>(narrow.size()));
  FUZZ_CHECK(converted >= 0 && static_cast<size_t>(converted) <= text.size());
  std::vector<char> small(room + 1, '\x7F');
  widetext::wcstombs(small.data(), text.c_str(), room);
  FUZZ_CHECK(small[room] == '\x7F');
  narrow.back() = 0;
  std::vector<WideChar> wide(narrow.size() + 1, 0x7F7F);
  const int32_t units = widetext::mbstowcs(wide.data(), narrow.data(), static_cast<uint32_t>(narrow.size()));
  FUZZ_CHECK(units >= 0 && static_cast<size_t>(units) <= narrow.size());
  FUZZ_CHECK(wide.back() == 0x7F7F);
  WideChar one = 0;
  widetext::mbtowc(&one, narrow.data(), static_cast<uint32_t>(narrow.size()));
  return 0;
}
