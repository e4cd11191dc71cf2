#include <gtest/gtest.h>

#include <string>

#include "platform/CFBundle.h"
#include "platform/CFString.h"
#include "platform/ScriptManager.h"

namespace {

WideString Units(CFStringRef s) {
  WideString out(static_cast<size_t>(CFStringGetLength(s)), u'\0');
  CFStringGetCharacters(s, CFRangeMake(0, CFStringGetLength(s)), out.data());
  return out;
}

CFStringRef Make(WideStringView text) {
  return CFStringCreateWithCharacters(kCFAllocatorDefault, text.data(), static_cast<CFIndex>(text.size()));
}

WideString Format(const char16_t* format, ...) {
  CFStringRef pattern = Make(format);
  va_list args;
  va_start(args, format);
  CFStringRef result = CFStringCreateWithFormatAndArguments(kCFAllocatorDefault, nullptr, pattern, args);
  va_end(args);
  CFRelease(pattern);
  if (result == nullptr) return u"<null>";
  WideString out = Units(result);
  CFRelease(result);
  return out;
}

}  // namespace

TEST(CFString, RetainCountsOwnTheObject) {
  CFStringRef s = Make(u"abc");
  EXPECT_EQ(CFGetRetainCount(s), 1);
  CFRetain(s);
  EXPECT_EQ(CFGetRetainCount(s), 2);
  CFRelease(s);
  CFRelease(s);
  CFRelease(nullptr);
}

TEST(CFString, ByteEncodingsRoundTripOrRefuse) {
  CFStringRef roman = CFStringCreateWithCString(kCFAllocatorDefault, "caf\x8E \xDB", kCFStringEncodingMacRoman);
  ASSERT_NE(roman, nullptr);
  EXPECT_EQ(Units(roman), u"caf\u00E9 \u20AC");
  char back[16];
  ASSERT_TRUE(CFStringGetCString(roman, back, sizeof back, kCFStringEncodingMacRoman));
  EXPECT_STREQ(back, "caf\x8E \xDB");
  ASSERT_TRUE(CFStringGetCString(roman, back, sizeof back, kCFStringEncodingUTF8));
  EXPECT_STREQ(back, "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_FALSE(CFStringGetCString(roman, back, 4, kCFStringEncodingUTF8));  // does not fit
  EXPECT_FALSE(CFStringGetCString(roman, back, sizeof back, kCFStringEncodingASCII));
  CFRelease(roman);
  EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, "\xC3(", kCFStringEncodingUTF8), nullptr);
  EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, "\xC0\xAF", kCFStringEncodingUTF8), nullptr);  // overlong
  CFStringRef astral = CFStringCreateWithCString(kCFAllocatorDefault, "\xF0\x9F\x98\x80", kCFStringEncodingUTF8);
  EXPECT_EQ(Units(astral), u"\U0001F600");
  CFRelease(astral);
}

// The Mac script encodings the converter carries, and the system and application encodings the
// Script Manager keeps.
TEST(CFString, ScriptEncodingsAndTheSystemsEncodings) {
  struct Case {
    CFStringEncoding encoding;
    const char* bytes;
    const char16_t* units;
  } cases[] = {
      {smCentralEuroRoman, "\xE1\xB8", u"\u0160\u0142"},
      {smCyrillic, "\x80\xE0", u"\u0410\u0430"},
      {smTurkish, "\xDA\xDB", u"\u011E\u011F"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(CFStringIsEncodingAvailable(c.encoding));
    CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, c.bytes, c.encoding);
    ASSERT_NE(s, nullptr) << c.encoding;
    EXPECT_EQ(Units(s), c.units);
    char back[8];
    ASSERT_TRUE(CFStringGetCString(s, back, sizeof back, c.encoding));
    EXPECT_STREQ(back, c.bytes);
    EXPECT_FALSE(CFStringGetCString(s, back, sizeof back, kCFStringEncodingMacRoman));
    CFRelease(s);
  }
  EXPECT_FALSE(CFStringIsEncodingAvailable(1));  // Japanese has no table here

  SetSystemFontScript(smCyrillic);
  EXPECT_EQ(CFStringGetSystemEncoding(), CFStringEncoding{smCyrillic});
  SetSystemFontScript(-1);

  EXPECT_FALSE(IsApplicationTextEncodingSet());
  EXPECT_EQ(GetApplicationTextEncoding(), TextEncoding{smRoman});
  SetApplicationTextEncoding(smCentralEuroRoman);
  EXPECT_TRUE(IsApplicationTextEncodingSet());
  EXPECT_EQ(GetApplicationTextEncoding(), TextEncoding{smCentralEuroRoman});
  SetApplicationTextEncoding(-1);
  EXPECT_FALSE(IsApplicationTextEncodingSet());
  EXPECT_EQ(GetApplicationTextEncoding(), TextEncoding{smRoman});
}

