#pragma once
// Feedback display lists: what the editor draws over the artwork without being artwork
// (selection highlights, path points and handles, transform boxes, marquees, guides, slice
// outlines, labels, snapping hints), recorded as small primitives and drawn from the list by
// the canvas view.
//
// A list keeps the area its records touched since the last reset. Every time that area grows,
// and notification is not suspended, the observers of the list's renderer hear of the whole
// accumulated area on aspect 1, the message being one process-wide CKpRectHolder whose
// rectangle is overwritten before each notification (observers copy it during the call).
// Erasing a record grows the area by the record's box the same way, so the canvas repaints
// what it covered. Lists are built, erased and drawn on the main thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/CKpObject.h"
#include "base/CKpString.h"
#include "base/FloatRect.h"

class IMultiObservable;

// Colours producers use; colours are packed words with alpha in bits 0-7, then red, green and
// blue.
inline constexpr uint32_t kFeedbackHighlightColor = 0xFFA800FF;
inline constexpr uint32_t kFeedbackSecondColor = 0x0000E0FF;
// Reserved by the drawing code: black through the 50 % pattern, and plain black.
inline constexpr uint32_t kFeedbackPatternBlack = 0x010101FF;
inline constexpr uint32_t kFeedbackPlainBlack = 0x020202FF;
// "No colour": the value records start with, and that some operations read as "the default".
inline constexpr uint32_t kFeedbackNoColor = 0xFFFFFF00;

// The aspect of the renderer's observable on which changed areas are announced.
inline constexpr uint32_t kAreaChangedAspect = 1;

// Record kinds (bits 0-7 of a record's style); the drawing code skips any other value.
enum FeedbackKind : uint8_t {
  kFeedbackMarker = 1,
  kFeedbackPoint = 2,
  kFeedbackSquareHandle = 3,
  kFeedbackSmallHandle = 4,
  kFeedbackLargeHandle = 5,
  kFeedbackSmallOutlinedHandle = 6,
  kFeedbackLargeOutlinedHandle = 7,
  kFeedbackCornerMarks = 8,
  kFeedbackLine = 9,
  kFeedbackPolylineSegment = 10,
  kFeedbackPolylineStart = 11,
  kFeedbackOval = 12,
  kFeedbackRect = 13,
  kFeedbackCurve = 15,          // followed by its kFeedbackCurveControls record
  kFeedbackCurveControls = 16,
  kFeedbackSmoothPointMarker = 17,
  kFeedbackCornerPointMarker = 18,
  kFeedbackControlHandle = 19,
  kFeedbackHorizontalGuide = 21,
  kFeedbackVerticalGuide = 22,
  kFeedbackCropRect = 23,
  kFeedbackElementMarker = 24,
  kFeedbackMinSizeRect = 27,
  kFeedbackMarqueeRect = 28,
  kFeedbackTextHighlight = 29,  // followed by its kFeedbackTextHighlightEnd record
  kFeedbackTextHighlightEnd = 30,
  kFeedbackHandleIcon = 31,
  kFeedbackTargetMarker = 32,
  kFeedbackCrosshair = 33,
  kFeedbackTextBlock = 34,
  kFeedbackSliceRect = 35,
  kFeedbackAlternateSliceRect = 36,
  kFeedbackLabel = 37,
  kFeedbackDiamond = 38,
  kFeedbackNineSliceGuide = 42,
  kFeedbackDashedSegment = 43,
  kFeedbackPolygon = 44,
  kFeedbackTextTag = 45,
  kFeedbackDashedLine = 46,
  kFeedbackArrowRight = 47,
  kFeedbackArrowLeft = 48,
  kFeedbackArrowDown = 49,
  kFeedbackArrowUp = 50,
  kFeedbackLassoBegin = 51,
  kFeedbackLassoEnd = 52,
};

// One primitive. Records are copied by value: a copy shares the object (one more reference)
// and copies the point list.
struct FeedbackRecord {
  // Bits 0-7 the kind; bits 8-31 the red, green and blue bytes of the stroke or text colour
  // (drawing uses alpha 0xFF).
  uint32_t style = kFeedbackNoColor;
  uint32_t color2 = kFeedbackNoColor;  // fill or background of the kinds that have one
  FloatPoint p1;
  FloatPoint p2;
  P<CKpObject> object;      // a label's text, or a vector of strings
  FloatRect rect;           // kind 31: the element rectangle
  FloatPoint offset;        // kind 37: where the label box starts relative to p1, in pixels
  std::vector<FloatPoint> points;  // kind 44: a polygon

