#include "libs/pathengine/PgError.h"

int32_t PgEngineResultCode(int32_t engineCode) noexcept {
  switch (engineCode) {
    case PG_ERR_NO_MEMORY: return static_cast<int32_t>(0x80040002u);
    case PG_ERR_BAD_PATH: return static_cast<int32_t>(0x80040014u);
    case PG_ERR_CANCELLED: return static_cast<int32_t>(0x80045208u);
    default: return engineCode;
  }
}

const char* PgEngineError::what() const noexcept {
  switch (code_) {
    case PG_ERR_NO_MEMORY: return "path engine: out of memory";
    case PG_ERR_BAD_PATH: return "path engine: bad path";
    case PG_ERR_CANCELLED: return "path engine: cancelled";
    case PG_ERR_LIMIT: return "path engine: limit exceeded";
    case PG_ERR_HEAP_CORRUPT: return "path engine: heap corrupt";
    case PG_ERR_UNRESOLVED: return "path engine: result could not be resolved without losing area";
    default: return "path engine: error";
  }
}

void ThrowEngineError(int32_t engineCode) { throw PgEngineError(engineCode); }
