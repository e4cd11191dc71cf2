#pragma once
// What the document model asks of a text element: its characters, the attributes that the
// paste-attributes command takes from it, and the upkeep a document needs before its texts can be
// measured (laying out, turning stored attribute runs into the text's own, missing fonts). The
// text element implements it; the upkeep defaults answer as a text that is always up to date.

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

  // Brings the layout up to date, as drawing the text would; a later measurement reads it.
  virtual void LayOut() {}
  // Whether the text still holds the attribute runs it was read with, not yet made its own.
  virtual bool HasStoredRuns() const { return false; }
  // Makes the stored runs the text's own attributes (fonts resolved); nothing when there are none.
  virtual void RealizeStoredRuns() {}
  // Whether a font the text names is not installed.
  virtual bool HasMissingFonts() const { return false; }
  // Replaces the missing fonts through the mapping (missing font name to replacement); `flag` is
  // handed on from the open command.
  virtual void ReplaceMissingFonts(CKpObject* /*mapping*/, bool /*flag*/) {}

  ~IDbText() override = default;
};
