#include "base/script/ScriptIdentifier.h"

#include "base/CKpString.h"

namespace {

bool IsAsciiLetterOrUnderscore(WideChar unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || unit == u'_';
}

}  // namespace

bool IsScriptIdentifier(const CKpString* name) {
  if (!name || name->GetLength() == 0) return false;
  const WideStringView text = name->View();
  if (!IsAsciiLetterOrUnderscore(text[0])) return false;
  for (WideChar unit : text.substr(1))
    if (!IsAsciiLetterOrUnderscore(unit) && !(unit >= u'0' && unit <= u'9')) return false;
  return true;
}