TEST(CFString, FindAndReplaceIgnoringCase) {
  CFStringRef hay = Make(u"a%ls b %LS c");
  CFStringRef needle = Make(u"%ls");
  CFRange found = CFStringFind(hay, needle, kCFCompareCaseInsensitive);
  EXPECT_EQ(found.location, 1);
  EXPECT_EQ(CFStringFind(hay, needle, kCFCompareCaseInsensitive | kCFCompareBackwards).location, 7);
  CFStringRef absent = Make(u"%lx");
  EXPECT_EQ(CFStringFind(hay, absent, 0).location, kCFNotFound);
  CFRelease(absent);
  CFMutableStringRef copy = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, hay);
  CFStringRef replacement = Make(u"%S");
  EXPECT_EQ(CFStringFindAndReplace(copy, needle, replacement, CFRangeMake(0, CFStringGetLength(copy)),
                                   kCFCompareCaseInsensitive),
            2);
  EXPECT_EQ(Units(copy), u"a%S b %S c");
  CFRelease(replacement);
  CFRelease(copy);
  CFRelease(needle);
  CFRelease(hay);
}

TEST(CFString, ExternalCharactersAreEditedInPlaceWithinTheirCapacity) {
  UniChar buffer[8] = {u'a', u'b', 0, 0, 0, 0, 0, 0};
  CFMutableStringRef s =
      CFStringCreateMutableWithExternalCharactersNoCopy(kCFAllocatorDefault, buffer, 2, 4, kCFAllocatorNull);
  CFStringAppendCharacters(s, u"cd", 2);
  EXPECT_EQ(WideString(buffer, 4), u"abcd");
  CFStringAppendCharacters(s, u"e", 1);  // past the capacity: refused, nothing written
  EXPECT_EQ(CFStringGetLength(s), 4);
  EXPECT_EQ(buffer[4], 0);
  CFRelease(s);
  // An empty buffer has no room at all: a capacity of 0 means the buffer's length, not "unlimited".
  UniChar empty[2] = {u'#', u'#'};
  CFMutableStringRef none =
      CFStringCreateMutableWithExternalCharactersNoCopy(kCFAllocatorDefault, empty, 0, 0, kCFAllocatorNull);
  ASSERT_NE(none, nullptr);
  CFStringAppendCharacters(none, u"xy", 2);
  EXPECT_EQ(CFStringGetLength(none), 0);
  EXPECT_EQ(empty[0], u'#');
  EXPECT_EQ(empty[1], u'#');
  CFRelease(none);
}

TEST(CFString, FormatsWithTheSystemsConventions) {
  CFStringRef object = Make(u"obj");
  struct Case {
    WideString got;
    const char16_t* expected;
  } cases[] = {
      {Format(u"_tmp_%ld", int32_t{7}), u"_tmp_7"},
      {Format(u"%ld|%lld", int32_t{-5}, int64_t{1} << 40), u"-5|1099511627776"},
      {Format(u"%S/%ls", u"wide", u"\u00E9t\u00E9"), u"wide/\u00E9t\u00E9"},
      {Format(u"%s", "caf\x8E"), u"caf\u00E9"},
      {Format(u"[%@]", object), u"[obj]"},
      {Format(u"%5.2f|%-4d|%04X|%%", 3.14159, 7, 0xBEEFu), u" 3.14|7   |BEEF|%"},
      {Format(u"%.2S|%6S", u"abc", u"ab"), u"ab|    ab"},
      {Format(u"%hhd %hu", 300, 70000), u"44 4464"},
      {Format(u"%C%c", int{u'\u0152'}, 'x'), u"\u0152x"},
      {Format(u"%S", static_cast<const UniChar*>(nullptr)), u"(null)"},
      {Format(u"%n", nullptr), u"<null>"},   // never writes through an argument
      {Format(u"%1$d", 1), u"<null>"},       // positional arguments are refused
      {Format(u"%", 1), u"<null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, WideString(c.expected));
  CFRelease(object);
}

TEST(CFBundle, LocalizedStringsFallBackToTheKey) {
  CFStringRef key = Make(u"Save");
  CFStringRef found = CFBundleCopyLocalizedString(CFBundleGetMainBundle(), key, nullptr, nullptr);
  EXPECT_EQ(Units(found), u"Save");
  CFRelease(found);
  CFStringRef translated = Make(u"Sichern");
  CFBundleSetLocalizedString(CFBundleGetMainBundle(), key, translated, nullptr);
  found = CFBundleCopyLocalizedString(CFBundleGetMainBundle(), key, key, nullptr);
  EXPECT_EQ(Units(found), u"Sichern");
  CFRelease(found);
  CFRelease(translated);
  CFRelease(key);
}