  uint8_t Kind() const { return static_cast<uint8_t>(style & 0xFF); }
};

// A record with no colour and every other field zero, empty or null.
FeedbackRecord InitFeedbackRecord();

// The box of the smallest view zoom (the first entry of the view zoom table): labels are drawn
// at a fixed screen size, and their box in document units is measured at this zoom so that it
// bounds them at any zoom.
inline constexpr float kSmallestViewZoom = 0.0625f;

class CFeedbackContext {
 public:
  // An empty list with room for `capacity` records (none when 0 or less).
  explicit CFeedbackContext(int32_t capacity = 0);
  CFeedbackContext(const CFeedbackContext&) = default;
  CFeedbackContext& operator=(const CFeedbackContext&) = default;
  virtual ~CFeedbackContext();

  // The object whose observers hear of area changes (not owned; null: nobody is told).
  void SetRenderer(IMultiObservable* renderer) { this->renderer = renderer; }
  IMultiObservable* GetRenderer() const { return renderer; }

  // Appends a copy of the record, growing nothing. EOutOfMem when memory runs out; the records
  // already there stay.
  void Append(const FeedbackRecord& record);

  // The primitives. Each appends its record(s) with the colour's low byte replaced by the kind
  // and grows the bounds by what it covers. Operations taking a rectangle add nothing for an
  // empty one (left > right or top > bottom), except AddTextBlock.
  void AddMarker();
  void AddPoint(FloatPoint point, uint32_t color);
  void AddSquareHandle(FloatPoint point, uint32_t color);
  void AddHandle(FloatPoint point, uint32_t color, bool outlined, bool small);
  void AddCornerMarks(const FloatRect& rect, uint32_t color);
  void AddLine(FloatPoint a, FloatPoint b, uint32_t color);
  void AddPolylineSegment(FloatPoint a, FloatPoint b, uint32_t color);
  void AddPolylineStart(FloatPoint point);
  void AddOval(const FloatRect& rect, uint32_t color);
  void AddRect(const FloatRect& rect, uint32_t color);
  // A cubic from a to b with controls c1, c2; a line when the controls sit on their anchors.
  void AddCurve(FloatPoint a, FloatPoint c1, FloatPoint c2, FloatPoint b, uint32_t color);
  void AddSmoothPointMarker(FloatPoint point, uint32_t color);
  void AddCornerPointMarker(FloatPoint point, uint32_t color);
  void AddControlHandle(FloatPoint anchor, FloatPoint handle, uint32_t color);
  // A guide at `position` across the extent: horizontal (kind 21) or vertical (kind 22).
  void AddGuideLine(const FloatRect& extent, float position, uint32_t color, bool horizontal);
  void AddCropRect(const FloatRect& rect, uint32_t color);
  void AddElementMarker(FloatPoint point, uint32_t color);
  // The rectangle widened to at least 15 each way (right pushed out, top pushed up); drawn as
  // nothing, it only claims its area.
  void AddMinSizeRect(const FloatRect& rect, uint32_t color);
  void AddMarqueeRect(const FloatRect& rect, uint32_t color);
  // The quadrilateral q0-q1-q2-q3, inverted after all records; two records, in black.
  void AddTextHighlight(FloatPoint q0, FloatPoint q1, FloatPoint q2, FloatPoint q3);
  void AddHandleIcon(FloatPoint point, uint32_t color, const FloatRect& elementRect);
  void AddTargetMarker(FloatPoint point, uint32_t color);
  void AddCrosshair(FloatPoint point, uint32_t color);
  // The mark of a symbol's registration point: the crosshair kind, drawn in the style's colour.
  void AddRegistrationMark(FloatPoint point, uint32_t style) { AddCrosshair(point, style); }
  // `lines` is a vector of strings, drawn one per line inside the rectangle while they fit.
  void AddTextBlock(const FloatRect& rect, const P<CKpObject>& lines, uint32_t color,
                    uint32_t background);
  // Coordinates rounded to whole numbers (halves away from zero); kind 36 when `alternate`.
  void AddSliceRect(const FloatRect& rect, uint32_t color, bool alternate);
  // A text on a rounded box drawn at a fixed screen size, at `point` + `offset` in screen pixels
  // ((0, 14) when no offset is given). A colour or background of kFeedbackNoColor means black
  // text or a light grey box. Nothing for a null or empty text.
  void AddLabel(FloatPoint point, const FloatPoint* offset, const P<CKpString>& text,
                uint32_t color, uint32_t background);
  void AddDiamond(FloatPoint point, uint32_t fill, uint32_t color);
  void AddNineSliceGuide(FloatPoint a, FloatPoint b, uint32_t color);
  void AddDashedSegment(FloatPoint a, FloatPoint b, uint32_t color);
  // White text on a rounded box of the background colour.
  void AddTextTag(const FloatRect& rect, const P<CKpString>& text, uint32_t background);
  void AddDashedLine(FloatPoint a, FloatPoint b, uint32_t color);
  void AddArrowRight(FloatPoint point, uint32_t color);
  void AddArrowLeft(FloatPoint point, uint32_t color);
  void AddArrowDown(FloatPoint point, uint32_t color);
  void AddArrowUp(FloatPoint point, uint32_t color);
  // The closed outline through the points, inverted after all records: a begin bracket, a
  // polyline start, one segment per point and a closing one, an end bracket. Nothing for no
  // points.
  void AddLassoOutline(std::span<const FloatPoint> points);
  // The four sides, then square handles at the corners and the sides' midpoints.
  void AddTransformBox(FloatPoint q0, FloatPoint q1, FloatPoint q2, FloatPoint q3,
                       uint32_t color);
  // Flags: 1 the four sides, 2 points at the corners, 4 points at the midpoints of q1-q2 and
  // q3-q0, 8 points at the midpoints of q0-q1 and q2-q3.
  void AddTextBox(FloatPoint q0, FloatPoint q1, FloatPoint q2, FloatPoint q3, uint32_t color,
                  uint32_t flags);

