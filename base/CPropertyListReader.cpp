#include "base/CPropertyListReader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "base/PropertyListTags.h"
#include "base/StringOperations.h"
#include "base/xml/PlainXmlScanner.h"

namespace {

constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";
constexpr WideChar kReplacement = 0xFFFD;

// The rest of the stream, from its position to its end.
std::vector<char> ReadRest(IKpInputStream* stream) { return ReadRestOfStream(stream, static_cast<uint32_t>(INT_MAX)); }

// Converts well-formed UTF-8 (the parser hands over nothing else) to UTF-16 at `out`, which has
// room for one unit per byte (a byte never makes more than one unit); returns the units written.
size_t DecodeUtf8(const char* piece, size_t length, WideChar* out) {
  WideChar* const first = out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece);
  const auto* end = bytes + length;
  while (bytes < end) {
    const unsigned char lead = *bytes;
    if (lead < 0x80) {
      *out++ = lead;
      ++bytes;
      continue;
    }
    char32_t c;
    int size;
    if (lead < 0xE0) {
      c = lead & 0x1F, size = 2;
    } else if (lead < 0xF0) {
      c = lead & 0x0F, size = 3;
    } else {
      c = lead & 0x07, size = 4;
    }
    if (end - bytes < size) break;  // cannot happen with the parser's text
    for (int k = 1; k < size; ++k) c = (c << 6) | (bytes[k] & 0x3F);
    bytes += size;
    if (c >= 0x10000) {
      *out++ = static_cast<WideChar>(0xD7C0 + (c >> 10));
      *out++ = static_cast<WideChar>(0xDC00 | (c & 0x3FF));
    } else {
      *out++ = static_cast<WideChar>(c);
    }
  }
  return static_cast<size_t>(out - first);
}

// Appends well-formed UTF-8 to UTF-16 text.
void AppendUtf8(WideString& text, const char* piece, size_t length) {
  if (length == 0) return;
  const size_t start = text.size();
  text.resize(start + length);
  text.resize(start + DecodeUtf8(piece, length, text.data() + start));
}

// Whether the terminated name is its first character followed by `rest` (with its terminator).
// The comparison stops at the first difference, so it never reads past a shorter name's end;
// with the letters known where it is called, it is a short run of byte comparisons.
template <size_t N>
inline bool Spelled(const char* name, const char (&rest)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (name[i + 1] != rest[i]) return false;
  return true;
}

// The number of slots of the reader's cache of recent scalars: keys and the usual values repeat
// throughout a file.
constexpr size_t kScalarCacheSlots = 128;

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
//
// The rules of the stack of open containers. The innermost frame takes the events; a start or
// end of an element below the deepest nesting followed, and everything inside it, is skipped.
//
// - plist: "dict" opens a dictionary; other elements are ignored. Ends at "plist". Its value is
//   the last dictionary that ended directly inside it.
// - dict: the expectation of a key or a value alternates with every element that starts directly
//   inside it, whatever its name. In a key turn "key" opens a scalar; in a value turn "dict",
//   "array", "string", "bool", "integer" and "real" open a value. A value that ends is set under
//   the last key read (a later entry with the same key replaces the earlier value; a value before
//   any key goes under a null key, which the dictionary refuses, so it is lost). Ends at "dict".
// - array: "dict", "array", "string", "bool", "integer" and "real" open a value, other elements
//   are ignored; each value that ends is appended. Ends at "array".
// - scalar (key, string, bool, integer, real): kept by the innermost frame, not as a frame of its
//   own. It collects every piece of character data in order; elements inside it are ignored and
//   the first end tag ends it.
// Without an open scalar, a frame ignores character data. Elements outside "plist" are ignored,
// and names are matched exactly or, for names outside ASCII, by the intern table's equivalence.

CPropertyListReader::CPropertyListReader(P<IKpInputStream> stream)
    : stream(std::move(stream)), scalarBytes(2 * sizeof(CachedScalar::bytes)) {}

CPropertyListReader::~CPropertyListReader() = default;

void CPropertyListReader::Reset() {
  result = nullptr;
  frames.clear();
  openDepth = 0;
  openTagsLost = false;
  inScalar = false;
  scalarOpen = false;
  WantCharacterData(false);
  openElements = 0;
  skipping = 0;
  skippedDeep = 0;
}

