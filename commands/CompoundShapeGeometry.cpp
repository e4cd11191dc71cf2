#include "commands/CompoundShapeGeometry.h"

#include <vector>

#include "base/IVector.h"
#include "document/contours/EnginePathConversion.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbCompoundShape.h"
#include "document/elements/CDbPath.h"
#include "document/elements/CDbPrimitiveBase.h"
#include "document/elements/CompoundShapeServices.h"
#include "document/elements/IDbHasPath.h"
#include "document/services/CApuPath.h"
#include "libs/pathengine/PgEngine.h"

namespace {

// The member's outline: null when it yields none.
P<CDbPath> OutlineOf(CDbElement* member) {
  if (!member) return nullptr;
  if (auto* path = dynamic_cast<CDbPath*>(member)) return P<CDbPath>(path);
  if (auto* primitive = dynamic_cast<CDbPrimitiveBase*>(member)) return primitive->EnsurePath();
  if (auto* hasPath = dynamic_cast<IDbHasPath*>(member)) return hasPath->GetPath();
  return nullptr;
}

// A path member with at most one point outlines nothing and is passed over; so is a member that
// yields no outline at all.
bool IsDegenerate(CDbElement* member, const P<CDbPath>& outline) {
  if (!outline) return true;
  return dynamic_cast<CDbPath*>(member) && outline->GetPointCount() <= 1;
}

CPathAttrs AttrsOf(CDbPath& path) {
  CPathAttrs attrs;
  path.GetPathAttrs(&attrs);
  return attrs;
}

P<CDbPath> EmptyResult(CDbDatabase& database) {
  return NewDbPath(&database.GetPathAttrs(0), nullptr, nullptr, 0);
}

P<CDbPath> CopyOf(CDbPath& path) {
  P<CDbPath> copy = DynamicPointerCast<CDbPath>(path.Duplicate());
  if (copy) {
    copy->SetPathOperation(kPathOperationNormal);
    copy->InvalidateCache(kAllRenderings);
  }
  return copy;
}

enum class PathBoolean { kUnion, kIntersect, kPunch, kCrop };

// The boolean of the cutter (or front operand) with the path behind it, as a new path with the
// attributes given; null for an empty outcome.
P<CDbPath> Combine(PathBoolean op, CDbPath& front, CDbPath& behind, const CPathAttrs& attrs) {
  P<CApuPath> a = NewEnginePath(front, true);
  P<CApuPath> b = NewEnginePath(behind, true);
  PgPathPtr result;
  try {
    switch (op) {
      case PathBoolean::kUnion: result = PgUnion(a->GetPath(), b->GetPath()); break;
      case PathBoolean::kIntersect:
      case PathBoolean::kCrop: result = PgIntersect(a->GetPath(), b->GetPath()); break;
      // The area of the path behind that lies outside the cutter.
      case PathBoolean::kPunch: result = PgSubtract(a->GetPath(), b->GetPath()); break;
    }
  } catch (const PgEngineError& error) {
    ThrowEngineErrorAsSystemError(error);
  }
  if (!result) return nullptr;
  return NewDbPathFromGeometry(&attrs, nullptr, nullptr, result.get(), kPathOperationNormal);
}

std::vector<P<CDbElement>> MembersOf(CDbCompoundShape& shape) {
  std::vector<P<CDbElement>> members;
  P<IVector> children = shape.GetChildren();
  for (int32_t i = 0; children && i < children->Count(); ++i)
    members.push_back(DynamicPointerCast<CDbElement>(children->At(i)));
  return members;
}

CDbDatabase* DatabaseHolding(CUndoBuffer* buffer, CDbCompoundShape* shape) {
  auto* database = dynamic_cast<CDbDatabase*>(buffer);
  if (!database || !shape || !database->ContainsElement(shape)) return nullptr;
  return database;
}

void Store(CDbCompoundShape& shape, const P<CDbPath>& result, const CDbAppearance& appearance) {
  shape.SetResultPath(result.get());
  shape.SetAppearance(appearance);
}

class CCompoundShapeGeometry final : public ICompoundShapeServices {
 public:
  void RebuildResultPath(CUndoBuffer* buffer, CDbCompoundShape* shape) override {
    RebuildCompoundShape(buffer, shape);
  }
};

CCompoundShapeGeometry gGeometry;

}  // namespace

