#pragma once
// A point as a reference-counted value object, for script results, dialog values, option
// dictionaries, undo records and remote replies. Scripts see it as {x:..., y:...}; its fields
// never change after creation.

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CKpDict;

class CKpPointHolder : public virtual CKpObject {
 public:
  explicit CKpPointHolder(const FloatPoint& point) : point(point) {}

  const FloatPoint& GetPoint() const { return point; }
  // The dictionary form: "x" and "y" as number texts.
  P<CKpDict> ToDict() const;

  P<CKpString> ToString() const override;
  JsValueWord ToJsValue() const override;
  CXMLData ToXMLData(P<CKpJsObject>& scriptObject) const override;

 private:
  ~CKpPointHolder() override = default;

  const FloatPoint point;
};

// A new holder with a copy of the point (count 1); EOutOfMem when it cannot be allocated.
P<CKpPointHolder> NewPointHolder(const FloatPoint& point);

// A dictionary of exactly the two number entries x and y as a holder; anything else gives null,
// never an error.
P<CKpObject> PointHolderFromDict(CKpDict* dict);
