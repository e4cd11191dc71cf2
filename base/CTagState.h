#pragma once
// The state of an element that the CSS pseudo-classes test: an "a" element matches "link" when
// linkState is 1 (unvisited) and "visited" when it is 0; dynamicState 1 matches "active", 2
// "hover", 3 "focus", 0 none.

#include <cstdint>

class CTagState {
 public:
  CTagState() = default;
  CTagState(int32_t linkState, int32_t dynamicState) : linkState(linkState), dynamicState(dynamicState) {}
  virtual ~CTagState() = default;

  int32_t linkState = 1;
  int32_t dynamicState = 0;
};
