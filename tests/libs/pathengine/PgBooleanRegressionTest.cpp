// Booleans that used to answer wrong paths or run for seconds, each checked against an area
// measured from the inputs' own text (PgGridSampling.h), which shares nothing with the engine.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "libs/pathengine/PgBoolean.h"
#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgEngine.h"
#include "libs/pathengine/PgState.h"
#include "libs/pathengine/PgWinding.h"
#include "tests/TestData.h"
#include "tests/libs/pathengine/PgGridSampling.h"
#include "tests/libs/pathengine/PgTestSupport.h"

using namespace pgtest;

namespace {

enum class Op { kUnion, kIntersect, kSubtract };

const char* Name(Op op) { return op == Op::kUnion ? "union" : op == Op::kIntersect ? "intersect" : "subtract"; }

bool Keep(Op op, bool inA, bool inB) {
  return op == Op::kUnion ? inA || inB : op == Op::kIntersect ? inA && inB : inB && !inA;
}

PgPathPtr RunOp(const PgPath* a, const PgPath* b, Op op) {
  return op == Op::kUnion ? PgUnion(a, b) : op == Op::kIntersect ? PgIntersect(a, b) : PgSubtract(a, b);
}

// The area of op over the two shapes by row sampling, and the tolerance the engine may move
// edges by (a few EPS along every boundary).
struct Reference {
  double area;
  double tolerance;
};

Reference Expected(const TextShape& a, const TextShape& b, Op op) {
  SampledShape sa = Sample(a), sb = Sample(b);
  double perimeter = 0;
  for (const SampledShape* s : {&sa, &sb}) {
    for (const Polyline& c : s->contours) {
      for (size_t i = 0; i < c.size(); ++i) {
        const GridPoint& p = c[i];
        const GridPoint& q = c[(i + 1) % c.size()];
        perimeter += std::hypot(q.x - p.x, q.y - p.y);
      }
    }
  }
  double area = CombinedGridArea(sa, sb, [op](bool x, bool y) { return Keep(op, x, y); }, -40, 40, 1.0 / 8);
  return Reference{area, 0.05 + 2 * kPgEps * perimeter};
}

// The shape resolved by its own fill rule matches the sampled area of its text, or the engine
// reports that it could not resolve it.
void ExpectNormalizedRightOrUnresolved(const TextShape& shape) {
  PgPathPtr path = PathFromText(shape);
  try {
    PgPathPtr n = PgNormalize(path.get());
    SampledShape s = Sample(shape);
    double perimeter = 0;
    for (const Polyline& c : s.contours) {
      for (size_t i = 0; i < c.size(); ++i) {
        perimeter += std::hypot(c[(i + 1) % c.size()].x - c[i].x, c[(i + 1) % c.size()].y - c[i].y);
      }
    }
    double want = CombinedGridArea(s, s, [](bool x, bool) { return x; }, -40, 40, 1.0 / 8);
    EXPECT_NEAR(SignedArea(n.get()), want, 0.05 + 2 * kPgEps * perimeter);
  } catch (const PgEngineError& e) {
    EXPECT_EQ(e.Code(), PG_ERR_UNRESOLVED);
  }
}

// Every operation either matches the reference or reports that it could not resolve the inputs;
// a wrong path is never answered. Returns whether all three resolved.
bool ExpectRightOrUnresolved(const TextShape& a, const TextShape& b) {
  PgPathPtr pa = PathFromText(a), pb = PathFromText(b);
  bool resolved = true;
  for (Op op : {Op::kUnion, Op::kIntersect, Op::kSubtract}) {
    SCOPED_TRACE(Name(op));
    try {
      PgPathPtr r = RunOp(pa.get(), pb.get(), op);
      Reference want = Expected(a, b, op);
      EXPECT_NEAR(SignedArea(r.get()), want.area, want.tolerance);
    } catch (const PgEngineError& e) {
      EXPECT_EQ(e.Code(), PG_ERR_UNRESOLVED);
      resolved = false;
    }
  }
  return resolved;
}

// The subtraction: B and A share the start of one curve and run within the tolerance of
// each other for a stretch. The two edges of that stretch were classified at random, and the
// result ran out along one and back along the other, keeping 14% of B − A.
const TextShape kCurveSharingA{"M -32 -4 L -12 -24 L 0 -20 C -32 -28 -8 24 -12 -4 L -32 28 L -32 -4 Z", false};
const TextShape kCurveSharingB{"M 16 -24 L 0 -20 C -32 -28 -8 24 8 -12 C 8 -32 -32 -32 -32 -32 L 16 -24 Z", true};

// The union: A ends in a curve folded back onto its start (a spike along x = -12), which
// classification kept and the trace ran along both ways, losing most of B.
const TextShape kSpikeA{
    "M -12 -12 C -12 16 -32 -32 -32 -32 L -12 -12 C 24 -12 -12 -12 -12 -12 C -12 4 -12 -12 -12 -12 Z", false};
const TextShape kSpikeB{
    "M 0 0 L 8 8 L 16 16 Z M 32 -12 L -12 -12 L -28 -8 C -12 -32 8 32 20 -32 C 8 -32 -32 4 -24 -32 L 32 -12 Z", false};

TEST(PgBooleanRegressionTest, SubtractionKeepsAllOfTheRightArea) {
  PgPathPtr a = PathFromText(kCurveSharingA), b = PathFromText(kCurveSharingB);
  PgPathPtr r = PgSubtract(a.get(), b.get());
  ExpectNormalized(r.get());
  Reference want = Expected(kCurveSharingA, kCurveSharingB, Op::kSubtract);
  EXPECT_NEAR(want.area, 468, 1);
  EXPECT_NEAR(SignedArea(r.get()), want.area, want.tolerance);
  EXPECT_LT(PgDoubledLength(r.get()), kPgSliverLength);
  EXPECT_TRUE(ExpectRightOrUnresolved(kCurveSharingA, kCurveSharingB));
}

TEST(PgBooleanRegressionTest, UnionIsNoSmallerThanItsOperands) {
  PgPathPtr a = PathFromText(kSpikeA), b = PathFromText(kSpikeB);
  PgPathPtr u = PgUnion(a.get(), b.get());
  ExpectNormalized(u.get());
  Reference want = Expected(kSpikeA, kSpikeB, Op::kUnion);
  EXPECT_NEAR(want.area, 737, 1);
  EXPECT_NEAR(SignedArea(u.get()), want.area, want.tolerance);
  EXPECT_GE(SignedArea(u.get()), SignedArea(PgNormalize(b.get()).get()));
  EXPECT_TRUE(ExpectRightOrUnresolved(kSpikeA, kSpikeB));
}

// The check behind PG_ERR_UNRESOLVED, shown the wrong answers the two faults above gave: each
// runs along a stretch both ways, and the coverage test points taken beside the kept edges of
// the inputs' graph find the area it lost.
TEST(PgBooleanRegressionTest, CoverageCheckCatchesTheWrongAnswers) {
  struct Case {
    const char* name;
    TextShape a;
    TextShape b;
    Op op;
    const char* wrong;  // the path the faulty engine answered
  } cases[] = {
      {"subtraction", kCurveSharingA, kCurveSharingB, Op::kSubtract,
       "M 16 -24 L -6.07 -27.68 C -17.5917 -32.0023 -32 -32 -32 -32 L -6.07 -27.68 C -1.91603 -26.1217 1.86153 "
       "-23.9999 4.455 -21.115 L 0 -20 L -0.035 -20.01 C -4.85374 -21.2098 -8.39685 -21.0434 -10.89 -20.025 C "
       "-8.33415 -21.0458 -4.80915 -21.1983 -0.035 -20.01 L 0 -20 L 4.455 -21.115 C 6.65454 -18.6683 8 -15.6701 8 "
       "-12 C 1.21428 3.26786 -7.00905 2.70831 -11.79 -2.39 C -11.8489 -2.89446 -11.9186 -3.43055 -12 -4 L -12.495 "
       "-3.205 C -16.6929 -8.46363 -17.5558 -17.3022 -10.89 -20.025 C -8.39685 -21.0434 -4.85374 -21.2098 -0.035 "
       "-20.01 C -4.80915 -21.1983 -8.33415 -21.0458 -10.89 -20.025 C -17.5558 -17.3022 -16.6929 -8.46363 -12.495 "
       "-3.205 L -12 -4 C -11.9186 -3.43055 -11.8489 -2.89446 -11.79 -2.39 C -7.00905 2.70831 1.21428 3.26786 8 -12 "
       "C 8 -15.6701 6.65454 -18.6683 4.455 -21.115 L 16 -24 Z"},
      {"union", kSpikeA, kSpikeB, Op::kUnion,
       "M 0.255 -23.34 L 16.53 -17.525 C 15.8702 -15.4275 15.1922 -13.5949 14.5 -12 L -12 -12 L -16.265 -16.265 C "
       "-11.6007 -17.1601 -5.62972 -20.1822 0.255 -23.34 Z "
       "M 32 -12 L 16.53 -17.525 C 17.7475 -21.3953 18.9061 -26.1661 20 -32 C 15.7792 -32 8.09673 -27.5479 0.255 "
       "-23.34 L -24 -32 C -24.6047 -29.2789 -24.9362 -26.9702 -25.025 -25.025 L -32 -32 C -32 -32 -27.5297 "
       "-21.2698 -22.815 -12.915 C -24.5789 -12.089 -26.3108 -10.5338 -28 -8 L -20.945 -9.765 C -16.4176 -2.54908 "
       "-12.1815 0.866784 -12.005 -11.2 C -12.005 -8.16699 -12 1.77373 -12 -12 L 14.5 -12 C 6.88772 5.53994 "
       "-2.58976 -5.73812 -12.005 -11.2 C -12.1815 0.866784 -16.4176 -2.54908 -20.945 -9.765 L -28 -8 C -26.3108 "
       "-10.5338 -24.5789 -12.089 -22.815 -12.915 C -27.5297 -21.2698 -32 -32 -32 -32 L -25.025 -25.025 C -24.9362 "
       "-26.9702 -24.6047 -29.2789 -24 -32 L 0.255 -23.34 C -5.62972 -20.1822 -11.6007 -17.1601 -16.265 -16.265 L "
       "-12 -12 C -12 1.77373 -12.005 -8.16699 -12.005 -11.2 C -2.58976 -5.73812 6.88772 5.53994 14.5 -12 L 32 -12 Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PgPathPtr pa = PathFromText(c.a), pb = PathFromText(c.b);
    PgPathPtr na = PgNormalize(pa.get()), nb = PgNormalize(pb.get());
    PgPathPtr wrong = PathFromText(TextShape{c.wrong, true});
    EXPECT_GE(PgDoubledLength(wrong.get()), kPgSliverLength);
    StPgEngineCall call;
    PgPath* first = PgClonePath(na.get());
    if (c.op == Op::kSubtract) PgReversePath(first);
    PgPath* merged = PgMergePaths(first, nb.get());
    PgEdgeGraph* graph = PgBuildEdgeGraph(merged);
    PgIntersectEdgeGraph(graph, false);
    PgPath* snapshotPath = PgEdgeGraphToPath(graph);
    PgWindingIndex snapshot(snapshotPath);
    int32_t op = c.op == Op::kSubtract ? PG_OP_EXCLUSIVE : PG_OP_UNION;
    PgClassifyEdges(graph, snapshot, op);
    PgRestoreEdges(graph);
    std::vector<PgCoverageProbe> probes = PgCollectCoverage(graph, snapshot, op);
    int32_t code = 0;
    try {
      PgVerifyCoverage(probes, wrong.get());
    } catch (const PgEngineError& e) {
      code = e.Code();
    }
    EXPECT_EQ(code, PG_ERR_UNRESOLVED);
    // The engine's own answer passes the same check.
    PgPath* right = PgRunBoolean(merged, op, kPgDropCoincident, false);
    EXPECT_NO_THROW(PgVerifyCoverage(probes, right));
  }
}

// Small curved contours on a coarse grid: shared points, controls on end points, curves folded
// back, lenses and near-tangent pairs. Every operation is measured against the sampled area of
// its inputs, which also checks |A ∪ B| + |A ∩ B| = |A| + |B| without trusting the engine for
// either side.
class SmallContours {
 public:
  explicit SmallContours(uint32_t seed) : rng_(seed) {}

  TextShape Shape() {
    std::string text = Contour();
    if (rng_() % 3 == 0) text += " " + Contour();
    return TextShape{text, rng_() % 2 == 0};
  }

 private:
  std::string Point() {
    if (!used_.empty() && rng_() % 3 == 0) return used_[rng_() % used_.size()];
    std::uniform_int_distribution<int> cell(-8, 8);
    std::string p = std::to_string(cell(rng_) * 4) + " " + std::to_string(cell(rng_) * 4);
    used_.push_back(p);
    return p;
  }

  std::string Contour() {
    std::uniform_int_distribution<int> pieces(1, 4);
    std::string start = Point();
    std::string at = start;
    std::string text = "M " + start;
    int n = pieces(rng_);
    for (int i = 0; i < n; ++i) {
      std::string end = i == n - 1 ? start : Point();
      if (rng_() % 3 == 0) {
        text += " L " + end;
      } else {
        std::string c1 = rng_() % 5 == 0 ? at : Point();
        std::string c2 = rng_() % 5 == 0 ? end : Point();
        text += " C " + c1 + " " + c2 + " " + end;
      }
      at = end;
    }
    return text + " Z";
  }

  std::mt19937 rng_;
  std::vector<std::string> used_;  // shared between the operands, so that they meet
};

TEST(PgBooleanRegressionTest, AreaIdentityHoldsOnSmallCurvedContours) {
  for (uint32_t seed = 0; seed < 400; ++seed) {
    SmallContours make(seed);
    TextShape a = make.Shape(), b = make.Shape();
    SCOPED_TRACE(testing::Message() << "seed " << seed << "\nA " << a.data << "\nB " << b.data);
    ExpectRightOrUnresolved(a, b);
    ExpectNormalizedRightOrUnresolved(a);
    ExpectNormalizedRightOrUnresolved(b);
  }
}

// Curves that meet at a shared end with their control points and far ends on the same two rays
// from it: neither one's cone held a point strictly inside the other's, so the pair counted as
// only touching there and its crossing was never searched. The intersection of the first pair
// kept a piece with the outside of both operands on either side (475 square units for about 411);
// the single shape, normalised alone, came back as its input with one lobe wound the wrong way
// (416 for about 446), which no area bound of a single operand can see. Both now resolve; the
// check of the result's own pieces refuses such answers wherever a crossing is still missed.
TEST(PgBooleanRegressionTest, CurvesInOneConeAtASharedEndAreCrossed) {
  const TextShape coneA{"M 20 4 C 20 4 16 20 -24 -8 C 8 -28 20 4 20 4 Z", true};
  const TextShape coneB{
      "M 8 -28 C 20 4 -24 -8 -24 -8 C 32 32 20 8 20 -20 C 12 4 32 -12 -28 0 C 28 -12 20 4 8 -28 Z", false};
  EXPECT_TRUE(ExpectRightOrUnresolved(coneA, coneB));
  const TextShape lobes{"M 28 24 L -28 32 C 28 24 28 24 -12 0 C -12 0 -28 32 28 24 Z", true};
  PgPathPtr path = PathFromText(lobes);
  PgPathPtr n = PgNormalize(path.get());
  ExpectNormalized(n.get());
  ExpectNormalizedRightOrUnresolved(lobes);
  const TextShape square{"M -40 -40 L -36 -40 L -36 -36 L -40 -36 Z", true};
  EXPECT_TRUE(ExpectRightOrUnresolved(lobes, square));
}

// The check behind that refusal, shown the wrong answers the two inputs above used to give.
TEST(PgBooleanRegressionTest, PieceCheckRefusesGainedAreaAndWrongWinding) {
  struct Case {
    const char* name;
    TextShape input;
    int32_t op;
    const char* wrong;
  } cases[] = {
      // The normalised lobes: the input itself, one lobe wound -1.
      {"lobe wound the wrong way", {"M 28 24 L -28 32 C 28 24 28 24 -12 0 C -12 0 -28 32 28 24 Z", true}, PG_OP_NONZERO,
       "M 28 24 L -28 32 C 28 24 28 24 -12 0 C -12 0 -28 32 28 24 Z"},
      // A square with a triangle beyond it that the input does not cover.
      {"gained area", {"M 0 0 L 10 0 L 10 10 L 0 10 Z", true}, PG_OP_NONZERO,
       "M 0 0 L 0 10 L 10 10 L 20 5 L 10 0 Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PgPathPtr input = PathFromText(c.input);
    PgPathPtr wrong = PathFromText(TextShape{c.wrong, true});
    StPgEngineCall call;
    PgWindingIndex snapshot(input.get());
    EXPECT_THROW(PgVerifyPieces(wrong.get(), snapshot, c.op, {}), PgEngineError);
    PgPath* right = PgRunBoolean(input.get(), c.op, kPgDropCoincident, true);
    EXPECT_NO_THROW(PgVerifyPieces(right, snapshot, c.op, {}));
  }
}

// Inputs the random check found. The lens pair leaves a shared end along one tangent at
// different speeds, and its crossing was missed (the union came out 6.7 units small); the
// missed crossing of the second pair sent the trace out and back along a chain of edges; the
// last union came out larger than both operands together.
TEST(PgBooleanRegressionTest, IdentityFixtures) {
  struct Case {
    TextShape a;
    TextShape b;
    bool mustResolve;
  } cases[] = {
      {{"M -32 -16 C -12 -20 -32 -16 -32 -16 C -32 -16 -28 -28 -32 -16 C -32 -16 16 -32 4 -8 L -32 -16 Z", false},
       {"M 4 -8 C 4 -8 16 -32 -32 -16 L 4 -8 Z M -28 -24 L -28 -24 Z", false},
       true},
      {{"M -24 28 L 24 4 C 4 -20 -24 28 -24 28 Z", false},
       {"M 4 -20 C -16 -16 24 4 -8 -16 L 4 -20 Z M -24 28 C -24 28 24 4 4 -20 C -24 28 -16 -16 -24 28 Z", true},
       false},
      {{"M -32 8 C 16 -20 32 32 -32 8 L -20 -12 C -32 -28 32 32 -32 8 Z", false},
       {"M -16 -28 C -16 -28 12 -4 12 -4 L -32 8 C 32 32 -28 -20 -28 -20 L -16 -28 Z M 32 32 C -28 -20 32 32 32 32 Z",
        true},
       false},
      {{"M -20 -12 L -20 -12 C 28 4 -20 -4 -20 -4 L -20 -4 L -20 -12 Z M 32 -28 C -20 -12 16 20 28 4 C 28 4 20 -12 "
        "-28 -24 C -28 -24 24 -8 -12 20 C -12 32 20 -8 32 -28 Z",
        false},
       {"M 20 -12 L 20 -12 Z M -20 -12 C 32 -28 28 4 -28 -20 C 28 8 32 -28 -20 -12 Z", false},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.data);
    bool resolved = ExpectRightOrUnresolved(c.a, c.b);
    if (c.mustResolve) {
      EXPECT_TRUE(resolved);
    }
  }
}

// Inputs of the boolean fuzz target that failed with PG_ERR_LIMIT: a trace walk caught in a cycle
// that does not lead back to its first edge used to fail the whole operation. Each file is the
// fuzz target's byte stream: a fill byte (bit 0 for A, bit 1 for B), then per path a piece count
// byte and pieces of an operation byte and grid coordinates (byte / 4 - 32).
class FuzzStream {
 public:
  explicit FuzzStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint8_t Byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  bool Empty() const { return at_ >= bytes_.size(); }

  std::string PathText() {
    std::string text;
    const int pieces = 1 + Byte() % 12;
    int contours = 0;
    for (int i = 0; i < pieces && !Empty(); ++i) {
      const uint8_t op = Byte();
      if (i == 0 || ((op & 0x0E) == 0x0E && contours < 3)) {
        if (i > 0) text += " Z ";
        text += "M " + Points(1);
        ++contours;
      } else if (op & 1) {
        text += " C " + Points(3);
      } else {
        text += " L " + Points(1);
      }
    }
    return text + " Z";
  }

 private:
  std::string Points(int n) {
    std::string out;
    for (int i = 0; i < 2 * n; ++i) out += (i ? " " : "") + std::to_string(Byte() / 4 - 32);
    return out;
  }

  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
};

TEST(PgBooleanRegressionTest, FuzzInputsEndWithAResultOrUnresolved) {
  const std::filesystem::path folder = TestDataPath("pathengine/boolean-fuzz");
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream file(entry.path(), std::ios::binary);
    FuzzStream in(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}));
    const uint8_t fills = in.Byte();
    TextShape a{in.PathText(), (fills & 1) != 0};
    TextShape b{in.PathText(), (fills & 2) != 0};
    SCOPED_TRACE(a.data + " / " + b.data);
    PgPathPtr pa = PathFromText(a), pb = PathFromText(b);
    for (const PgPath* p : {pa.get(), pb.get()}) {
      try {
        PgNormalize(p);
      } catch (const PgEngineError& e) {
        EXPECT_EQ(e.Code(), PG_ERR_UNRESOLVED);
      }
    }
    ExpectRightOrUnresolved(a, b);
  }
}

