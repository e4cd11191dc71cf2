#pragma once
// The XML value node of the remote-scripting protocol and of the base library's conversions of
// values to XML: a tag name, ordered attributes (a name may repeat; lookups take the first),
// ordered children held by value, and one text. Copying copies the whole subtree.

#include <cstdint>
#include <utility>
#include <vector>

#include "libs/widetext/WideChar.h"

class CXMLData {
 public:
  explicit CXMLData(WideString name);
  CXMLData(const CXMLData&) = default;
  CXMLData(CXMLData&&) noexcept = default;
  CXMLData& operator=(const CXMLData&) = default;
  CXMLData& operator=(CXMLData&&) noexcept = default;
  virtual ~CXMLData();

  const WideString& GetName() const { return name; }
  void SetText(WideString newText) { text = std::move(newText); }
  const WideString& GetText() const { return text; }

  // Appends; an earlier attribute of the same name keeps its value and wins lookups.
  void AddAttribute(WideString attributeName, WideString value);
  int32_t GetAttributeCount() const { return static_cast<int32_t>(attributes.size()); }
  // Throws EAttributeDoesntExist when the index is outside the attributes.
  const WideString& GetAttributeName(int32_t index) const;
  // The value of the first attribute of that name; throws EAttributeDoesntExist when none.
  const WideString& GetAttribute(WideStringView attributeName) const;
  bool HasAttribute(WideStringView attributeName) const;

  // Appends a copy as the last child.
  void AddChild(const CXMLData& child);
  int32_t GetChildCount() const { return static_cast<int32_t>(children.size()); }
  // A copy of the child; an index outside the children gives a node named "invalid".
  CXMLData GetChild(int32_t index) const;
  // The children in place, for walks that need no copies.
  const std::vector<CXMLData>& GetChildren() const { return children; }

 private:
  WideString name;
  std::vector<std::pair<WideString, WideString>> attributes;
  std::vector<CXMLData> children;
  WideString text;
};

// The value element of a boolean: "bool" with the attribute "value" "true" or "false".
CXMLData BoolToXmlData(bool value);
