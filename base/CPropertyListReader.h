#pragma once
// CPropertyListReader: builds a dictionary from a property-list file. The XML events of the parser
// wrapper drive a stack of open containers, from "plist" down to the innermost (the rules are set
// out in CPropertyListReader.cpp). Any XML the parser accepts is read: any
// encoding it understands, any whitespace, comments, attributes and empty-element tags; only the
// elements "plist", "dict", "key", "array", "string", "bool", "integer" and "real" mean anything,
// and every scalar arrives as the string its text reads. Only the last "dict" directly inside
// "plist" is the result.
//
// Read is strict: a document that is not well-formed throws. ReadSalvaging is for files whose loss
// would cost the user their settings: it keeps what can be read of a damaged file and says what
// could not be read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CKpObject.h"
#include "base/xml/CXmlParser.h"
#include "libs/widetext/WideChar.h"

class CKpDict;
class CKpString;
class CVector;
class IKpInputStream;
class IVector;

// What a salvaging read could not read. Values are never part of it (they may be secrets); keys
// are.
struct PropertyListDamage {
  // Set when the file was not read as it stands.
  bool damaged = false;
  // Where reading stopped (line from 1, column from 0) and the parser's reason; line 0 when the
  // whole text was read after repair.
  int32_t line = 0;
  int32_t column = 0;
  std::string reason;
  // Characters XML does not allow (control characters, malformed UTF-8) that were replaced by
  // U+FFFD so that the rest of the file could be read, and the top-level keys whose values hold
  // such a replacement.
  int32_t replacedCharacters = 0;
  std::vector<P<CKpString>> damagedKeys;
  // Elements below the deepest nesting the reader follows, skipped with their content.
  int32_t skippedDeepElements = 0;

  // One line for a log or an alert, e.g. `line 12, column 30: not well-formed (invalid token);
  // the entries after that point were not read`.
  P<CKpString> Describe() const;
};

class CPropertyListReader : public IXmlParserCallback {
 public:
  explicit CPropertyListReader(P<IKpInputStream> stream);
  CPropertyListReader(const CPropertyListReader&) = delete;
  CPropertyListReader& operator=(const CPropertyListReader&) = delete;
  ~CPropertyListReader();

  // Parses the rest of the stream and returns the top-level dictionary, or null when the text has
  // no "plist" element holding a "dict". EInternalError (0x80040014) when the XML is not
  // well-formed, kEBadNesting (0x8004141A) when containers nest more than kMaxPropertyListNesting
  // levels below the top dictionary; stream errors pass on.
  P<CKpDict> Read();
  // As Read, but a document that is not well-formed gives what could be read instead of an error:
  // first the text is read again with the characters XML does not allow replaced; when it still
  // fails, the entries of the top-level dictionary completed before the point where reading
  // stopped. `damage` says what was lost. Null only when nothing could be read. Stream errors pass
  // on. Containers nested too deeply are left out (`damage` counts them), so what is read writes
  // back the same.
  P<CKpDict> ReadSalvaging(PropertyListDamage& damage);

  // The parser wrapper's events.
  void StartElement(P<CKpString> name, P<IVector> attributes) override;
  void EndElement(P<CKpString> name) override;
  void CharacterData(P<CKpString> text) override;
  // The same from the parser's UTF-8: element names are matched to the vocabulary without making
  // strings, and character data reaches a scalar's text directly; the parser is told to skip the
  // text outside scalars (the space between elements).
  void StartElementUtf8(const char* name, const char** attributes) override;
  void EndElementUtf8(const char* name) override;
  void CharacterDataUtf8(const char* text, int length) override;

  int32_t GetSkippedDeepElements() const { return skippedDeep; }

