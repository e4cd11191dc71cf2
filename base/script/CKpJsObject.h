#pragma once
// The base of script-visible objects. Declared here only as far as the base library needs it
// (its place below the object root, so that P<CKpJsObject> can hold one): the engine binding,
// the live-object registry and the operations of the class come with the script host.

#include "base/CKpObject.h"

class CKpJsObject : public virtual CKpObject {
 public:
  ~CKpJsObject() override = default;

 protected:
  CKpJsObject() = default;
};
