#pragma once
// The one adapter over the expat parser through which the application reads XML: property-list
// files, keyboard-shortcut files and remote-scripting messages. It reads a whole input stream,
// hands it to expat in one piece and turns expat's callbacks into calls of a callback interface
// whose arguments are shared strings and vectors.
//
// The UTF-8 flag says how the document's bytes are encoded when they do not say so themselves:
// set, UTF-8; clear, the system text encoding (the encoding MakeStringFromCString reads). A
// document that begins with the UTF-8 byte-order mark is UTF-8 whatever the flag; one whose XML
// declaration names an encoding is read in that encoding. Every text reaches the callback as
// the characters the document holds.

#include <cstdint>
#include <string>

#include "base/CKpObject.h"

class CKpString;
class IKpInputStream;
class IVector;

class IXmlParserCallback {
 public:
  // `attributes` holds the attribute names and values alternately, in document order.
  virtual void StartElement(P<CKpString> name, P<IVector> attributes) = 0;
  // `name` is null when expat gives none.
  virtual void EndElement(P<CKpString> name) = 0;
  // One chunk of character data as the parser reports it; a stretch of text may come in
  // several chunks.
  virtual void CharacterData(P<CKpString> text) = 0;
  virtual void Comment(P<CKpString> text);

  // The same events with expat's UTF-8 as it stands (names and attributes terminated, character
  // data counted). The parser calls these; by default each makes the shared strings and calls
  // the form above. A reader that needs no shared string for some of them overrides these.
  virtual void StartElementUtf8(const char* name, const char** attributes);
  virtual void EndElementUtf8(const char* name);
  virtual void CharacterDataUtf8(const char* text, int length);

  // Whether character data is reported at all; the parser looks after each start and end tag.
  bool WantsCharacterData() const { return characterDataWanted; }

 protected:
  ~IXmlParserCallback() = default;
  // A reader that ignores the text between some elements turns it off there: the parser then
  // does not gather it.
  void WantCharacterData(bool wanted) { characterDataWanted = wanted; }

 private:
  bool characterDataWanted = true;
};

// A document that says it is at most this long is read whole into the parser's buffer and parsed
// as one final piece: expat then works out line and column only when asked, after a fault,
// instead of counting over every piece it is handed before the last. A reader that reads the
// bytes itself keeps to the same bound.
inline constexpr uint32_t kXmlWholeDocument = 8 * 1024 * 1024;

// Lives on the reader's stack for one parse. Exceptions thrown by the callback are dropped
// inside the handlers (none crosses the parser) and parsing goes on.
class CXmlParser {
 public:
  // Stores the callback (not retained) and the flag; no parser yet.
  CXmlParser(IXmlParserCallback* callback, bool utf8);
  CXmlParser(const CXmlParser&) = delete;
  CXmlParser& operator=(const CXmlParser&) = delete;
  ~CXmlParser();

  // Creates the expat parser and installs the handlers; EOutOfMem when it cannot be made.
  void Create();
  // Parses the rest of the stream as one document: EInternalError when it is not well-formed
  // (after the callbacks for what came before the fault), EOutOfMem for a stream longer than
  // the parser takes; the stream is read piece by piece into the parser as its bytes arrive,
  // whatever length it claims. Create comes first.
  void Parse(IKpInputStream* stream);
  // The same over bytes in memory.
  void ParseBytes(const void* bytes, uint32_t count);

  bool IsUtf8() const { return utf8; }
  IXmlParserCallback* GetCallback() const { return callback; }
  // Installs or removes the character-data handler as the callback now wants.
  void FollowCharacterDataWanted();
  // Where and why the last parse stopped when it failed (line from 1, column from 0, expat's
  // description): a reader that keeps what it could read says what it could not. 0, 0 and empty
  // otherwise.
  int32_t GetErrorLine() const { return errorLine; }
  int32_t GetErrorColumn() const { return errorColumn; }
  const std::string& GetErrorText() const { return errorText; }

 private:
  IXmlParserCallback* callback;
  void* parser = nullptr;  // the expat parser
  bool utf8;
  bool characterDataHandled = false;
  int32_t errorLine = 0;
  int32_t errorColumn = 0;
  std::string errorText;
};

// The name the base library's readers know the record by.
using CXmlParserWrapper = CXmlParser;

// The value that follows the first element equal to the name in an attribute vector (identity,
// as the vector compares), retained; null when the name is absent, is the last element, or is
// followed by something that is not a string.
P<CKpString> GetXmlAttribute(const IVector* attributes, const CKpString* name);
