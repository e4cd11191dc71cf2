#pragma once
// The script engine's value word and object handle as the base library sees them. The base
// library holds no engine headers: values are 64-bit words in the engine's boxing layout
// (SpiderMonkey 102 on 64-bit targets: a tag in the top 17 bits above bit 47, doubles stored as
// their own bits), and engine objects are opaque pointers. The script host checks these words
// against the engine's own when it binds the engine.

#include <bit>
#include <cmath>
#include <cstdint>

class JSObject;  // the engine's object, only ever held by pointer here
using JsObjectRef = JSObject*;
using JsValueWord = uint64_t;

namespace kpjs {
inline constexpr unsigned kTagShift = 47;
inline constexpr uint64_t kTagInt32 = 0x1FFF1;
inline constexpr uint64_t kTagBoolean = 0x1FFF2;
inline constexpr uint64_t kTagUndefined = 0x1FFF3;
inline constexpr uint64_t kTagNull = 0x1FFF4;
inline constexpr uint64_t kCanonicalNaN = 0x7FF8000000000000ull;
}  // namespace kpjs

// The engine's void (undefined) value: "no value".
inline constexpr JsValueWord kJsVoidValue = kpjs::kTagUndefined << kpjs::kTagShift;
// The engine's null value.
inline constexpr JsValueWord kJsNullValue = kpjs::kTagNull << kpjs::kTagShift;
inline constexpr JsValueWord kJsFalseValue = kpjs::kTagBoolean << kpjs::kTagShift;
inline constexpr JsValueWord kJsTrueValue = (kpjs::kTagBoolean << kpjs::kTagShift) | 1;

constexpr JsValueWord JsValueFromInt(int32_t value) {
  return (kpjs::kTagInt32 << kpjs::kTagShift) | static_cast<uint32_t>(value);
}

constexpr JsValueWord JsValueFromBool(bool value) { return value ? kJsTrueValue : kJsFalseValue; }

// Doubles need no engine allocation in this layout; NaNs are stored in the canonical form.
inline JsValueWord JsValueFromDouble(double value) {
  return std::isnan(value) ? kpjs::kCanonicalNaN : std::bit_cast<uint64_t>(value);
}

constexpr bool JsValueIsInt(JsValueWord value) {
  return (value >> kpjs::kTagShift) == kpjs::kTagInt32;
}

constexpr int32_t JsValueToInt(JsValueWord value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

constexpr bool JsValueIsDouble(JsValueWord value) {
  return value <= ((0x1FFF0ull << kpjs::kTagShift) | 0xFFFFFFFFull);
}

inline double JsValueToDouble(JsValueWord value) { return std::bit_cast<double>(value); }
