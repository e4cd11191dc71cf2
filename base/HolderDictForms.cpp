#include "base/HolderDictForms.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/CKpDict.h"
#include "base/CKpString.h"

P<CKpDict> MakeHolderDict(std::initializer_list<HolderEntry> entries) {
  P<CKpDict> dict = NewDict();
  dict->SetSorted(false);  // the entries keep the order the value's literal is written in
  for (const HolderEntry& entry : entries) dict->SetValue(entry.key, entry.value.get());
  return dict;
}

P<CKpObject> HolderNumber(float value) { return MakeStringFromDouble(static_cast<double>(value)); }

P<CKpString> ReadHolderName(CKpDict* dict, const WideChar* key) {
  return DynamicPointerCast<CKpString, CKpObject>(dict->GetValue(key));
}

bool ReadHolderNumber(CKpDict* dict, const WideChar* key, float& out) {
  P<CKpString> text = ReadHolderName(dict, key);
  if (!text || text->GetLength() == 0) return false;
  const std::string narrow = text->ToNarrowStdString();
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(narrow.c_str(), &end);
  if (end == narrow.c_str() || *end != '\0' || errno == ERANGE) return false;
  out = static_cast<float>(value);
  return true;
}
