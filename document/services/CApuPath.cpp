#include "document/services/CApuPath.h"

#include <new>

#include "base/EVekErr.h"

P<CApuPath> CApuPath::Create(PgPathPtr path) {
  auto* holder = new (std::nothrow) CApuPath(std::move(path));
  // On failure `path` still holds the path and frees it on the way out.
  if (!holder) ThrowOutOfMemory();
  return P<CApuPath>::Adopt(holder);
}

void CApuPath::SetPath(PgPathPtr replacement) noexcept {
  if (replacement && replacement.get() == path.get()) {
    // Two owners of one path: keep ours, let the caller's go without freeing.
    static_cast<void>(replacement.release());
    return;
  }
  path = std::move(replacement);
}
