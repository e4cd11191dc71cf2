#pragma once
// The system's text unit: one UTF-16 code unit. Every wide string of the system's interfaces is
// a sequence of these, ended by the first 0 unit. Linux's 32-bit wchar_t is never used for it.

#include <string>
#include <string_view>

using WideChar = char16_t;
using WideString = std::u16string;
using WideStringView = std::u16string_view;

static_assert(sizeof(WideChar) == 2, "the text unit is 16 bits");
