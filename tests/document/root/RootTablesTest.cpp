// The page root's pattern and texture tables and the attributes the paste-attributes command
// takes from a clipboard document.

#include <gtest/gtest.h>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "document/elements/CDbPattern.h"
#include "document/elements/IDbPathAttrs.h"
#include "document/images/CDbImage.h"
#include "document/looks/CDbTexture.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using namespace root_test;

TEST(RootTables, EqualPatternsAndTexturesAreSharedAndNewOnesAddedWhenAsked) {
  P<CDbRootElem> root = CDbRootElem::Create();
  P<CKpString> name = MakeString(u"dots"), user = MakeString(u"Dots");
  P<CDbPattern> first = NewDbPattern(name.get(), user.get(), nullptr);
  P<CDbPattern> given = first;
  EXPECT_EQ(root->InternPattern(given, false), first);
  EXPECT_EQ(root->GetPatterns()->Count(), 0);
  root->InternPattern(given, true);
  EXPECT_EQ(root->GetPatterns()->Count(), 1);
  EXPECT_EQ(root->GetAddedPatterns()->Count(), 1);

  // The same pattern from elsewhere becomes the document's object; a different pattern under
  // the same name stays as it is and adds nothing.
  P<CDbPattern> same = NewDbPattern(name.get(), user.get(), nullptr);
  EXPECT_EQ(root->InternPattern(same, true), first);
  EXPECT_EQ(same, first);
  P<CDbPattern> other = NewDbPattern(name.get(), MakeString(u"Other").get(), nullptr);
  P<CDbPattern> kept = other;
  EXPECT_EQ(root->InternPattern(kept, true), other);
  EXPECT_EQ(root->GetAddedPatterns()->Count(), 1);

  CPathAttrs attrs;
  attrs.fillTexture = CDbTexture::Create(MakeString(u"paper").get());
  attrs.brushTexture = CDbTexture::Create(MakeString(u"grain").get());
  root->InternPathAttrs(attrs, 0x20, false, false, false);
  EXPECT_EQ(root->GetTextures()->Count(), 1);
  P<CDbTexture> again = CDbTexture::Create(MakeString(u"paper").get());
  EXPECT_EQ(root->InternTexture(again, false), attrs.fillTexture);
}

// A leaf with path attributes: a fill look of its own.
class PathLeaf : public TestLeaf, public IDbPathAttrs {
 public:
  static P<PathLeaf> Make() {
    P<PathLeaf> leaf = P<PathLeaf>::Adopt(new PathLeaf());
    leaf->bounds = {0, 0, 1, 1};
    return leaf;
  }
  void GetPathAttrs(CPathAttrs* out) override { out->fillTexture = texture; }
  int32_t GetPathAttrsMask() const override { return 0; }
  bool GetFillOnTop() const override { return false; }
  int32_t GetBrushPlacement() const override { return 0; }
  int32_t GetStrokeAlignMode() const override { return 0; }
  void SetPathAttrs(const CPathAttrs*, int32_t, bool) override {}
  void SetFillOnTop(bool) override {}
  void SetBrushPlacement(int32_t) override {}
  void SetStrokeAlignMode(int32_t) override {}
  P<CDbTexture> texture = CDbTexture::Create(MakeString(u"paper").get());

 private:
  PathLeaf() = default;
};

TEST(RootPasteAttributes, TheFirstElementGivesItsAttributes) {
  P<CDbLayer> layer = Layer(u"A");
  P<CDbRootElem> root = RootWith(1, {layer.get()});
  // Skipped: an empty bitmap and a sub-layer (whose cel the flat list reaches on its own).
  layer->GetCel(0)->InsertChild(NewImageBuffer({0, 0, 2, 2}, NoPixelValue).get(), kAppendChild);
  P<CDbLayer> sub = Layer(u"S");
  sub->SetLevel(1);
  sub->SetStateCount(1);
  layer->GetCel(0)->InsertChild(sub.get(), kAppendChild);

  CDbPasteAttributes nothing;
  nothing.hasBehaviors = nothing.hasElement = nothing.hasPathAttrs = true;
  EXPECT_FALSE(root->GetPasteAttributes(nothing));
  EXPECT_FALSE(nothing.hasBehaviors);
  EXPECT_TRUE(nothing.hasElement);
  EXPECT_TRUE(nothing.hasPathAttrs);

  P<PathLeaf> path = PathLeaf::Make();
  path->SetOpacity(128);
  layer->GetCel(0)->InsertChild(path.get(), kAppendChild);
  Put(layer.get(), 0, {0, 0, 1, 1});
  CDbPasteAttributes found;
  EXPECT_TRUE(root->GetPasteAttributes(found));
  EXPECT_TRUE(found.hasElement);
  EXPECT_TRUE(found.hasPathAttrs && found.hasPathAttrsAlso);
  EXPECT_EQ(found.pathAttrs.fillTexture, path->texture);
  EXPECT_EQ(found.opacity, 128.0);
}

}  // namespace
