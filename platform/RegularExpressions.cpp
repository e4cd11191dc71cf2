#include "platform/RegularExpressions.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

RegexSearchStatus SearchRegularExpression(const UniChar* pattern, int32_t patternLength,
                                          const UniChar* text, int32_t textLength, int32_t start,
                                          bool ignoreCase, RegexSearchResult& result) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString patternText(false, pattern, patternLength);
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
      patternText, ignoreCase ? UREGEX_CASE_INSENSITIVE : 0, status));
  if (U_FAILURE(status)) {
    return status == U_MEMORY_ALLOCATION_ERROR ? RegexSearchStatus::kOutOfResources
                                               : RegexSearchStatus::kBadPattern;
  }
  const icu::UnicodeString subject(false, text, textLength);
  std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
  if (U_FAILURE(status)) return RegexSearchStatus::kOutOfResources;
  // The backtracking stack lives on the heap; allow it what a long text needs.
  matcher->setStackLimit(0, status);
  if (!matcher->find(start, status)) {
    return U_FAILURE(status) ? RegexSearchStatus::kOutOfResources : RegexSearchStatus::kNotFound;
  }
  result.start = matcher->start(status);
  result.length = matcher->end(status) - result.start;
  result.groups.clear();
  for (int32_t i = 1; i <= matcher->groupCount(); ++i) {
    const int32_t groupStart = matcher->start(i, status);
    result.groups.emplace_back(groupStart, groupStart < 0 ? 0 : matcher->end(i, status) - groupStart);
  }
  return U_FAILURE(status) ? RegexSearchStatus::kOutOfResources : RegexSearchStatus::kFound;
}
