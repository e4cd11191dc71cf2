// The current drawing attributes: the set in use while a mask is edited, the colours kept in the
// preferences, and how the attributes, the current layer and the target colour follow the
// selection.

#include <gtest/gtest.h>

#include <utility>

#include "base/CKpDict.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/database/CurrentDrawingAttrs.h"
#include "document/database/DrawingDefaults.h"
#include "document/database/IdleServices.h"
#include "document/elements/CDbElement.h"
#include "document/elements/IDbPathAttrs.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using root_test::Layer;
using root_test::Put;
using root_test::RootWith;

// A leaf with a stroke and fill, as paths have them.
class PaintedLeaf final : public element_test::TestLeaf, public IDbPathAttrs {
 public:
  static P<PaintedLeaf> Make(bool fill, bool stroke, uint32_t fillColor = 0x0000FFFF) {
    P<PaintedLeaf> leaf = P<PaintedLeaf>::Adopt(new PaintedLeaf());
    leaf->bounds = {0, 0, 10, 10};
    if (fill) leaf->attrs.fillLook = CDbFillPathLook::CreateDefault();
    if (stroke) leaf->attrs.brushLook = CDbBrushPathLook::CreateDefault();
    leaf->attrs.fillColor = fillColor;
    return leaf;
  }
  void GetPathAttrs(CPathAttrs* out) override { *out = attrs; }
  int32_t GetPathAttrsMask() const override { return kPathAttrAll; }
  bool GetFillOnTop() const override { return attrs.fillOnTop != 0; }
  int32_t GetBrushPlacement() const override { return attrs.brushPlacement; }
  int32_t GetStrokeAlignMode() const override { return 0; }
  void SetPathAttrs(const CPathAttrs* from, int32_t mask, bool) override {
    attrs.CopyMasked(from, mask);
  }
  void SetFillOnTop(bool onTop) override { attrs.fillOnTop = onTop ? 1 : 0; }
  void SetBrushPlacement(int32_t placement) override { attrs.brushPlacement = placement; }
  void SetStrokeAlignMode(int32_t) override {}

  CPathAttrs attrs;

 private:
  PaintedLeaf() = default;
};

// Two ordinary layers A and B below the web layer, over fresh preferences, with the attribute
// set back to normal drawing at both ends; the page is the document manager's current database
// while the fixture lives (the mask queries of the current document read it).
struct DrawingPage {
  DrawingPage() : preferences(NewDict().get(), NewDict().get()) {
    SetPathAttrsSetIndex(0);
    root = RootWith(1, {layerA.get(), layerB.get(), web.get()});
    database = NewDbDatabase(root.get());
    GetDocMgr()->SetCurrentDatabaseQuietly(database.get());
  }
  ~DrawingPage() {
    GetDocMgr()->SetCurrentDatabaseQuietly(nullptr);
    database->Close();
    SetPathAttrsSetIndex(0);
    SetLastBrushLook(nullptr);
  }

  P<PaintedLeaf> Add(CDbLayer* layer, P<PaintedLeaf> leaf) {
    layer->GetCel(0)->InsertChild(leaf.get(), kAppendChild);
    return leaf;
  }
  // A leaf of layer A whose mask (a leaf) carries the flags; the mask is selected.
  P<CDbElement> EditMask(uint8_t flags) {
    P<element_test::TestLeaf> owner = Put(layerA.get(), 0, {0, 0, 10, 10});
    P<element_test::TestLeaf> mask = element_test::TestLeaf::Make({0, 0, 5, 5});
    owner->SetMask(mask.get(), flags, false);
    database->SelectElement(mask.get(), 0, false);
    maskOwner = owner;
    return mask;
  }

  StDocumentPreferences preferences;
  P<CDbLayer> layerA = Layer(u"A");
  P<CDbLayer> layerB = Layer(u"B");
  P<CDbLayer> web = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbRootElem> root;
  P<CDbDatabase> database;
  P<CDbElement> maskOwner;
};

