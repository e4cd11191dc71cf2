#include "document/root/CPickInfo.h"

#include <new>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbPath.h"
#include "document/root/PickInfoServices.h"

namespace {

bool IsCel(const CKpObject* entry) { return entry && GetPickInfoServices().IsCel(entry); }

P<CPickInfo> AdoptNew(CPickInfo* record) { return P<CPickInfo>::Adopt(ThrowIfNull(record)); }

P<CDbElement> ElementAt(const IVector* path, int32_t index) {
  if (!path || index < 0 || index >= path->Count()) return nullptr;
  return DynamicPointerCast<CDbElement>(path->At(index));
}

}  // namespace

CPickInfo::~CPickInfo() = default;

P<CPickInfo> CPickInfo::Create(CDbElement* element, CKpObject* layer, int16_t state,
                               CKpObject* root) {
  P<CPickInfo> record = AdoptNew(new (std::nothrow) CPickInfo());
  record->path = NewVectorOf(element);
  record->root = root;
  record->layer = layer;
  if (layer && GetPickInfoServices().IsLayerFramed(layer)) record->stateIndex = state;
  return record;
}

P<CPickInfo> CPickInfo::Clone() const {
  P<CPickInfo> copy = AdoptNew(new (std::nothrow) CPickInfo());
  copy->root = root;
  copy->layer = layer;
  copy->stateIndex = stateIndex;
  copy->maskLevels = maskLevels;
  copy->insideMask = insideMask;
  copy->path = path ? path->Copy() : NewVector();
  return copy;
}

P<CPickInfo> CPickInfo::WithNewInnermost(CDbElement* element) const {
  P<CPickInfo> copy = Clone();
  copy->path->InsertAt(element, 0);
  copy->maskLevels <<= 1;
  copy->insideMask <<= 1;
  return copy;
}

P<CPickInfo> CPickInfo::PushChild(CDbElement* element) const {
  P<CPickInfo> copy = WithNewInnermost(element);
  copy->insideMask |= (copy->insideMask >> 1) & 1u;
  return copy;
}

P<CPickInfo> CPickInfo::PushMaskLevel(CDbElement* element) const {
  P<CPickInfo> copy = WithNewInnermost(element);
  copy->maskLevels |= 1u;
  copy->insideMask |= 1u;
  return copy;
}

P<CPickInfo> CPickInfo::Descend(const CPickInfo* record, CDbElement* element, bool child,
                                bool mask) {
  if (!record) throw EInternalError();
  if (child) return record->PushChild(element);
  if (mask) return record->PushMaskLevel(element);
  return P<CPickInfo>(const_cast<CPickInfo*>(record));
}

P<CPickInfo> CPickInfo::GetParentPick() const {
  if (GetDepth() <= 1) return nullptr;
  P<CPickInfo> copy = Clone();
  copy->path->RemoveAt(0);
  copy->maskLevels >>= 1;
  copy->insideMask >>= 1;
  return copy;
}

P<CPickInfo> CPickInfo::SkipFlaggedLevels() const {
  if (!(insideMask & 1u)) return P<CPickInfo>(const_cast<CPickInfo*>(this));
  P<CPickInfo> copy = Clone();
  while (copy->insideMask & 1u) {
    if (copy->path->Count() == 0) throw EInternalError();
    copy->path->RemoveAt(0);
    copy->maskLevels >>= 1;
    copy->insideMask >>= 1;
  }
  return copy;
}

int32_t CPickInfo::GetDepth() const { return path ? path->Count() : 0; }

P<CDbElement> CPickInfo::GetElement() const { return ElementAt(path.get(), 0); }

P<CDbElement> CPickInfo::GetParentElement() const { return ElementAt(path.get(), 1); }

P<CDbElement> CPickInfo::GetCel() const {
  if (GetDepth() == 0) return nullptr;
  P<CKpObject> last = path->At(path->Count() - 1);
  if (!IsCel(last.get())) return nullptr;
  return DynamicPointerCast<CDbElement>(last);
}

P<CDbElement> CPickInfo::GetTopLevelElement() const {
  if (GetDepth() < 2) throw EInternalError();
  return ElementAt(path.get(), path->Count() - 2);
}

bool CPickInfo::IsElementSelected() const {
  P<CDbElement> element = GetElement();
  return element && element->IsSelected();
}

bool CPickInfo::IsAnyLevelSelected() const {
  for (int32_t i = 0; i < GetDepth(); ++i) {
    P<CDbElement> element = ElementAt(path.get(), i);
    if (element && element->IsSelected()) return true;
  }
  return false;
}

P<CDbPath> CPickInfo::GetPathElement() const {
  P<CDbElement> element = GetElement();
  if (!element) return nullptr;
  if (P<CDbPath> path = DynamicPointerCast<CDbPath>(element)) return path;
  return GetPickInfoServices().GetAttachedPath(element.get());
}

uint8_t CPickInfo::GetEffectiveOpacity(uint8_t opacity) const {
  uint32_t a = opacity;
  for (int32_t i = GetDepth() - 1; i >= 0; --i) {
    P<CDbElement> element = ElementAt(path.get(), i);
    if (!element || !element->IsGroupElement()) continue;
    const uint32_t t = element->GetOpacity() * a + 128;
    a = (t + (t >> 8)) >> 8;
  }
  return static_cast<uint8_t>(a);
}

void CPickInfo::InvalidateGroups() const {
  for (int32_t i = 0; i < GetDepth(); ++i) {
    P<CDbElement> element = ElementAt(path.get(), i);
    if (element && element->IsGroupElement())
      element->InvalidateCache(kFinalRendering | kUnmaskedRendering);
  }
}

bool CPickInfo::PassesMasks(const FloatRect& area, bool exact, double tolerance) const {
  for (int32_t i = GetDepth() - 1; i >= 0; --i) {
    P<CKpObject> entry = path->At(i);
    if (IsCel(entry.get())) continue;
    P<CDbElement> element = DynamicPointerCast<CDbElement>(entry);
    if (element && !element->HitsThroughMask(area, exact, tolerance)) return false;
  }
  return true;
}
