#include "document/services/PackBits.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/EVekErr.h"
#include "document/services/RandomNumbers.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pack(const Bytes& in) {
  Bytes out(static_cast<size_t>(PackBitsBound(static_cast<int32_t>(in.size()))));
  const uint8_t* source = in.data();
  uint8_t* destination = out.data();
  PackBits(source, destination, static_cast<int32_t>(in.size()));
  EXPECT_EQ(in.data() + in.size(), source);
  out.resize(static_cast<size_t>(destination - out.data()));
  return out;
}

Bytes Unpack(const Bytes& packed, int32_t count) {
  Bytes out(static_cast<size_t>(count));
  const uint8_t* source = packed.data();
  uint8_t* destination = out.data();
  EXPECT_EQ(count, UnpackBits(source, packed.data() + packed.size(), destination, count));
  EXPECT_EQ(packed.data() + packed.size(), source);
  return out;
}

constexpr uint8_t H(int n) { return static_cast<uint8_t>(n); }

TEST(PackBits, PacksRunsLiteralsAndPairsAsDesigned) {
  struct Case {
    const char* name;
    Bytes in, packed;
  };
  const Case cases[] = {
      {"127 equal", Bytes(127, 7), {H(-126), 7}},
      {"128 equal", Bytes(128, 7), {H(-126), 7, 0, 7}},
      {"pair joins a literal", {'a', 'a', 'b'}, {2, 'a', 'a', 'b'}},
      {"pairs before a run", {'a', 'a', 'b', 'b', 'c', 'c', 'c'}, {H(-1), 'a', H(-1), 'b', H(-2), 'c'}},
      {"single", {'x'}, {0, 'x'}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.packed, Pack(c.in));
  }
}

TEST(PackBits, RoundTripsWithinTheBound) {
  int32_t state = 99;
  for (int size : {1, 2, 126, 127, 128, 254, 1000, 4099}) {
    Bytes in(static_cast<size_t>(size));
    // Mixed data: short runs, long runs and noise.
    for (int i = 0; i < size;) {
      state = NextRandomState(state);
      const int run = 1 + state % (state % 3 == 0 ? 200 : 3);
      state = NextRandomState(state);
      for (int k = 0; k < run && i < size; ++k) in[static_cast<size_t>(i++)] = static_cast<uint8_t>(state % 4);
    }
    SCOPED_TRACE(size);
    const Bytes packed = Pack(in);
    EXPECT_LE(packed.size(), static_cast<size_t>(PackBitsBound(size)));
    EXPECT_EQ(in, Unpack(packed, size));
  }
}

// Damaged units must raise and leave the cursors where they started, with nothing written past
// the output: a run longer than what remains is no silent partial result.
TEST(PackBits, DamagedUnitsAreRefusedWithoutPartialOutput) {
  struct Case {
    const char* name;
    Bytes packed;
    int32_t count;
  };
  const Case cases[] = {
      {"header 127", {127, 1}, 4},
      {"header -127", {H(-127), 1}, 4},
      {"header -128", {H(-128), 1}, 4},
      {"repeat longer than the output", {H(-4), 'x'}, 3},
      {"literal longer than the output", {0, 'a', 3, 'b', 'c', 'd', 'e'}, 3},
      {"literal cut short by the input", {4, 'a', 'b'}, 5},
      {"repeat without its byte", {H(-3)}, 4},
      {"input ends before the output is full", {0, 'a'}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(static_cast<size_t>(c.count) + 1, 0xEE);  // one guard byte past the output
    const uint8_t* source = c.packed.data();
    uint8_t* destination = out.data();
    EXPECT_THROW(UnpackBits(source, c.packed.data() + c.packed.size(), destination, c.count), EBadParam);
    EXPECT_EQ(c.packed.data(), source);
    EXPECT_EQ(out.data(), destination);
    EXPECT_EQ(0xEE, out.back());
  }
}

TEST(PackBits, UnpackingStopsAtTheCountLeavingLaterUnits) {
  const Bytes packed = {H(-2), 'a', 1, 'b', 'c'};
  Bytes out(3);
  const uint8_t* source = packed.data();
  uint8_t* destination = out.data();
  EXPECT_EQ(3, UnpackBits(source, packed.data() + packed.size(), destination, 3));
  EXPECT_EQ((Bytes{'a', 'a', 'a'}), out);
  EXPECT_EQ(packed.data() + 2, source);
}

}  // namespace
