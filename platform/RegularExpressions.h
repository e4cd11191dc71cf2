#pragma once
// Regular-expression search over UTF-16 text, the stand-in for the script engine's expressions:
// the usual syntax (classes, alternation, groups, quantifiers, anchors, look-ahead), one UTF-16
// unit at a time. The matcher keeps its backtracking state on the heap, so long texts do not
// exhaust a thread's stack.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/MacTypes.h"

struct RegexSearchResult {
  int32_t start = -1;
  int32_t length = 0;
  // (start, length) of each capturing group in order; start -1 for a group that took no part.
  std::vector<std::pair<int32_t, int32_t>> groups;
};

enum class RegexSearchStatus { kFound, kNotFound, kBadPattern, kOutOfResources };

// The first match at or after `start` (a unit offset into the text; the text before it still
// counts for anchors and look-behind).
EMBERPLATFORM_API RegexSearchStatus SearchRegularExpression(const UniChar* pattern,
                                                            int32_t patternLength,
                                                            const UniChar* text, int32_t textLength,
                                                            int32_t start, bool ignoreCase,
                                                            RegexSearchResult& result);
