// Slices: export options per rollover state and copies.

#include "document/web/CDbSliceURL.h"

#include <gtest/gtest.h>

#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "document/elements/CNineSliceGuideHandle.h"

namespace {

CExportOptions WithQuality(int16_t quality) {
  CExportOptions options;
  options.formatKind = kExportJPEG;
  options.jpegQuality = quality;
  return options;
}

TEST(SliceURL, ARolloverStateWithoutOptionsTakesTheLastStateBelowThatHasThem) {
  P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 10, 10});
  CExportOptions out = WithQuality(1);
  EXPECT_FALSE(slice->GetExportOptions(out, nullptr, 0));
  EXPECT_EQ(out.jpegQuality, 1);  // untouched

  slice->SetExportOptions(WithQuality(60), 1);
  const struct {
    int32_t index;
    bool found;
    int16_t quality;
  } cases[] = {{0, false, 1}, {1, true, 60}, {2, true, 60}, {3, true, 60}, {4, false, 1},
               {-1, false, 1}};
  for (const auto& c : cases) {
    CExportOptions got = WithQuality(1);
    EXPECT_EQ(slice->GetExportOptions(got, nullptr, c.index), c.found) << c.index;
    EXPECT_EQ(got.jpegQuality, c.quality) << c.index;
    EXPECT_EQ(slice->HasOwnExportOptions(c.index), c.index == 1) << c.index;
  }
  EXPECT_THROW(slice->SetExportOptions(WithQuality(5), 4), EBadParam);
  slice->ClearExportOptions(1);
  EXPECT_FALSE(slice->HasOwnExportOptions(1));
}

TEST(SliceURL, ACloneKeepsTheIdentityAndOptionsAndFollowsTheTransform) {
  P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 10, 10});
  ASSERT_TRUE(slice->GetSliceID());
  EXPECT_NE(CDbSliceURL::NewFromRect({0, 0, 1, 1})->GetSliceID(), slice->GetSliceID());
  slice->SetExportOptions(WithQuality(70), 0);
  slice->SetURL(MakeString(u"index.html").get());
  CKpMatrix shift;
  shift.Translate(5, 0);
  P<CNineSliceGuideHandle> none;
  P<CDbElement> copy = slice->Clone(&shift, 0, none);
  auto* clone = dynamic_cast<CDbSliceURL*>(copy.get());
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetSliceID(), slice->GetSliceID());
  CExportOptions got;
  EXPECT_TRUE(clone->GetExportOptions(got, nullptr, 0));
  EXPECT_EQ(got.jpegQuality, 70);
  EXPECT_EQ(clone->GetURL(), slice->GetURL());
  EXPECT_EQ(clone->GetArea().left, 5.0f);
  EXPECT_EQ(slice->GetArea().left, 0.0f);
}

}  // namespace
