#pragma once
// Writes an XML value tree as compact UTF-8 XML: no declaration, no white space added, every
// element as a start tag and an end tag (never the empty-element form). Tag names, attribute
// names and text are written as they are: whoever builds a node puts only valid XML names and
// character data into them. Attribute values are escaped.

#include "base/xml/CXMLData.h"

class IKpOutputStream;

class CXMLDataWriter {
 public:
  CXMLDataWriter() = default;
  virtual ~CXMLDataWriter();

  // Writes the node and its subtree to the stream; the stream's errors pass on.
  void Write(IKpOutputStream* stream, const CXMLData& node);
  // The same text as UTF-8 bytes.
  std::string ToUtf8(const CXMLData& node);
};
