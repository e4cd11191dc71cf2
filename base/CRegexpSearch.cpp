#include "base/CRegexpSearch.h"

#include <pthread.h>

#include <algorithm>
#include <bitset>
#include <exception>
#include <memory>
#include <new>
#include <regex>
#include <string>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"

namespace {

IRegexpEngine gDefaultEngine;
IRegexpEngine* gEngine = nullptr;

// One wide character per UTF-16 unit, as the script engine sees the text.
std::wstring Widen(const CKpString* text) {
  std::wstring out;
  out.reserve(static_cast<size_t>(text->GetLength()));
  for (int32_t i = 0; i < text->GetLength(); ++i) out += static_cast<wchar_t>(text->GetText()[i]);
  return out;
}

P<CKpString> Narrow(const std::wstring& text, size_t start, size_t count) {
  WideString out;
  out.reserve(count);
  for (size_t i = start; i < start + count; ++i) out += static_cast<WideChar>(text[i]);
  return MakeStringFromStdString(out);
}

// The library's matcher recurses once or more per unit of text, so a search over a few ten
// thousand units overflows an ordinary thread stack. It runs on a thread whose stack is sized
// for the text and the pattern (only the pages used are ever touched); a search that would need
// more than the largest such stack fails with EOutOfMem instead of crashing.
constexpr size_t kMaxSearchStack = size_t{1} << 30;

struct SearchJob {
  const std::wstring* subject;
  size_t start;
  const std::wregex* expression;
  std::regex_constants::match_flag_type flags;
  std::wsmatch* found;
  bool hit = false;
  std::exception_ptr error;
};

void* RunSearchJob(void* argument) {
  auto* job = static_cast<SearchJob*>(argument);
  try {
    job->hit = std::regex_search(job->subject->cbegin() + static_cast<std::ptrdiff_t>(job->start),
                                 job->subject->cend(), *job->found, *job->expression, job->flags);
  } catch (...) {
    job->error = std::current_exception();
  }
  return nullptr;
}

bool SearchOnDeepStack(const std::wstring& subject, size_t start, const std::wregex& expression,
                       std::regex_constants::match_flag_type flags, std::wsmatch& found, size_t patternLength) {
  size_t perUnit = 1024 + 128 * std::min<size_t>(patternLength, 4096);
#if defined(__SANITIZE_ADDRESS__)
  // Instrumented frames are several times larger.
  perUnit *= 2;
#endif
  size_t units = subject.size() - start + 1;
  if (units > (kMaxSearchStack - (size_t{1} << 20)) / perUnit) throw EVekErr(kEOutOfMem);
  size_t stackSize = (size_t{1} << 20) + units * perUnit;
  SearchJob job{&subject, start, &expression, flags, &found, false, nullptr};
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) throw EVekErr(kEOutOfMem);
  pthread_t thread;
  int made = pthread_attr_setstacksize(&attributes, stackSize);
  if (made == 0) made = pthread_create(&thread, &attributes, &RunSearchJob, &job);
  pthread_attr_destroy(&attributes);
  if (made != 0) throw EVekErr(kEOutOfMem);
  pthread_join(thread, nullptr);
  if (job.error) {
    try {
      std::rethrow_exception(job.error);
    } catch (const std::regex_error&) {
      throw EVekErr(kEOutOfMem);  // the matcher ran out of its complexity budget
    }
  }
  return job.hit;
}

}  // namespace

bool IRegexpEngine::Search(const CKpString* pattern, const CKpString* text, bool matchCase, int32_t start,
                           RegexpMatch& match) {
  if (!pattern || !text) throw EBadParam();
  if (start < 0 || start > text->GetLength()) return false;
  auto flags = std::regex_constants::ECMAScript;
  if (!matchCase) flags |= std::regex_constants::icase;
  std::wregex expression;
  try {
    expression.assign(Widen(pattern), flags);
  } catch (const std::regex_error&) {
    throw EBadParam();
  }
  std::wstring subject = Widen(text);
  std::wsmatch found;
  auto matchFlags = start > 0 ? std::regex_constants::match_prev_avail : std::regex_constants::match_default;
  bool hit = SearchOnDeepStack(subject, static_cast<size_t>(start), expression, matchFlags, found,
                               static_cast<size_t>(pattern->GetLength()));
  if (!hit) return false;
  match.position = start + static_cast<int32_t>(found.position(0));
  match.length = static_cast<int32_t>(found.length(0));
  match.groups = NewVector();
  for (size_t i = 1; i < found.size(); ++i) {
    size_t at = static_cast<size_t>(start) + static_cast<size_t>(found.position(i));
    match.groups->Append(found[i].matched ? Narrow(subject, at, static_cast<size_t>(found.length(i))).get()
                                          : GetEmptyString().get());
  }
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
