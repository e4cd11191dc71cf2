#include "document/services/CColorFinder.h"

#include <gtest/gtest.h>

#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"
#include "document/looks/CDbBaseLook.h"
#include "document/services/ColorModels.h"
#include "tests/document/elements/PathTestSupport.h"

namespace {

using namespace path_test;

constexpr uint32_t kHalfRed = 0x0000FF80;     // red at half alpha
constexpr uint32_t kWebBlue = 0x993300FF;     // blue 153, green 51: web-safe
constexpr uint32_t kOffWebGreen = 0x00640AFF;  // green 100, red 10: off the palette

// A search context without documents.
class NoDocuments : public IEnumerationWithDoc {
 public:
  bool HasMore() override { return false; }
  P<CKpObject> Next() override { throw ENoSuchElement(); }
  bool Reset() override { return true; }
  bool HasMoreDocuments() override { return false; }
  IKpDoc* NextDocument(CProgressIndicator*) override { throw ENoSuchElement(); }
  bool HasMorePages() override { return false; }
  P<CDbDatabase> NextPage() override { return nullptr; }
  void KeepCurrentDocument() override {}
};

// A live-effect list holding one colour, as the effects that carry colours report it.
class OneColorEffects : public CDbBaseLook {
 public:
  explicit OneColorEffects(uint32_t color)
      : CDbBaseLook(nullptr, nullptr, nullptr, 0), color(color) {}
  bool IsEqual(const IDbLook* other) const override { return other == this; }
  P<IDbLook> Copy(const CKpMatrix*, int32_t) const override {
    return MakeObject<OneColorEffects>(color);
  }
  bool ReplaceColor(uint32_t oldColor, const uint32_t* newColor) override {
    if (((oldColor ^ color) & 0xFFFFFF00) != 0) return false;
    if (newColor) color = (*newColor & 0xFFFFFF00) | (color & 0xFF);
    return true;
  }
  bool SnapToWebSafe(bool apply) override {
    uint32_t snapped = color;
    const bool changed = SnapToWebSafeColor(snapped);
    if (apply) color = snapped;
    return changed;
  }
  uint32_t color;
};

// A square path with the given looks and colours.
P<CDbPath> Painted(bool withBrush, uint32_t brushColor, bool withFill, uint32_t fillColor) {
  const CPathAttrs attrs(withBrush ? P<IDbPathLook>(Brush(2)) : nullptr,
                         withFill ? P<IDbPathLook>(HardFill()) : nullptr, nullptr, nullptr,
                         brushColor, fillColor);
  return SquarePath(0, 0, 10, 10, &attrs);
}

TEST(ColorFinderFactories, StoreTheSearchOverTheContext) {
  P<IEnumerationWithDoc> context = MakeObject<NoDocuments>();
  P<IFinder> finder = NewColorFinder(context, kRed, kBlue, true, false, true);
  auto* color = dynamic_cast<CColorFinder*>(finder.get());
  ASSERT_TRUE(color);
  EXPECT_EQ(CKpObject::CountOf(finder.get()), 1);  // the caller's reference only
  EXPECT_EQ(color->GetEnumeration(), context.get());
  EXPECT_EQ(color->GetFindColor(), kRed);
  EXPECT_EQ(color->GetReplaceColor(), kBlue);
  const ColorSearchPlaces places = color->GetPlaces();
  EXPECT_TRUE(places.fills);
  EXPECT_FALSE(places.strokes);
  EXPECT_TRUE(places.effects);
  // A new finder: nothing found or replaced yet, replacements logged.
  EXPECT_FALSE(finder->HasFoundItem());
  EXPECT_FALSE(finder->WasReplaced());
  EXPECT_EQ(finder->GetNumItemsReplaced(), 0);
  EXPECT_TRUE(color->GetUpdateLog());
  finder->SetUpdateLog(false);
  EXPECT_FALSE(color->GetUpdateLog());
  EXPECT_EQ(color->GetErrorContextStringId(), 22082);
  EXPECT_EQ(color->GetUndoNameStringId(), 10250);

  P<IFinder> web = NewWebColorFinder(context, false, true, false);
  auto* webColor = dynamic_cast<CWebColorFinder*>(web.get());
  ASSERT_TRUE(webColor);
  EXPECT_EQ(webColor->GetEnumeration(), context.get());
  EXPECT_FALSE(webColor->GetPlaces().fills);
  EXPECT_TRUE(webColor->GetPlaces().strokes);
  EXPECT_FALSE(webColor->GetPlaces().effects);
  EXPECT_EQ(CKpObject::CountOf(context.get()), 3);  // ours and one per finder

  // A finder without a context is still made; it has nothing to walk.
  EXPECT_FALSE(dynamic_cast<CFinder&>(*NewWebColorFinder(nullptr, true, true, true))
                   .GetEnumeration());
}

TEST(CColorFinder, FindsTheColourInFillsStrokesAndEffectsWhereAsked) {
  P<CDbPath> halfRedFill = Painted(true, kBlue, true, kHalfRed);
  P<CDbPath> redBrush = Painted(true, kRed, true, kWhite);
  P<CDbPath> redWithoutLooks = Painted(false, kRed, false, kRed);
  P<CDbPath> redEffects = Painted(false, kBlue, false, kBlue);
  redEffects->SetEffects(MakeObject<OneColorEffects>(kRed).get(), false);
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, 0xFFFFFFFF);

