#pragma once
// The kind of the symbol that a placed instance shows (graphic, button, animation, widget), read
// by the copies of cels that leave instances out. Symbol instances implement it.

#include <cstdint>

#include "base/CKpObject.h"

inline constexpr int32_t kSymbolGraphic = 0;
inline constexpr int32_t kSymbolButton = 1;
inline constexpr int32_t kSymbolAnimation = 2;
inline constexpr int32_t kSymbolWidget = 3;

class IDbSymbolKind : public virtual CKpObject {
 public:
  virtual int32_t GetSymbolType() const = 0;

  ~IDbSymbolKind() override = default;
};