bool CPropertyListReader::ParseOnce(const std::vector<char>& bytes, PropertyListDamage* damage) {
  // Nearly every file is in the plain form the quick scan reads; the parser reads any other, from
  // the start again.
  Reset();
  if (ScanPlainXml(bytes.data(), bytes.size(), *this)) return true;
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
    const uint32_t length = stream->GetLength();
    const uint32_t position = stream->GetPosition();
    // A list the parser would read whole is read whole here, for the quick scan; a longer one
    // is parsed as it arrives.
    if (length <= position || length - position <= kXmlWholeDocument) {
      ParseOnce(ReadRest(stream), nullptr);
    } else {
      // Parsed as the bytes arrive: a strict read never needs them again.
      Reset();
      CXmlParser parser(this, true);
      parser.Create();
      parser.Parse(stream.get());
    }
  } catch (...) {
    frames.clear();
    throw;
  }
  frames.clear();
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
  if (frames.empty()) return nullptr;
  // The dictionary being read directly inside "plist" holds every entry that ended before the
  // error; the entry being read at the error is lost. Without one, the last dictionary that
  // ended there.
  if (frames.size() > 1) return frames[1].dict;
  return frames[0].dict;
}

P<CKpDict> CPropertyListReader::ReadSalvaging(PropertyListDamage& damage) {
  if (!stream) throw EBadParam();
  damage = PropertyListDamage();
  std::vector<char> bytes = ReadRest(stream);
  if (ParseOnce(bytes, &damage)) {
    damage.skippedDeepElements = skippedDeep;
    frames.clear();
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
      frames.clear();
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
      frames.clear();
      return partial;
    }
  }
  damage.skippedDeepElements = partialSkipped;
  frames.clear();
  return partial;
}

CPropertyListReader::Tag CPropertyListReader::TagOfUtf8(const char* name) {
  switch (name[0]) {
    case 'p':
      if (Spelled(name, "list")) return Tag::kPlist;
      break;
    case 'd':
      if (Spelled(name, "ict")) return Tag::kDict;
      break;
    case 'k':
      if (Spelled(name, "ey")) return Tag::kKey;
      break;
    case 'a':
      if (Spelled(name, "rray")) return Tag::kArray;
      break;
    case 's':
      if (Spelled(name, "tring")) return Tag::kString;
      break;
    case 'b':
      if (Spelled(name, "ool")) return Tag::kBool;
      break;
    case 'i':
      if (Spelled(name, "nteger")) return Tag::kInteger;
      break;
    case 'r':
      if (Spelled(name, "eal")) return Tag::kReal;
      break;
  }
  return TagOfOtherName(name);
}

CPropertyListReader::Tag CPropertyListReader::TagOfOtherName(const char* name) {
  // An ASCII name is equivalent to no other text; another may be equivalent to a name of the
  // vocabulary (its full-width form, say), which interning tells.
  for (const char* c = name; *c; ++c)
    if (static_cast<unsigned char>(*c) >= 0x80) return TagOfString(MakeStringFromUtf8(name));
  return Tag::kOther;
}

CPropertyListReader::Tag CPropertyListReader::TagOfString(const CKpString* name) {
  if (!name) return Tag::kOther;
  const PropertyListTags& tags = GetPropertyListTags();
  if (name == tags.plist.get()) return Tag::kPlist;
  if (name == tags.dict.get()) return Tag::kDict;
  if (name == tags.key.get()) return Tag::kKey;
  if (name == tags.array.get()) return Tag::kArray;
  if (name == tags.string.get()) return Tag::kString;
  if (name == tags.boolean.get()) return Tag::kBool;
  if (name == tags.integer.get()) return Tag::kInteger;
  if (name == tags.real.get()) return Tag::kReal;
  return Tag::kOther;
}

void CPropertyListReader::StartElement(P<CKpString> name, P<IVector>) {
  // No frame reads attributes.
  Start(TagOfString(name));
  WantCharacterData(inScalar && skipping == 0);
}

void CPropertyListReader::EndElement(P<CKpString> name) {
  End(TagOfString(name));
  WantCharacterData(inScalar && skipping == 0);
}

void CPropertyListReader::StartElementUtf8(const char* name, const char**) {
  if (!openTagsLost) {
    // Kept before the name is matched, so that every end finds its own start's entry.
    if (openDepth == openTags.size()) {
      try {
        openTags.resize(std::max<size_t>(64, 2 * openTags.size()));
      } catch (...) {
        openTagsLost = true;
        throw;
      }
    }
    openTags[openDepth++] = Tag::kUnread;
  }
  const Tag tag = TagOfUtf8(name);
  if (!openTagsLost) openTags[openDepth - 1] = tag;
  Start(tag);
  WantCharacterData(inScalar && skipping == 0);
}

