// The brush a new stroke starts with.

#include <gtest/gtest.h>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/database/DrawingDefaults.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/services/DocumentPreferences.h"

namespace {

TEST(DrawingDefaults, TheNextBrushTakesTheRememberedLookAndTheTipSize) {
  P<CKpDict> preferences = NewDict();
  StDocumentPreferences given(preferences.get(), nullptr);
  SetLastBrushLook(nullptr);
  // No tip size and nothing remembered: no brush.
  EXPECT_EQ(NewCurrentBrushLook(), nullptr);

  SetBrushTipSizePreference(6);
  EXPECT_EQ(GetBrushTipSizePreference(), 6);
  P<CDbBrushPathLook> standard = NewCurrentBrushLook();
  ASSERT_TRUE(standard);
  TBrushParms parms;
  standard->GetStdBrushParms(parms);
  EXPECT_EQ(parms.tipDiameter, 6);

  TBrushParms soft = DefaultBrushParms();
  soft.antiAliased = 1;
  soft.buildUp = 1;
  P<CDbBrushPathLook> remembered = CDbBrushPathLook::CreateFromParms(&soft);
  remembered->Rename(InternString(u"Airbrush").get());
  SetLastBrushLook(remembered.get());
  SetBrushTipSizePreference(0);
  P<CDbBrushPathLook> next = NewCurrentBrushLook();
  ASSERT_TRUE(next);
  EXPECT_NE(next, remembered);  // a brush of its own
  next->GetStdBrushParms(parms);
  EXPECT_EQ(parms.buildUp, 1);
  EXPECT_EQ(parms.tipDiameter, 0);
  EXPECT_TRUE(next->GetName()->Equals(u"Airbrush"));

  SetBrushTipSizePreference(100000);
  NewCurrentBrushLook()->GetStdBrushParms(parms);
  EXPECT_EQ(parms.tipDiameter, 65535);
  SetLastBrushLook(nullptr);
}

}  // namespace

TEST(DrawingDefaults, ColourPreferencesFollowTheAttributeSetInUse) {
  P<CKpDict> runtime = NewDict();
  runtime->SetColor(u"BrushCurrentColor", 0x112233FF);
  runtime->SetColor(u"BrushMaskCurrentColor", 0x445566FF);
  runtime->SetColor(u"FillCurrentColor", 0x778899FF);
  runtime->SetColor(u"FillMaskCurrentColor", 0xAABBCCFF);
  StDocumentPreferences given(nullptr, runtime.get());

  EXPECT_EQ(GetBrushColorPreference(), 0x112233FFu);
  EXPECT_EQ(GetFillColorPreference(), 0x778899FFu);
  SetPathAttrsSetIndex(1);
  EXPECT_EQ(GetBrushColorPreference(), 0x445566FFu);
  EXPECT_EQ(GetFillColorPreference(), 0xAABBCCFFu);
  EXPECT_THROW(SetPathAttrsSetIndex(2), EBadParam);
  EXPECT_EQ(GetPathAttrsSetIndex(), 1);
  SetPathAttrsSetIndex(0);
  EXPECT_EQ(GetBrushColorPreference(), 0x112233FFu);
}
