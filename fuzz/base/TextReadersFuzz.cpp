// The line readers over arbitrary bytes: the 8-bit buffered reader and the text file reader with
// its byte-order-mark sniffing and decoding. The first input byte picks the line buffer's size
// (two units or more); every call must make progress, so reading ends within a bounded number of
// calls, and each line handed out is terminated inside the buffer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/CKpBufferedReader.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/CKpTextFileReader.h"
#include "base/EVekErr.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  // A buffer of one unit is refused or reads one unit: mended separately, so not asked here.
  const int32_t n = 2 + in.Byte() % 200;
  const std::string text = in.Rest();
  const uint32_t length = static_cast<uint32_t>(text.size());
  // Each call consumes a byte or ends the input, so this many calls read everything.
  const size_t callLimit = text.size() + 2;

  {
    P<IKpInputStream> stream = NewMemoryInputStream(text.data(), length, 0);
    CKpBufferedInputStreamReader reader(stream.get());
    std::vector<char> line(n + 1, '\x7F');
    size_t calls = 0;
    for (int32_t answer = 0; answer != 1; ++calls) {
      FUZZ_CHECK(calls <= callLimit);
      answer = reader.ReadLine(line.data(), n);
      FUZZ_CHECK(answer >= 0 && answer <= 2);
      FUZZ_CHECK(std::memchr(line.data(), 0, n) != nullptr);
      FUZZ_CHECK(line[n] == '\x7F');
    }
  }

  try {
    P<IKpInputStream> stream = NewMemoryInputStream(text.data(), length, 0);
    CKpTextFileReader reader(stream.get());
    reader.GetRest();
    reader.PeekChar();
    std::vector<WideChar> line(n + 1, 0x7F7F);
    size_t calls = 0;
    for (int32_t answer = 0; answer != 1; ++calls) {
      FUZZ_CHECK(calls <= callLimit);
      answer = reader.ReadLine(line.data(), n);
      FUZZ_CHECK(answer >= 0 && answer <= 2);
      bool terminated = false;
      for (int32_t i = 0; i < n && !terminated; ++i) terminated = line[i] == 0;
      FUZZ_CHECK(terminated);
      FUZZ_CHECK(line[n] == 0x7F7F);
    }
  } catch (const EVekErr&) {
    // A conversion the text's encoding cannot make.
  }
  return 0;
}
