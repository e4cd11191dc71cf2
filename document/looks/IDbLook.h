#pragma once
// A look: a reference-counted, shareable value that says how an element is painted (a fill, a
// brush stroke, a gradient, a live effect, the list of live effects of an element). Owners share
// one look object; a look that must change is copied first.
//
// Category and name keys are interned strings, so two looks have the same category or name
// exactly when they hold the same string object. Colours are colour words: alpha in bits 0-7,
// red 8-15, green 16-23, blue 24-31.

#include <cstdint>

#include "base/CKpObject.h"

class CKpMatrix;
class CKpString;

// Copy flags: bit 0 asks for a copy at all (without it a look answers itself), bit 3 for an
// independent object even when nothing would change. 9 is the copy-on-write request.
inline constexpr int32_t kLookCopyRequested = 0x1;
inline constexpr int32_t kLookCopyIndependent = 0x8;
inline constexpr int32_t kLookCopyOnWrite = kLookCopyRequested | kLookCopyIndependent;

class IDbLook : public virtual CKpObject {
 public:
  virtual P<CKpString> GetName() const = 0;
  virtual P<CKpString> GetUserName() const = 0;
  virtual P<CKpString> GetCategory() const = 0;
  // The text under which the kind of look is grouped for the user, or null.
  virtual P<CKpString> GetKindName() const = 0;
  virtual bool IsReadOnly() const = 0;
  // Value equality; false for null and for a look of another class.
  virtual bool IsEqual(const IDbLook* other) const = 0;
  // The look itself (retained) or a new look of the same class, made under the matrix (or none).
  virtual P<IDbLook> Copy(const CKpMatrix* matrix, int32_t flags) const = 0;
  virtual bool Rename(CKpString* name) = 0;
  // Whether the look holds the old colour (red, green and blue compared); with a new colour it
  // also replaces those bytes, keeping each colour's own alpha.
  virtual bool ReplaceColor(uint32_t oldColor, const uint32_t* newColor) = 0;
  // Whether any colour is not web-safe; with `apply` it also snaps them.
  virtual bool SnapToWebSafe(bool apply) = 0;

  ~IDbLook() override = default;
};
