// The compound shape: its result path beside the members, the copies, the forwarding of
// appearance and movement to the result path, and the document-wide helpers of the commands.

#include "document/elements/CDbCompoundShape.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/OutOfMem.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbPath.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/CompoundShapeServices.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/root/CPickInfo.h"
#include "document/root/CRenderRequest.h"
#include "document/services/CDocMgr.h"

namespace {

constexpr const char16_t* kPathOperationNames[] = {u"normal", u"union", u"intersect", u"punch",
                                                   u"crop"};

ICompoundShapeServices gDefaultServices;
ICompoundShapeServices* gInstalledServices = nullptr;

P<CDbElement> ElementAt(const IVector& children, int32_t index) {
  return DynamicPointerCast<CDbElement>(children.At(index));
}

P<CDbDatabase> CurrentDatabase() {
  CDocMgr* manager = GetDocMgr();
  return manager ? manager->GetCurrentDatabase() : nullptr;
}

// The element's pick in the database; null when the database holds none for it.
P<CPickInfo> PickIn(CDbDatabase& database, CDbElement* element) {
  P<IVector> picks = database.GetPicksForElements(NewVectorOf(element).get(), false);
  return picks && picks->Count() > 0 ? DynamicPointerCast<CPickInfo>(picks->First()) : nullptr;
}

}  // namespace

ICompoundShapeServices& GetCompoundShapeServices() {
  return gInstalledServices ? *gInstalledServices : gDefaultServices;
}

void SetCompoundShapeServices(ICompoundShapeServices* services) {
  gInstalledServices = services;
}

const char16_t* PathOperationName(int32_t operation) {
  if (operation < 0 || operation >= static_cast<int32_t>(std::size(kPathOperationNames)))
    return nullptr;
  return kPathOperationNames[operation];
}

int32_t PathOperationFromName(const char16_t* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kPathOperationNames)); ++i)
    if (std::u16string_view(name) == kPathOperationNames[i]) return i;
  return -1;
}

// --- Lifecycle ---------------------------------------------------------------------------------

CDbCompoundShape::CDbCompoundShape() = default;
CDbCompoundShape::~CDbCompoundShape() = default;

P<CDbCompoundShape> NewDbCompoundShape() {
  P<CDbCompoundShape> shape =
      WithOutOfMem([] { return P<CDbCompoundShape>::Adopt(new CDbCompoundShape()); });
  // The group's own SetChildren: an empty shape has nothing to combine.
  shape->CDbGroup::SetChildren(NewVector().get());
  return shape;
}

P<CDbCompoundShape> NewDbCompoundShapeWithChildren(IVector* children) {
  P<CDbCompoundShape> shape =
      WithOutOfMem([] { return P<CDbCompoundShape>::Adopt(new CDbCompoundShape()); });
  if (!children) {
    shape->CDbGroup::SetChildren(NewVector().get());
    return shape;
  }
  // The vector itself, unregistered: the reader registers and supplies the result path.
  shape->AdoptChildren(P<IVector>(children));
  return shape;
}

P<CDbPath> CDbCompoundShape::GetResultPath() const { return mResultPath; }

P<CDbPath> CDbCompoundShape::GetPath() { return mResultPath; }

void CDbCompoundShape::SetResultPath(CDbPath* path) {
  mResultPath = P<CDbPath>(path);
  if (mResultPath) mResultPath->SetDatabase(GetDatabase().get());
}

// --- Forwarding to the result path -------------------------------------------------------------

void CDbCompoundShape::Offset(double dx, double dy, int32_t flags) {
  if (mResultPath) {
    FloatRect bounds;
    mResultPath->GetGeometricBounds(bounds);
    mResultPath->MoveTo({static_cast<float>(bounds.left + dx), static_cast<float>(bounds.top + dy)},
                        flags);
  }
  CDbGroup::Offset(dx, dy, flags);
}

void CDbCompoundShape::SetEffects(IDbLook* effects, bool invalidate) {
  if (mResultPath) mResultPath->SetEffects(effects, invalidate);
  CDbGroup::SetEffects(effects, invalidate);
}

void CDbCompoundShape::SetDatabase(CDbDatabase* database) {
  if (mResultPath) mResultPath->SetDatabase(database);
  CDbGroup::SetDatabase(database);
}

void CDbCompoundShape::SetOpacity(uint8_t opacity) {
  if (mResultPath) mResultPath->SetOpacity(opacity);
  CDbGroup::SetOpacity(opacity);
}

void CDbCompoundShape::SetBlendMode(uint8_t mode) {
  if (mResultPath) mResultPath->SetBlendMode(mode);
  CDbGroup::SetBlendMode(mode);
}

void CDbCompoundShape::SetAppearance(const CDbAppearance& appearance) {
  if (mResultPath) mResultPath->SetAppearance(appearance);
  CDbGroup::SetAppearance(appearance);
}

