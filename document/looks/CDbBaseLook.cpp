#include "document/looks/CDbBaseLook.h"

CDbBaseLook::CDbBaseLook(CKpString* category, CKpString* name, CKpString* userName,
                         uint8_t readOnly)
    : category(category), name(name), userName(userName), readOnly(readOnly) {}

CDbBaseLook::~CDbBaseLook() = default;

bool CDbBaseLook::Rename(CKpString* newName) {
  if (IsReadOnly()) return false;
  userName = newName;
  name = newName;
  return true;
}

bool CDbBaseLook::ReplaceColor(uint32_t, const uint32_t*) { return false; }

bool CDbBaseLook::SnapToWebSafe(bool) { return false; }
