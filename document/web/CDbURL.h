#pragma once
// CDbURL: a web object, the element that gives an area of the page a link (hotspots, and slices,
// which are web objects too). It covers a rectangle of the page and carries its link, alternate
// text, target and behaviour list. Web objects live in the web layer's cel and among the own web
// objects of button instances; a page root keeps its background link as one.

#include "base/CKpString.h"
#include "base/FloatRect.h"
#include "base/IVector.h"
#include "document/elements/CDbElement.h"

// A behaviour that opens a pop-up menu when the pointer rests on its web object. Only its
// presence matters to the document model: the menu's items, styles and script are the HTML
// export's business.
class IPopupMenuBehaviour : public virtual CKpObject {};

class CDbURL : public CDbElement {
 public:
  // A web object over the rectangle.
  static P<CDbURL> NewFromRect(const FloatRect& area);
  ~CDbURL() override;

  // The behaviour list (retained, the list itself); null when it has none.
  P<IVector> GetBehaviors() const { return mBehaviors; }
  void SetBehaviors(IVector* behaviors) { mBehaviors = behaviors; }
  // The first pop-up menu behaviour of the behaviour list; null when it has none.
  P<IPopupMenuBehaviour> GetPopupMenu() const;
  P<CKpString> GetURL() const { return mUrl; }
  void SetURL(CKpString* url) { mUrl = url; }
  P<CKpString> GetAltText() const { return mAltText; }
  void SetAltText(CKpString* text) { mAltText = text; }
  P<CKpString> GetTarget() const { return mTarget; }
  void SetTarget(CKpString* target) { mTarget = target; }
  const FloatRect& GetArea() const { return mArea; }
  // Set on the web objects an instance collects for its page: the object belongs to a symbol
  // instance (and to a button instance), not to the page's web layer.
  bool IsInstanceWebObject() const { return mInstanceMark; }
  void SetInstanceWebObject(bool on) { mInstanceMark = on; }
  bool IsButtonWebObject() const { return mButtonMark; }
  void SetButtonWebObject(bool on) { mButtonMark = on; }
  // Keeps the top-left corner.
  void SetSize(const FloatPoint& size);

  // A web object's outline and painted area are its rectangle.
  void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) override;
  void Offset(double dx, double dy, int32_t flags) override;
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;
  void DrawSelection(CFeedbackContext*, const FloatPoint*, bool) override {}

 protected:
  explicit CDbURL(const FloatRect& area) : mArea(area) {}
  // This object's own fields into the copy (the behaviour list is shared: behaviours are
  // replaced, never changed in place).
  void CopyWebFieldsTo(CDbURL& copy, const CKpMatrix* transform) const;

 private:
  FloatRect mArea;
  P<CKpString> mUrl;
  P<CKpString> mAltText;
  P<CKpString> mTarget;
  P<IVector> mBehaviors;
  bool mInstanceMark = false;
  bool mButtonMark = false;
};
