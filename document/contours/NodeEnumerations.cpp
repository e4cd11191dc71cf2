#include "document/contours/NodeEnumerations.h"

#include <atomic>
#include <cmath>
#include <new>

#include "base/EVekErr.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/EnumerationParts_p.h"

namespace {

std::atomic<int32_t> gCoarseFlattening{0};

// Levels of halving a piece may go through; the deepest pieces are accepted as they are.
constexpr int kMaxHalvingDepth = 6;

TPointDynamicInfo MeanOf(const TPointDynamicInfo& a, const TPointDynamicInfo& b) {
  TPointDynamicInfo mean;
  mean.velocity = static_cast<uint16_t>((static_cast<uint32_t>(a.velocity) + b.velocity) >> 1);
  mean.duration = static_cast<uint16_t>((static_cast<uint32_t>(a.duration) + b.duration) >> 1);
  mean.pressure = static_cast<uint8_t>((static_cast<uint32_t>(a.pressure) + b.pressure) >> 1);
  return mean;
}

bool NeedsSplit(const BezierSegment& s, bool coarse) {
  const double p0x = s.p0.x, p0y = s.p0.y;
  const double dx = std::fabs(p0x - s.p3.x);
  const double dy = std::fabs(p0y - s.p3.y);
  double v = dy >= dx ? dy + dx / 2.0 : dx + (dy + 1.0) / 2.0;
  // A piece whose ends meet (a loop) has no chord to measure against: always split.
  if (v == 0.0)
    v = -1.0;
  else if (!coarse)
    v *= 0.046875;
  const double cx = s.p3.x - p0x, cy = s.p3.y - p0y;
  const double ax = s.p1.x - p0x, ay = s.p1.y - p0y;
  const double bx = s.p2.x - p0x, by = s.p2.y - p0y;
  return std::fabs(ax * cy - ay * cx) > v || std::fabs(bx * cy - by * cx) > v;
}

// --- Streams over a node's samples ---

// Holds its nodes, so that a stream stays valid whatever its creator does with them afterwards.
class CRealPtEnumeration final : public CDbPointEnumerationPart, public CDbSegEnumerationPart {
 public:
  CRealPtEnumeration(const CBazInfoList* node, const CBazInfoList* next)
      : node(node), next(next), count(node->GetRealPointCount()), total(count + (next ? 1 : 0)) {}

 protected:
  bool HasMorePoints() override { return position < count; }
  void NextPoint(bool* isFirst, TPointAttributes* point) override {
    if (position >= count) throw ENoSuchElement();
    node->GetRealPoint(position, *point);
    ++position;
    if (isFirst) *isFirst = false;
  }

  bool HasMoreSegments() override { return position < total - 1; }
  void NextSegment(bool* isFirst, TPointAttributes segment[2]) override {
    if (position + 1 < count) {
      node->GetRealPoint(position, segment[0]);
      node->GetRealPoint(position + 1, segment[1]);
      ++position;
    } else if (next && position == count - 1) {
      node->GetRealPoint(position, segment[0]);
      next->GetRealPoint(0, segment[1]);
      position += 2;
    } else {
      throw ENoSuchElement();
    }
    if (isFirst) *isFirst = false;
  }

