#pragma once
// A plug-in stream over a string that records the counts asked of it and can misbehave as damaged
// files and streams of other makes do: fail every read, claim a length it does not hold, or answer
// a read with more bytes than it was asked for.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "plugins/runtime/IVekStream.h"

class RecordingStream : public IVekStream {
 public:
  explicit RecordingStream(std::string bytes) : bytes(std::move(bytes)) {}

  int32_t QueryInterface(const VekClassID&, void** out) override {
    *out = nullptr;
    return kVekNoInterface;
  }
  uint32_t AddRef() override { return ++references; }
  uint32_t Release() override { return --references; }
  int32_t Open(int32_t, int32_t) override { return 0; }
  int32_t Close() override { return 0; }
  int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) override {
    asked.push_back(count);
    if (failWith) return failWith;
    const uint32_t take = position < bytes.size() ? std::min<uint32_t>(count, bytes.size() - position) : 0;
    std::memcpy(buffer, bytes.data() + position, take);
    position += take;
    if (countRead) *countRead = overclaim > 0 ? count + overclaim : take;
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
    *end = claimedLength ? *claimedLength : static_cast<uint32_t>(bytes.size());
    return 0;
  }
  int32_t Flush() override { return 0; }
  int32_t GetOpenModes(int32_t* access, int32_t* seek) override {
    *access = kVekAccessRead;
    *seek = kVekSeekPositioned;
    return 0;
  }

  uint32_t LargestAsk() const { return asked.empty() ? 0 : *std::max_element(asked.begin(), asked.end()); }

  std::string bytes;
  std::optional<uint32_t> claimedLength;  // the length reported instead of the bytes held
  uint32_t overclaim = 0;                 // when set, every read reports the count asked plus this
  uint32_t position = 0;
  uint32_t references = 1;
  std::vector<uint32_t> asked;
  int32_t failWith = 0;
};
