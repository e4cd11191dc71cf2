#pragma once
// A texture reference: the name under which a document's texture dictionary holds a texture
// image. Path attributes carry one for the stroke and one for the fill; looks apply the image
// when they render.

#include "base/CKpObject.h"
#include "base/CKpString.h"

class CDbTexture : public virtual CKpObject {
 public:
  static P<CDbTexture> Create(CKpString* name);
  ~CDbTexture() override;

  P<CKpString> GetName() const { return name; }

 private:
  explicit CDbTexture(CKpString* name);

  P<CKpString> name;
};
