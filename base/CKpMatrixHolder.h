#pragma once
// A matrix as a reference-counted script-visible object, so that matrices cross the script and
// remote-scripting boundaries. The holder's matrix, flag included, never changes after creation:
// every script or remote view of it is made anew from that value, through its dictionary form
// { matrix: [m00, m01, m02, m10, m11, m12, m20, m21, m22] }.
//
// The engine side of the class (its engine object, its class record "QvMatrix", the casts from
// script values and the registration of MatrixHolderFromDict as a dictionary converter) belongs
// to the script host.

#include "base/CKpMatrix.h"
#include "base/CKpObject.h"
#include "base/IEnumeration.h"
#include "base/script/CKpJsObject.h"

class CKpDict;

class CKpMatrixHolder : public CKpJsObject {
 public:
  // A new holder with a copy of the matrix; EOutOfMem when it cannot be allocated.
  static P<CKpMatrixHolder> Create(const CKpMatrix& matrix);

  const CKpMatrix& GetMatrix() const { return matrix; }

  // The dictionary form: one entry, "matrix", a vector of the nine elements in row-major order as
  // "%.18g" strings. The flag is not part of it.
  P<CKpDict> ToDict() const;
  // The names of the dictionary form's properties.
  P<IEnumeration> EnumerateProperties() const;
  // The script source text of the dictionary form.
  virtual P<CKpString> ToScriptSource() const;
  // The remote XML form of the dictionary form.
  CXMLData ToXmlData(P<CKpJsObject>& scriptObject) const;

  P<CKpString> ToString() const override;
  CXMLData ToXMLData(P<CKpJsObject>& scriptObject) const override;

 private:
  explicit CKpMatrixHolder(const CKpMatrix& m) : matrix(m) {}

  const CKpMatrix matrix;
};

// Turns a dictionary coming back from a script or a remote caller into a holder (flag 0): its
// "matrix" entry must be a vector of exactly nine items that read as numbers. Anything else gives
// null, never an error.
P<CKpObject> MatrixHolderFromDict(CKpDict* dict);
