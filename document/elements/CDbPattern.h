#pragma once
// CDbPattern: the reference through which a pattern fill names its repeated image. Two references
// are the same pattern when both of their names are the same interned strings; the images are not
// compared. Immutable once made.

#include "base/CKpObject.h"

class CDbImage;
class CKpString;

class CDbPattern : public virtual CKpObject {
 public:
  ~CDbPattern() override;

  P<CKpString> GetName() const;
  P<CKpString> GetUserName() const;
  P<CDbImage> GetImage() const;
  // False for null; otherwise whether both names are the same string objects.
  bool Equals(const CDbPattern* other) const;

 private:
  friend P<CDbPattern> NewDbPattern(CKpString*, CKpString*, CDbImage*);
  CDbPattern(CKpString* name, CKpString* userName, CDbImage* image);

  P<CKpString> mInternalName;
  P<CKpString> mUserName;
  P<CDbImage> mPatternImage;
};

// A new pattern of the two names (interned by their makers) and the image; any may be null.
P<CDbPattern> NewDbPattern(CKpString* name, CKpString* userName, CDbImage* image);
// The pattern that stands in for one that cannot be found: "pn_Bogus", no user name, a 10 x 10
// image of black through the placeholder texture's image over white (all black without it).
P<CDbPattern> NewPlaceholderPattern();
