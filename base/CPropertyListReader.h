#pragma once
// CPropertyListReader: builds a dictionary from a property-list file. The XML events of the parser
// wrapper drive a chain of tag states, one per open element from "plist" down to the innermost
// (see base/PropertyListTagStates_p.h for the rules). Any XML the parser accepts is read: any
// encoding it understands, any whitespace, comments, attributes and empty-element tags; only the
// elements "plist", "dict", "key", "array", "string", "bool", "integer" and "real" mean anything,
// and every scalar arrives as the string its text reads. Only the last "dict" directly inside
// "plist" is the result.
//
// Read is strict: a document that is not well-formed throws. ReadSalvaging is for files whose loss
// would cost the user their settings: it keeps what can be read of a damaged file and says what
// could not be read.

#include <cstdint>
#include <string>
#include <vector>

#include "base/CKpObject.h"
#include "base/xml/CXmlParser.h"

class CKpDict;
class CKpString;
class IKpInputStream;
class IPropertyListReaderState;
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
  // Runs one parse of the bytes; false when the document is not well-formed (the parser's account
  // of where is left in `damage`).
  bool ParseOnce(const std::vector<char>& bytes, PropertyListDamage* damage);
  // After a failed parse: the top-level dictionary as far as it was completed.
  P<CKpDict> PartialResult() const;
  void Reset();
  // The events with borrowed names; unknown names may be null.
  void Start(CKpString* name, IVector* attributes);
  void End(CKpString* name);

  P<IKpInputStream> stream;
  P<CKpDict> result;
  P<IPropertyListReaderState> state;
  int32_t openElements = 0;  // elements open inside "plist"
  int32_t skipping = 0;      // open elements being skipped below the deepest nesting followed
  int32_t skippedDeep = 0;
  bool inScalar = false;     // the innermost open element is a scalar: the text is wanted
};

// Replaces, in UTF-8 text, every byte sequence XML does not allow (control characters other than
// tab, line feed and carriage return, malformed or overlong sequences, surrogates, U+FFFE and
// U+FFFF) by the bytes of U+FFFD; a leading byte-order mark is kept. Returns how many were
// replaced.
int32_t RepairXmlText(std::vector<char>& bytes);
