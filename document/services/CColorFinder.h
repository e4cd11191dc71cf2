#pragma once
// The two colour searches of find and replace. CColorFinder finds elements that use one colour in
// their fill, their stroke or their live effects; CWebColorFinder finds elements that use colours
// off the web-safe palette in the same places. Both report a whole element as one match (start 0,
// length 1).
//
// Colours are packed words (blue, green, red, alpha from the high byte down). Two colours are the
// same colour when red, green and blue agree: alpha is not compared. A fill or brush colour counts
// only when the element has the matching look.

#include <cstdint>

#include "document/services/CFinder.h"

// The string ids of the colour searches' command scope.
inline constexpr int32_t kColorFinderErrorContextId = 22082;
inline constexpr int32_t kColorFinderUndoNameId = 10250;

// Where a colour search looks.
struct ColorSearchPlaces {
  bool fills = false;
  bool strokes = false;
  bool effects = false;
};

class CColorFinder : public CFinder {
 public:
  explicit CColorFinder(P<IEnumerationWithDoc> enumeration);
  ~CColorFinder() override;

  int32_t GetErrorContextStringId() override { return kColorFinderErrorContextId; }
  int32_t GetUndoNameStringId() override { return kColorFinderUndoNameId; }
  // The search position is not used: the whole element is looked at.
  bool FindInElement(CDbElement* element, int32_t from, int32_t to, int32_t& start,
                     int32_t& length) override;

  uint32_t GetFindColor() const { return findColor; }
  uint32_t GetReplaceColor() const { return replaceColor; }
  ColorSearchPlaces GetPlaces() const { return {fills, strokes, effects}; }

 private:
  friend P<IFinder> NewColorFinder(P<IEnumerationWithDoc>, uint32_t, uint32_t, bool, bool, bool);

  uint32_t findColor = 0;
  uint32_t replaceColor = 0;
  bool fills = false;
  bool strokes = false;
  bool effects = false;
};

class CWebColorFinder : public CFinder {
 public:
  explicit CWebColorFinder(P<IEnumerationWithDoc> enumeration);
  ~CWebColorFinder() override;

  int32_t GetErrorContextStringId() override { return kColorFinderErrorContextId; }
  int32_t GetUndoNameStringId() override { return kColorFinderUndoNameId; }
  // The search position is not used: the whole element is looked at. The fill colour of a
  // web-dither fill is not looked at (its dither stands for it).
  bool FindInElement(CDbElement* element, int32_t from, int32_t to, int32_t& start,
                     int32_t& length) override;

  ColorSearchPlaces GetPlaces() const { return {fills, strokes, effects}; }

 private:
  friend P<IFinder> NewWebColorFinder(P<IEnumerationWithDoc>, bool, bool, bool);

  bool fills = false;
  bool strokes = false;
  bool effects = false;
};

// A finder of the find colour over the search context, replacing it with the replace colour, in
// the places the three switches name. EOutOfMem when it cannot be made.
P<IFinder> NewColorFinder(P<IEnumerationWithDoc> context, uint32_t findColor,
                          uint32_t replaceColor, bool fills, bool strokes, bool effects);
// A finder of colours that are not web-safe over the search context, in the places the three
// switches name. EOutOfMem when it cannot be made.
P<IFinder> NewWebColorFinder(P<IEnumerationWithDoc> context, bool fills, bool strokes,
                             bool effects);
