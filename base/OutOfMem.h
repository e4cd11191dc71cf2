#pragma once
// Running out of memory is the system's EOutOfMem (base/EVekErr.h), whatever allocates: the
// standard library's std::bad_alloc is turned into it here and nowhere else.

#include <new>
#include <utility>

// Throws EOutOfMem with a null payload.
[[noreturn]] void ThrowOutOfMemory();

// Runs the action (an allocation, or work that allocates) and returns what it returns; a
// std::bad_alloc thrown from it arrives as EOutOfMem. Other exceptions pass unchanged.
template <typename Action>
decltype(auto) WithOutOfMem(Action&& action) {
  try {
    return std::forward<Action>(action)();
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}
