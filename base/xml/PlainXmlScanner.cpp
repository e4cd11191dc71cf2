#include "base/xml/PlainXmlScanner.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/utf8.h>

#include "base/CKpString.h"
#include "base/StringOperations.h"
#include "base/xml/CXmlParser.h"

namespace {

using Byte = unsigned char;

// What a byte of character data is to the text loop.
enum TextClass : uint8_t {
  kPlain,     // taken as it stands
  kMarkup,    // '<'
  kAmpersand, // a reference
  kBracket,   // ']', which may begin "]]>"
  kReturn,    // CR, normalised
  kHigh,      // the lead byte of a longer UTF-8 sequence, or a stray byte
  kRefused,   // a control character XML does not allow
};

constexpr std::array<uint8_t, 256> MakeTextClasses() {
  std::array<uint8_t, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    if (b < 0x20) {
      classes[b] = (b == '\t' || b == '\n') ? kPlain : (b == '\r' ? kReturn : kRefused);
    } else if (b >= 0x80) {
      classes[b] = kHigh;
    } else if (b == '<') {
      classes[b] = kMarkup;
    } else if (b == '&') {
      classes[b] = kAmpersand;
    } else if (b == ']') {
      classes[b] = kBracket;
    } else {
      classes[b] = kPlain;
    }
  }
  return classes;
}
constexpr std::array<uint8_t, 256> kTextClasses = MakeTextClasses();

constexpr bool IsNameStart(Byte b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == ':';
}
constexpr bool IsNameByte(Byte b) {
  return IsNameStart(b) || (b >= '0' && b <= '9') || b == '-' || b == '.';
}
constexpr std::array<bool, 256> MakeNameBytes() {
  std::array<bool, 256> bytes{};
  for (int b = 0; b < 256; ++b) bytes[b] = IsNameByte(static_cast<Byte>(b));
  return bytes;
}
constexpr std::array<bool, 256> kNameBytes = MakeNameBytes();

constexpr bool IsSpace(Byte b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }

// Whether a character XML allows.
constexpr bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// A tag with more attributes than this is left to the parser, so that telling repeated names
// stays a short comparison (the files read this way carry one attribute at most).
constexpr size_t kMostAttributes = 8;

class Scanner {
 public:
  Scanner(const char* bytes, size_t count, IXmlParserCallback& callback)
      : at(reinterpret_cast<const Byte*>(bytes)),
        end(reinterpret_cast<const Byte*>(bytes) + count),
        callback(callback) {}

  bool Run();

 private:
  // Each step answers false where the document leaves the plain form (or is not well-formed);
  // on true, `at` has moved past what it read.
  bool Declaration();
  bool DocumentType();
  bool Comment();
  bool StartTag();
  bool EndTag();
  // Hands over the end of the innermost open element and forgets it.
  void CloseElement();
  bool Text();
  // A reference at `at` ('&'), decoded into `out`; its length, 0 for none the scan reads.
  size_t Reference(char* out);
  // Whether any space was skipped.
  bool SkipSpace();
  bool Literal(std::string_view word);
  // An equals sign with any space around it.
  bool Equals();
  bool Quoted(const Byte*& from, const Byte*& to);
  bool NameHere(const Byte*& from);

  void EmitText(const char* text, size_t length) {
    if (!textWanted || length == 0) return;
    try {
      callback.CharacterDataUtf8(text, static_cast<int>(length));
    } catch (...) {
      // As the parser wrapper: nothing the callback throws crosses the parse.
    }
  }

  const Byte* at;
  const Byte* end;
  IXmlParserCallback& callback;
  bool textWanted = false;
  // The names of the open elements, each followed by a 0, and where each begins.
  std::string names;
  std::vector<size_t> open;
  // The start tag being handed over: its attributes' names and values, each followed by a 0,
  // and pointers to them in pairs, closed by a null.
  std::string attributeText;
  std::vector<size_t> attributeStarts;
  std::vector<const char*> attributes;
  std::string comment;
};

