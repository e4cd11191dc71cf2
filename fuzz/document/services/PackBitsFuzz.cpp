// PackBits over arbitrary bytes: unpacking damaged data either fills exactly the count asked for
// or fails leaving both cursors where they were, never touching memory outside the two ranges
// (both are heap blocks of exactly their size, so the sanitizer sees any step outside); and
// whatever is packed unpacks to itself within the promised bound.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/EVekErr.h"
#include "document/services/PackBits.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const int32_t count = in.U16() % 8192;
  const std::string packed = in.Rest();

  // Unpacking the input as it stands.
  {
    auto source = std::make_unique<uint8_t[]>(packed.size());
    if (!packed.empty()) std::memcpy(source.get(), packed.data(), packed.size());
    auto target = std::make_unique<uint8_t[]>(static_cast<size_t>(count));
    const uint8_t* from = source.get();
    uint8_t* to = target.get();
    try {
      FUZZ_CHECK(UnpackBits(from, source.get() + packed.size(), to, count) == count);
      FUZZ_CHECK(to == target.get() + count);
      FUZZ_CHECK(from > source.get() || count == 0);
      FUZZ_CHECK(from <= source.get() + packed.size());
    } catch (const EVekErr&) {
      FUZZ_CHECK(from == source.get());
      FUZZ_CHECK(to == target.get());
    }
  }

  // Packing the input and unpacking it again.
  {
    const int32_t length = static_cast<int32_t>(packed.size());
    auto plain = std::make_unique<uint8_t[]>(packed.size());
    if (!packed.empty()) std::memcpy(plain.get(), packed.data(), packed.size());
    auto coded = std::make_unique<uint8_t[]>(static_cast<size_t>(PackBitsBound(length)));
    const uint8_t* from = plain.get();
    uint8_t* to = coded.get();
    PackBits(from, to, length);
    FUZZ_CHECK(from == plain.get() + length);
    const uint8_t* codedEnd = to;
    FUZZ_CHECK(codedEnd <= coded.get() + PackBitsBound(length));

    auto back = std::make_unique<uint8_t[]>(packed.size());
    const uint8_t* readFrom = coded.get();
    uint8_t* writeTo = back.get();
    FUZZ_CHECK(UnpackBits(readFrom, codedEnd, writeTo, length) == length);
    FUZZ_CHECK(readFrom == codedEnd);
    FUZZ_CHECK(length == 0 || std::memcmp(back.get(), plain.get(), packed.size()) == 0);
  }
  return 0;
}
