#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libs/qvutility/AutoQTAtomContainer.h"
#include "libs/qvutility/CCFString.h"
#include "libs/qvutility/CCFURL.h"
#include "libs/qvutility/UHFSUniStr255.h"
#include "libs/qvutility/WideBuffers_p.h"

namespace {
HFSUniStr255 Name(WideStringView text) {
  HFSUniStr255 name{};
  name.length = static_cast<UInt16>(text.size());
  std::copy(text.begin(), text.end(), name.unicode);
  return name;
}
WideString Units(const HFSUniStr255& name) { return WideString(name.unicode, name.length); }
}  // namespace

TEST(UHFSUniStr255, ConvertToCutsAt255) {
  struct Case {
    size_t length;
    bool fits;
    UInt16 stored;
  } cases[] = {{0, true, 0}, {255, true, 255}, {256, false, 255}, {40000, false, 255}};
  for (const Case& c : cases) {
    WideString text(c.length, u'x');
    HFSUniStr255 name{};
    EXPECT_EQ(UHFSUniStr255::ConvertTo(name, text.c_str()), c.fits) << c.length;
    EXPECT_EQ(name.length, c.stored) << c.length;
  }
}

TEST(UHFSUniStr255, CopyOutAndSearch) {
  HFSUniStr255 name = Name(WideString(20, u'n'));
  WideChar buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  UHFSUniStr255::CopyOut(buffer, name, 10);
  EXPECT_EQ(WideString(buffer), WideString(9, u'n'));
  UHFSUniStr255::CopyOut(buffer, name, 1);
  EXPECT_EQ(buffer[0], 0);
  buffer[0] = u'#';
  UHFSUniStr255::CopyOut(buffer, name, 0);  // no room even for the terminator: nothing written
  EXPECT_EQ(buffer[0], u'#');
  EXPECT_EQ(UHFSUniStr255::strrchr(Name(u"a.b.c"), u'.'), 3);
  EXPECT_EQ(UHFSUniStr255::strrchr(Name(u"a.b.c"), u'x'), -1);
  EXPECT_EQ(UHFSUniStr255::strrchr(Name(u""), u'.'), -1);
}

TEST(UHFSUniStr255, ComposedAndDecomposedForms) {
  HFSUniStr255 name = Name(u"cafe\u0301");
  ConvertDecomposedFileNameToComposed(name);
  EXPECT_EQ(Units(name), u"caf\u00E9");
  ConvertComposedFileNameToDecomposed(name);
  EXPECT_EQ(Units(name), u"cafe\u0301");
  HFSUniStr255 plain = Name(u"plain");
  ConvertComposedFileNameToDecomposed(plain);
  EXPECT_EQ(Units(plain), u"plain");
  HFSUniStr255 longName = Name(WideString(199, u'a') + u"\u00E9");
  ConvertComposedFileNameToDecomposed(longName);
  EXPECT_EQ(longName.length, 201);
  // A result longer than a name can hold leaves the name as it was.
  HFSUniStr255 full = Name(WideString(255, u'\u00E9'));
  ConvertComposedFileNameToDecomposed(full);
  EXPECT_EQ(Units(full), WideString(255, u'\u00E9'));
  UniChar out[4];
  uint32_t bytes = 99;
  EXPECT_NE(ConvertUnicodeToCanonical1(0, u"\u00E9\u00E9\u00E9", 6, out, sizeof out, &bytes), 0);
  EXPECT_EQ(bytes, 0u);
}

TEST(CCFString, HoldersOfStrings) {
  CCFString empty(u"");
  ASSERT_NE(static_cast<CFStringRef>(empty), nullptr);
  EXPECT_EQ(CFStringGetLength(empty), 0);
  WideString longText(300, u'z');
  CCFString text(longText.c_str());
  HFSUniStr255 name = Name(u"unchanged");
  ASSERT_TRUE(text.Get(name));
  EXPECT_EQ(name.length, 255);
  CCFString none(static_cast<const WideChar*>(nullptr));
  name = Name(u"unchanged");
  EXPECT_FALSE(none.Get(name));
  EXPECT_EQ(Units(name), u"unchanged");
  CCFString utf8(reinterpret_cast<const unsigned char*>("\xC3\xA9"));
  CCFString roman("\x8E");
  EXPECT_EQ(CFStringCompare(utf8, roman, 0), kCFCompareEqualTo);
  CFStringRef key = CFStringCreateWithCharacters(kCFAllocatorDefault, u"Key", 3);
  CCFString localized(key, "comment");
  EXPECT_EQ(CFStringCompare(localized, key, 0), kCFCompareEqualTo);
  CFRelease(key);
}

