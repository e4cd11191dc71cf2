#pragma once
// A float rectangle as a reference-counted, script-visible value object. Besides carrying
// rectangles to scripts, one process-wide holder is the message of every area notification:
// the feedback lists and the renderer overwrite its rectangle just before each broadcast, so
// observers copy the rectangle during the notification and never keep the holder.

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "base/script/CKpJsObject.h"

class CKpDict;

class CKpRectHolder : public CKpJsObject {
 public:
  // A new holder (count 1) with a copy of the rectangle; EOutOfMem when it cannot be allocated.
  static P<CKpRectHolder> Create(const FloatRect& rect);

  const FloatRect& GetRect() const { return rect; }
  void SetRect(const FloatRect& r) { rect = r; }

  // Scripts see {left:..., top:..., right:..., bottom:...}, made from the rectangle of the moment.
  P<CKpDict> ToDict() const;
  P<CKpString> ToString() const override;
  JsValueWord ToJsValue() const override;
  CXMLData ToXMLData(P<CKpJsObject>& scriptObject) const override;

 private:
  explicit CKpRectHolder(const FloatRect& r) : rect(r) {}

  FloatRect rect;
};

// A dictionary with the four number entries left, top, right and bottom as a new holder;
// anything else gives null, never an error.
P<CKpObject> RectHolderFromDict(CKpDict* dict);
