#pragma once
// Builds an XML value tree from a document read through the application's XML parser. A reader
// may parse several documents one after another.
//
// Documents come from peers, so their nesting is bounded: a document whose elements nest deeper
// than kMaxXmlDataNesting is refused (the tree is held by value and copied and destroyed
// recursively, which a deeper tree could turn into a stack overflow).

#include <deque>

#include "base/xml/CXMLData.h"
#include "base/xml/CXmlParser.h"

class IKpInputStream;

// Levels of elements a document may nest; well above the value nesting the collections take.
inline constexpr int32_t kMaxXmlDataNesting = 512;

class CXMLDataReader : public IXmlParserCallback {
 public:
  CXMLDataReader() = default;
  virtual ~CXMLDataReader();

  // The root of the document read from the rest of the stream; `utf8` as for CXmlParser.
  // EInternalError for input that is empty or not well-formed, EVekErr(kEBadNesting) for a
  // document nested too deep.
  CXMLData Parse(IKpInputStream* stream, bool utf8);

  void StartElement(P<CKpString> name, P<IVector> attributes) override;
  void EndElement(P<CKpString> name) override;
  // Replaces the text of the element being read: an element keeps the last run of character
  // data reported inside it (runs are not joined).
  void CharacterData(P<CKpString> text) override;

 private:
  std::deque<CXMLData> stack;
  // Elements below the nesting limit that were passed over; their ends are passed over too.
  int32_t skippedDepth = 0;
  bool tooDeep = false;
  bool failed = false;  // a callback could not do its work (memory)
};
