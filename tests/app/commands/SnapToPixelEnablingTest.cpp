// The snap-to-pixel command's enabling, over selections of elements and of pick records.

#include <gtest/gtest.h>

#include "app/commands/SnapToPixelEnabling.h"
#include "base/CVector.h"
#include "document/images/CDbImage.h"
#include "document/root/CPickInfo.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"
#include "text/elements/CTextShapePath.h"

namespace {

using namespace path_test;
using element_test::TestLeaf;

// A text-like element: a leaf with the text elements' has-path answers.
class TextShape : public TestLeaf, public CTextShapePath {
 public:
  static P<TextShape> Make() { return P<TextShape>::Adopt(new TextShape()); }
  P<CDbPath> GetPath() override { return nullptr; }
};

TEST(SnapToPixelEnabling, EnabledBySnappableElements) {
  P<IVector> selection = NewVector();
  EXPECT_FALSE(IsSnapToPixelEnabled(nullptr));
  EXPECT_FALSE(IsSnapToPixelEnabled(selection));
  selection->Append(NewImageBuffer({0, 0, 2, 2}, 0xFFFFFFFF));
  selection->Append(TextShape::Make());
  EXPECT_FALSE(IsSnapToPixelEnabled(selection));
  // A path reached through its pick record.
  selection->Append(CPickInfo::Create(SquarePath(0, 0, 1, 1), nullptr, -1, nullptr));
  EXPECT_TRUE(IsSnapToPixelEnabled(selection));
}

}  // namespace