bool Scanner::SkipSpace() {
  const Byte* start = at;
  while (at < end && IsSpace(*at)) ++at;
  return at != start;
}

bool Scanner::Literal(std::string_view word) {
  if (static_cast<size_t>(end - at) < word.size() || std::memcmp(at, word.data(), word.size()) != 0)
    return false;
  at += word.size();
  return true;
}

bool Scanner::Equals() {
  SkipSpace();
  if (!Literal("=")) return false;
  SkipSpace();
  return true;
}

bool Scanner::NameHere(const Byte*& from) {
  from = at;
  if (at == end || !IsNameStart(*at)) return false;
  ++at;
  while (at < end && kNameBytes[*at]) ++at;
  // A name that goes on beyond ASCII is left to the parser.
  return at == end || *at < 0x80;
}

// A quoted literal with characters XML allows and no '<' or '&', no tab or line break (which
// attribute values would have normalised).
bool Scanner::Quoted(const Byte*& from, const Byte*& to) {
  if (at == end || (*at != '"' && *at != '\'')) return false;
  const Byte quote = *at++;
  from = at;
  while (at < end && *at != quote) {
    const Byte b = *at;
    if (b < 0x20 || b == '<' || b == '&') return false;
    if (b >= 0x80) {
      const size_t length = XmlCharLength(at, static_cast<size_t>(end - at));
      if (length == 0) return false;
      at += length;
    } else {
      ++at;
    }
  }
  if (at == end) return false;
  to = at++;
  return true;
}

bool Scanner::Declaration() {
  // "<?xml" and a space: the declaration, which only the start of the document may hold.
  at += 5;
  const Byte* from;
  const Byte* to;
  if (!SkipSpace() || !Literal("version") || !Equals() || !Quoted(from, to) ||
      std::string_view(reinterpret_cast<const char*>(from), to - from) != "1.0")
    return false;
  bool spaced = SkipSpace();
  if (spaced && Literal("encoding")) {
    if (!Equals() || !Quoted(from, to) || to - from != 5) return false;
    const auto lower = [](Byte b) { return static_cast<Byte>(b >= 'A' && b <= 'Z' ? b + 32 : b); };
    if (lower(from[0]) != 'u' || lower(from[1]) != 't' || lower(from[2]) != 'f' || from[3] != '-' ||
        from[4] != '8')
      return false;
    spaced = SkipSpace();
  }
  if (spaced && Literal("standalone")) {
    if (!Equals() || !Quoted(from, to)) return false;
    const std::string_view value(reinterpret_cast<const char*>(from), to - from);
    if (value != "yes" && value != "no") return false;
    SkipSpace();
  }
  return Literal("?>");
}

