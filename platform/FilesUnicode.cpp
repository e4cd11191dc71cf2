#include "platform/FilesUnicode.h"

#include <algorithm>
#include <mutex>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include "platform/Files_p.h"

namespace {

// The HFS Plus decomposition: Unicode 3.2 decompositions outside the ranges HFS Plus leaves alone.
const icu::Normalizer2* HfsDecomposer() {
  static const icu::Normalizer2* normalizer = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return static_cast<const icu::Normalizer2*>(nullptr);
    static icu::UnicodeSet filter(
        icu::UnicodeString(u"[[:age=3.2:]-[\\u2000-\\u2FFF\\uF900-\\uFAFF\\U0002F800-\\U0002FAFF]]"), status);
    if (U_FAILURE(status)) return static_cast<const icu::Normalizer2*>(nullptr);
    filter.freeze();
    static icu::FilteredNormalizer2 filtered(*nfd, filter);
    return static_cast<const icu::Normalizer2*>(&filtered);
  }();
  return normalizer;
}

const icu::Normalizer2* Composer() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  return U_SUCCESS(status) ? nfc : nullptr;
}

bool Normalize(const icu::Normalizer2* normalizer, WideStringView in, WideString& out) {
  if (normalizer == nullptr) return false;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString source(false, in.data(), static_cast<int32_t>(in.size()));
  icu::UnicodeString result = normalizer->normalize(source, status);
  if (U_FAILURE(status)) return false;
  out.assign(result.getBuffer(), static_cast<size_t>(result.length()));
  return true;
}

// Replaces full-width and half-width forms by their ordinary characters.
WideString FoldWidth(WideStringView in) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  icu::UnicodeString source(false, in.data(), static_cast<int32_t>(in.size()));
  icu::UnicodeString folded;
  for (int32_t i = 0; i < source.length();) {
    UChar32 c = source.char32At(i);
    int type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
    icu::UnicodeString decomposition;
    if (U_SUCCESS(status) && (type == U_DT_WIDE || type == U_DT_NARROW) && nfkd->getDecomposition(c, decomposition)) {
      folded.append(decomposition);
    } else {
      folded.append(c);
    }
    i += U16_LENGTH(c);
  }
  return WideString(folded.getBuffer(), static_cast<size_t>(folded.length()));
}

}  // namespace

OSStatus FilesNormalizeUnicode(FilesUnicodeForm form, const UniChar* src, ByteCount srcBytes, UniChar* dst,
                               ByteCount dstCapacity, ByteCount* dstBytes) {
  if (dstBytes) *dstBytes = 0;
  if (srcBytes % 2 != 0 || (src == nullptr && srcBytes > 0) || dst == nullptr || dstBytes == nullptr) {
    return kFilesNameMalformedStatus;
  }
  WideString out;
  if (!Normalize(form == kFilesFormComposed ? Composer() : HfsDecomposer(), WideStringView(src, srcBytes / 2), out)) {
    return kFilesNameMalformedStatus;
  }
  if (out.size() * 2 > dstCapacity) return kFilesNameBufferFullStatus;
  std::copy(out.begin(), out.end(), dst);
  *dstBytes = static_cast<ByteCount>(out.size() * 2);
  return noErr;
}

SInt32 FilesCompareNames(const UniChar* a, UniCharCount aLength, const UniChar* b, UniCharCount bLength) {
  WideString left, right;
  WideStringView aView(a ? a : u"", a ? aLength : 0), bView(b ? b : u"", b ? bLength : 0);
  if (!Normalize(HfsDecomposer(), FoldWidth(aView), left)) left.assign(aView);
  if (!Normalize(HfsDecomposer(), FoldWidth(bView), right)) right.assign(bView);
  int order = left.compare(right);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

namespace files {

WideString DecodeName(std::string_view bytes) {
  // UTF-8 where it is valid; every other byte becomes the lone surrogate U+DC80 + (byte - 0x80) so
  // that names which are not UTF-8 still travel through the system and come back unchanged.
  WideString out;
  for (size_t i = 0; i < bytes.size();) {
    auto byteAt = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    uint32_t c = byteAt(i);
    size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
    bool valid = extra < 4 && i + extra < bytes.size();
    if (valid && extra > 0) {
      c &= 0x3F >> extra;
      for (size_t k = 1; k <= extra && valid; ++k) {
        valid = (byteAt(i + k) & 0xC0) == 0x80;
        c = (c << 6) | (byteAt(i + k) & 0x3F);
      }
      static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
      valid = valid && c >= kMinimum[extra] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    }
    if (!valid) {
      out.push_back(static_cast<UniChar>(0xDC00 + byteAt(i)));
      ++i;
      continue;
    }
    i += extra + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<UniChar>(0xD800 + (c >> 10)));
      out.push_back(static_cast<UniChar>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<UniChar>(c));
    }
  }
  return out;
}

std::string EncodeName(WideStringView units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      out.push_back(static_cast<char>(c - 0xDC00));  // an escaped byte goes back as it was
      continue;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

WideString ComposedName(WideStringView units) {
  WideString out;
  if (!Normalize(Composer(), units, out)) out.assign(units);
  return out;
}

}  // namespace files
