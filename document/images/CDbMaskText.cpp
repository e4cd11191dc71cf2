// The text form of mask values that scripts carry: the rows of a rectangle as bytes, stored raw,
// PackBits-packed or deflated, written as uppercase hexadecimal digits.

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/OutOfMem.h"
#include "document/images/CDbMask.h"
#include "document/services/PackBits.h"

namespace {

constexpr int32_t kZlibKind = 2;
constexpr int32_t kPackBitsKind = 3;
constexpr int32_t kRawKind = 4;

// The most values a mask text may describe. Rectangles come from scripts: they are checked before
// anything is allocated for them.
constexpr int64_t kMaxTextValues = int64_t{1} << 28;

// The rows of a text: width values from column offset `column` (from the mask's left) for each
// row y = top, top + 1, ... while y is below bottom.
struct TextGeometry {
  int32_t width = 0;
  int32_t top = 0;
  int32_t rows = 0;

  explicit TextGeometry(const FloatRect& r) {
    const double w = std::trunc(double{r.right} - r.left);
    const double t = std::trunc(double{r.top});
    if (!std::isfinite(w) || !std::isfinite(t) || w < 0 || w > INT32_MAX || t < INT32_MIN ||
        t > INT32_MAX)
      throw EBadParam();
    width = static_cast<int32_t>(w);
    top = static_cast<int32_t>(t);
    const double count = r.bottom > t ? std::ceil(double{r.bottom} - t) : 0;
    if (!(count >= 0 && count <= INT32_MAX)) throw EBadParam();
    rows = static_cast<int32_t>(count);
    if (int64_t{width} * rows > kMaxTextValues || int64_t{top} + rows > INT32_MAX)
      throw EBadParam();
  }
  int64_t Bytes() const { return int64_t{width} * rows; }
};

void CheckKind(int32_t kind) {
  if (kind != kZlibKind && kind != kPackBitsKind && kind != kRawKind) throw EBadParam();
}

std::vector<uint8_t> NewBytes(int64_t count) {
  return WithOutOfMem([&] { return std::vector<uint8_t>(static_cast<size_t>(count)); });
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

P<CKpString> CDbMask::EncodeAsText(const CDbMask& mask, const FloatRect& r, int32_t kind) {
  CheckKind(kind);
  const TextGeometry g(r);
  std::vector<uint8_t> stream = NewBytes(g.Bytes());
  if (g.Bytes() > 0) {
    const IntRect& b = mask.GetBounds();
    const double offset = std::trunc(double{r.left} - (mask.IsEmpty() ? 0 : b.left));
    const double left = (mask.IsEmpty() ? 0 : b.left) + offset;
    if (!(left >= INT32_MIN && left + g.width <= INT32_MAX)) throw EBadParam();
    const auto x = static_cast<int32_t>(left);
    for (int32_t i = 0; i < g.rows; ++i)
      mask.ReadValuesFill({x, g.top + i, x + g.width, g.top + i + 1},
                          stream.data() + int64_t{i} * g.width, g.width, 0);
  }

  std::vector<uint8_t> coded;
  if (kind == kRawKind) {
    coded = std::move(stream);
  } else if (kind == kPackBitsKind) {
    // Packed in pieces of at most 127 bytes, so no unit spans two pieces.
    coded = NewBytes(g.Bytes() + g.Bytes() / 127 + 2);
    const uint8_t* in = stream.data();
    uint8_t* out = coded.data();
    for (int64_t done = 0; done < g.Bytes();) {
      const auto n = static_cast<int32_t>(std::min<int64_t>(127, g.Bytes() - done));
      PackBits(in, out, n);
      done += n;
    }
    coded.resize(static_cast<size_t>(out - coded.data()));
  } else {
    uLongf size = compressBound(static_cast<uLong>(g.Bytes()));
    coded = NewBytes(static_cast<int64_t>(size));
    if (compress2(coded.data(), &size, stream.data(), static_cast<uLong>(g.Bytes()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
      ThrowOutOfMemory();
    coded.resize(size);
  }

  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  WithOutOfMem([&] { text.resize(coded.size() * 2); });
  for (size_t i = 0; i < coded.size(); ++i) {
    text[2 * i] = kDigits[coded[i] >> 4];
    text[2 * i + 1] = kDigits[coded[i] & 0xF];
  }
  return MakeStringFromStdString(text);
}

P<CDbMask> CDbMask::DecodeFromText(const CKpString& text, const FloatRect& r, int32_t kind) {
  CheckKind(kind);
  const TextGeometry g(r);
  const IntRect bounds = FloatRectToIntRect(RoundedOutward(r));
  // The bounds come from a script as well: refused before the values are allocated.
  if (!bounds.IsEmpty() &&
      (int64_t{bounds.right} - bounds.left) * (int64_t{bounds.bottom} - bounds.top) > kMaxTextValues)
    throw EBadParam();

  const WideStringView digits = text.View();
  if (digits.size() % 2 != 0) throw EBadParam();
  std::vector<uint8_t> coded = NewBytes(static_cast<int64_t>(digits.size() / 2));
  for (size_t i = 0; i < coded.size(); ++i) {
    const int high = HexDigit(digits[2 * i]), low = HexDigit(digits[2 * i + 1]);
    if (high < 0 || low < 0) throw EBadParam();
    coded[i] = static_cast<uint8_t>(high << 4 | low);
  }

  // Exactly the rows' bytes are made, however much the text claims: a stream that would expand
  // beyond them is cut there, one that ends early is refused.
  std::vector<uint8_t> stream;
  if (kind == kRawKind) {
    if (static_cast<int64_t>(coded.size()) < g.Bytes()) throw EInternalError();
    stream = std::move(coded);
  } else if (kind == kPackBitsKind) {
    stream = NewBytes(g.Bytes());
    const uint8_t* in = coded.data();
    uint8_t* out = stream.data();
    UnpackBits(in, coded.data() + coded.size(), out, static_cast<int32_t>(g.Bytes()));
  } else {
    stream = NewBytes(g.Bytes());
    z_stream z{};
    if (inflateInit(&z) != Z_OK) ThrowOutOfMemory();
    z.next_in = coded.data();
    z.avail_in = static_cast<uInt>(coded.size());
    z.next_out = stream.data();
    z.avail_out = static_cast<uInt>(g.Bytes());
    const int status = g.Bytes() > 0 ? inflate(&z, Z_FINISH) : Z_STREAM_END;
    const uLong made = z.total_out;
    inflateEnd(&z);
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT) throw EBadParam();
    if (static_cast<int64_t>(made) < g.Bytes()) throw EInternalError();
  }

  P<CDbMask> mask = NewDbMask(bounds, 0);
  if (bounds.IsEmpty()) return mask;
  for (int32_t i = 0; i < g.rows; ++i) {
    const int64_t y = int64_t{g.top} + i;
    const int64_t row = y - static_cast<int64_t>(std::trunc(double{r.top}));
    if (row + bounds.top > INT32_MAX) break;
    mask->SetValues({bounds.left, static_cast<int32_t>(bounds.top + row),
                     static_cast<int32_t>(std::min<int64_t>(int64_t{bounds.left} + g.width, INT32_MAX)),
                     static_cast<int32_t>(bounds.top + row + 1)},
                    stream.data() + int64_t{i} * g.width, g.width);
  }
  return mask;
}
