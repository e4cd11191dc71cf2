#include "base/CPropertyListReader.h"

#include <climits>
#include <cstring>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "base/IVector.h"
#include "base/PropertyListTagStates_p.h"
#include "base/PropertyListTags.h"
#include "base/StringOperations.h"

namespace {

constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";
constexpr WideChar kReplacement = 0xFFFD;

// The rest of the stream, from its position to its end.
std::vector<char> ReadRest(IKpInputStream* stream) {
  const uint32_t length = stream->GetLength();
  const uint32_t position = stream->GetPosition();
  const uint32_t wanted = length > position ? length - position : 0;
  if (wanted > static_cast<uint32_t>(INT_MAX)) throw EOutOfMem();
  std::vector<char> bytes;
  WithOutOfMem([&] { bytes.resize(wanted); });
  uint32_t got = 0;
  while (got < wanted) {
    const uint32_t read = stream->Read(bytes.data() + got, wanted - got);
    if (read == 0) break;
    got += read;
  }
  bytes.resize(got);
  return bytes;
}

// The length of the well-formed UTF-8 sequence of a character XML allows at `at`, or 0.
size_t XmlCharLength(const unsigned char* s, size_t n) {
  const unsigned char c = s[0];
  if (c < 0x80) return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') ? 1 : 0;
  size_t length;
  uint32_t code;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    code = c & 0x07;
  } else {
    return 0;
  }
  if (n < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (s[i] & 0x3F);
  }
  // Overlong forms, surrogates, the two non-characters XML refuses, and beyond U+10FFFF.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) return 0;
  if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) return 0;
  return length;
}

// The shared string of an element name, borrowed: the vocabulary's own for the names the reader
// knows; for others null when the name is ASCII (the tag states compare names by identity, and an
// ASCII name is equivalent to no other text), else one made from the text and kept in `made`, as
// interning may take it for a vocabulary name.
CKpString* TagNamed(const char* name, P<CKpString>& made) {
  const PropertyListTags& tags = GetPropertyListTags();
  const P<CKpString>* known = nullptr;
  const char* spelled = nullptr;
  switch (name[0]) {
    case 'p':
      known = &tags.plist, spelled = "plist";
      break;
    case 'd':
      known = &tags.dict, spelled = "dict";
      break;
    case 'k':
      known = &tags.key, spelled = "key";
      break;
    case 'a':
      known = &tags.array, spelled = "array";
      break;
    case 's':
      known = &tags.string, spelled = "string";
      break;
    case 'b':
      known = &tags.boolean, spelled = "bool";
      break;
    case 'i':
      known = &tags.integer, spelled = "integer";
      break;
    case 'r':
      known = &tags.real, spelled = "real";
      break;
  }
  if (known && std::strcmp(name, spelled) == 0) return known->get();
  bool ascii = true;
  for (const char* c = name; *c && ascii; ++c) ascii = static_cast<unsigned char>(*c) < 0x80;
  if (ascii) return nullptr;
  made = MakeStringFromUtf8(name);
  return made.get();
}

bool HoldsReplacement(const CKpObject* value) {
  const auto* text = dynamic_cast<const CKpString*>(value);
  return text && text->View().find(kReplacement) != WideStringView::npos;
}

}  // namespace

// --- Damage report ---

P<CKpString> PropertyListDamage::Describe() const {
  if (!damaged && skippedDeepElements == 0) return GetEmptyString();
  WideString text;
  auto append = [&text](const char* ascii) {
    for (const char* c = ascii; *c; ++c) text += static_cast<WideChar>(static_cast<unsigned char>(*c));
  };
  if (line > 0) {
    append(("line " + std::to_string(line) + ", column " + std::to_string(column) + ": ").c_str());
    append(reason.empty() ? "not well-formed" : reason.c_str());
    append("; the entries after that point were not read");
  }
  if (replacedCharacters > 0) {
    if (!text.empty()) append("; ");
    append((std::to_string(replacedCharacters) + " characters that XML does not allow were replaced").c_str());
    if (!damagedKeys.empty()) {
      append(" in the values of ");
      for (size_t i = 0; i < damagedKeys.size(); ++i) {
        if (i > 0) append(", ");
        if (damagedKeys[i]) text += damagedKeys[i]->View();
      }
    }
  }
  if (skippedDeepElements > 0) {
    if (!text.empty()) append("; ");
    append((std::to_string(skippedDeepElements) + " values nested too deeply were skipped").c_str());
  }
  return MakeStringFromStdString(text);
}

// --- Reader ---

CPropertyListReader::CPropertyListReader(P<IKpInputStream> stream) : stream(std::move(stream)) {}

CPropertyListReader::~CPropertyListReader() = default;

void CPropertyListReader::Reset() {
  result = nullptr;
  state = nullptr;
  inScalar = false;
  WantCharacterData(false);
  openElements = 0;
  skipping = 0;
  skippedDeep = 0;
}

bool CPropertyListReader::ParseOnce(const std::vector<char>& bytes, PropertyListDamage* damage) {
  Reset();
  CXmlParser parser(this, true);
  parser.Create();
  try {
    parser.ParseBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  } catch (const EVekErr& error) {
    if (error.GetCode() != kEInternalError || !damage) throw;
    damage->line = parser.GetErrorLine();
    damage->column = parser.GetErrorColumn();
    damage->reason = parser.GetErrorText();
    return false;
  }
  return true;
}

P<CKpDict> CPropertyListReader::Read() {
  if (!stream) throw EBadParam();
  std::vector<char> bytes = ReadRest(stream);
  try {
    ParseOnce(bytes, nullptr);
  } catch (...) {
    state = nullptr;
    throw;
  }
  state = nullptr;
  return result;
}

