#pragma once
// CXmlElement: a small tree of markup elements built in memory and written to an open file as
// indented text, one element per line (the keyboard-shortcut sets are saved through it).
//
// Attribute values are escaped so that any text reads back unchanged: '&', '<', '>' and '"' as
// entities, tab, line feed and carriage return as character references (a parser would otherwise
// fold them to spaces), and, when the file's encoding is not UTF-8, every character outside ASCII
// as a character reference. Characters XML cannot carry at all (other control characters, lone
// surrogates, U+FFFE and U+FFFF), and tags or attribute names that are not XML names, are refused
// with EBadParam before anything is written.

#include <cstdint>

#include "base/CKpObject.h"

#include "base/CKpDict.h"
class CKpFileRef;
class CKpString;
#include "base/IVector.h"

class CXmlElement : public virtual CKpObject {
 public:
  void SetAttribute(CKpString* name, CKpString* value);
  void AddChild(CXmlElement* child);
  // Writes the element and its children at its indent (0 after a restart) in the encoding
  // (1 UTF-8, else the system encoding), lines ending in carriage returns.
  void Write(CKpFileRef* file, bool restart, int32_t encoding);

  P<CKpString> GetTag() const { return tag; }
  P<CKpDict> GetAttributes() const { return attributes; }
  P<IVector> GetChildren() const { return children; }
  int32_t GetIndent() const { return indent; }

 protected:
  CXmlElement(P<CKpString> tag, P<CKpDict> attributes, P<IVector> children);

 private:
  friend P<CXmlElement> NewXmlElement(CKpString* tag);
  void CheckWritable() const;
  void WriteTree(CKpFileRef* file, int32_t encoding);

  P<CKpString> tag;
  P<CKpDict> attributes;
  P<IVector> children;
  int32_t indent = 0;
};

// A new element with no attributes and no children; EOutOfMem for a null tag.
P<CXmlElement> NewXmlElement(CKpString* tag);
