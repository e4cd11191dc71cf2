#pragma once
// The built-in resources of the application other than its 'STR ' texts (see ApplicationResources.h).

#include <cstdint>

inline constexpr uint32_t kFactoryPrefsType = 0x46507266;  // 'FPrf'

struct BinaryResource {
  uint32_t type;
  int32_t id;
  const char* bytes;
  uint32_t size;
};

inline constexpr int kFactoryPreferenceCount = 2;
extern const BinaryResource kFactoryPreferences[kFactoryPreferenceCount];
