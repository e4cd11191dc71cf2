// Guide sets of one orientation.

#include "document/root/CGuidesHandle.h"

#include "base/EVekErr.h"

CGuidesHandle::~CGuidesHandle() = default;

P<CGuidesHandle> CGuidesHandle::Create() { return MakeObject<CGuidesHandle>(); }

double CGuidesHandle::GetGuide(int32_t index) const {
  if (index < 0 || index >= GetCount()) throw EBadParam();
  return mGuides[static_cast<size_t>(index)];
}

void CGuidesHandle::RemoveGuide(int32_t index) {
  if (index < 0 || index >= GetCount()) throw EBadParam();
  mGuides.erase(mGuides.begin() + index);
}

P<CGuidesHandle> CGuidesHandle::Copy() const {
  P<CGuidesHandle> copy = Create();
  copy->mGuides = mGuides;
  return copy;
}
