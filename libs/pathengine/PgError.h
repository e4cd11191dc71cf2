#pragma once
// Failure codes of the path geometry engine and the exception that carries them.
//
// The engine reports every failure by throwing PgEngineError with one of the codes below; it
// catches nothing itself. Callers outside the engine turn the error into the system's error
// report with ResultCode(), which applies the engine-to-system mapping (8199, 8200 and 8201 map
// to the base library's out-of-memory, internal-error and user-cancelled codes; every other code
// passes unchanged).

#include <cstdint>
#include <exception>

enum : int32_t {
  PG_ERR_NO_MEMORY = 8199,    // the arena table is full, or the system allocator failed
  PG_ERR_BAD_PATH = 8200,     // not a live path, a path without a contour, or a non-finite point
  PG_ERR_CANCELLED = 8201,    // the cancel callback asked to stop
  PG_ERR_LIMIT = 8202,        // a size or loop guard tripped
  PG_ERR_HEAP_CORRUPT = 8203, // a block header or an arena end marker lost its magic
  // The boolean driver could not trace its result without dropping real area (more than
  // slivers narrower than a few tolerances); the operation fails rather than lose it.
  PG_ERR_UNRESOLVED = 8204,
};

// The system result code for an engine code.
int32_t PgEngineResultCode(int32_t engineCode) noexcept;

class PgEngineError : public std::exception {
 public:
  explicit PgEngineError(int32_t engineCode) noexcept : code_(engineCode) {}

  int32_t Code() const noexcept { return code_; }
  int32_t ResultCode() const noexcept { return PgEngineResultCode(code_); }
  const char* what() const noexcept override;

 private:
  int32_t code_;
};

// Throws the engine code as a PgEngineError. Never returns.
[[noreturn]] void ThrowEngineError(int32_t engineCode);
