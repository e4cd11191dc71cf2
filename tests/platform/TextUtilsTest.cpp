#include "platform/TextUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ScriptManager.h"

namespace {

std::string Lowered(std::string text, ScriptCode script) {
  LowercaseText(text.data(), static_cast<SInt16>(text.size()), script);
  return text;
}

TEST(LowercaseText, LowersByTheScriptsEncoding) {
  EXPECT_EQ("abc.png 09_", Lowered("ABC.PnG 09_", smRoman));
  // Mac Roman: 0x83 is E with acute, 0x8E e with acute.
  EXPECT_EQ("\x8E", Lowered("\x83", smRoman));
  // Mac Cyrillic: 0x80 is capital A, 0xE0 small a.
  EXPECT_EQ("\xE0", Lowered("\x80", smCyrillic));
  // A script without a table changes nothing.
  EXPECT_EQ("ABC", Lowered("ABC", 1));
}

TEST(LowercaseText, SystemScriptFollowsTheSystemFont) {
  SetSystemFontScript(smCyrillic);
  EXPECT_EQ("\xE0z", Lowered("\x80Z", smSystemScript));
  SetSystemFontScript(smRoman);
  EXPECT_EQ("\x8Ez", Lowered("\x83Z", smSystemScript));
  SetSystemFontScript(-1);
}

TEST(LowercaseText, NothingForNoTextOrNoLength) {
  LowercaseText(nullptr, 4, smRoman);
  std::string text = "AB";
  LowercaseText(text.data(), 0, smRoman);
  LowercaseText(text.data(), -1, smRoman);
  EXPECT_EQ("AB", text);
}

}  // namespace