// Records the look manager's target colour instead of the application's look manager.
struct TargetColour final : IDrawingAttrsServices {
  TargetColour() { SetDrawingAttrsServices(this); }
  ~TargetColour() override { SetDrawingAttrsServices(nullptr); }
};

TEST(MaskColours, GreyWeighsRedGreenAndBlueAndKeepsAlpha) {
  struct Case {
    uint32_t in, out;
  };
  for (const Case& c : {Case{0x0000FFFF, 0x363636FF}, Case{0xFFFFFF80, 0xFFFFFF80},
                        Case{0x00FF0040, 0xB6B6B640}, Case{0xFF000000, 0x12121200}})
    EXPECT_EQ(MaskGreyOf(c.in), c.out) << std::hex << c.in;
}

TEST(MaskEditing, OnlyASingleSelectedElementInsideAMaskIsMaskEditing) {
  DrawingPage page;
  EXPECT_FALSE(CDbDatabase::IsEditingMask(nullptr));
  EXPECT_FALSE(CDbDatabase::IsEditingMask(page.database.get()));
  P<CDbElement> mask = page.EditMask(kMaskEnabled);
  EXPECT_TRUE(CDbDatabase::IsEditingMask(page.database.get()));
  EXPECT_EQ(CDbDatabase::GetMaskBeingEdited(page.database.get()), page.maskOwner);
  EXPECT_EQ(CDbDatabase::GetEditedMask(page.database.get()), mask);
  EXPECT_TRUE(IsCurrentDocumentEditingMask());
  EXPECT_EQ(GetCurrentEditedMask(), mask);
  EXPECT_EQ(GetCurrentMaskBeingEdited(), page.maskOwner);
  EXPECT_TRUE(page.database->UpdateMaskEditingState());
  EXPECT_TRUE(page.database->IsPathAttrsChanged());

  // A second pick, even one inside another mask, ends mask editing.
  P<element_test::TestLeaf> other = Put(page.layerB.get(), 0, {0, 0, 3, 3});
  P<element_test::TestLeaf> otherMask = element_test::TestLeaf::Make({0, 0, 1, 1});
  other->SetMask(otherMask.get(), kMaskEnabled, false);
  page.database->SelectElement(otherMask.get(), 0, false);
  EXPECT_FALSE(CDbDatabase::IsEditingMask(page.database.get()));
  EXPECT_EQ(CDbDatabase::GetMaskBeingEdited(page.database.get()), nullptr);
  EXPECT_FALSE(page.database->UpdateMaskEditingState());
}

TEST(DrawingColours, ANullDatabaseAnswersTransparentWhiteAndLeavesTheSetAlone) {
  DrawingPage page;
  SetPathAttrsSetIndex(1);
  EXPECT_EQ(CDbDatabase::GetFillColor(nullptr), 0xFFFFFF00u);
  EXPECT_EQ(CDbDatabase::GetBrushColor(nullptr), 0xFFFFFF00u);
  EXPECT_EQ(GetPathAttrsSetIndex(), 1);
}

TEST(DrawingColours, AttributesReadBackTheColoursOfThePreferencesNeverTheMarker) {
  DrawingPage page;
  CPathAttrs wanted;
  wanted.fillColor = 0x11223344;
  wanted.brushColor = 0x55667788;
  wanted.brushPlacement = 2;
  wanted.fillOnTop = 1;
  page.database->SetCurrentPathAttrs(&wanted, kPathAttrAll);
  EXPECT_TRUE(page.database->IsPathAttrsChanged());
  EXPECT_EQ(page.database->GetPathAttrs(0).fillColor, 0xBEADDEEFu);
  EXPECT_EQ(page.database->GetPathAttrs(0).brushColor, 0xBEADDEEFu);
  EXPECT_EQ(GetDocumentRuntimePreferences()->GetColor(u"FillCurrentColor"), 0x11223344u);

  CPathAttrs read;
  page.database->GetCurrentPathAttrs(&read);
  EXPECT_EQ(read.fillColor, 0x11223344u);
  EXPECT_EQ(read.brushColor, 0x55667788u);
  EXPECT_EQ(read.brushPlacement, 2);
  EXPECT_EQ(read.fillOnTop, 1);
  EXPECT_THROW(page.database->GetCurrentPathAttrs(nullptr), EBadParam);
  EXPECT_THROW(page.database->SetCurrentPathAttrs(nullptr, kPathAttrFillColor), EBadParam);
}

