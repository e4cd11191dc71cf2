#pragma once
// The state of an element that the CSS pseudo-classes test: an "a" element matches "link" when
// linkState is 1 (unvisited) and "visited" when it is 0; dynamicState 1 matches "active", 2
// "hover", 3 "focus", 0 none.

#include <cstdint>
#include <string_view>

class CTagState {
 public:
  CTagState() = default;
  CTagState(int32_t linkState, int32_t dynamicState) : linkState(linkState), dynamicState(dynamicState) {}
  virtual ~CTagState() = default;

  int32_t GetLinkState() const { return linkState; }
  int32_t GetDynamicState() const { return dynamicState; }

  // Whether the state matches the pseudo-class (its name without the colon, lower case); "link"
  // and "visited" are for elements that are links, which the caller decides. Unknown names do
  // not match.
  bool MatchesPseudoClass(std::u16string_view name) const {
    if (name == u"link") return linkState == 1;
    if (name == u"visited") return linkState == 0;
    if (name == u"active") return dynamicState == 1;
    if (name == u"hover") return dynamicState == 2;
    if (name == u"focus") return dynamicState == 3;
    return false;
  }

  int32_t linkState = 1;
  int32_t dynamicState = 0;
};