bool Scanner::DocumentType() {
  // "<!DOCTYPE" read; a space, the name, at most an external identifier, '>'.
  const Byte* name;
  if (!SkipSpace() || !NameHere(name)) return false;
  const bool spaced = SkipSpace();
  const Byte* from;
  const Byte* to;
  if (spaced && Literal("SYSTEM")) {
    if (!SkipSpace() || !Quoted(from, to)) return false;
    SkipSpace();
  } else if (spaced && Literal("PUBLIC")) {
    if (!SkipSpace() || !Quoted(from, to)) return false;
    // A public identifier holds only these.
    for (const Byte* c = from; c < to; ++c) {
      const Byte b = *c;
      if (!((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            std::strchr(" -'()+,./:=?;!*#@$_%", b)))
        return false;
    }
    if (!SkipSpace() || !Quoted(from, to)) return false;
    SkipSpace();
  }
  return Literal(">");
}

bool Scanner::Comment() {
  // "<!--" read; the text runs to the first "--", which must close it.
  comment.clear();
  const Byte* piece = at;
  for (;;) {
    if (at == end) return false;
    const Byte b = *at;
    if (b == '-' && at + 1 < end && at[1] == '-') break;
    if (b < 0x20) {
      if (b == '\r') {
        // Line breaks are normalised in comments as in text.
        comment.append(reinterpret_cast<const char*>(piece), at - piece);
        comment.push_back('\n');
        ++at;
        if (at < end && *at == '\n') ++at;
        piece = at;
        continue;
      }
      if (b != '\t' && b != '\n') return false;
      ++at;
    } else if (b >= 0x80) {
      const size_t length = XmlCharLength(at, static_cast<size_t>(end - at));
      if (length == 0) return false;
      at += length;
    } else {
      ++at;
    }
  }
  comment.append(reinterpret_cast<const char*>(piece), at - piece);
  at += 2;
  if (!Literal(">")) return false;
  try {
    callback.Comment(MakeStringFromUtf8(comment.c_str()));
  } catch (...) {
  }
  return true;
}

bool Scanner::StartTag() {
  // '<' read.
  const Byte* name;
  if (!NameHere(name)) return false;
  const size_t nameLength = static_cast<size_t>(at - name);
  const size_t nameAt = names.size();
  names.append(reinterpret_cast<const char*>(name), nameLength);
  names.push_back('\0');
  attributeText.clear();
  attributeStarts.clear();
  bool empty = false;
  for (;;) {
    const bool spaced = SkipSpace();
    if (at == end) return false;
    if (*at == '>') {
      ++at;
      break;
    }
    if (*at == '/') {
      if (!Literal("/>")) return false;
      empty = true;
      break;
    }
    const Byte* attribute;
    if (!spaced || attributeStarts.size() == 2 * kMostAttributes || !NameHere(attribute))
      return false;
    const std::string_view attributeName(reinterpret_cast<const char*>(attribute), at - attribute);
    const Byte* from;
    const Byte* to;
    if (!Equals() || !Quoted(from, to)) return false;
    // A name given twice is a fault the parser reports.
    for (size_t i = 0; i < attributeStarts.size(); i += 2)
      if (std::string_view(attributeText.c_str() + attributeStarts[i]) == attributeName) return false;
    attributeStarts.push_back(attributeText.size());
    attributeText.append(attributeName);
    attributeText.push_back('\0');
    attributeStarts.push_back(attributeText.size());
    attributeText.append(reinterpret_cast<const char*>(from), to - from);
    attributeText.push_back('\0');
  }
  attributes.clear();
  for (size_t start : attributeStarts) attributes.push_back(attributeText.c_str() + start);
  attributes.push_back(nullptr);
  open.push_back(nameAt);
  try {
    callback.StartElementUtf8(names.c_str() + nameAt, attributes.data());
  } catch (...) {
  }
  textWanted = callback.WantsCharacterData();
  if (empty) CloseElement();
  return true;
}

void Scanner::CloseElement() {
  const size_t nameAt = open.back();
  open.pop_back();
  try {
    callback.EndElementUtf8(names.c_str() + nameAt);
  } catch (...) {
  }
  names.resize(nameAt);
  textWanted = callback.WantsCharacterData();
}

bool Scanner::EndTag() {
  // "</" read: the name of the innermost open element, maybe a space, '>'.
  if (open.empty()) return false;
  const size_t nameAt = open.back();
  const size_t length = names.size() - 1 - nameAt;
  if (static_cast<size_t>(end - at) < length || std::memcmp(at, names.c_str() + nameAt, length) != 0)
    return false;
  at += length;
  // The same name, not a longer one that begins with it.
  if (at < end && kNameBytes[*at]) return false;
  SkipSpace();
  if (!Literal(">")) return false;
  CloseElement();
  return true;
}

size_t Scanner::Reference(char* out) {
  // '&' at `at`.
  const Byte* p = at + 1;
  auto named = [&](std::string_view rest, char c) -> size_t {
    if (static_cast<size_t>(end - p) < rest.size() || std::memcmp(p, rest.data(), rest.size()) != 0)
      return 0;
    at = p + rest.size();
    out[0] = c;
    return 1;
  };
  if (p == end) return 0;
  switch (*p) {
    case 'l':
      return named("lt;", '<');
    case 'g':
      return named("gt;", '>');
    case 'q':
      return named("quot;", '"');
    case 'a':
      if (p + 1 < end && p[1] == 'm') return named("amp;", '&');
      return named("apos;", '\'');
    case '#':
      break;
    default:
      return 0;
  }
  ++p;
  const bool hex = p < end && *p == 'x';
  if (hex) ++p;
  uint32_t code = 0;
  const Byte* digits = p;
  for (; p < end && *p != ';'; ++p) {
    uint32_t digit;
    const Byte b = *p;
    if (b >= '0' && b <= '9') {
      digit = b - '0';
    } else if (hex && (b | 0x20) >= 'a' && (b | 0x20) <= 'f') {
      digit = (b | 0x20) - 'a' + 10;
    } else {
      return 0;
    }
    code = code * (hex ? 16 : 10) + digit;
    if (code > 0x10FFFF) return 0;
  }
  if (p == end || p == digits || !IsXmlChar(code)) return 0;
  at = p + 1;
  size_t length = 0;
  U8_APPEND_UNSAFE(out, length, code);
  return length;
}

bool Scanner::Text() {
  // Character data up to the next markup, handed over in runs between the places that change it.
  const Byte* run = at;
  for (;;) {
    while (at < end && kTextClasses[*at] == kPlain) ++at;
    if (at == end) {
      // The root is still open: the caller finds the document cut short.
      EmitText(reinterpret_cast<const char*>(run), at - run);
      return true;
    }
    switch (kTextClasses[*at]) {
      case kMarkup:
        EmitText(reinterpret_cast<const char*>(run), at - run);
        return true;
      case kAmpersand: {
        EmitText(reinterpret_cast<const char*>(run), at - run);
        char decoded[4];
        const size_t length = Reference(decoded);
        if (length == 0) return false;
        EmitText(decoded, length);
        run = at;
        break;
      }
      case kBracket:
        if (end - at >= 3 && at[1] == ']' && at[2] == '>') return false;
        ++at;
        break;
      case kReturn:
        EmitText(reinterpret_cast<const char*>(run), at - run);
        EmitText("\n", 1);
        ++at;
        if (at < end && *at == '\n') ++at;
        run = at;
        break;
      case kHigh: {
        const size_t length = XmlCharLength(at, static_cast<size_t>(end - at));
        if (length == 0) return false;
        at += length;
        break;
      }
      default:
        return false;
    }
  }
}

bool Scanner::Run() {
  static constexpr Byte kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
  if (end - at >= 3 && std::memcmp(at, kUtf8Mark, 3) == 0) at += 3;
  textWanted = callback.WantsCharacterData();
  if (end - at >= 6 && std::memcmp(at, "<?xml", 5) == 0 && IsSpace(at[5]) && !Declaration())
    return false;
  // Before the root: space, comments and one document type declaration.
  bool typed = false;
  for (;;) {
    SkipSpace();
    if (end - at < 2 || *at != '<') return false;
    if (Literal("<!--")) {
      if (!Comment()) return false;
    } else if (!typed && Literal("<!DOCTYPE")) {
      if (!DocumentType()) return false;
      typed = true;
    } else {
      break;
    }
  }
  ++at;
  if (!StartTag()) return false;
  while (!open.empty()) {
    if (!Text() || at == end) return false;
    // At '<'.
    ++at;
    if (at == end) return false;
    if (*at == '/') {
      ++at;
      if (!EndTag()) return false;
    } else if (*at == '!') {
      if (!Literal("!--") || !Comment()) return false;
    } else if (!StartTag()) {
      return false;
    }
  }
  // After the root: space and comments only.
  for (;;) {
    SkipSpace();
    if (at == end) return true;
    if (!Literal("<!--") || !Comment()) return false;
  }
}

}  // namespace

bool ScanPlainXml(const char* bytes, size_t count, IXmlParserCallback& callback) {
  // The parser counts a document's bytes in an int.
  if (!bytes || count > static_cast<size_t>(INT_MAX)) return false;
  try {
    return Scanner(bytes, count, callback).Run();
  } catch (const std::bad_alloc&) {
    // Without room for its own records the scan gives way to the parser.
    return false;
  }
}
