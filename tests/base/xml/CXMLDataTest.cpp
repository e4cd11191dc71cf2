#include "base/xml/CXMLData.h"

#include <gtest/gtest.h>

#include "base/EVekErr.h"

namespace {

TEST(XmlData, AttributesKeepOrderAndTheFirstOfANameWins) {
  CXMLData node(u"a");
  node.AddAttribute(u"x", u"1");
  node.AddAttribute(u"y", u"2");
  node.AddAttribute(u"x", u"3");
  ASSERT_EQ(3, node.GetAttributeCount());
  EXPECT_EQ(u"y", node.GetAttributeName(1));
  EXPECT_EQ(u"1", node.GetAttribute(u"x"));
  EXPECT_TRUE(node.HasAttribute(u"y"));
  EXPECT_FALSE(node.HasAttribute(u"z"));
  EXPECT_THROW(node.GetAttribute(u"z"), EAttributeDoesntExist);
  EXPECT_THROW(node.GetAttributeName(3), EAttributeDoesntExist);
  EXPECT_THROW(node.GetAttributeName(-1), EAttributeDoesntExist);
}

TEST(XmlData, ChildrenAreCopiesAndOutOfRangeIsInvalid) {
  CXMLData root(u"root");
  CXMLData child(u"b");
  child.SetText(u"word");
  root.AddChild(child);
  child.SetText(u"changed");
  root.AddChild(CXMLData(u"c"));
  ASSERT_EQ(2, root.GetChildCount());
  EXPECT_EQ(u"word", root.GetChild(0).GetText());
  EXPECT_EQ(u"c", root.GetChild(1).GetName());
  CXMLData invalid = root.GetChild(2);
  EXPECT_EQ(u"invalid", invalid.GetName());
  EXPECT_EQ(0, invalid.GetChildCount());
  EXPECT_EQ(u"invalid", root.GetChild(-1).GetName());

  root.AddChild(root);  // a node may be added to itself: the copy is taken first
  ASSERT_EQ(3, root.GetChildCount());
  EXPECT_EQ(2, root.GetChild(2).GetChildCount());

  CXMLData copy = root;
  copy.SetText(u"t");
  EXPECT_EQ(u"", root.GetText());
  EXPECT_EQ(3, copy.GetChildCount());
}

TEST(XmlData, BooleanRecords) {
  CXMLData yes = BoolToXmlData(true);
  EXPECT_EQ(u"bool", yes.GetName());
  EXPECT_EQ(u"true", yes.GetAttribute(u"value"));
  EXPECT_EQ(u"false", BoolToXmlData(false).GetAttribute(u"value"));
}

}  // namespace
