#pragma once
// CPropertyListWriter: writes a dictionary as a property-list file to an output stream, exactly in
// the form the system reads and writes: the UTF-8 byte-order mark, the XML declaration, the
// document type, <plist version="0.9">, the top-level dictionary and </plist>, each line ended by
// one carriage return and indented by one tab per nesting level.
//
// Scalars are strings; the element of each is chosen from its text alone: the shared "true" or
// "false" is a <bool>, a decimal number with a fraction or an exponent a <real>, a signed run of
// digits an <integer>, anything else a <string>. Entries whose key is not a string or whose value
// is null or of another kind are left out, key and value both.
//
// Key and value texts are written with "&", "<" and ">" escaped, and a carriage return as "&#13;":
// XML readers turn a raw CR or CR LF inside a text into LF, so a value holding the base library's
// own line break would otherwise read back changed. Line feeds and tabs are written as they are.
// Characters XML does not allow in a document (control characters other than tab, line feed and
// carriage return, U+FFFE, U+FFFF and unpaired surrogates) are written as U+FFFD, so the file
// always parses: one bad value can never make the whole file unreadable. A dictionary or array met again inside itself, and containers
// nested deeper than kMaxPropertyListNesting, are left out like other values that cannot be
// written.

#include <cstdint>
#include <string>
#include <vector>

#include "base/CKpObject.h"

class CKpDict;
class CKpFile;
class CKpString;
class IKpOutputStream;
class IVector;

class CPropertyListWriter : public virtual CKpObject {
 public:
  // Writes the whole file; used once per writer. Stream errors pass on (the file is then
  // incomplete).
  void Write(CKpDict* dict);

  // The pieces Write is made of. Texts are collected into a line and the line goes to the stream
  // at WriteLine.
  void WriteIndent();
  // A key or value text (escaped) or, with escape clear, a fixed text of the vocabulary.
  void WriteText(const CKpString* text, bool escape);
  void WriteLine(const CKpString* text);
  void WriteKey(const CKpString* key);
  void WriteString(const CKpString* value);
  void WriteInteger(const CKpString* value);
  void WriteReal(const CKpString* value);
  void WriteBool(const CKpString* value);
  void WriteValue(CKpObject* value);
  void WriteDict(CKpDict* dict);
  void WriteArray(IVector* array);

  int32_t GetDepth() const { return depth; }

 private:
  friend P<CPropertyListWriter> NewPropertyListWriter(P<IKpOutputStream> stream);
  explicit CPropertyListWriter(P<IKpOutputStream> stream);
  ~CPropertyListWriter() override;

  void WriteScalar(const CKpString* open, const CKpString* value, const CKpString* close);
  // Whether the container may be written here: not open already, and not too deep.
  bool CanEnter(const CKpObject* container) const;
  void FlushLine();

  P<IKpOutputStream> stream;
  int32_t depth = 0;
  std::string line;                     // UTF-8 of the line being built
  std::vector<const CKpObject*> open;   // the containers being written, outermost first
};

// A writer over the stream, which it holds until it is destroyed.
P<CPropertyListWriter> NewPropertyListWriter(P<IKpOutputStream> stream);

// Writes the dictionary as a property-list file in place of `file`, so that no failure and no crash
// can leave the file missing or half written: the text goes to `temp`, a file beside it that must
// not exist yet (it is created with the type and creator, so two writers never share it), which is
// flushed and closed and then exchanged with the file in one step of the file system (or moved to
// its name when there is no file yet); the former contents, now in `temp`, are deleted. On any
// failure `temp` is deleted, the file keeps its former contents and the error passes on.
void ReplaceWithPropertyListFile(CKpDict* dict, const CKpFile* file, const CKpFile* temp, uint32_t type,
                                 uint32_t creator);
