#include "base/session/HostServices.h"

#include <atomic>

namespace {

std::atomic<IdentifyFileFormatProc> gIdentifyFileFormat{nullptr};

}  // namespace

int32_t IdentifyFileFormatHook(const qv::FileSpec& spec, uint32_t macTypeHint) {
  IdentifyFileFormatProc identify = gIdentifyFileFormat.load(std::memory_order_acquire);
  return identify ? identify(spec, macTypeHint) : 0;
}

void InstallIdentifyFileFormatHook(IdentifyFileFormatProc identify) {
  gIdentifyFileFormat.store(identify, std::memory_order_release);
}
