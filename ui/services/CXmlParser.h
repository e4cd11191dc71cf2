#pragma once
// The one XML parser of the application, over expat: property-list files (the preferences among
// them), keyboard-shortcut files and remote-scripting messages are read through it. A parse takes
// the whole document in one piece and turns expat's callbacks into calls of an
// IXmlParserCallback whose arguments are shared strings and vectors.
//
// Texts from expat become strings as UTF-8 when the UTF-8 flag is set (a document that begins
// with a UTF-8 byte-order mark sets it), else from the system text encoding. Exceptions thrown by
// the callback are dropped inside each handler, so they never cross expat; the value being built
// is lost and parsing goes on.
//
// expat loads no external entities and limits the expansion of internal ones, so a document can
// neither reach other files nor blow up in memory.

#include <cstdint>
#include <string>

#include "base/CKpObject.h"

class CKpString;
class IKpInputStream;
class IVector;
struct XML_ParserStruct;

class IXmlParserCallback {
 public:
  // The attributes are a new vector of names and values alternately, in document order.
  virtual void StartElement(P<CKpString> name, P<IVector> attributes) = 0;
  // The name, or null when expat gives none.
  virtual void EndElement(P<CKpString> name) = 0;
  // One piece of character data as expat reports it; one text may come in several pieces (at line
  // ends and at character and entity references).
  virtual void CharacterData(P<CKpString> text) = 0;
  virtual void Comment(P<CKpString> text);

 protected:
  ~IXmlParserCallback() = default;
};

// A record on the reader's stack for one parse.
class CXmlParser {
 public:
  // The callback is not retained and must outlive the parse.
  CXmlParser(IXmlParserCallback* callback, bool utf8);
  CXmlParser(const CXmlParser&) = delete;
  CXmlParser& operator=(const CXmlParser&) = delete;
  ~CXmlParser();

  // Makes the expat parser with no forced encoding and installs the four handlers. EOutOfMem when
  // it cannot be made.
  void Create();
  // Parses the rest of the stream, from its position to its end, as one whole document: a leading
  // UTF-8 byte-order mark is dropped (and the UTF-8 flag set) when the data is longer than 4
  // bytes. EInternalError (0x80040014) when the document is not well-formed, after the callbacks
  // for the part before the error have run; stream errors pass on. A parser parses once.
  void Parse(IKpInputStream* stream);
  // The same over bytes in memory.
  void ParseBytes(const void* bytes, uint32_t count);

  bool IsUtf8() const { return utf8; }
  // Where and why the parse stopped when it failed (line from 1, column from 0, expat's
  // description); 0, 0 and empty otherwise.
  int32_t GetErrorLine() const { return errorLine; }
  int32_t GetErrorColumn() const { return errorColumn; }
  const std::string& GetErrorText() const { return errorText; }
  // The offset in the parsed bytes where the parse stopped when it failed (the byte-order mark
  // counted); 0 otherwise.
  uint32_t GetErrorOffset() const { return errorOffset; }

 private:
  static void OnStartElement(void* user, const char* name, const char** attributes);
  static void OnEndElement(void* user, const char* name);
  static void OnCharacterData(void* user, const char* text, int length);
  static void OnComment(void* user, const char* text);
  P<CKpString> MakeText(const char* text) const;

  IXmlParserCallback* callback;
  XML_ParserStruct* parser = nullptr;
  bool utf8;
  int32_t errorLine = 0;
  int32_t errorColumn = 0;
  uint32_t errorOffset = 0;
  std::string errorText;
};

// The name the base library's readers know the record by.
using CXmlParserWrapper = CXmlParser;

// The value that follows the first element equal to the name (identity, as the vector compares) in
// an attributes vector, retained; null when the name is absent, is the last element, or is followed
// by something other than a string.
P<CKpString> GetXmlAttribute(const IVector* attributes, const CKpString* name);
