// Slices.

#include "document/web/CDbSliceURL.h"

#include "base/EVekErr.h"
#include "base/OutOfMem.h"

CDbSliceURL::~CDbSliceURL() = default;

P<CDbSliceURL> CDbSliceURL::NewFromRect(const FloatRect& area) {
  P<CDbSliceURL> slice =
      WithOutOfMem([&] { return P<CDbSliceURL>::Adopt(new CDbSliceURL(area)); });
  slice->mSliceId = CUniqueName::CreateRandom();
  return slice;
}

bool CDbSliceURL::HasOwnExportOptions(int32_t index) const {
  return index >= 0 && index < kExportOptionSets && mExportOptions[static_cast<size_t>(index)];
}

bool CDbSliceURL::GetExportOptions(CExportOptions& out, CDbDatabase*, int32_t index) const {
  if (index < 0 || index >= kExportOptionSets) return false;
  const int32_t lowest = mPerStateExportOptions ? index : 0;
  for (int32_t i = index; i >= lowest; --i)
    if (const auto& own = mExportOptions[static_cast<size_t>(i)]) {
      out = *own;
      return true;
    }
  return false;
}

void CDbSliceURL::SetExportOptions(const CExportOptions& options, int32_t index) {
  if (index < 0 || index >= kExportOptionSets) throw EBadParam();
  mExportOptions[static_cast<size_t>(index)] =
      WithOutOfMem([&] { return std::make_shared<const CExportOptions>(options); });
}

void CDbSliceURL::ClearExportOptions(int32_t index) {
  if (index < 0 || index >= kExportOptionSets) throw EBadParam();
  mExportOptions[static_cast<size_t>(index)].reset();
}

P<CDbElement> CDbSliceURL::Clone(const CKpMatrix* transform, int32_t flags,
                                 P<CNineSliceGuideHandle>& guide) {
  P<CDbSliceURL> copy = NewFromRect(GetArea());
  CopyWebFieldsTo(*copy, transform);
  copy->mSliceId = mSliceId;
  copy->mBaseName = mBaseName;
  copy->mExportOptions = mExportOptions;  // immutable records, shared
  copy->mPerStateExportOptions = mPerStateExportOptions;
  copy->CopyBaseStateFrom(*this, transform, flags, guide);
  return copy;
}
