#pragma once
// PackBits run-length coding. A packed stream is a sequence of units, each a signed header byte n
// and its data: 0..126 is followed by n + 1 literal bytes; -126..-1 by one byte repeated 1 - n
// times. 127, -127 and -128 are never written and are refused when read, so a unit expands to at
// most 127 bytes.

#include <cstdint>

// Room the packed form of `count` bytes may need: one header per 127 bytes and one more.
constexpr int32_t PackBitsBound(int32_t count) { return count + count / 127 + 1; }

// Packs `count` bytes from `source` into `destination`, which must hold PackBitsBound(count)
// bytes, and advances both cursors past what was read and written.
void PackBits(const uint8_t*& source, uint8_t*& destination, int32_t count);

// Expands units from [source, sourceEnd) until exactly `count` bytes have been written to
// `destination`; advances both cursors and returns `count`. A refused header, a unit that would
// expand past `count`, or input that ends before `count` bytes are made raises EBadParam and
// leaves both cursors where they were: damaged data never gives a partial result or touches
// memory outside the two ranges.
int32_t UnpackBits(const uint8_t*& source, const uint8_t* sourceEnd, uint8_t*& destination, int32_t count);
