#pragma once
// The kind of the symbol that a placed instance shows (graphic, button, animation, widget), read
// by the copies of cels that leave instances out and by the root's instance queries, with the
// unique name of that symbol. Symbol instances implement it.

#include <cstdint>

#include "base/CKpObject.h"
#include "document/root/CUniqueName.h"

inline constexpr int32_t kSymbolGraphic = 0;
inline constexpr int32_t kSymbolButton = 1;
inline constexpr int32_t kSymbolAnimation = 2;
inline constexpr int32_t kSymbolWidget = 3;

class IDbSymbolKind : public virtual CKpObject {
 public:
  virtual int32_t GetSymbolType() const = 0;
  // The unique name of the symbol shown; null when the instance does not know it.
  virtual P<CUniqueName> GetMasterName() const { return nullptr; }
  // Whether a button instance carries a button text of its own.
  virtual bool HasButtonText() const { return false; }

  ~IDbSymbolKind() override = default;
};