TEST(DrawingColours, AZeroMaskChangesNothingNotEvenTheSetInUse) {
  DrawingPage page;
  SetPathAttrsSetIndex(1);  // stale: this page edits no mask
  page.database->ClearPathAttrsChanged();
  CPathAttrs wanted;
  page.database->SetCurrentPathAttrs(&wanted, 0);
  EXPECT_EQ(GetPathAttrsSetIndex(), 1);
  EXPECT_FALSE(page.database->IsPathAttrsChanged());
  page.database->SetCurrentPathAttrs(&wanted, kPathAttrFillOnTop);
  EXPECT_EQ(GetPathAttrsSetIndex(), 0);
}

TEST(DrawingColours, MaskColoursAreGreyUnlessTheVectorMaskShowsItsOwnAttributes) {
  struct Case {
    uint8_t flags;
    uint32_t stored;
  };
  for (const Case& c : {Case{kMaskEnabled, 0x363636FF},
                        Case{kMaskEnabled | kMaskByShape, 0x363636FF},
                        Case{kMaskEnabled | kMaskShowsAttributes, 0x363636FF},
                        Case{kMaskEnabled | kMaskByShape | kMaskShowsAttributes, 0x0000FFFF}}) {
    DrawingPage page;
    page.EditMask(c.flags);
    CPathAttrs red;
    red.fillColor = 0x0000FFFF;
    page.database->SetCurrentPathAttrs(&red, kPathAttrFillColor);
    P<CKpDict> preferences = GetDocumentRuntimePreferences();
    EXPECT_EQ(preferences->GetColor(u"FillMaskCurrentColor"), c.stored) << int(c.flags);
    EXPECT_EQ(CDbDatabase::GetFillColor(page.database.get()), c.stored);
    // The ordinary drawing colour is untouched while the mask is edited.
    EXPECT_EQ(preferences->GetValue(u"FillCurrentColor"), nullptr);
  }
}

TEST(DrawingColours, ABrushLookSetsTheRememberedBrushAndTheTipSize) {
  DrawingPage page;
  TBrushParms parms = DefaultBrushParms();
  parms.tipDiameter = 9;
  CPathAttrs wanted;
  wanted.brushLook = CDbBrushPathLook::CreateFromParms(&parms);
  page.database->SetCurrentPathAttrs(&wanted, kPathAttrBrushLook);
  EXPECT_EQ(GetLastBrushLook().get(), static_cast<IDbPathLook*>(page.database->GetPathAttrs(0).brushLook.get()));
  EXPECT_EQ(GetBrushTipSizePreference(), 9);
}

TEST(SelectionSync, AFillOnlySelectionMakesItsFillColourTheTarget) {
  DrawingPage page;
  TargetColour looks;
  P<PaintedLeaf> leaf = page.Add(page.layerA.get(), PaintedLeaf::Make(true, false, 0x00FF00FF));
  page.database->SelectElement(leaf.get(), 0, false);
  page.database->SyncPathAttrsFromSelection();
  EXPECT_EQ(looks.GetTargetColor(), 0x00FF00FFu);
  EXPECT_EQ(looks.GetTargetColorKind(), kTargetFillColor);
  // The current attributes took the selection's fill.
  CPathAttrs read;
  page.database->GetCurrentPathAttrs(&read);
  EXPECT_EQ(read.fillColor, 0x00FF00FFu);
}