 private:
  P<const CBazInfoList> node;
  P<const CBazInfoList> next;
  int32_t position = 0;
  int32_t count;
  int32_t total;
};

// --- Streams over a node's flattened segment ---

class CBezBazEnumeration final : public CBezBazEnumerationPart,
                                 public CDbSegEnumerationPart,
                                 public CDbPointEnumerationPart {
 public:
  CBezBazEnumeration(const CBazInfoList* node, const CBazInfoList* next) {
    if (next) {
      sampleCount = node->GetDynamicInfo(samples);
      samples[sampleCount++] = next->GetFirstDynamicInfo();
    } else {
      samples[0] = samples[1] = node->GetFirstDynamicInfo();
      sampleCount = 2;
    }
    const BezierSegment segment =
        next ? node->SegmentTo(*next)
             : BezierSegment{node->GetPoint().anchor, node->GetPoint().anchor,
                             node->GetPoint().anchor, node->GetPoint().anchor};
    SubdivideBezierSegment(segment, sampleCount - 1, pieces);
    seed = node->GetRandomSeed();
  }

 protected:
  bool HasMorePieces() override { return piecePosition < PieceCount(); }
  void NextPiece(BezierSegment* piece, TPointDynamicInfo* start, TPointDynamicInfo* end) override {
    if (piecePosition >= PieceCount()) throw ENoSuchElement();
    *piece = pieces[piecePosition];
    *start = samples[piecePosition];
    *end = samples[piecePosition + 1];
    ++piecePosition;
  }

  bool HasMorePoints() override {
    return bufferPosition < bufferedCount || piecePosition < PieceCount();
  }
  void NextPoint(bool* isFirst, TPointAttributes* point) override {
    if (bufferPosition < bufferedCount) {
      *point = buffer[bufferPosition++];
    } else if (piecePosition < PieceCount()) {
      // The piece's end point belongs to the next piece, or to the next node's stream.
      bufferedCount = FlattenNextPiece() - 1;
      *point = buffer[0];
      bufferPosition = 1;
    } else {
      throw ENoSuchElement();
    }
    if (isFirst) *isFirst = false;
  }

  bool HasMoreSegments() override {
    return bufferPosition < bufferedCount - 1 || piecePosition < PieceCount();
  }
  void NextSegment(bool* isFirst, TPointAttributes segment[2]) override {
    if (bufferPosition < bufferedCount - 1) {
      segment[0] = buffer[bufferPosition];
      segment[1] = buffer[bufferPosition + 1];
      ++bufferPosition;
    } else if (piecePosition < PieceCount()) {
      const bool last = piecePosition == PieceCount() - 1;
      bufferedCount = FlattenNextPiece();
      // The last piece ends on the next node.
      if (last) buffer[bufferedCount - 1].flags |= kPointAttributesOnNode;
      segment[0] = buffer[0];
      segment[1] = buffer[1];
      bufferPosition = 1;
    } else {
      throw ENoSuchElement();
    }
    if (isFirst) *isFirst = false;
  }

 private:
  int32_t PieceCount() const { return sampleCount - 1; }

  // Flattens the next piece into the buffer, marking the node's own point on the first piece.
  int32_t FlattenNextPiece() {
    const int32_t k = piecePosition++;
    const int32_t n = FlattenDynamicBezier(pieces[k], samples[k], samples[k + 1], seed, buffer);
    if (k == 0) buffer[0].flags |= kPointAttributesOnNode;
    return n;
  }

  BezierSegment pieces[kMaxDynamicInfoCount];
  TPointDynamicInfo samples[kMaxDynamicInfoCount + 1];
  uint16_t seed = 0;
  int32_t sampleCount = 0;
  int32_t piecePosition = 0;
  TPointAttributes buffer[kMaxDynamicFlattenedPoints];
  int32_t bufferedCount = 0;
  int32_t bufferPosition = 0;
};

}  // namespace

int32_t FlattenDynamicBezier(const BezierSegment& piece, const TPointDynamicInfo& start,
                             const TPointDynamicInfo& end, uint16_t& seed,
                             TPointAttributes out[kMaxDynamicFlattenedPoints]) {
  struct Pending {
    BezierSegment segment;
    TPointDynamicInfo start;
    TPointDynamicInfo end;
    int depth;
  };
  const bool coarse = gCoarseFlattening.load(std::memory_order_relaxed) > 0;

  int32_t count = 0;
  SetPointAttributesFromDynamicInfo(out[count++], piece.p0, start, seed++);

  // Pending second halves have strictly increasing depths 1..6.
  Pending stack[kMaxHalvingDepth];
  int pendingCount = 0;
  Pending current{piece, start, end, 0};
  for (;;) {
    const BezierSegment& s = current.segment;
    const bool straight = s.p1 == s.p0 && s.p2 == s.p3;
    if (!straight && current.depth < kMaxHalvingDepth && NeedsSplit(s, coarse)) {
      const TPointDynamicInfo mid = MeanOf(current.start, current.end);
      BezierSegment first, second;
      SplitBezierSegmentInHalf(s, first, second);
      stack[pendingCount++] = Pending{second, mid, current.end, current.depth + 1};
      current = Pending{first, current.start, mid, current.depth + 1};
      continue;
    }
    SetPointAttributesFromDynamicInfo(out[count++], s.p3, current.end, seed++);
    if (pendingCount == 0) return count;
    current = stack[--pendingCount];
  }
}

StCoarseFlattening::StCoarseFlattening() { gCoarseFlattening.fetch_add(1); }
StCoarseFlattening::~StCoarseFlattening() { gCoarseFlattening.fetch_sub(1); }

P<IDbPointEnumeration> NewNodePointEnumeration(const CBazInfoList* node, const CBazInfoList* next) {
  if (node == nullptr) throw EBadParam();
  if (node->GetRealPointCount() > 0 && next) return MakeObject<CRealPtEnumeration>(node, next);
  return MakeObject<CBezBazEnumeration>(node, next);
}

P<IDbSegEnumeration> NewNodeSegmentEnumeration(const CBazInfoList* node, const CBazInfoList* next) {
  if (node == nullptr) throw EBadParam();
  if (node->GetRealPointCount() > 0) return MakeObject<CRealPtEnumeration>(node, next);
  return MakeObject<CBezBazEnumeration>(node, next);
}

P<IDbPointEnumeration> NewNodeRealPointEnumeration(const CBazInfoList* node) {
  if (node == nullptr) throw EBadParam();
  if (node->GetRealPointCount() > 0) return MakeObject<CRealPtEnumeration>(node, nullptr);
  return MakeObject<CBezBazEnumeration>(node, nullptr);
}

P<IBezBazEnumeration> NewBezBazEnumeration(const CBazInfoList* node, const CBazInfoList* next) {
  if (node == nullptr) throw EBadParam();
  return MakeObject<CBezBazEnumeration>(node, next);
}
