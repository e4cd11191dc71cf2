#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/StTempBuffer.h"
#include "base/StTextBuffer.h"
#include "base/TextToUnicode.h"
#include "platform/ScriptManager.h"

namespace {

WideString Convert(const char* bytes, ScriptCode script, bool* ok = nullptr) {
  UniChar buffer[64];
  uint32_t read = 0, written = 0;
  bool result = TextToUnicode(bytes, static_cast<uint32_t>(std::strlen(bytes)), &read, buffer, 64,
                              &written, script);
  if (ok) *ok = result;
  return WideString(buffer, written);
}

TEST(TextToUnicode, PlainAsciiTakesTheFastPathEvenWhenOnlyCounting) {
  uint32_t read = 0, written = 0;
  EXPECT_TRUE(AsciiToUnicode("abc123", 6, &read, nullptr, 0, &written));
  EXPECT_EQ(6u, read);
  EXPECT_TRUE(TextToUnicode("abc123", 6, &read, nullptr, 0, &written, -1));
  EXPECT_EQ(6u, written);
  // The special units are refused by the fast path but still converted.
  EXPECT_FALSE(AsciiToUnicode("a$b", 3, &read, nullptr, 0, &written));
  EXPECT_EQ(1u, read);
  EXPECT_EQ(u"a\\b$c", Convert("a\\b$c", -1));
  UniChar small[2];
  EXPECT_FALSE(AsciiToUnicode("abc", 3, &read, small, 2, &written));
  EXPECT_EQ(2u, written);
}

TEST(TextToUnicode, CapacityZeroCountsWithoutWriting) {
  uint32_t read = 0, written = 0;
  const char text[] = "caf\x8E and more text beyond one scratch chunk \x8E";
  EXPECT_TRUE(TextToUnicode(text, sizeof text - 1, &read, nullptr, 0, &written, -1));
  EXPECT_EQ(sizeof text - 1, read);
  EXPECT_EQ(sizeof text - 1, written);
}

TEST(TextToUnicode, EncodingFollowsScriptSystemAndLocalisation) {
  EXPECT_EQ(u"\u0416", Convert("\x86", smCyrillic));
  EXPECT_EQ(u"\u00c5", Convert("\x81", smRoman));
  EXPECT_EQ(u"\u00c5", Convert("\x81", 1));  // not installed: the system font's script
  SetSystemFontScript(smGreek);
  EXPECT_EQ(u"\u03b1", Convert("\xE1", -1));
  SetSystemFontScript(-1);
  SetApplicationTextEncoding(smCentralEuroRoman);
  EXPECT_TRUE(UsesApplicationTextEncoding());
  EXPECT_EQ(u"\u0142", Convert("\xB8", -1));
  SetApplicationTextEncoding(-1);
  EXPECT_FALSE(UsesApplicationTextEncoding());
}

// A system script without a table here falls back to Mac Roman, reading no more bytes than the
// buffer has units.
TEST(TextToUnicode, ScriptWithoutATableFallsBackToMacRoman) {
  SetSystemFontScript(1);
  EXPECT_EQ(u"caf\u00e9", Convert("caf\x8E", -1));
  UniChar buffer[2];
  uint32_t read = 0, written = 0;
  EXPECT_TRUE(TextToUnicode("\x8E\x8F\x90\x91", 4, &read, buffer, 2, &written, -1));
  EXPECT_EQ(2u, read);
  EXPECT_EQ(2u, written);
  EXPECT_EQ(u"\u00e9\u00e8", WideString(buffer, 2));
  SetSystemFontScript(-1);
}

// Conversions with different scripts on many threads at once each get their own encoding: the
// mapping record is per call, not shared.
TEST(TextToUnicode, ConcurrentConversionsKeepTheirOwnEncodings) {
  struct Job {
    ScriptCode script;
    const char* bytes;
    const char16_t* expected;
  };
  const Job jobs[] = {{smRoman, "\x86\x8E", u"\u00dc\u00e9"},
                      {smCyrillic, "\x86\x8E", u"\u0416\u041e"},
                      {smGreek, "\xE1\xE2", u"\u03b1\u03b2"},
                      {smTurkish, "\xDB\xDA", u"\u011f\u011e"}};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (const Job& job : jobs)
    threads.emplace_back([&, job] {
      for (int i = 0; i < 2000; ++i)
        if (Convert(job.bytes, job.script) != job.expected) ++wrong;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, wrong.load());
}

TEST(TempBuffer, SmallRequestsStayInsideLargeOnesUsePoolThenHeap) {
  FillTextBufferPool();
  ASSERT_EQ(10, CountSpareTextBuffers());
  {
    StTempBuffer small(1024);
    EXPECT_TRUE(small.IsInline());
    StTempBuffer pooled(1025);
    EXPECT_TRUE(pooled.IsPooled());
    StTempBuffer huge(70000);
    EXPECT_FALSE(huge.IsPooled());
    EXPECT_FALSE(huge.IsInline());
    EXPECT_EQ(9, CountSpareTextBuffers());
    pooled.Allocate(10);  // frees the pooled buffer first
    EXPECT_TRUE(pooled.IsInline());
    EXPECT_EQ(10, CountSpareTextBuffers());

    std::vector<std::unique_ptr<StTextBuffer>> taken;
    for (int i = 0; i < 10; ++i) taken.push_back(std::make_unique<StTextBuffer>(2000));
    for (const auto& buffer : taken) EXPECT_TRUE(buffer->IsPooled());
    StTextBuffer eleventh(2000);
    EXPECT_FALSE(eleventh.IsPooled());
    EXPECT_EQ(0, CountSpareTextBuffers());
  }
  EXPECT_EQ(10, CountSpareTextBuffers());
  EXPECT_THROW(StTempBuffer(-1), EOutOfMem);
  EmptyTextBufferPool();
  EXPECT_EQ(0, CountSpareTextBuffers());
}

TEST(TextBuffers, NullStringsConvertAsEmpty) {
  EXPECT_STREQ("", StSystemChars(static_cast<const CKpString*>(nullptr)).Get());
  EXPECT_STREQ("", StUtf8Chars(static_cast<const WideChar*>(nullptr)).Get());
  EXPECT_EQ(WideString(), WideString(StUniChars(static_cast<const CKpString*>(nullptr)).Get()));
  EXPECT_EQ(WideString(), WideString(StUniChars(static_cast<const char*>(nullptr)).Get()));
}

TEST(TextBuffers, ConvertStringsForPlatformCalls) {
  P<CKpString> text = MakeString(u"caf\u00e9");
  EXPECT_EQ(WideString(u"caf\u00e9"), WideString(StUniChars(text).Get()));
  EXPECT_EQ(WideString(u"caf\u00e9"), WideString(StUniChars("caf\x8E").Get()));
  EXPECT_STREQ("caf\x8E", StSystemChars(text).Get());
  EXPECT_STREQ("caf\xC3\xA9", StUtf8Chars(WideString(u"caf\u00e9")).Get());
  EXPECT_STREQ("a?b", StSystemChars(u"a\u0416b").Get());  // fallback for what Roman lacks
}

TEST(TextBuffers, LongUtf8GrowsInSteps) {
  // 600 units of three UTF-8 bytes each: more than the first 1242 bytes.
  WideString text(600, u'\u20ac');
  StUtf8Chars utf8(text);
  EXPECT_EQ(1800u, std::strlen(utf8.Get()));
  EXPECT_EQ(0, std::memcmp(utf8.Get(), "\xE2\x82\xAC", 3));
}

TEST(TextBuffers, TextThatCanNeverBeConvertedEndsInInternalError) {
  const WideChar lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_THROW(StUtf8Chars{lone}, EInternalError);
}

}  // namespace