 private:
  // The element names that mean something; every other name is kOther.
  // kUnread marks an open element whose name could not be matched when it started.
  enum class Tag : uint8_t { kOther, kPlist, kDict, kKey, kArray, kString, kBool, kInteger, kReal, kUnread };
  // One open container. The stack's first frame is "plist", whose dictionary is the last one that
  // ended directly inside it; the frames above it are dictionaries and arrays.
  struct Frame {
    enum class Kind : uint8_t { kPlist, kDict, kArray };
    Kind kind = Kind::kPlist;
    bool expectKey = true;  // dictionaries: the next element directly inside is in a key turn
    P<CKpDict> dict;
    P<CVector> vector;
    // A dictionary's key for the next value: held here until a value is stored under it, then
    // owned by the dictionary and only pointed to (a later value may go under it again).
    P<CKpObject> heldKey;
    CKpObject* key = nullptr;
  };
  // A recently made scalar string of a short text, by a hash of the text's UTF-8 bytes. A slot
  // that holds a string takes another only when that other text is met a second time in a row
  // there, so texts met once (most values) do not push out the ones that repeat (keys).
  static constexpr size_t kCachedScalarWords = 4;
  struct CachedScalar {
    uint64_t bytes[kCachedScalarWords];  // the text, zero-filled after its length
    uint32_t length = 0;                  // 0: the slot is empty
    uint32_t lastMissed = 0;              // the hash mark of the last text not found here
    P<CKpString> string;
  };

  // Runs one parse of the bytes; false when the document is not well-formed (the parser's account
  // of where is left in `damage`).
  bool ParseOnce(const std::vector<char>& bytes, PropertyListDamage* damage);
  // After a failed parse: the top-level dictionary as far as it was completed.
  P<CKpDict> PartialResult() const;
  void Reset();
  // The events by tag.
  void Start(Tag tag);
  void End(Tag tag);
  // The start or end of an element inside "plist", below the nesting limit. Start answers whether
  // a scalar is then open; End whether the innermost frame's own element ended while it was the
  // "plist" frame.
  bool StartInside(Tag tag);
  bool EndInside(Tag tag);
  // What a value element opens: a dictionary, an array, a scalar, or nothing.
  void OpenValue(Tag tag);
  void OpenScalar();
  void PushContainer(Frame::Kind kind);
  // A finished value arriving in the innermost frame.
  void TakeValue(P<CKpObject>&& value);
  void TakeScalar(P<CKpString>&& value);
  void StoreEntry(Frame& frame, P<CKpObject>&& value);
  // The shared string of the open scalar's text.
  P<CKpString> ScalarString();
  // Switches the open scalar's text to UTF-16, for pieces that arrive as strings.
  void WidenScalarText();
  static Tag TagOfUtf8(const char* name);
  // A name that is not spelled as one of the vocabulary: kOther, unless it is equivalent to one.
  [[gnu::noinline]] static Tag TagOfOtherName(const char* name);
  static Tag TagOfString(const CKpString* name);

  P<IKpInputStream> stream;
  P<CKpDict> result;
  std::vector<Frame> frames;  // empty outside "plist"
  // The tag of every open element of the parse, so that an end is known without matching its
  // name again (an end tag repeats the name of its start). Not used once a start could not be
  // kept in it.
  std::vector<Tag> openTags;  // room; the first openDepth entries are the open elements
  size_t openDepth = 0;
  bool openTagsLost = false;
  int32_t openElements = 0;  // elements open inside "plist"
  int32_t skipping = 0;      // open elements being skipped below the deepest nesting followed
  int32_t skippedDeep = 0;
  bool inScalar = false;     // the innermost open element is a scalar: the text is wanted
  bool scalarOpen = false;   // the innermost frame has a scalar open, whose text is gathered
  // The open scalar's text as the parser's UTF-8 or, once a piece came as a string, as UTF-16.
  // The UTF-8 is the first scalarLength bytes of scalarBytes, whose room is never less than a
  // cached text's.
  bool scalarWide = false;
  std::vector<char> scalarBytes;
  size_t scalarLength = 0;
  WideString scalarUnits;
  std::vector<WideChar> unitRoom;  // where a scalar's UTF-8 is converted
  std::unique_ptr<CachedScalar[]> scalarCache;
};

// Replaces, in UTF-8 text, every byte sequence XML does not allow (control characters other than
// tab, line feed and carriage return, malformed or overlong sequences, surrogates, U+FFFE and
// U+FFFF) by the bytes of U+FFFD; a leading byte-order mark is kept. Returns how many were
// replaced.
int32_t RepairXmlText(std::vector<char>& bytes);
