#pragma once
// What the document model asks of a text element: its characters and the attributes that the
// paste-attributes command takes from it. The text element implements it.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"

class IDbText : public virtual CKpObject {
 public:
  virtual int32_t GetCharacterCount() const = 0;
  // The characters from `start`, at most `count` of them.
  virtual P<CKpString> GetCharacterString(int32_t start, int32_t count) const = 0;
  // Over the whole text; false when the value cannot be read (it differs along the text).
  virtual bool GetFont(P<CKpString>& font) const = 0;
  virtual bool GetFontSize(double& size) const = 0;
  virtual bool GetBold(bool& on) const = 0;
  virtual bool GetItalic(bool& on) const = 0;
  virtual bool GetUnderline(bool& on) const = 0;
  virtual uint32_t GetFillColor() const = 0;
  virtual bool GetAutoKern() const = 0;
  virtual bool GetAntiAliased() const = 0;
  virtual int32_t GetAntiAliasMode() const = 0;

  ~IDbText() override = default;
};
