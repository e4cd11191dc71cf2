#include "document/services/RandomNumbers.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/resources/ResourceStrings.h"
#include "platform/CFString.h"
#include "platform/CFUUID.h"

namespace {

constexpr int32_t kModulus = 2147483647;  // 2^31 - 1
constexpr int32_t kMultiplier = 48271;
constexpr int32_t kQuotient = kModulus / kMultiplier;   // 44488
constexpr int32_t kRemainder = kModulus % kMultiplier;  // 3399
static_assert(kQuotient == 44488 && kRemainder == 3399);

// A state in 1..2^31 - 2 from the system's entropy source, or from the clock where there is none.
int32_t FreshSeed() {
  uint32_t bits = 0;
  try {
    std::random_device device;
    bits = device();
  } catch (const std::exception&) {
    bits = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return static_cast<int32_t>(bits % (kModulus - 1)) + 1;
}

struct SharedGenerator {
  std::mutex lock;
  int32_t state = FreshSeed();
};

SharedGenerator& Shared() {
  static SharedGenerator generator;
  return generator;
}

struct CachedDeviate {
  double value = 0;
  bool present = false;
};

// The application's text resource holding the master-page layer identifier, and the text
// answered when it cannot be had in the system encoding.
constexpr int32_t kMasterPageLayerIdString = 25031;
constexpr char kNoLayerId[] = "00000000-0000-0000-0000-000000000000";

}  // namespace

int32_t NextRandomState(int32_t state) {
  int32_t next = kMultiplier * (state % kQuotient) - kRemainder * (state / kQuotient);
  if (next <= 0) next += kModulus;
  return next;
}

int32_t GetRandomValue() {
  SharedGenerator& generator = Shared();
  std::lock_guard<std::mutex> guard(generator.lock);
  generator.state = NextRandomState(generator.state);
  return generator.state;
}

double NormalDeviate(int32_t* state) {
  thread_local CachedDeviate cached;
  if (cached.present) {
    cached.present = false;
    return cached.value;
  }
  double u1 = 0, u2 = 0, w = 0;
  do {
    const int32_t s1 = NextRandomState(*state);
    const int32_t s2 = NextRandomState(s1);
    *state = s2;
    u1 = s1 / 2147483647.0;
    u2 = s2 / 2147483647.0;
    w = u1 * u1 + u2 * u2;
  } while (w >= 1 || w == 0);
  const double m = std::sqrt(-2 * std::log(w) / w);
  cached.value = u1 * m;
  cached.present = true;
  return u2 * m;
}

std::string NewUuidText() {
  CFUUIDRef uuid = ThrowIfNull(CFUUIDCreate(kCFAllocatorDefault));
  CFStringRef text = CFUUIDCreateString(kCFAllocatorDefault, uuid);
  CFRelease(uuid);
  ThrowIfNull(text);
  char buffer[40] = {};
  const bool converted = CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingASCII);
  CFRelease(text);
  if (!converted) throw EOutOfMem();
  std::string id(buffer);
  for (char& c : id)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return id;
}

const std::string& GetMasterPageLayerId() {
  // The resource is loaded once and its conversion cannot change, so the answer is kept.
  static const std::string id = [] {
    P<CKpString> text = FindResourceString(0, kMasterPageLayerIdString);
    char buffer[128];
    if (!text || !text->GetCString(buffer, sizeof buffer)) return std::string(kNoLayerId);
    return std::string(buffer);
  }();
  return id;
}
