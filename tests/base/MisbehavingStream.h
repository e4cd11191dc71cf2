#pragma once
// A plug-in stream that serves a string but can lie about it as damaged files and streams of other
// makes do: it may claim a length it does not hold, and answer reads with more bytes than it was
// asked for. It records the largest read asked of it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "plugins/runtime/IVekStream.h"

class MisbehavingStream : public IVekStream {
 public:
  explicit MisbehavingStream(std::string bytes) : bytes(std::move(bytes)), claimedLength(this->bytes.size()) {}

  int32_t QueryInterface(const VekClassID&, void** out) override {
    *out = nullptr;
    return kVekNoInterface;
  }
  uint32_t AddRef() override { return ++references; }
  uint32_t Release() override { return --references; }
  int32_t Open(int32_t, int32_t) override { return 0; }
  int32_t Close() override { return 0; }
  int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) override {
    largestAsk = std::max(largestAsk, count);
    const uint32_t take = position < bytes.size() ? std::min<uint32_t>(count, bytes.size() - position) : 0;
    std::memcpy(buffer, bytes.data() + position, take);
    position += take;
    if (countRead) *countRead = take + overclaim;
    return 0;
  }
  int32_t Peek(void*, uint32_t, uint32_t*) override { return kVekNotPermitted; }
  int32_t Write(const void*, uint32_t, uint32_t*) override { return kVekNotPermitted; }
  int32_t GetPosition(uint32_t* at) override {
    *at = position;
    return 0;
  }
  int32_t SetPosition(uint32_t at) override {
    position = at;
    return 0;
  }
  int32_t GetEnd(uint32_t* end) override {
    *end = static_cast<uint32_t>(claimedLength);
    return 0;
  }
  int32_t Flush() override { return 0; }
  int32_t GetOpenModes(int32_t* access, int32_t* seek) override {
    *access = kVekAccessRead;
    *seek = kVekSeekPositioned;
    return 0;
  }

  std::string bytes;
  uint64_t claimedLength;
  uint32_t overclaim = 0;  // added to every count reported
  uint32_t position = 0;
  uint32_t references = 1;
  uint32_t largestAsk = 0;
};
