#include "base/xml/CXMLData.h"

#include "base/EVekErr.h"

CXMLData::CXMLData(WideString name) : name(std::move(name)) {}

CXMLData::~CXMLData() = default;

void CXMLData::AddAttribute(WideString attributeName, WideString value) {
  attributes.emplace_back(std::move(attributeName), std::move(value));
}

const WideString& CXMLData::GetAttributeName(int32_t index) const {
  if (index < 0 || index >= GetAttributeCount()) throw EAttributeDoesntExist();
  return attributes[static_cast<size_t>(index)].first;
}

const WideString& CXMLData::GetAttribute(WideStringView attributeName) const {
  for (const auto& [key, value] : attributes)
    if (key == attributeName) return value;
  throw EAttributeDoesntExist();
}

bool CXMLData::HasAttribute(WideStringView attributeName) const {
  for (const auto& attribute : attributes)
    if (attribute.first == attributeName) return true;
  return false;
}

void CXMLData::AddChild(const CXMLData& child) {
  // Copy first: the child may be this node or one of its descendants.
  CXMLData copy(child);
  children.push_back(std::move(copy));
}

CXMLData CXMLData::GetChild(int32_t index) const {
  if (index < 0 || index >= GetChildCount()) return CXMLData(u"invalid");
  return children[static_cast<size_t>(index)];
}

CXMLData BoolToXmlData(bool value) {
  CXMLData node(u"bool");
  node.AddAttribute(u"value", value ? u"true" : u"false");
  return node;
}
