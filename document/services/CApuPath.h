#pragma once
// A reference-counted holder of one path geometry engine path, for engine paths that live beyond
// one operation (compound shapes keep their combined result this way, the path operations hand
// their input through it). The holder owns its path alone: the path is freed when the last
// reference goes, and nothing the engine does between operations touches it.

#include "base/CKpObject.h"
#include "libs/pathengine/PgEngine.h"

class CApuPath : public virtual CKpObject {
 public:
  // A new holder that takes the path over (null: a holder of no path). EOutOfMem when the holder
  // cannot be made; the path is freed then too.
  static P<CApuPath> Create(PgPathPtr path);

  // The held path, still owned by the holder; null when it holds none.
  PgPath* GetPath() const { return path.get(); }
  // Frees the held path and holds the given one (null: none). Handing back the path already held
  // keeps it: the holder never frees a path it goes on holding.
  void SetPath(PgPathPtr replacement) noexcept;

 private:
  explicit CApuPath(PgPathPtr held) noexcept : path(std::move(held)) {}

  PgPathPtr path;
};
