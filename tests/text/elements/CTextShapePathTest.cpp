// The text elements' has-path answers: a text is a text shape that never snaps to the pixel grid,
// and its path is the one it is attached to.

#include <gtest/gtest.h>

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
  P<CDbPath> GetPath() override { return attached; }
  P<CDbPath> attached;
};

TEST(PathAttrs, HasPathAnswersOfText) {
  P<CDbPath> path = SquarePath(0, 0, 4, 4);
  P<TextShape> text = TextShape::Make();
  text->attached = path;
  IDbHasPath* textShape = text.get();
  EXPECT_TRUE(textShape->IsTextShape());
  EXPECT_FALSE(textShape->CanSnapToPixel());
  EXPECT_FALSE(textShape->HasSnappableChildren());
  EXPECT_FALSE(textShape->NewSnappedToPixel());
  EXPECT_EQ(textShape->GetPath(), path);
}

}  // namespace
