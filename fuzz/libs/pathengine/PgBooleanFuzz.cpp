// The path booleans on small random contours: two paths of lines and curves on a coarse grid,
// each with its own fill rule. Every operation ends with a result or an engine error (a boolean
// the engine cannot resolve says so), and the results' areas agree: the union holds at least the
// larger operand, |A or B| + |A and B| = |A| + |B|, |B minus A| = |B| - |A and B|, all within the
// tolerance the engine moves edges by.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "libs/pathengine/PgEngine.h"
#include "libs/pathengine/PgNumeric.h"
#include "fuzz/FuzzSupport.h"

namespace {

// A grid coordinate from one byte: -32 to 31.
float Coordinate(fuzz::ByteReader& in) { return static_cast<float>(static_cast<int>(in.Byte()) / 4 - 32); }

// Up to 12 pieces in up to three closed contours.
PgPathPtr ReadPath(fuzz::ByteReader& in, uint8_t nonZeroFill) {
  PgPathPtr path = PgCreatePath();
  PgSetFillRule(path.get(), nonZeroFill);
  const int pieces = 1 + in.Byte() % 12;
  int contours = 0;
  for (int i = 0; i < pieces && !in.Empty(); ++i) {
    const uint8_t op = in.Byte();
    if (i == 0 || ((op & 0x0E) == 0x0E && contours < 3)) {
      if (i > 0) PgClosePath(path.get());
      const float x = Coordinate(in);
      PgMoveTo(path.get(), x, Coordinate(in));
      ++contours;
    } else if (op & 1) {
      const float c1x = Coordinate(in), c1y = Coordinate(in), c2x = Coordinate(in), c2y = Coordinate(in);
      const float x = Coordinate(in);
      PgCurveTo(path.get(), c1x, c1y, c2x, c2y, x, Coordinate(in));
    } else {
      const float x = Coordinate(in);
      PgLineTo(path.get(), x, Coordinate(in));
    }
  }
  PgClosePath(path.get());
  return path;
}

// Orientation-2 contours count positive, so a normalised path's area is its covered area.
double Area(const PgPath* path) {
  double area = 0;
  for (const PgContour* c = path ? path->contours : nullptr; c; c = c->next) {
    const PgPoint origin = PgContourStart(c);
    PgPoint from = origin;
    for (const PgSegment* s = c->first->next; s; s = s->next) {
      area += PgCubicArea(PgSegmentCubic(from, s), origin);
      from = s->end;
    }
  }
  return area;
}

// The length of the control polygons: at least the outline's length.
double Outline(const PgPath* path) {
  double length = 0;
  for (const PgContour* c = path ? path->contours : nullptr; c; c = c->next) {
    PgPoint from = PgContourStart(c);
    for (const PgSegment* s = c->first->next; s; s = s->next) {
      for (PgPoint to : {s->c1, s->c2, s->end}) {
        length += std::hypot(double{to.x} - from.x, double{to.y} - from.y);
        from = to;
      }
    }
  }
  return length;
}

void Report(const char* what, double got, double expected, double tolerance) {
  std::fprintf(stderr, "%s: %.6f, expected %.6f within %.6f\n", what, got, expected, tolerance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const uint8_t fills = in.Byte();
  PgPathPtr a = ReadPath(in, fills & 1);
  PgPathPtr b = ReadPath(in, (fills >> 1) & 1);
  PgPathPtr na, nb, u, i, s;
  try {
    na = PgNormalize(a.get());
    nb = PgNormalize(b.get());
    u = PgUnion(a.get(), b.get());
    i = PgIntersect(a.get(), b.get());
    s = PgSubtract(a.get(), b.get());
  } catch (const PgEngineError& e) {
    if (e.Code() == PG_ERR_UNRESOLVED) return 0;
    std::fprintf(stderr, "engine error %d\n", static_cast<int>(e.Code()));
    FUZZ_CHECK(!"an engine error other than an unresolved boolean");
  }
  const double A = Area(na.get()), B = Area(nb.get()), U = Area(u.get()), I = Area(i.get()), S = Area(s.get());
  const double tolerance = 3 * kPgEps * (Outline(na.get()) + Outline(nb.get())) + 1e-9 * (A + B) + 1e-6;
  bool ok = true;
  if (U < std::max(A, B) - tolerance) Report("union below the larger operand", U, std::max(A, B), tolerance), ok = false;
  if (std::fabs(U + I - (A + B)) > tolerance) Report("union plus intersection", U + I, A + B, tolerance), ok = false;
  if (std::fabs(S - (B - I)) > tolerance) Report("subtraction", S, B - I, tolerance), ok = false;
  if (I > std::min(A, B) + tolerance) Report("intersection above the smaller operand", I, std::min(A, B), tolerance), ok = false;
  FUZZ_CHECK(ok);
  return 0;
}