TEST(SelectionSync, AMixOfFilledAndUnfilledElementsLeavesTheTargetAlone) {
  DrawingPage page;
  TargetColour looks;
  looks.SetTargetColor(0x123456FF, kTargetStrokeColor);
  P<PaintedLeaf> filled = page.Add(page.layerA.get(), PaintedLeaf::Make(true, false));
  P<PaintedLeaf> stroked = page.Add(page.layerA.get(), PaintedLeaf::Make(false, true));
  page.database->SelectElement(filled.get(), 0, false);
  page.database->SelectElement(stroked.get(), 0, false);
  page.database->SyncPathAttrsFromSelection();
  EXPECT_EQ(looks.GetTargetColor(), 0x123456FFu);
  EXPECT_EQ(looks.GetTargetColorKind(), kTargetStrokeColor);
}

TEST(SelectionSync, OneOrdinaryLayerBecomesCurrentTwoLayersChangeNothing) {
  DrawingPage page;
  TargetColour looks;
  const int32_t indexA = page.root->IndexOfLayer(page.layerA.get());
  const int32_t indexB = page.root->IndexOfLayer(page.layerB.get());
  page.database->SetCurrentLayerIndex(indexB);
  page.database->ClearCurrentLayerChanged();

  P<PaintedLeaf> a = page.Add(page.layerA.get(), PaintedLeaf::Make(true, true));
  P<PaintedLeaf> b = page.Add(page.layerB.get(), PaintedLeaf::Make(true, true));
  page.database->SelectElement(a.get(), 0, false);
  page.database->SelectElement(b.get(), 0, false);
  page.database->SyncPathAttrsFromSelection();
  EXPECT_EQ(page.database->GetCurrentLayerIndex(false), indexB);
  EXPECT_FALSE(page.database->IsCurrentLayerChanged());

  page.database->DeselectElement(b.get(), 0);
  page.database->SyncPathAttrsFromSelection();
  EXPECT_EQ(page.database->GetCurrentLayerIndex(false), indexA);
  EXPECT_TRUE(page.database->IsCurrentLayerChanged());
}

}  // namespace

namespace {

// Look-manager notifications that carry the target colour given.
struct CarriedTarget final : IDatabaseIdleServices {
  CarriedTarget() { SetDatabaseIdleServices(this); }
  ~CarriedTarget() override { SetDatabaseIdleServices(nullptr); }
  bool ReadTargetColor(CKpObject* value, TargetColor& out) override {
    if (!value) return false;
    out = target;
    return true;
  }
  TargetColor target;
};

TEST(DrawingColours, AChosenTargetColourGoesToItsWellOfTheCurrentAttributes) {
  DrawingPage page;
  CarriedTarget carried;
  P<CKpObject> message = NewDict();
  const auto colours = [&] {
    return std::make_pair(CDbDatabase::GetBrushColor(page.database.get()),
                          CDbDatabase::GetFillColor(page.database.get()));
  };
  CPathAttrs start;
  start.brushColor = 0x000000FF;
  start.fillColor = 0xFFFFFFFF;
  page.database->SetCurrentPathAttrs(&start, kPathAttrBrushColor | kPathAttrFillColor);

  struct Case {
    int32_t kind;
    TargetColor target;
    std::pair<uint32_t, uint32_t> expected;  // brush, fill afterwards
  };
  const Case cases[] = {
      {17, {0x11223344, kFillWell, 0}, {0x000000FF, 0x11223344}},
      {18, {0x55667788, kBrushWell, 0}, {0x55667788, 0x11223344}},
      {17, {0x99999999, kFillWell, 1}, {0x55667788, 0x11223344}},   // still being edited
      {18, {0x99999999, 2000, 0}, {0x55667788, 0x11223344}},        // an effect's colour
  };
  for (const Case& c : cases) {
    carried.target = c.target;
    page.database->Observe(c.kind, message.get());
    EXPECT_EQ(colours(), c.expected) << c.kind << " well " << c.target.well;
  }
  page.database->Observe(17, nullptr);  // no target at all
  EXPECT_EQ(colours(), std::make_pair(0x55667788u, 0x11223344u));
}

}  // namespace
