#pragma once
// CDbSliceURL: a slice, the web object that cuts the exported image into pieces. Besides the
// web object's link it has a unique identity, a base name for its exported file and, per rollover
// state (index 0 to 3), export options of its own or none (then the document's apply).

#include <array>
#include <memory>

#include "document/root/CUniqueName.h"
#include "document/services/CExportOptions.h"
#include "document/web/CDbURL.h"

class CDbDatabase;

class CDbSliceURL : public CDbURL {
 public:
  static constexpr int32_t kExportOptionSets = 4;

  // A new slice over the rectangle, with a new identity.
  static P<CDbSliceURL> NewFromRect(const FloatRect& area);
  ~CDbSliceURL() override;

  P<CUniqueName> GetSliceID() const { return mSliceId; }
  void SetSliceID(CUniqueName* id) { mSliceId = id; }
  P<CKpString> GetBaseName() const { return mBaseName; }
  void SetBaseName(CKpString* name) { mBaseName = name; }

  // False for an index outside 0 .. 3.
  bool HasOwnExportOptions(int32_t index) const;
  // The slice's options for the rollover state, or (unless each state keeps its own) those of
  // the last state below it that has its own; false (the record untouched) when there are none or
  // the index is outside 0 .. 3.
  bool GetExportOptions(CExportOptions& out, CDbDatabase* database, int32_t index) const;
  // EBadParam for an index outside 0 .. 3.
  void SetExportOptions(const CExportOptions& options, int32_t index);
  // Drops the slice's own options for the rollover state; EBadParam outside 0 .. 3.
  void ClearExportOptions(int32_t index);
  // When set, each rollover state exports with its own record only, never falling back to a
  // lower state's (a button instance's slice carries the button's four records).
  bool HasPerStateExportOptions() const { return mPerStateExportOptions; }
  void SetPerStateExportOptions(bool on) { mPerStateExportOptions = on; }

  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;

 private:
  explicit CDbSliceURL(const FloatRect& area) : CDbURL(area) {}

  P<CUniqueName> mSliceId;
  P<CKpString> mBaseName;
  std::array<std::shared_ptr<const CExportOptions>, kExportOptionSets> mExportOptions;
  bool mPerStateExportOptions = false;
};
