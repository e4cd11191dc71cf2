#include "base/CKpMatrixHolder.h"

#include <new>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/ScriptSourceText.h"
#include "base/xml/CXMLData.h"
#include "base/xml/ValueToXmlData.h"

namespace {

constexpr UniChar kMatrixKey[] = u"matrix";

double* ElementAt(CKpMatrix& m, int i) {
  double* rows[3][3] = {{&m.m00, &m.m01, &m.m02}, {&m.m10, &m.m11, &m.m12}, {&m.m20, &m.m21, &m.m22}};
  return rows[i / 3][i % 3];
}

}  // namespace

P<CKpMatrixHolder> CKpMatrixHolder::Create(const CKpMatrix& matrix) {
  CKpMatrixHolder* holder = new (std::nothrow) CKpMatrixHolder(matrix);
  if (holder == nullptr) ThrowOutOfMemory();
  return P<CKpMatrixHolder>::Adopt(holder);
}

P<CKpDict> CKpMatrixHolder::ToDict() const {
  CKpMatrix m = matrix;
  P<IVector> elements = NewVector();
  for (int i = 0; i < 9; ++i) elements->Append(MakeStringFromDouble(*ElementAt(m, i)).get());
  P<CKpDict> dict = NewDict();
  dict->SetValue(kMatrixKey, elements.get());
  return dict;
}

P<IEnumeration> CKpMatrixHolder::EnumerateProperties() const { return ToDict()->EnumerateProperties(); }

P<CKpString> CKpMatrixHolder::ToScriptSource() const { return ValueToScriptSource(ToDict().get()); }

P<CKpString> CKpMatrixHolder::ToString() const { return ToScriptSource(); }

CXMLData CKpMatrixHolder::ToXMLData(P<CKpJsObject>& scriptObject) const { return ToXmlData(scriptObject); }

CXMLData CKpMatrixHolder::ToXmlData(P<CKpJsObject>& scriptObject) const {
  P<CKpDict> dict = ToDict();
  return ValueToXmlData(dict.get(), scriptObject);
}

P<CKpObject> MatrixHolderFromDict(CKpDict* dict) {
  if (dict == nullptr) return nullptr;
  try {
    P<IVector> elements = DynamicPointerCast<IVector, CKpObject>(dict->GetValue(kMatrixKey));
    if (!elements || elements->Count() != 9) return nullptr;
    CKpMatrix m;
    m.quadFlag = 0;
    for (int i = 0; i < 9; ++i) *ElementAt(m, i) = AsDouble(elements->At(i).get());
    return CKpMatrixHolder::Create(m);
  } catch (const EVekErr&) {
    return nullptr;
  }
}
