#include "document/looks/CDbBrushPathLook.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "base/EVekErr.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/looks/PathLookPainting.h"
#include "document/pixels/UPolyDrawer.h"

namespace {

// Chord length, in pixels, of the polygons that stand for round joins and ends; at least
// kMinDiscSides sides and at most kMaxDiscSides, so that small dots stay round and large ones
// cheap.
constexpr double kDiscChord = 1.0;
constexpr int32_t kMinDiscSides = 12;
constexpr int32_t kMaxDiscSides = 128;

double SignedArea(const std::vector<FloatPoint>& polygon) {
  double area = 0.0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const FloatPoint& a = polygon[i];
    const FloatPoint& b = polygon[(i + 1) % polygon.size()];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return area / 2.0;
}

// Adds the polygon turned one way round, so that overlapping pieces of one stroke add up under
// the non-zero rule instead of cancelling.
void AddOriented(UPolyDrawer2& converter, std::vector<FloatPoint>& polygon) {
  if (SignedArea(polygon) < 0.0) std::reverse(polygon.begin(), polygon.end());
  converter.AddContour(polygon);
}

void AddDisc(UPolyDrawer2& converter, const FloatPoint& centre, double radius) {
  const int32_t sides =
      std::clamp(static_cast<int32_t>(std::ceil(2.0 * std::numbers::pi * radius / kDiscChord)),
                 kMinDiscSides, kMaxDiscSides);
  std::vector<FloatPoint> disc;
  disc.reserve(static_cast<size_t>(sides));
  for (int32_t i = 0; i < sides; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / sides;
    disc.push_back({static_cast<float>(centre.x + radius * std::cos(angle)),
                    static_cast<float>(centre.y + radius * std::sin(angle))});
  }
  AddOriented(converter, disc);
}

void AddSegment(UPolyDrawer2& converter, const FloatPoint& a, const FloatPoint& b,
                double radius) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double length = std::hypot(dx, dy);
  if (length == 0.0) return;
  const double nx = -dy / length * radius;
  const double ny = dx / length * radius;
  std::vector<FloatPoint> band{{static_cast<float>(a.x + nx), static_cast<float>(a.y + ny)},
                               {static_cast<float>(b.x + nx), static_cast<float>(b.y + ny)},
                               {static_cast<float>(b.x - nx), static_cast<float>(b.y - ny)},
                               {static_cast<float>(a.x - nx), static_cast<float>(a.y - ny)}};
  AddOriented(converter, band);
}

// The outline of the stroke of every contour: a band along each flattened segment and a disc at
// each flattened point, which gives round joins and ends.
void AddStroke(UPolyDrawer2& converter, const CContourList& contours, double radius) {
  for (const P<CContour>& contour : contours.GetContours()) {
    const std::vector<TPointAttributes> points = contour->GetFlattenedPoints();
    for (size_t i = 0; i < points.size(); ++i) {
      const FloatPoint p{points[i].x, points[i].y};
      AddDisc(converter, p, radius);
      if (i + 1 < points.size())
        AddSegment(converter, p, {points[i + 1].x, points[i + 1].y}, radius);
    }
  }
}

}  // namespace

TBrushParms DefaultBrushParms() {
  TBrushParms parms;
  parms.tipDiameter = 1;
  parms.antiAliased = 1;
  return parms;
}

CDbBrushPathLook::CDbBrushPathLook(const TBrushParms& parms, CKpString* category,
                                   CKpString* name, CKpString* userName, uint8_t readOnly)
    : CDbBaseLook(category, name, userName, readOnly), parms(parms) {}

CDbBrushPathLook::~CDbBrushPathLook() = default;

P<CDbBrushPathLook> CDbBrushPathLook::CreateFromParms(const TBrushParms* parms) {
  return WithOutOfMem([&] {
    const TBrushParms record = parms ? *parms : DefaultBrushParms();
    P<CKpString> name =
        InternString(record.antiAliased ? u"bn_1-Pixel Anti-Aliased" : u"bn_1-Pixel");
    return P<CDbBrushPathLook>::Adopt(
        new CDbBrushPathLook(record, InternString(u"bc_Pencil").get(), name.get(), nullptr, 1));
  });
}

void CDbBrushPathLook::GetStdBrushParms(TBrushParms& out) const { out = parms; }

bool CDbBrushPathLook::IsEqual(const IDbLook* other) const {
  const auto* brush = dynamic_cast<const CDbBrushPathLook*>(other);
  return brush && brush->parms == parms;
}

P<IDbLook> CDbBrushPathLook::Copy(const CKpMatrix*, int32_t flags) const {
  if (!(flags & kLookCopyRequested)) return P<IDbLook>(const_cast<CDbBrushPathLook*>(this));
  // The copy keeps the look's identity, so that a document's table finds it again.
  return WithOutOfMem([&] {
    return P<IDbLook>::Adopt(new CDbBrushPathLook(parms, GetCategory().get(), GetName().get(),
                                                  GetUserName().get(), GetReadOnlyByte()));
  });
}

double CDbBrushPathLook::RenderRadius(int32_t placement) const {
  return placement == kPlacementCentred ? parms.tipDiameter / 2.0 : parms.tipDiameter;
}

void CDbBrushPathLook::Render(CContourList& contours, uint32_t color, CDbImage& image, CDbTexture*,
                              const FloatPoint&, const FloatRect* clip, int32_t placement,
                              CProgressIndicator*) {
  const IntRect area = LookPaintArea(image, clip);
  if (area.IsEmpty() || parms.tipDiameter == 0) return;
  P<CDbMask> coverage = NewDbMask(area, 0);
  UPolyDrawer2 converter(coverage.get(), parms.antiAliased ? 1 : 0);
  AddStroke(converter, contours, RenderRadius(placement));
  if (!converter.HasEdges()) return;
  converter.DrawToMask();
  PaintCoverage(image, *coverage, color, area);
}

void CDbBrushPathLook::Composite(const CDbImage& image, CDbImage& destination, const CDbMask* mask,
                                 const IntRect& area, uint8_t opacity) {
  CompositeLookImage(image, destination, mask, area, opacity);
}

void CDbBrushPathLook::GetPaintedBounds(CContourList& contours, int32_t placement, FloatRect& out) {
  contours.GetBounds(nullptr, out);
  if (placement == kPlacementInside || parms.tipDiameter == 0) return;
  GrowRect(out, placement == kPlacementOutside ? parms.tipDiameter : parms.tipDiameter / 2.0);
}

void CDbBrushPathLook::OutsetRect(FloatRect& rect, int32_t placement) const {
  GrowRect(rect, RenderRadius(placement));
}

void CDbBrushPathLook::DrawFillHandles(IDbPathFillShape*, CFeedbackContext&, int32_t) {}
