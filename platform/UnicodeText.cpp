#include "platform/UnicodeText_p.h"

#include <mutex>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace unicodetext {

namespace {

// The HFS Plus decomposition: Unicode 3.2 decompositions outside the ranges HFS Plus leaves alone.
const icu::Normalizer2* HfsDecomposer() {
  static const icu::Normalizer2* normalizer = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return static_cast<const icu::Normalizer2*>(nullptr);
    static icu::UnicodeSet filter(
        icu::UnicodeString(u"[[:age=3.2:]-[\\u2000-\\u2FFF\\uF900-\\uFAFF\\U0002F800-\\U0002FAFF]]"),
        status);
    if (U_FAILURE(status)) return static_cast<const icu::Normalizer2*>(nullptr);
    filter.freeze();
    static icu::FilteredNormalizer2 filtered(*nfd, filter);
    return static_cast<const icu::Normalizer2*>(&filtered);
  }();
  return normalizer;
}

const icu::Normalizer2* NormalizerFor(NormalForm form) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = nullptr;
  switch (form) {
    case NormalForm::kComposed:
      normalizer = icu::Normalizer2::getNFCInstance(status);
      break;
    case NormalForm::kDecomposed:
      normalizer = icu::Normalizer2::getNFDInstance(status);
      break;
    case NormalForm::kHFSDecomposed:
      return HfsDecomposer();
  }
  return U_SUCCESS(status) ? normalizer : nullptr;
}

struct KnownEncoding {
  TextEncodingBase base;
  const char* name;
};

constexpr KnownEncoding kKnownEncodings[] = {
    {0, "macintosh"},
    {6, "x-mac-greek"},
    {7, "x-mac-cyrillic"},
    {29, "x-mac-centraleurroman"},
    {35, "x-mac-turkish"},
};
constexpr size_t kKnownCount = sizeof(kKnownEncodings) / sizeof(kKnownEncodings[0]);

bool BuildTable(const char* name, ByteTable& table) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name, &status);
  if (U_FAILURE(status)) return false;
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    UChar out[4];
    status = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(converter, out, 4, &in, 1, &status);
    ucnv_reset(converter);
    if (U_FAILURE(status) || length != 1) continue;
    table.toUnicode[byte] = out[0];
    table.mapped[byte] = true;
    table.fromUnicode.emplace(out[0], static_cast<UInt8>(byte));
  }
  ucnv_close(converter);
  return true;
}

}  // namespace

bool Normalize(NormalForm form, WideStringView in, WideString& out) {
  const icu::Normalizer2* normalizer = NormalizerFor(form);
  if (normalizer == nullptr) return false;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString source(false, in.data(), static_cast<int32_t>(in.size()));
  icu::UnicodeString result = normalizer->normalize(source, status);
  if (U_FAILURE(status)) return false;
  out.assign(result.getBuffer(), static_cast<size_t>(result.length()));
  return true;
}

void AppendWidthFolded(char32_t c, WideString& out) {
  // Only the ideographic space and the half- and full-width forms block have wide or narrow
  // decompositions; everything else is itself, without a property lookup.
  if (c != 0x3000 && (c < 0xFF00 || c > 0xFFEE)) {
    AppendUtf16(c, out);
    return;
  }
  int32_t kind = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_DECOMPOSITION_TYPE);
  if (kind == U_DT_WIDE || kind == U_DT_NARROW) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    icu::UnicodeString mapped;
    if (U_SUCCESS(status) && nfkd->getRawDecomposition(static_cast<UChar32>(c), mapped)) {
      out.append(mapped.getBuffer(), static_cast<size_t>(mapped.length()));
      return;
    }
  }
  AppendUtf16(c, out);
}

WideString FoldWidth(WideStringView in) {
  WideString folded;
  folded.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    char32_t c = 0;
    size_t length = 1;
    // A lone surrogate is kept as the unit it is.
    if (ReadUtf16(in.data() + i, in.size() - i, &c, &length) != CodePointRead::kOk) {
      folded.push_back(in[i]);
      length = 1;
    } else {
      AppendWidthFolded(c, folded);
    }
    i += length;
  }
  return folded;
}

CodePointRead ReadUtf8(const UInt8* bytes, size_t count, char32_t* c, size_t* length) {
  const UInt8 lead = bytes[0];
  size_t size;
  char32_t value;
  char32_t minimum;
  if (lead < 0x80) {
    size = 1, value = lead, minimum = 0;
  } else if ((lead & 0xE0) == 0xC0) {
    size = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return CodePointRead::kMalformed;
  }
  const size_t available = size < count ? size : count;
  for (size_t k = 1; k < available; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) return CodePointRead::kMalformed;
    value = (value << 6) | (bytes[k] & 0x3F);
  }
  if (available < size) return CodePointRead::kTruncated;
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return CodePointRead::kMalformed;
  *c = value;
  *length = size;
  return CodePointRead::kOk;
}

size_t WriteUtf8(char32_t c, UInt8 out[4]) {
  if (c < 0x80) {
    out[0] = static_cast<UInt8>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<UInt8>(0xC0 | (c >> 6));
    out[1] = static_cast<UInt8>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<UInt8>(0xE0 | (c >> 12));
    out[1] = static_cast<UInt8>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<UInt8>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<UInt8>(0xF0 | (c >> 18));
  out[1] = static_cast<UInt8>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<UInt8>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<UInt8>(0x80 | (c & 0x3F));
  return 4;
}

CodePointRead ReadUtf16(const UniChar* units, size_t count, char32_t* c, size_t* length) {
  const UniChar first = units[0];
  if (U16_IS_TRAIL(first)) return CodePointRead::kMalformed;
  if (!U16_IS_LEAD(first)) {
    *c = first;
    *length = 1;
    return CodePointRead::kOk;
  }
  if (count < 2) return CodePointRead::kTruncated;
  if (!U16_IS_TRAIL(units[1])) return CodePointRead::kMalformed;
  *c = static_cast<char32_t>(U16_GET_SUPPLEMENTARY(first, units[1]));
  *length = 2;
  return CodePointRead::kOk;
}

void AppendUtf16(char32_t c, WideString& out) {
  if (c >= 0x10000) {
    out.push_back(static_cast<UniChar>(U16_LEAD(c)));
    out.push_back(static_cast<UniChar>(U16_TRAIL(c)));
  } else {
    out.push_back(static_cast<UniChar>(c));
  }
}

const ByteTable* ScriptByteTable(TextEncodingBase base) {
  static std::array<ByteTable, kKnownCount> tables;
  static std::array<bool, kKnownCount> built{};
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < kKnownCount; ++i) built[i] = BuildTable(kKnownEncodings[i].name, tables[i]);
  });
  for (size_t i = 0; i < kKnownCount; ++i)
    if (kKnownEncodings[i].base == base) return built[i] ? &tables[i] : nullptr;
  return nullptr;
}

}  // namespace unicodetext