void CPropertyListReader::EndElementUtf8(const char* name) {
  Tag tag = Tag::kUnread;
  if (!openTagsLost && openDepth > 0) tag = openTags[--openDepth];
  if (!name) {
    tag = Tag::kOther;
  } else if (tag == Tag::kUnread) {
    tag = TagOfUtf8(name);
  }
  End(tag);
  WantCharacterData(inScalar && skipping == 0);
}

inline void CPropertyListReader::Start(Tag tag) {
  if (skipping > 0) {
    ++skipping;
    return;
  }
  if (!frames.empty()) {
    // openElements counts the top dictionary and the containers open below it, so a container
    // starting now sits at that level below the top dictionary: one deeper than the writer writes
    // is skipped with its content (what is read then writes back the same), and so is anything
    // below the deepest level followed, so that no file makes the stack grow without end.
    const bool container = tag == Tag::kDict || tag == Tag::kArray;
    if ((container && openElements > kMaxPropertyListNesting) || openElements >= kMaxPropertyListNesting + 2) {
      skipping = 1;
      ++skippedDeep;
      return;
    }
    ++openElements;
    inScalar = StartInside(tag);
  } else if (tag == Tag::kPlist) {
    PushContainer(Frame::Kind::kPlist);
    inScalar = false;
    openElements = 0;
  }
}

inline bool CPropertyListReader::StartInside(Tag tag) {
  // Elements inside a scalar are ignored.
  if (scalarOpen) return true;
  const size_t at = frames.size() - 1;
  switch (frames[at].kind) {
    case Frame::Kind::kPlist:
      if (tag == Tag::kDict) PushContainer(Frame::Kind::kDict);
      break;
    case Frame::Kind::kDict:
      if (frames[at].expectKey) {
        if (tag == Tag::kKey) OpenScalar();
      } else {
        OpenValue(tag);
      }
      // By position: a new frame may have moved the stack.
      frames[at].expectKey = !frames[at].expectKey;
      break;
    case Frame::Kind::kArray:
      OpenValue(tag);
      break;
  }
  return scalarOpen;
}

void CPropertyListReader::OpenValue(Tag tag) {
  switch (tag) {
    case Tag::kDict:
      PushContainer(Frame::Kind::kDict);
      break;
    case Tag::kArray:
      PushContainer(Frame::Kind::kArray);
      break;
    case Tag::kString:
    case Tag::kBool:
    case Tag::kInteger:
    case Tag::kReal:
      OpenScalar();
      break;
    default:
      break;
  }
}

void CPropertyListReader::OpenScalar() {
  scalarOpen = true;
  scalarWide = false;
  scalarLength = 0;
  // A text short enough for the cache then ends in zero bytes, as the cache keeps it.
  std::memset(scalarBytes.data(), 0, sizeof(CachedScalar::bytes));
}

void CPropertyListReader::PushContainer(Frame::Kind kind) {
  Frame frame;
  frame.kind = kind;
  if (kind == Frame::Kind::kDict) frame.dict = NewDict();
  if (kind == Frame::Kind::kArray) frame.vector = CVector::Create(0, 4);
  frames.push_back(std::move(frame));
}

inline void CPropertyListReader::End(Tag tag) {
  if (skipping > 0) {
    --skipping;
    return;
  }
  if (frames.empty()) return;
  // Any end that reaches the frames leaves no scalar open.
  inScalar = false;
  if (openElements > 0) {
    --openElements;
    EndInside(tag);
    return;
  }
  if (EndInside(tag)) {
    result = std::move(frames[0].dict);
    frames.clear();
  }
}

inline bool CPropertyListReader::EndInside(Tag tag) {
  if (scalarOpen) {
    // Closed first, so a failure while the value is made or taken loses that value only.
    scalarOpen = false;
    TakeScalar(ScalarString());
    return false;
  }
  Frame& top = frames.back();
  switch (top.kind) {
    case Frame::Kind::kPlist:
      return tag == Tag::kPlist;
    case Frame::Kind::kDict:
      if (tag != Tag::kDict) return false;
      break;
    case Frame::Kind::kArray:
      if (tag != Tag::kArray) return false;
      break;
  }
  // Dropped first, so a failure while the value is taken loses that value only.
  P<CKpObject> value = top.dict ? P<CKpObject>(std::move(top.dict)) : P<CKpObject>(std::move(top.vector));
  frames.pop_back();
  TakeValue(std::move(value));
  return false;
}