P<CKpDict> CPropertyListReader::PartialResult() const {
  if (result) return result;
  auto* plist = dynamic_cast<CPlistTagState*>(state.get());
  if (!plist) return nullptr;
  // The dictionary being read directly inside "plist" holds every entry that ended before the
  // error; the entry being read at the error is lost. Without one, the last dictionary that
  // ended there.
  if (auto* open = dynamic_cast<CDictTagState*>(plist->GetChild())) return open->GetDict();
  return DynamicPointerCast<CKpDict>(plist->GetValue());
}

P<CKpDict> CPropertyListReader::ReadSalvaging(PropertyListDamage& damage) {
  if (!stream) throw EBadParam();
  damage = PropertyListDamage();
  std::vector<char> bytes = ReadRest(stream);
  if (ParseOnce(bytes, &damage)) {
    damage.skippedDeepElements = skippedDeep;
    state = nullptr;
    return result;
  }
  damage.damaged = true;
  P<CKpDict> partial = PartialResult();
  const int32_t partialSkipped = skippedDeep;

  // The usual damage is a character XML does not allow, written by an older writer or another
  // program: read again with such characters replaced.
  std::vector<char> repaired = bytes;
  const int32_t replaced = RepairXmlText(repaired);
  if (replaced > 0) {
    PropertyListDamage second;
    if (ParseOnce(repaired, &second)) {
      damage.line = damage.column = 0;
      damage.reason.clear();
      damage.replacedCharacters = replaced;
      damage.skippedDeepElements = skippedDeep;
      if (result) {
        for (int32_t i = 0; i < result->Count(); ++i) {
          if (HoldsReplacement(result->ValueAt(i)))
            damage.damagedKeys.push_back(DynamicPointerCast<CKpString>(result->KeyAt(i)));
        }
      }
      state = nullptr;
      return result;
    }
    // Still damaged elsewhere: keep whichever reading got further.
    P<CKpDict> repairedPartial = PartialResult();
    if (repairedPartial && (!partial || repairedPartial->Count() > partial->Count())) {
      partial = repairedPartial;
      damage.line = second.line;
      damage.column = second.column;
      damage.reason = second.reason;
      damage.replacedCharacters = replaced;
      damage.skippedDeepElements = skippedDeep;
      state = nullptr;
      return partial;
    }
  }
  damage.skippedDeepElements = partialSkipped;
  state = nullptr;
  return partial;
}

void CPropertyListReader::StartElement(P<CKpString> name, P<IVector> attributes) {
  Start(name.get(), attributes.get());
  WantCharacterData(inScalar && skipping == 0);
}

void CPropertyListReader::EndElement(P<CKpString> name) {
  End(name.get());
  WantCharacterData(inScalar && skipping == 0);
}

void CPropertyListReader::Start(CKpString* name, IVector* attributes) {
  if (skipping > 0) {
    ++skipping;
    return;
  }
  if (state) {
    if (openElements >= kMaxPropertyListNesting + 2) {
      // Deeper than any list the reader follows (plist, the top dictionary and the nesting
      // allowed below it): the element and its content are skipped.
      skipping = 1;
      ++skippedDeep;
      return;
    }
    ++openElements;
    inScalar = state->StartElement(name, attributes);
  } else if (name == GetPropertyListTags().plist.get()) {
    state = NewPlistTagState();
    inScalar = false;
    openElements = 0;
  }
}

void CPropertyListReader::End(CKpString* name) {
  if (skipping > 0) {
    --skipping;
    return;
  }
  if (!state) return;
  // Any end that reaches the tag states leaves no scalar open.
  inScalar = false;
  if (openElements > 0) {
    --openElements;
    state->EndElement(name);
    return;
  }
  if (state->EndElement(name)) {
    result = DynamicPointerCast<CKpDict>(state->GetValue());
    state = nullptr;
  }
}

void CPropertyListReader::CharacterData(P<CKpString> text) {
  if (skipping == 0 && state) state->CharacterData(text);
}

void CPropertyListReader::StartElementUtf8(const char* name, const char**) {
  // No tag state reads attributes.
  P<CKpString> made;
  Start(TagNamed(name, made), nullptr);
  WantCharacterData(inScalar && skipping == 0);
}

void CPropertyListReader::EndElementUtf8(const char* name) {
  P<CKpString> made;
  End(name ? TagNamed(name, made) : nullptr);
  WantCharacterData(inScalar && skipping == 0);
}

void CPropertyListReader::CharacterDataUtf8(const char* text, int length) {
  if (skipping == 0 && state) state->CharacterDataUtf8(text, length);
}

// --- Repair ---

int32_t RepairXmlText(std::vector<char>& bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  // Text in another form than UTF-8 is not touched.
  if (n >= 2 && ((s[0] == 0xFE && s[1] == 0xFF) || (s[0] == 0xFF && s[1] == 0xFE))) return 0;
  std::vector<char> out;
  out.reserve(n);
  size_t at = 0;
  if (n >= 3 && std::memcmp(s, kUtf8Mark, 3) == 0) {
    out.insert(out.end(), bytes.begin(), bytes.begin() + 3);
    at = 3;
  }
  int32_t replaced = 0;
  while (at < n) {
    const size_t length = XmlCharLength(s + at, n - at);
    if (length == 0) {
      out.insert(out.end(), kReplacementUtf8, kReplacementUtf8 + 3);
      ++replaced;
      ++at;
    } else {
      out.insert(out.end(), bytes.begin() + static_cast<ptrdiff_t>(at),
                 bytes.begin() + static_cast<ptrdiff_t>(at + length));
      at += length;
    }
  }
  if (replaced > 0) bytes.swap(out);
  return replaced;
}
