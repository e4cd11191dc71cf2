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
std::vector<char> ReadRest(IKpInputStream* stream) { return ReadRestOfStream(stream, static_cast<uint32_t>(INT_MAX)); }

// The length of the well-formed UTF-8 sequence of a character XML allows at `at`, or 0.
size_t XmlCharLength(const unsigned char* s, size_t n) {
  uint32_t code = 0;
  const size_t length = Utf8SequenceAt(s, n, &code);
  if (length == 0) return 0;
  if (code < 0x20) return (code == '\t' || code == '\n' || code == '\r') ? 1 : 0;
  // The two non-characters XML refuses.
  return code == 0xFFFE || code == 0xFFFF ? 0 : length;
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
  try {
    // Parsed as the bytes arrive: a strict read never needs them again.
    Reset();
    CXmlParser parser(this, true);
    parser.Create();
    parser.Parse(stream.get());
  } catch (...) {
    state = nullptr;
    throw;
  }
  state = nullptr;
  // A strict read gives the whole list or nothing: a list nested deeper than the writer writes
  // could not be saved back as it was read.
  if (skippedDeep > 0) {
    result = nullptr;
    throw EVekErr(kEBadNesting);
  }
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
    // openElements counts the top dictionary and the containers open below it, so a container
    // starting now sits at that level below the top dictionary: one deeper than the writer writes
    // is skipped with its content (what is read then writes back the same), and so is anything
    // below the deepest level followed, so no file can exhaust the stack.
    const PropertyListTags& tags = GetPropertyListTags();
    const bool container = name == tags.dict.get() || name == tags.array.get();
    if ((container && openElements > kMaxPropertyListNesting) || openElements >= kMaxPropertyListNesting + 2) {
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