void CPropertyListReader::TakeValue(P<CKpObject>&& value) {
  Frame& frame = frames.back();
  switch (frame.kind) {
    case Frame::Kind::kPlist:
      frame.dict = DynamicPointerCast<CKpDict>(value);
      break;
    case Frame::Kind::kDict:
      if (frame.expectKey) {
        StoreEntry(frame, std::move(value));
      } else {
        // Only a scalar opens in a key turn; any other value is no key.
        frame.heldKey = DynamicPointerCast<CKpString>(value);
        frame.key = frame.heldKey.get();
      }
      break;
    case Frame::Kind::kArray:
      frame.vector->AppendTaking(std::move(value));
      break;
  }
}

inline void CPropertyListReader::TakeScalar(P<CKpString>&& value) {
  Frame& frame = frames.back();
  if (frame.kind == Frame::Kind::kDict && !frame.expectKey) {
    frame.heldKey = std::move(value);
    frame.key = frame.heldKey.get();
    return;
  }
  TakeValue(std::move(value));
}

void CPropertyListReader::StoreEntry(Frame& frame, P<CKpObject>&& value) {
  // The value ended in a value turn, so the key turn comes next.
  if (frame.heldKey) {
    // The dictionary now owns the key; it stays where `key` points for a later value.
    frame.dict->SetValueTaking(std::move(frame.heldKey), std::move(value));
    return;
  }
  // A value before any key has no key to go under and is lost.
  if (!frame.key) throw EBadParam();
  frame.dict->SetValueTaking(P<CKpObject>(frame.key), std::move(value));
}

void CPropertyListReader::CharacterData(P<CKpString> text) {
  if (skipping == 0 && scalarOpen && text) {
    WidenScalarText();
    scalarUnits += text->View();
  }
}

void CPropertyListReader::CharacterDataUtf8(const char* text, int length) {
  if (skipping != 0 || !scalarOpen || length <= 0) return;
  if (scalarWide) {
    AppendUtf8(scalarUnits, text, static_cast<size_t>(length));
    return;
  }
  const size_t count = static_cast<size_t>(length);
  if (scalarBytes.size() - scalarLength < count)
    scalarBytes.resize(std::max(2 * scalarBytes.size(), scalarLength + count));
  std::memcpy(scalarBytes.data() + scalarLength, text, count);
  scalarLength += count;
}

void CPropertyListReader::WidenScalarText() {
  if (scalarWide) return;
  scalarUnits.clear();
  AppendUtf8(scalarUnits, scalarBytes.data(), scalarLength);
  scalarWide = true;
}

P<CKpString> CPropertyListReader::ScalarString() {
  if (scalarWide) return scalarUnits.empty() ? GetEmptyString() : MakeStringFromStdString(WideStringView(scalarUnits));
  const size_t length = scalarLength;
  if (length == 0) return GetEmptyString();
  // A short text is looked up among the recent scalars first, by its bytes: the hash and the
  // comparison cost less than a conversion and a visit to the intern table. The string kept for
  // a text is what interning that text gave, which stays the text's string while it is held.
  CachedScalar* slot = nullptr;
  uint64_t words[kCachedScalarWords];
  uint64_t hash = 0;
  if (length <= sizeof(words)) {
    // The whole key at once: the buffer always has the room, zero past the text (OpenScalar).
    std::memcpy(words, scalarBytes.data(), sizeof(words));
    hash = (words[0] * 0x9E3779B97F4A7C15u) ^ (words[1] * 0xC2B2AE3D27D4EB4Fu) ^
           (words[2] * 0x165667B19E3779F9u) ^ (words[3] * 0xD6E8FEB86659FD93u) ^ length;
    if (!scalarCache) scalarCache = std::make_unique<CachedScalar[]>(kScalarCacheSlots);
    slot = &scalarCache[(hash >> 56) % kScalarCacheSlots];
    if (slot->length == length && ((slot->bytes[0] ^ words[0]) | (slot->bytes[1] ^ words[1]) |
                                   (slot->bytes[2] ^ words[2]) | (slot->bytes[3] ^ words[3])) == 0)
      return slot->string;
  }
  // Converted into room that is only ever enlarged, so no unit is cleared before it is written.
  if (unitRoom.size() < length) unitRoom.resize(std::max(length, 2 * unitRoom.size()));
  const size_t units = DecodeUtf8(scalarBytes.data(), length, unitRoom.data());
  P<CKpString> made = MakeStringFromStdString(WideStringView(unitRoom.data(), units));
  if (slot) {
    // Never 0, so that an empty slot's mark matches no text.
    const uint32_t mark = static_cast<uint32_t>(hash) | 1;
    if (slot->length == 0 || slot->lastMissed == mark) {
      std::memcpy(slot->bytes, words, sizeof(words));
      slot->length = static_cast<uint32_t>(length);
      slot->string = made;
    } else {
      slot->lastMissed = mark;
    }
  }
  return made;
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