  // Grow the bounds and tell the renderer's observers (unless suspended). A rectangle of no
  // extent at all is widened to 1 x 1.
  void ExtendBounds(const FloatRect& rect);
  void ExtendBoundsByPoint(FloatPoint point);
  // Nestable suspension of the area notification; the outermost resume tells the whole bounds.
  void SuspendNotification();
  void ResumeNotification();
  // Copies the bounds; true when they are not empty.
  bool GetBounds(FloatRect* bounds) const;
  // Tells the current bounds (when not suspended, a renderer is set and the caller is on the
  // main thread), then empties them.
  void ResetBounds();

  // Erase (true) removes every record and tells the union of their boxes once. Erase (false)
  // removes the records after the first marker (kind 1), or all when there is none, telling
  // each record's box.
  void Erase(bool all);
  // As Erase (false) with the first 9-slice guide (kind 42) as the marker; nothing when the
  // list has none.
  void EraseAfterNineSliceGuide();

  size_t GetRecordCount() const { return records.size(); }
  const FeedbackRecord& GetRecord(size_t index) const { return records[index]; }
  const FeedbackRecord* RecordsBegin() const { return records.data(); }
  const FeedbackRecord* RecordsEnd() const { return records.data() + records.size(); }

 private:
  // Builds the record of a kind in a colour (its low byte replaced by the kind).
  static FeedbackRecord MakeRecord(uint8_t kind, uint32_t color);
  void AddAtPoint(uint8_t kind, FloatPoint point, uint32_t color);
  void AddRectRecord(uint8_t kind, const FloatRect& rect, uint32_t color);
  void AddSpan(uint8_t kind, FloatPoint a, FloatPoint b, uint32_t color);
  void InvalidateRecord(const FeedbackRecord& record);
  // Invalidates the records from `first` on and removes them.
  void EraseFrom(size_t first);
  void NotifyBounds();

  std::vector<FeedbackRecord> records;
  IMultiObservable* renderer = nullptr;
  FloatRect bounds = FloatRect::EmptyBounds();
  int32_t suspendCount = 0;
};

// A cursor over the records of one list: valid only while that list is not changed.
struct CFeedbackRange {
  const FeedbackRecord* start = nullptr;
  const FeedbackRecord* cursor = nullptr;
  const FeedbackRecord* end = nullptr;
};

CFeedbackRange GetFeedbackRange(const CFeedbackContext& context);
CFeedbackRange GetEmptyFeedbackRange();
void ResetFeedbackRange(CFeedbackRange& range);
// Whether the cursor is before the end.
bool IsSequenceNonEmpty(const CFeedbackRange& range);
// The record at the cursor, which advances by one; ENoSuchElement at the end.
const FeedbackRecord& TakeNextFixedSlot(CFeedbackRange& range);
