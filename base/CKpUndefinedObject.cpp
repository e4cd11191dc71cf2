#include "base/CKpUndefinedObject.h"

#include "base/CKpString.h"

P<CKpString> GetUndefinedString() {
  static const P<CKpString> undefinedString = InternString(u"undefined");
  return undefinedString;
}

P<CKpString> CKpUndefinedObject::ToString() const { return GetUndefinedString(); }

P<CKpUndefinedObject> NewUndefinedObject() { return MakeObject<CKpUndefinedObject>(); }
