// The page root's pattern and texture tables and the attributes the paste-attributes command
// takes from a clipboard document.

#include <gtest/gtest.h>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "document/elements/CDbPattern.h"
#include "document/elements/IDbPathAttrs.h"
#include "document/images/CDbImage.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/looks/CDbLookDict.h"
#include "document/looks/CDbTexture.h"
#include "document/looks/LookMgr.h"
#include "document/root/CGuidesHandle.h"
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

P<CDbFillPathLook> Fill(const char16_t* name, uint8_t feather, const char16_t* user = nullptr) {
  TFillParms parms;
  parms.feather = feather;
  return CDbFillPathLook::Create(InternString(u"fc_Solid").get(), InternString(name).get(),
                                 user ? InternString(user).get() : nullptr, parms, 0);
}

P<CDbRootElem> NewDocument() {
  const FloatRect canvas{0, 0, 10, 10};
  const TResolution resolution{72.0f, 0};
  return CDbRootElem::NewRootElem(&canvas, &resolution, nullptr, 0xFFFFFFFF);
}

// The application's pattern table for the length of a test.
class StAppPatterns {
 public:
  explicit StAppPatterns(CKpDict* patterns) : saved(GetLookMgr().GetPatterns()) {
    GetLookMgr().SetPatterns(patterns);
  }
  ~StAppPatterns() { GetLookMgr().SetPatterns(saved.get()); }

 private:
  P<CKpDict> saved;
};

TEST(RootLooks, ANewDocumentHasItsOwnDefaultLooksGuidesAndApplicationPatterns) {
  P<CKpDict> appPatterns = NewDict();
  P<CKpString> dots = InternString(u"dots");
  appPatterns->SetValue(dots.get(), NewDbPattern(dots.get(), dots.get(), nullptr).get());
  StAppPatterns installed(appPatterns.get());

  P<CDbRootElem> root = NewDocument();
  P<CDbRootElem> other = NewDocument();
  // The default ramp, fill and brush (plain and anti-aliased); no effects.
  EXPECT_TRUE(FindLookInCategoryDict(root->GetFillLooks().get(), InternString(u"fc_Solid").get(),
                                     InternString(u"fn_Normal").get()));
  P<CKpDict> pencils = GetSubDict(root->GetBrushLooks().get(), InternString(u"bc_Pencil").get());
  ASSERT_TRUE(pencils);
  EXPECT_EQ(pencils->Count(), 2);
  EXPECT_EQ(root->GetEffectLooks()->Count(), 0);
  EXPECT_TRUE(FindLookInCategoryDict(root->GetGradientLooks().get(),
                                     InternString(u"cc_GradientColors").get(),
                                     InternString(u"cn_BlackWhite").get()));
  // Each document holds its own copies: of the brushes and of the application's patterns.
  P<CKpDict> otherPencils =
      GetSubDict(other->GetBrushLooks().get(), InternString(u"bc_Pencil").get());
  EXPECT_NE(pencils->ValueAt(0), otherPencils->ValueAt(0));
  EXPECT_TRUE(root->GetPatterns()->Contains(dots.get()));
  EXPECT_NE(root->GetPatterns(), appPatterns);
  EXPECT_EQ(root->GetAddedPatterns()->Count(), 0);
  // Two empty guide sets of their own.
  ASSERT_TRUE(root->GetGuides(0) && root->GetGuides(1));
  EXPECT_NE(root->GetGuides(0), root->GetGuides(1));
  EXPECT_EQ(root->GetGuides(0)->GetCount(), 0);
  EXPECT_FALSE(root->GetGuides(2));
}

TEST(RootLooks, InterningSharesEqualLooksAndAddsOnlyNamedNewOnes) {
  P<CDbRootElem> root = NewDocument();
  P<CDbFillPathLook> stored = Fill(u"fn_Soft", 4, u"Soft");
  root->InternFillLook(stored.get(), true);
  ASSERT_EQ(root->InternFillLook(Fill(u"fn_Soft", 4, u"Soft").get(), false).get(),
            static_cast<IDbPathLook*>(stored.get()));
  // The same identity with other content: the given look, the table unchanged.
  P<CDbFillPathLook> differs = Fill(u"fn_Soft", 5, u"Soft");
  EXPECT_EQ(root->InternFillLook(differs.get(), true).get(),
            static_cast<IDbPathLook*>(differs.get()));

  const struct {
    const char16_t* name;
    const char16_t* user;
    bool added;
  } cases[] = {
      {u"fn_New", u"Brand new", true},
      {u"fn_Empty", u"", false},          // nothing to show it by
      {u"fn_Twin", u"Soft", false},       // another look of the category is shown so
  };
  for (const auto& c : cases) {
    P<CDbFillPathLook> look = Fill(c.name, 1, c.user);
    EXPECT_EQ(root->InternFillLook(look.get(), true).get(), static_cast<IDbPathLook*>(look.get()));
    EXPECT_EQ(static_cast<bool>(FindLookInCategoryDict(
                  root->GetFillLooks().get(), InternString(u"fc_Solid").get(),
                  InternString(c.name).get())),
              c.added)
        << Utf8(InternString(c.name).get());
  }
}

