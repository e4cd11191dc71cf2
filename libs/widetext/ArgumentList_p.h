#pragma once
// The variable arguments of one engine call.

#include <cstdarg>

namespace widetext {

// A copy of the caller's va_list, so that every helper of an engine can take the next argument
// through a reference (a va_list parameter may be an array that decays to a pointer).
class ArgumentList {
 public:
  explicit ArgumentList(va_list args) { va_copy(args_, args); }
  ~ArgumentList() { va_end(args_); }
  ArgumentList(const ArgumentList&) = delete;
  ArgumentList& operator=(const ArgumentList&) = delete;

  // T is a promoted argument type: int, long long, double, long double or a pointer.
  template <typename T>
  T Next() {
    return va_arg(args_, T);
  }

 private:
  va_list args_;
};

}  // namespace widetext
