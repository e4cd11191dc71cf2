#include "base/PropertyListTags.h"

namespace {

PropertyListTags MakeTags() {
  PropertyListTags t;
  t.plist = InternString(u"plist");
  t.dict = InternString(u"dict");
  t.key = InternString(u"key");
  t.array = InternString(u"array");
  t.string = InternString(u"string");
  t.boolean = InternString(u"bool");
  t.integer = InternString(u"integer");
  t.real = InternString(u"real");
  t.xmlDeclaration = InternString(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  // The system identifier is the operating system's own document type definition, named as a
  // file on the local host; readers never fetch it.
  t.doctype = InternString(u"<!DOCTYPE plist SYSTEM \"file://localhost/System/Library/DTDs/PropertyList.dtd\">");
  t.plistOpen = InternString(u"<plist version=\"0.9\">");
  t.plistClose = InternString(u"</plist>");
  t.dictOpen = InternString(u"<dict>");
  t.dictClose = InternString(u"</dict>");
  t.keyOpen = InternString(u"<key>");
  t.keyClose = InternString(u"</key>");
  t.arrayOpen = InternString(u"<array>");
  t.arrayClose = InternString(u"</array>");
  t.stringOpen = InternString(u"<string>");
  t.stringClose = InternString(u"</string>");
  t.boolOpen = InternString(u"<bool>");
  t.boolClose = InternString(u"</bool>");
  t.integerOpen = InternString(u"<integer>");
  t.integerClose = InternString(u"</integer>");
  t.realOpen = InternString(u"<real>");
  t.realClose = InternString(u"</real>");
  return t;
}

// Made during static initialisation, before main, so that no reader or writer makes it later.
[[maybe_unused]] const PropertyListTags& gTagsAtStartUp = GetPropertyListTags();

}  // namespace

const PropertyListTags& GetPropertyListTags() {
  static const PropertyListTags tags = MakeTags();
  return tags;
}