// Coordinates near the float limit: splitting a looping segment as it was added overflowed to
// infinities, and the crossing searches on those pieces ran to their guards (about a second
// here, minutes for other inputs) before failing.
TEST(PgBooleanRegressionTest, ShapesNearTheFloatLimitEndQuickly) {
  const TextShape a{"M -4 3 C 2.9999998e+38 -5 -2.9999998e+38 4 -3.00000001e+38 -2 C -8 -5 -5 -3.00000001e+38 -4 -7 "
                    "C 7 -2.9999998e+38 -3.00000001e+38 3 -4 3 Z",
                    true};
  const TextShape b{"M -6 0 C -3.00000001e+38 -2.9999998e+38 -3.00000001e+38 -5 2.9999998e+38 8 C 6 -2.9999998e+38 "
                    "2.9999998e+38 -1 -3.00000001e+38 -2.9999998e+38 C 2.9999998e+38 -2 -1 1 -6 0 Z",
                    true};
  PgPathPtr pa = PathFromText(a), pb = PathFromText(b);
  for (const PgPath* p : {pa.get(), pb.get()}) {
    for (const PgContour* c = p->contours; c; c = c->next) {
      for (const PgSegment* s = c->first; s; s = s->next) {
        for (float v : {s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y}) ASSERT_TRUE(std::isfinite(v));
      }
    }
  }
  auto start = std::chrono::steady_clock::now();
  for (Op op : {Op::kUnion, Op::kIntersect, Op::kSubtract}) {
    SCOPED_TRACE(Name(op));
    PgPathPtr r = RunOp(pa.get(), pb.get(), op);
    ASSERT_TRUE(r);
    ExpectNormalized(r.get());
  }
  // Milliseconds now; the limit leaves room for slow builds.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

// A shape a few units across beside points near the float limit: scaled into the engine's range,
// its vertices collapse onto each other and kept snapping onto the pieces their own snaps had
// split, multiplying edges for minutes. Each operation now ends at once, with a result or an error.
TEST(PgBooleanRegressionTest, CollapsedVerticesNearTheFloatLimitEndWithAResultOrAnError) {
  const TextShape a{"M 2.99999595e+38 5 C 2.99999534e+38 2.99999717e+38 -2.99999635e+38 2.99999554e+38 2.99999514e+38 "
                    "2.99999311e+38 C 2.99999879e+38 3.00000001e+38 2.99999372e+38 2.99999372e+38 2.9999998e+38 "
                    "2.9999921e+38 C 2.99999453e+38 2.9999925e+38 2.99999798e+38 2.99999757e+38 -2.99999818e+38 "
                    "2.99999737e+38 C -2.9999921e+38 2.99999717e+38 2.99999575e+38 2.9999921e+38 2.99999656e+38 "
                    "2.99999433e+38 Z",
                    false};
  const TextShape b{"M 8 -2.9999925e+38 C 7 2.99999696e+38 2.99999717e+38 -4 2.99999879e+38 2.99999737e+38 L "
                    "2.99999595e+38 2.9999996e+38 C 2.9999994e+38 3.00000001e+38 2.99999859e+38 2.99999879e+38 2 "
                    "-2.9999927e+38 C 2.99999554e+38 2.9999925e+38 2.99999291e+38 -2 2.9999921e+38 2.9999998e+38 Z",
                    true};
  PgPathPtr pa = PathFromText(a), pb = PathFromText(b);
  for (Op op : {Op::kUnion, Op::kIntersect, Op::kSubtract}) {
    SCOPED_TRACE(Name(op));
    auto start = std::chrono::steady_clock::now();
    try {
      PgPathPtr r = RunOp(pa.get(), pb.get(), op);
      if (r) ExpectNormalized(r.get());
    } catch (const PgEngineError& e) {
      EXPECT_TRUE(e.Code() == PG_ERR_LIMIT || e.Code() == PG_ERR_UNRESOLVED) << e.Code();
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
  }
}

// Whatever the input, the crossing searches of one intersection phase share a budget; spent, the
// phase fails instead of running on.
TEST(PgBooleanRegressionTest, CrossingSearchesStopAtTheirBudget) {
  std::mt19937 rng(7);
  PgPathPtr a = RandomCurves(rng, 6, 100), b = RandomCurves(rng, 6, 100);
  StPgEngineCall call;
  PgPath* merged = PgMergePaths(a.get(), b.get());
  PgEdgeGraph* graph = PgBuildEdgeGraph(merged);
  PgState().searchBudget = 10;
  int32_t code = 0;
  try {
    PgIntersectionPass(graph, true);
  } catch (const PgEngineError& e) {
    code = e.Code();
  }
  PgState().searchBudget = INT64_MAX;
  EXPECT_EQ(code, PG_ERR_LIMIT);
  // The phase sets its own budget, which a graph that resolves stays within.
  PgEdgeGraph* again = PgBuildEdgeGraph(merged);
  EXPECT_NO_THROW(PgIntersectEdgeGraph(again, true));
  EXPECT_EQ(PgState().searchBudget, INT64_MAX);
}

}  // namespace
