// Copies of export options: settings and frame entries are the copy's own, frame objects shared.

#include <gtest/gtest.h>

#include "document/services/CExportOptions.h"

namespace {

TEST(CExportOptions, CopySharesFrameObjectsButNotTheirSettings) {
  CExportOptions empty;
  EXPECT_TRUE(CExportOptions(empty).frames.empty());

  CExportOptions source;
  source.jpegQuality = 55;
  source.colorRecords[7].locked = 1;
  source.trailingTable[511] = 9;
  P<CKpObject> frame = MakeObject<CKpObject>();
  source.frames.push_back({frame, {100, 2}, {1, 0}});
  source.frameMap[3] = 0;

  CExportOptions copy(source);
  EXPECT_EQ(copy.jpegQuality, 55);
  EXPECT_EQ(copy.colorRecords[7].locked, 1);
  EXPECT_EQ(copy.trailingTable[511], 9);
  EXPECT_EQ(copy.frameMap, source.frameMap);
  ASSERT_EQ(copy.frames.size(), 1u);
  EXPECT_EQ(copy.frames[0].frame.get(), frame.get());
  EXPECT_EQ(CKpObject::CountOf(frame.get()), 3);

  copy.frames[0].words[0] = 250;
  EXPECT_EQ(source.frames[0].words[0], 100);
  copy.frames.clear();
  EXPECT_EQ(CKpObject::CountOf(frame.get()), 2);
}

}  // namespace
