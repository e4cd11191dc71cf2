#pragma once
// An object that stands for the script value "undefined": its text is the shared "undefined";
// every other value operation answers as the root does.

#include "base/CKpObject.h"

class CKpUndefinedObject : public virtual CKpObject {
 public:
  P<CKpString> ToString() const override;
};

P<CKpUndefinedObject> NewUndefinedObject();

// The shared interned "undefined" string (flag 1), made on first use.
P<CKpString> GetUndefinedString();