TEST(CCFMutableString, OverANameEditsItsUnitsButNotItsLength) {
  HFSUniStr255 name = Name(u"ab");
  {
    CCFMutableString over(name, 0);
    CFStringAppendCharacters(over, u"c", 1);  // the capacity is the current length: refused
    EXPECT_EQ(name.unicode[2], 0);
  }
  {
    CCFMutableString over(name, 255);
    CFStringAppendCharacters(over, u"cd", 2);
    EXPECT_EQ(CFStringGetLength(over), 4);
  }
  EXPECT_EQ(WideString(name.unicode, 4), u"abcd");
  EXPECT_EQ(name.length, 2);
  CCFMutableString copy(reinterpret_cast<const unsigned char*>("xyz"), 0);
  CFStringAppendCharacters(copy, u"!", 1);  // capacity 0 means the source's length
  EXPECT_EQ(CFStringGetLength(copy), 3);
}

TEST(CCFURL, TextAndPaths) {
  const char text[] = "file:///no/such/file.txt";
  CCFURL url(reinterpret_cast<const unsigned char*>(text), sizeof text - 1);
  UniChar units[64];
  ASSERT_TRUE(url.GetCString(units));
  EXPECT_EQ(WideString(units), u"file:///no/such/file.txt");
  EXPECT_FALSE(url.GetCString(units, 10));
  char path[4096];
  EXPECT_FALSE(url.GetCString(path));  // the file does not exist
  const char root[] = "file:///";
  CCFURL rootURL(reinterpret_cast<const unsigned char*>(root), sizeof root - 1);
  ASSERT_TRUE(rootURL.GetCString(path));
  EXPECT_STREQ(path, "/");
  CCFURL none(reinterpret_cast<const unsigned char*>("bad url"), 7);
  EXPECT_EQ(none.GetString(), nullptr);
  EXPECT_FALSE(none.GetCString(units));
}

TEST(WideBuffers, WidenUnitByUnit) {
  four_byte_wchar_t wide(u"a\uFFFFz");
  ASSERT_EQ(wide.count, 3u);
  EXPECT_EQ(wide.units[1], 0xFFFFu);  // zero extension
  EXPECT_EQ(wide.units[3], 0u);
  nzstring<uint32_t> buffer(5);
  EXPECT_EQ(buffer.units[5], 0u);
}

TEST(AutoQTAtomContainer, LastHolderDisposes) {
  QTAtomContainer shared = nullptr, other = nullptr;
  ASSERT_EQ(QTNewAtomContainer(&shared), noErr);
  ASSERT_EQ(QTNewAtomContainer(&other), noErr);
  {
    AutoQTAtomContainer unrelated;
    unrelated.container = other;
    auto first = std::make_unique<AutoQTAtomContainer>();
    first->container = shared;
    auto second = std::make_unique<AutoQTAtomContainer>(*first);
    EXPECT_EQ(AutoQTAtomContainer::gm_pHead, second.get());
    first.reset();  // another holder remains: the container stays
    EXPECT_EQ(GetHandleSize(shared), 32);
    EXPECT_EQ(MemError(), noErr);
    second.reset();  // the last holder disposes of it (a sanitizer build sees a double disposal)
    EXPECT_EQ(AutoQTAtomContainer::gm_pHead, &unrelated);
  }
  EXPECT_EQ(AutoQTAtomContainer::gm_pHead, nullptr);
  auto* only = new AutoQTAtomContainer;
  EXPECT_EQ(only->Remove(), 0);
  EXPECT_EQ(AutoQTAtomContainer::gm_pHead, nullptr);
  delete only;
}