// --- Copies ------------------------------------------------------------------------------------

P<CDbCompoundShape> CDbCompoundShape::DuplicateShape(bool reverse) {
  P<CDbCompoundShape> copy = NewDbCompoundShape();
  P<CNineSliceGuideHandle> none;
  copy->CopyBaseStateFrom(*this, nullptr, 0, none);
  P<IVector> members = GetChildren();
  const int32_t count = members ? members->Count() : 0;
  for (int32_t n = 0; n < count; ++n)
    if (P<CDbElement> member = ElementAt(*members, reverse ? count - 1 - n : n))
      copy->InsertChild(member->Duplicate().get(), kAppendChild);
  // The group's SetChildren registers the members without a recomputation: the copy takes the
  // result path over below.
  copy->CDbGroup::SetChildren(copy->GetChildren().get());
  if (mResultPath)
    copy->SetResultPath(DynamicPointerCast<CDbPath>(mResultPath->Duplicate()).get());
  if (reverse) copy->InvalidateCache(kFinalRendering | kUnmaskedRendering);
  return copy;
}

P<CDbElement> CDbCompoundShape::Duplicate() { return DuplicateShape(false); }

P<CDbElement> CDbCompoundShape::DuplicateReversed() { return DuplicateShape(true); }

P<CDbElement> CDbCompoundShape::Clone(const CKpMatrix* transform, int32_t flags,
                                      P<CNineSliceGuideHandle>& guide) {
  P<CDbCompoundShape> copy = NewDbCompoundShape();
  P<CNineSliceGuideHandle> none;
  copy->CopyBaseStateFrom(*this, transform, flags, none);
  P<IVector> members = GetChildren();
  for (int32_t i = 0; members && i < members->Count(); ++i)
    if (P<CDbElement> member = ElementAt(*members, i))
      copy->InsertChild(member->Clone(transform, flags, guide).get(), kAppendChild);
  copy->CDbGroup::SetChildren(copy->GetChildren().get());
  if (mResultPath)
    copy->SetResultPath(
        DynamicPointerCast<CDbPath>(mResultPath->Clone(transform, flags, guide)).get());
  return copy;
}

P<CDbElement> CDbCompoundShape::MakeCopy(CDbRootElem* root) {
  P<CDbCompoundShape> copy = NewDbCompoundShape();
  P<CNineSliceGuideHandle> none;
  copy->CopyBaseStateFrom(*this, nullptr, 0, none);
  P<IVector> members = GetChildren();
  for (int32_t i = 0; members && i < members->Count(); ++i)
    if (P<CDbElement> member = ElementAt(*members, i))
      copy->InsertChild(member->MakeCopy(root).get(), kAppendChild);
  copy->CDbGroup::SetChildren(copy->GetChildren().get());
  if (mResultPath)
    copy->SetResultPath(DynamicPointerCast<CDbPath>(mResultPath->MakeCopy(root)).get());
  return copy;
}

// --- Members -----------------------------------------------------------------------------------

void CDbCompoundShape::SetChildren(IVector* children) {
  CDbGroup::SetChildren(children);
  if (children && children->Count() > 0) Refresh(this, false);
}

// --- Drawing -----------------------------------------------------------------------------------

void CDbCompoundShape::RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state) {
  CRenderRequest request(image.GetPixelBounds(), &image, nullptr, nullptr, progress, true, nullptr,
                         false, 255, false);
  request.SetStateIndex(state);
  if (!mResultPath || mResultPath->GetContourCount() == 0) return;
  FloatRect painted;
  mResultPath->GetBounds(kBoundsPainted, painted, P<CKpObject>());
  // An enabled mask limits what the shape can show.
  if (IsMaskEnabled())
    if (P<CDbElement> mask = GetMask()) {
      FloatRect maskBounds;
      mask->GetBounds(kBoundsPainted, maskBounds, P<CKpObject>());
      painted = IntersectFloatRects(painted, maskBounds);
    }
  if (painted.IsEmpty() || !FloatRectOverlapsIntRect(request.area, painted)) return;
  request.TickProgress();
  mResultPath->Draw(request, 0, true);
}

void CDbCompoundShape::DrawIntoImage(CRenderRequest& request, uint8_t opacity,
                                     uint8_t blendMode) {
  CDbElement::DrawIntoImage(request, opacity, blendMode);
}

void CDbCompoundShape::DrawOwnFeedback(CFeedbackContext& context, int32_t, int32_t value,
                                       bool flag) {
  P<IVector> members = GetChildren();
  for (int32_t i = 0; members && i < members->Count(); ++i)
    if (P<CDbElement> member = ElementAt(*members, i))
      member->DrawFeedback(context, kMemberFeedback, value, flag);
}

