#include "base/CRegexpSearch.h"

#include <algorithm>
#include <bitset>
#include <memory>
#include <string>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "platform/RegularExpressions.h"

namespace {

IRegexpEngine gDefaultEngine;
IRegexpEngine* gEngine = nullptr;

}  // namespace

bool IRegexpEngine::Search(const CKpString* pattern, const CKpString* text, bool matchCase, int32_t start,
                           RegexpMatch& match) {
  if (!pattern || !text) throw EBadParam();
  if (start < 0 || start > text->GetLength()) return false;
  RegexSearchResult found;
  switch (SearchRegularExpression(pattern->GetText(), pattern->GetLength(), text->GetText(),
                                  text->GetLength(), start, !matchCase, found)) {
    case RegexSearchStatus::kNotFound:
      return false;
    case RegexSearchStatus::kBadPattern:
      throw EBadParam();
    case RegexSearchStatus::kOutOfResources:
      throw EOutOfMem();
    case RegexSearchStatus::kFound:
      break;
  }
  match.position = found.start;
  match.length = found.length;
  match.groups = NewVector();
  for (const auto& [groupStart, groupLength] : found.groups)
    match.groups->Append(groupStart < 0 ? GetEmptyString().get()
                                        : MakeStringFromChars(text->GetText() + groupStart,
                                                                 groupLength).get());
  return true;
}

IRegexpEngine& GetRegexpEngine() { return gEngine ? *gEngine : gDefaultEngine; }
void SetRegexpEngine(IRegexpEngine* engine) { gEngine = engine; }

P<CRegexpSearch> CRegexpSearch::New() {
  struct Made : CRegexpSearch {};
  Made* search = new (std::nothrow) Made();
  if (!search) ThrowOutOfMemory();
  return P<CRegexpSearch>::Adopt(search);
}

CRegexpSearch::~CRegexpSearch() {
  text = nullptr;
  pattern = nullptr;
}

void CRegexpSearch::SetPattern(CKpString* newPattern, CKpString* newText, bool wholeWord, bool newMatchCase) {
  pattern = newPattern;
  text = newText;
  matchCase = newMatchCase;
  if (wholeWord && pattern) pattern = MakeString(u"\\b^0\\b")->ReplaceParam(u'0', pattern.get());
}

bool CRegexpSearch::Search(int32_t start, RegexpMatch& match) const {
  return GetRegexpEngine().Search(pattern.get(), text.get(), matchCase, start, match);
}

P<CKpString> CRegexpSearch::ExpandGroups(CKpString* replacement, IVector* groups) const {
  if (!replacement || !groups || groups->Count() == 0) return P<CKpString>(replacement);
  WideString result = replacement->ToStdString();
  size_t i = 0;
  while (i < result.size()) {
    if (result[i] != u'$' || (i > 0 && result[i - 1] == u'\\')) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < result.size() && result[end] >= u'0' && result[end] <= u'9') ++end;
    size_t digits = end - i - 1;
    // More digits than any group count can need are a reference beyond the groups.
    int32_t n = digits > 0 && digits <= 9 ? MakeStringFromStdString(result.substr(i + 1, digits))->AsLong() : -1;
    if (n >= 1 && n - 1 < groups->Count()) {
      P<CKpString> group = ::ToString(groups->At(n - 1).get());
      WideString inserted = group ? group->ToStdString() : WideString();
      WideString after = result.substr(end, 999999);
      result = result.substr(0, i) + inserted + after;
      i += inserted.size();
    } else {
      ++i;
    }
  }
  return MakeStringFromStdString(result);
}

P<CKpString> CRegexpSearch::GetPattern() const { return pattern; }
P<CKpString> CRegexpSearch::GetText() const { return text; }

int32_t WideSpanNotIn(const WideChar* text, const WideChar* set) {
  auto marked = std::make_unique<std::bitset<65536>>();
  for (; set && *set; ++set) marked->set(*set);
  int32_t count = 0;
  for (; text && text[count] && !marked->test(text[count]); ++count) {
  }
  return count;
}