TEST(RootLooks, PathAttributesTakeTheDocumentsLooksAndPatternsSurviveAReload) {
  P<CDbRootElem> root = NewDocument();
  P<CDbFillPathLook> fill = Fill(u"fn_Soft", 4, u"Soft");
  root->InternFillLook(fill.get(), true);
  P<IDbLook> brush = FindLookInCategoryDict(
      root->GetBrushLooks().get(), InternString(u"bc_Pencil").get(), InternString(u"bn_1-Pixel").get());
  ASSERT_TRUE(brush);
  TBrushParms plain = DefaultBrushParms();
  plain.antiAliased = 0;
  CPathAttrs attrs;
  attrs.brushLook = CDbBrushPathLook::CreateFromParms(&plain);
  attrs.fillLook = Fill(u"fn_Soft", 4, u"Soft");
  attrs.fillTexture = CDbTexture::Create(MakeString(u"grain").get());
  root->InternPathAttrs(attrs, kPathAttrBrushLook | kPathAttrFillLook, false, false, false);
  EXPECT_EQ(attrs.brushLook.get(), dynamic_cast<IDbPathLook*>(brush.get()));
  EXPECT_EQ(attrs.fillLook.get(), static_cast<IDbPathLook*>(fill.get()));
  EXPECT_EQ(root->GetTextures()->Count(), 0);

  // A pattern the document brought in stays across a reload of the application's patterns.
  P<CKpString> name = InternString(u"stripes");
  P<CDbPattern> stripes = NewDbPattern(name.get(), name.get(), nullptr);
  root->InternPattern(stripes, true);
  root->ReloadPatterns();
  EXPECT_EQ(root->GetPatterns()->GetValue(name.get()).get(),
            static_cast<CKpObject*>(stripes.get()));
}

TEST(RootLooks, AFillsRampAndPatternJoinTheDocumentsTables) {
  P<CDbRootElem> root = NewDocument();
  // The document's ramp, and a fill from elsewhere naming an equal ramp of its own and a
  // pattern the document does not hold.
  GradientRampRecord ramp;
  ramp.colorCount = 2;
  ramp.colorStops[0] = {0xFF0000FF, 0.0f};
  ramp.colorStops[1] = {0x00FF00FF, 1.0f};
  ramp.opacityCount = 1;
  ramp.opacityStops[0] = {0xFF, 0.0f};
  P<CKpString> category = InternString(u"cc_GradientColors");
  P<CKpString> name = InternString(u"cn_RedGreen");
  P<CDbGradientLook> held = CDbGradientLook::Create(category.get(), name.get(),
                                                    InternString(u"Red Green").get(), ramp, 0);
  ASSERT_EQ(root->InternGradientLook(held.get(), true), held);
  P<CKpString> dots = InternString(u"new dots");
  TFillParms parms;
  parms.feather = 3;
  parms.gradient = CDbGradientLook::Create(category.get(), name.get(),
                                           InternString(u"Red Green").get(), ramp, 0);
  parms.pattern = NewDbPattern(dots.get(), dots.get(), nullptr);
  P<CKpString> fillName = InternString(u"fn_Ramp");
  P<CDbFillPathLook> incoming = CDbFillPathLook::Create(InternString(u"fc_Linear").get(),
                                                        fillName.get(), nullptr, parms, 1);
  CPathAttrs attrs;
  attrs.fillLook = incoming;

  root->InternPathAttrs(attrs, kPathAttrFillLook, false, false, false);
  auto* result = dynamic_cast<CDbFillPathLook*>(attrs.fillLook.get());
  ASSERT_TRUE(result);
  EXPECT_NE(result, incoming.get());
  TFillParms got;
  result->GetStdFillParms(got);
  EXPECT_EQ(got.gradient, held);  // the document's ramp object, not the incoming one
  EXPECT_EQ(got.pattern, parms.pattern);
  EXPECT_EQ(got.feather, 3);
  EXPECT_EQ(result->GetCategory(), InternString(u"fc_Linear"));
  EXPECT_EQ(result->GetName(), fillName);
  // The pattern is added whatever the add flags say.
  EXPECT_EQ(root->GetPatterns()->GetValue(dots.get()).get(),
            static_cast<CKpObject*>(parms.pattern.get()));
  EXPECT_EQ(root->GetAddedPatterns()->Count(), 1);

  // A ramp the document lacks is added only with the gradient add flag.
  GradientRampRecord other = ramp;
  other.colorStops[1].value = 0x0000FFFF;
  P<CKpString> blue = InternString(u"cn_RedBlue");
  for (bool addGradient : {false, true}) {
    TFillParms fresh;
    fresh.gradient = CDbGradientLook::Create(category.get(), blue.get(),
                                             InternString(u"Red Blue").get(), other, 0);
    attrs.fillLook = CDbFillPathLook::Create(InternString(u"fc_Linear").get(), fillName.get(),
                                             nullptr, fresh, 0);
    root->InternPathAttrs(attrs, kPathAttrFillLook, false, false, addGradient);
    EXPECT_EQ(static_cast<bool>(FindLookInCategoryDict(root->GetGradientLooks().get(),
                                                       category.get(), blue.get())),
              addGradient);
  }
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