void CDbCompoundShape::DrawMemberFeedback(CDbCompoundShape* shape, CFeedbackContext& context,
                                          int32_t value, bool flag) {
  if (!shape) return;
  P<IVector> members = shape->GetChildren();
  for (int32_t i = 0; members && i < members->Count(); ++i)
    if (P<CDbElement> member = ElementAt(*members, i); member && !member->IsSelected())
      member->DrawFeedback(context, kUnselectedMemberFeedback, value, flag);
}

// --- Snapping ----------------------------------------------------------------------------------

bool CDbCompoundShape::GetSnapOffsetMode(bool closedContour) {
  return mResultPath && mResultPath->GetSnapOffsetMode(closedContour);
}

void CDbCompoundShape::ResetSnapState() {
  CDbGroup::ResetSnapState();
  if (mResultPath) mResultPath->ResetSnapState();
}

void CDbCompoundShape::ClearSnapFlag(bool value) {
  CDbGroup::ClearSnapFlag(value);
  if (mResultPath) mResultPath->ClearSnapFlag(value);
}

// --- Document-wide operations ------------------------------------------------------------------

void CDbCompoundShape::Refresh(CDbCompoundShape* shape, bool keepResultPath) {
  if (!shape) return;
  P<CDbDatabase> database = CurrentDatabase();
  if (!database) return;
  if (!keepResultPath) GetCompoundShapeServices().RebuildResultPath(database.get(), shape);
  shape->InvalidateCache(kFinalRendering | kUnmaskedRendering);
  GetElementServices().NotifyChanged(database.get(), shape);
}

P<IVector> CDbCompoundShape::GetChildPicks(CDbCompoundShape* shape) {
  P<IVector> picks = NewVector();
  P<CDbDatabase> database = CurrentDatabase();
  if (!shape || !database) return picks;
  P<IVector> members = shape->GetChildren();
  for (int32_t i = 0; members && i < members->Count(); ++i)
    if (P<CDbElement> member = ElementAt(*members, i))
      if (P<CPickInfo> pick = PickIn(*database, member.get())) picks->Append(pick.get());
  return picks;
}

P<CDbElement> CDbCompoundShape::GetLastChild(CDbCompoundShape* shape) {
  if (!shape) return nullptr;
  P<IVector> members = shape->GetChildren();
  if (!members || members->Count() == 0) return nullptr;
  return ElementAt(*members, members->Count() - 1);
}

bool SelectionHasCompoundShapeMember() {
  P<CDbDatabase> database = CurrentDatabase();
  if (!database) return false;
  P<IVector> selection = database->GetSelection(0);
  for (int32_t i = 0; selection && i < selection->Count(); ++i) {
    P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(selection->At(i));
    if (!pick) continue;
    P<CDbElement> parent = pick->GetParentElement();
    if (parent && GetElementServices().IsCompoundShape(parent.get())) return true;
  }
  return false;
}

P<IVector> ExpandCompoundShapePicks(IVector* picks, bool withResultPath) {
  P<IVector> result = NewVector();
  if (!picks) return result;
  P<CDbDatabase> database = CurrentDatabase();
  std::vector<P<CDbCompoundShape>> shapes;
  auto note = [&](P<CDbCompoundShape> shape) {
    for (const P<CDbCompoundShape>& seen : shapes)
      if (seen == shape) return;
    shapes.push_back(std::move(shape));
  };
  for (int32_t i = 0; i < picks->Count(); ++i) {
    P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(i));
    P<CDbElement> element = pick ? pick->GetElement() : nullptr;
    if (!element) continue;
    P<CDbElement> parent = database ? database->FindParent(element.get()) : nullptr;
    if (P<CDbCompoundShape> owner = DynamicPointerCast<CDbCompoundShape>(parent))
      note(owner);
    else if (P<CDbCompoundShape> self = DynamicPointerCast<CDbCompoundShape>(element))
      note(self);
    else
      result->Append(pick.get());
  }
  if (!database) return result;
  for (const P<CDbCompoundShape>& shape : shapes) {
    P<CDbPath> resultPath = withResultPath ? shape->GetResultPath() : nullptr;
    if (!withResultPath) {
      if (P<CPickInfo> own = PickIn(*database, shape.get())) result->Append(own.get());
    }
    P<IVector> members = shape->GetChildren();
    // The result path joins the members only for as long as its pick is made; it leaves again
    // even when making the picks fails.
    if (resultPath) members->Append(resultPath.get());
    try {
      for (int32_t i = 0; i < members->Count(); ++i)
        if (P<CDbElement> member = ElementAt(*members, i))
          if (P<CPickInfo> pick = PickIn(*database, member.get())) result->Append(pick.get());
    } catch (...) {
      if (resultPath) members->RemoveAt(members->Count() - 1);
      throw;
    }
    if (resultPath) members->RemoveAt(members->Count() - 1);
  }
  return result;
}