  struct Case {
    const char* what;
    CDbElement* element;
    bool fills, strokes, effects;
    bool found;
  };
  const Case cases[] = {
      {"opaque red finds a half-transparent red fill", halfRedFill.get(), true, false, false, true},
      {"fills not searched", halfRedFill.get(), false, true, true, false},
      {"the brush colour", redBrush.get(), false, true, false, true},
      {"the brush colour with strokes off", redBrush.get(), true, false, false, false},
      {"colours without their looks", redWithoutLooks.get(), true, true, false, false},
      {"the effect list", redEffects.get(), false, false, true, true},
      {"the effect list with effects off", redEffects.get(), true, true, false, false},
      {"an element without path attributes", image.get(), true, true, true, false},
      {"no element", nullptr, true, true, true, false},
  };
  for (const Case& c : cases) {
    P<IFinder> finder = NewColorFinder(nullptr, kRed, kBlue, c.fills, c.strokes, c.effects);
    int32_t start = -5, length = -5;
    const bool found = static_cast<CFinder&>(*finder).FindInElement(c.element, 3,
                                                                    kFinderEndOfElement, start,
                                                                    length);
    EXPECT_EQ(found, c.found) << c.what;
    // The whole element is the match; nothing is written without one.
    EXPECT_EQ(start, c.found ? 0 : -5) << c.what;
    EXPECT_EQ(length, c.found ? 1 : -5) << c.what;
  }
  // Looking changes nothing.
  EXPECT_EQ(dynamic_cast<OneColorEffects&>(*redEffects->GetEffects()).color, kRed);
}

TEST(CWebColorFinder, FindsColoursOffThePaletteWhereAsked) {
  P<CDbPath> allWebSafe = Painted(true, kWebBlue, true, kWebBlue);
  P<CDbPath> offFill = Painted(true, kWebBlue, true, kOffWebGreen);
  P<CDbPath> offBrush = Painted(true, kOffWebGreen, true, kWhite);
  P<CDbPath> offWithoutLooks = Painted(false, kOffWebGreen, false, kOffWebGreen);
  P<CDbPath> offEffects = Painted(true, kWebBlue, true, kWebBlue);
  offEffects->SetEffects(MakeObject<OneColorEffects>(kOffWebGreen).get(), false);

  struct Case {
    const char* what;
    CDbElement* element;
    bool fills, strokes, effects;
    bool found;
  };
  const Case cases[] = {
      {"every colour a multiple of 51", allWebSafe.get(), true, true, true, false},
      {"the fill colour", offFill.get(), true, false, false, true},
      {"the fill colour with fills off", offFill.get(), false, true, true, false},
      {"the brush colour", offBrush.get(), false, true, false, true},
      {"colours without their looks", offWithoutLooks.get(), true, true, false, false},
      {"the effect list", offEffects.get(), false, false, true, true},
      {"the effect list with effects off", offEffects.get(), true, true, false, false},
  };
  for (const Case& c : cases) {
    P<IFinder> finder = NewWebColorFinder(nullptr, c.fills, c.strokes, c.effects);
    int32_t start = -5, length = -5;
    EXPECT_EQ(static_cast<CFinder&>(*finder).FindInElement(c.element, 0, kFinderEndOfElement,
                                                           start, length),
              c.found)
        << c.what;
    EXPECT_EQ(length, c.found ? 1 : -5) << c.what;
  }
  // Looking snaps nothing.
  EXPECT_EQ(dynamic_cast<OneColorEffects&>(*offEffects->GetEffects()).color, kOffWebGreen);
}

}  // namespace
