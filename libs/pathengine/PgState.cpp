#include "libs/pathengine/PgState.h"

PgEngineState& PgState() noexcept {
  static PgEngineState state;
  return state;
}