void RebuildCompoundShape(CUndoBuffer* buffer, CDbCompoundShape* shape) {
  CDbDatabase* database = DatabaseHolding(buffer, shape);
  if (!database) return;
  const std::vector<P<CDbElement>> members = MembersOf(*shape);
  if (members.empty()) return;

  CDbAppearance appearance;
  if (P<CDbPath> previous = shape->GetResultPath())
    previous->GetAppearance(appearance);
  else if (members.back())
    members.back()->GetAppearance(appearance);

  const int32_t count = static_cast<int32_t>(members.size());
  P<CDbPath> result;
  if (count == 1) {
    P<CDbPath> outline = OutlineOf(members[0].get());
    result = outline ? CopyOf(*outline) : EmptyResult(*database);
    Store(*shape, result, appearance);
    return;
  }

  // What the next member is folded into: the back-most member's outline, then each step's result.
  P<CDbPath> working = OutlineOf(members.back().get());
  for (int32_t i = count - 2; i >= 0; --i) {
    CDbElement* member = members[static_cast<size_t>(i)].get();
    if (!member) continue;
    const int32_t operation = member->GetPathOperation();
    P<CDbPath> outline = OutlineOf(member);
    bool computed = false;
    P<CDbPath> step;
    if (IsDegenerate(member, outline)) {
      if (operation != kPathOperationIntersect) {
        computed = true;
        step = working ? CopyOf(*working) : nullptr;
      }
    } else if (operation >= kPathOperationUnion && operation <= kPathOperationCrop) {
      computed = true;
      if (working) {
        static constexpr PathBoolean kBooleans[] = {PathBoolean::kUnion, PathBoolean::kIntersect,
                                                PathBoolean::kPunch, PathBoolean::kCrop};
        step = Combine(kBooleans[operation - 1], *outline, *working, AttrsOf(*working));
      } else if (operation == kPathOperationUnion) {
        // Nothing behind to fold into: the union is the member alone.
        step = CopyOf(*outline);
      }
    }
    if (computed) result = step;
    if (!result) result = EmptyResult(*database);
    working = result;
  }
  Store(*shape, result, appearance);
}

void RebuildCompoundShapeByOperation(CUndoBuffer* buffer, CDbCompoundShape* shape,
                                     int32_t operation) {
  CDbDatabase* database = DatabaseHolding(buffer, shape);
  if (!database) return;
  const std::vector<P<CDbElement>> members = MembersOf(*shape);

  CDbAppearance appearance;
  if (!members.empty() && members.back()) members.back()->GetAppearance(appearance);

  // The outlines back to front, so that every step folds a member into what lies behind it.
  std::vector<P<CDbPath>> outlines;
  for (auto member = members.rbegin(); member != members.rend(); ++member)
    if (P<CDbPath> outline = OutlineOf(member->get()); outline && !IsDegenerate(member->get(), outline))
      outlines.push_back(outline);

  auto fold = [](PathBoolean op, std::vector<P<CDbPath>>::const_iterator first,
                 std::vector<P<CDbPath>>::const_iterator last) -> P<CDbPath> {
    if (first == last) return nullptr;
    P<CDbPath> folded = CopyOf(**first);
    for (auto it = first + 1; it != last && folded; ++it)
      folded = Combine(op, **it, *folded, AttrsOf(*folded));
    return folded;
  };

  P<CDbPath> result;
  if (operation == kPathOperationUnion || operation == kPathOperationIntersect) {
    result = fold(operation == kPathOperationUnion ? PathBoolean::kUnion : PathBoolean::kIntersect,
                  outlines.begin(), outlines.end());
  } else if ((operation == kPathOperationPunch || operation == kPathOperationCrop) &&
             outlines.size() >= 2) {
    // The front-most member cuts the union of the others.
    P<CDbPath> behind = fold(PathBoolean::kUnion, outlines.begin(), outlines.end() - 1);
    if (behind)
      result = Combine(operation == kPathOperationPunch ? PathBoolean::kPunch : PathBoolean::kCrop,
                       *outlines.back(), *behind, AttrsOf(*behind));
  }
  if (!result || result->GetContourCount() == 0) result = EmptyResult(*database);
  Store(*shape, result, appearance);
}

ICompoundShapeServices& GetCompoundShapeGeometry() { return gGeometry; }
