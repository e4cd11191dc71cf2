#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/CParserBuffer.h"
#include "base/CTagState.h"
#include "base/QuantBox.h"
#include "base/tables/Factorial.h"
#include "base/tables/ProcessorFeatures.h"
#include "base/tables/WaitCursorFrames.h"
#include "tests/base/EVekErrTestSupport.h"

TEST(StartupTables, FactorialGrowsTheTableOnDemand) {
  EXPECT_EQ(Factorial(0), 1.0);
  EXPECT_EQ(Factorial(14), 87178291200.0);
  EXPECT_EQ(FactorialTableSize(), 15);
  EXPECT_EQ(Factorial(16), 20922789888000.0);
  EXPECT_EQ(FactorialTableSize(), 17);
  EXPECT_EQ(Factorial(15), 1307674368000.0);
  EXPECT_EQ(CodeOf([] { Factorial(-1); }), kEBadParam);
}

TEST(StartupTables, WaitCursorFramesTakeAtMostSixteen) {
  auto reader = [](int16_t count, int entries) {
    return [=](uint32_t type, int16_t id, std::vector<uint8_t>& bytes) {
      if (type == 0x61637572) {  // 'acur'
        bytes = {static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count), 0, 0};
        for (int i = 0; i < entries; ++i) bytes.insert(bytes.end(), {1, static_cast<uint8_t>(i), 0, 0});
        return true;
      }
      if (id == 0x0103) return false;  // one frame's cursor is missing
      bytes.assign(68, static_cast<uint8_t>(id));
      return true;
    };
  };
  WaitCursorFrames many;
  LoadWaitCursorFramesFrom(many, reader(20, 20));
  EXPECT_EQ(many.count, 16);
  EXPECT_EQ(many.frames[15][0], 15);
  EXPECT_EQ(many.frames[3][0], 0);  // the missing cursor left its slot alone
  WaitCursorFrames none;
  LoadWaitCursorFramesFrom(none, reader(-2, 2));
  EXPECT_EQ(none.count, 0);
  // A count larger than the entries present reads no bytes beyond the resource.
  WaitCursorFrames truncated;
  LoadWaitCursorFramesFrom(truncated, reader(8, 2));
  EXPECT_EQ(truncated.frames[1][0], 1);
  EXPECT_EQ(truncated.frames[2][0], 0);
}

TEST(StartupTables, BoxStatisticsAreExact) {
  GetQuantizerState().totalPixels = 100;
  QuantBox empty;
  empty.weightedVar = 7;
  ComputeBoxStats(empty);
  EXPECT_EQ(empty.weightedVar, 0);

  QuantBox flat;
  flat.weight = 100;
  for (int c = 0; c < 3; ++c) {
    flat.freq[c][10 * (c + 1)] = 100;
    flat.low[c] = 0;
    flat.high[c] = 256;
  }
  ComputeBoxStats(flat);
  EXPECT_EQ(flat.mean[0], 10.0f);
  EXPECT_EQ(flat.mean[2], 30.0f);
  EXPECT_EQ(flat.weightedVar, 0);

  // 255 squared times 70,000 needs more than 32 bits.
  QuantBox bright;
  bright.weight = 140000;
  GetQuantizerState().totalPixels = 140000;
  bright.freq[0][255] = 70000;
  bright.freq[0][0] = 70000;
  bright.high[0] = 256;
  ComputeBoxStats(bright);
  EXPECT_FLOAT_EQ(bright.mean[0], 127.5f);
  EXPECT_DOUBLE_EQ(bright.weightedVar, (255.0 * 255.0 * 70000 - 127.5 * 127.5 * 140000) / 140000);
  GetQuantizerState().totalPixels = 0;
}

TEST(StartupTables, ParserBufferPositions) {
  CParserBuffer buffer(MakeString(u"ab").get());
  buffer.StepBack();
  EXPECT_EQ(buffer.GetPosition(), 0);
  EXPECT_EQ(buffer.GetChar(), u'a');
  EXPECT_EQ(buffer.PeekChar(), u'b');
  EXPECT_EQ(buffer.GetChar(), u'b');
  EXPECT_EQ(buffer.GetChar(), 0);
  EXPECT_TRUE(buffer.AtEnd());
  EXPECT_EQ(buffer.Rewind().GetPosition(), 0);
  CTagState state;
  EXPECT_EQ(state.GetLinkState(), 1);
  EXPECT_EQ(state.GetDynamicState(), 0);
}

TEST(CTagState, PseudoClassesMatchTheirStatesOnly) {
  struct Case {
    CTagState state;
    const char16_t* matching;  // space-separated
  } cases[] = {{CTagState(), u"link"},
               {CTagState(1, 2), u"link hover"},
               {CTagState(0, 1), u"visited active"},
               {CTagState(0, 3), u"visited focus"}};
  const std::u16string_view all[] = {u"link", u"visited", u"active", u"hover", u"focus", u"first"};
  for (const Case& c : cases) {
    const std::u16string_view matching = c.matching;
    for (std::u16string_view name : all) {
      const bool listed = (u" " + std::u16string(matching) + u" ").find(u" " + std::u16string(name) + u" ") !=
                          std::u16string::npos;
      EXPECT_EQ(c.state.MatchesPseudoClass(name), listed)
          << c.state.GetLinkState() << "," << c.state.GetDynamicState();
    }
  }
}

#if defined(__SSE2__)
TEST(StartupTables, ProcessorFeaturesOfThisMachine) {
  ProcessorFeatures features;
  DetectProcessorFeatures(features);
  EXPECT_EQ(features.baseVector, 1);
  EXPECT_EQ(features.sse, 1);
  EXPECT_EQ(features.sse2, 1);
  EXPECT_EQ(features.furtherVector, 0);
}
#endif
