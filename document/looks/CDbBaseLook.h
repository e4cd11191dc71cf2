#pragma once
// The identity every look carries: category, internal name and user name (retained, each may be
// null) and a read-only byte given at construction. The byte is only stored: no look reports
// itself read-only, so renaming always succeeds and copies carry 0.

#include <cstdint>

#include "base/CKpString.h"
#include "document/looks/IDbLook.h"

class CDbBaseLook : public IDbLook {
 public:
  P<CKpString> GetName() const override { return name; }
  P<CKpString> GetUserName() const override { return userName; }
  P<CKpString> GetCategory() const override { return category; }
  P<CKpString> GetKindName() const override { return nullptr; }
  bool IsReadOnly() const override { return false; }
  // Stores the string as user name and as name, unless the look is read-only.
  bool Rename(CKpString* newName) override;
  bool ReplaceColor(uint32_t oldColor, const uint32_t* newColor) override;
  bool SnapToWebSafe(bool apply) override;

  ~CDbBaseLook() override;

 protected:
  CDbBaseLook(CKpString* category, CKpString* name, CKpString* userName, uint8_t readOnly);

  uint8_t GetReadOnlyByte() const { return readOnly; }

 private:
  P<CKpString> category;
  P<CKpString> name;
  P<CKpString> userName;
  uint8_t readOnly;
};
