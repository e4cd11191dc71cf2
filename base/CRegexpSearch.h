#pragma once
// CRegexpSearch: the regular-expression engine of find and replace. The finder gives it the
// pattern and the text, runs the search, and when replacing expands the group references ("$1",
// "$10") of the replacement with the groups of the last match.
//
// The search itself runs through one seam, IRegexpEngine. The default engine is the platform's
// regular-expression search over UTF-16 units (platform/RegularExpressions.h), whose syntax covers
// the script engine's expressions; the script host may install the script engine's own.

#include <cstdint>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpString;
class IVector;

// One match: where it starts and how long it is (UTF-16 units), and its groups, group 1 first
// (an empty string for a group that took no part).
struct RegexpMatch {
  int32_t position = -1;
  int32_t length = 0;
  P<IVector> groups;
};

class IRegexpEngine {
 public:
  virtual ~IRegexpEngine() = default;
  // The first match at or after `start`; false when there is none. A pattern the engine cannot
  // compile throws EBadParam.
  virtual bool Search(const CKpString* pattern, const CKpString* text, bool matchCase, int32_t start,
                      RegexpMatch& match);
};

IRegexpEngine& GetRegexpEngine();
// Not owned; null puts the default back.
void SetRegexpEngine(IRegexpEngine* engine);

class CRegexpSearch : public virtual CKpObject {
 public:
  static P<CRegexpSearch> New();
  ~CRegexpSearch() override;

  // Stores the three; with `wholeWord` the pattern is put between two word boundaries.
  void SetPattern(CKpString* pattern, CKpString* text, bool wholeWord, bool matchCase);
  // The stored pattern over the stored text from `start` through the installed engine.
  bool Search(int32_t start, RegexpMatch& match) const;
  // The replacement with "$n" (n from 1, not after a backslash) replaced by group n-1 of the
  // groups; references to missing groups, "$0" and "\$n" stay as written, and text taken from a
  // group is never expanded again.
  P<CKpString> ExpandGroups(CKpString* replacement, IVector* groups) const;

  P<CKpString> GetPattern() const;
  P<CKpString> GetText() const;
  bool GetMatchCase() const { return matchCase; }

 protected:
  CRegexpSearch() = default;

 private:
  P<CKpString> pattern;
  P<CKpString> text;
  bool matchCase = false;
};

// The number of units at the start of `text` that are not in `set` (both NUL-terminated).
int32_t WideSpanNotIn(const WideChar* text, const WideChar* set);
