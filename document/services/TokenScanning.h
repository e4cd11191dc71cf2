#pragma once
// Token scanners, prefix and suffix matches and number texts over NUL-terminated texts, in a byte
// form (the system encoding) and a UTF-16 form (names ending in W). Scanners take a cursor and
// return the cursor after what they read, so callers parse by chaining calls. Blanks are space,
// tab, carriage return and line feed. A buffer size n counts the terminating NUL: a copying
// scanner writes at most n - 1 characters and always terminates its output (n below 1 raises
// EBadParam). Nothing here allocates or keeps state.

#include <cstdint>

#include "libs/widetext/WideChar.h"

const char* SkipWhiteSpace(const char* text);
const WideChar* SkipWhiteSpace(const WideChar* text);

// Blanks, then characters up to the next blank or NUL. The cursor is left on the blank or NUL
// that ended the token, or on the first character not copied when the buffer filled, so that a
// following call goes on inside the same word.
const char* ReadToken(const char* text, char* out, int32_t n);
const WideChar* ReadTokenW(const WideChar* text, WideChar* out, int32_t n);

// As ReadToken, except that a token opening with '"' or '\'' runs to the same quote (or the end
// of the text) and is copied without its quotes; the cursor ends after the closing quote.
const char* ReadQuotedToken(const char* text, char* out, int32_t n);
const WideChar* ReadQuotedTokenW(const WideChar* text, WideChar* out, int32_t n);

// Blanks, then ASCII letters, '_' and, after the first character, digits.
const char* ReadIdentifier(const char* text, char* out, int32_t n);
const WideChar* ReadIdentifierW(const WideChar* text, WideChar* out, int32_t n);

// The first group between `open` and `close`, nested groups included, without the outer pair.
// A close met before any open ends the scan with an empty result. The cursor lies after the
// group's close, or on the terminating NUL when the group is never closed.
const char* CopyDelimitedText(const char* text, char* out, int32_t n, char open, char close);
const WideChar* CopyDelimitedTextW(const WideChar* text, WideChar* out, int32_t n, WideChar open,
                                   WideChar close);
const char* CopyParenthesizedText(const char* text, char* out, int32_t n);
const WideChar* CopyParenthesizedTextW(const WideChar* text, WideChar* out, int32_t n);

// Ends the token in place: blanks are skipped (the token starts at the first non-blank), at most
// n - 1 token characters are passed, and a NUL is written where the scan stopped. The cursor is
// after that NUL, or on it when the token ended the text, so a chain of calls never runs past
// the end.
char* CutToken(char* text, int32_t n);
WideChar* CutTokenW(WideChar* text, int32_t n);

// One token (at most 255 characters) read as a decimal number with optional sign, fraction and
// exponent, whatever the locale. The number is stored only when the token begins with one;
// characters after the number are ignored ("12kg" reads 12, "1,000" reads 1).
const char* ReadDoubleToken(const char* text, double* value);
const WideChar* ReadDoubleTokenW(const WideChar* text, double* value);

// Whether the text starts with the prefix (an empty prefix always matches); `after` (optional)
// receives the position after the prefix, or the text itself when it does not match.
bool MatchPrefix(const char* text, const char* prefix, const char** after);
bool MatchPrefixW(const WideChar* text, const WideChar* prefix, const WideChar** after);
// The position after the prefix, or null.
const char* SkipPrefix(const char* text, const char* prefix);
const WideChar* SkipPrefixW(const WideChar* text, const WideChar* prefix);

// Where the suffix begins when the text ends with it; null for a null text or suffix, an empty
// suffix or a text shorter than it. Without `exact`, ASCII letters match either case.
const char* MatchSuffix(const char* text, const char* suffix, bool exact);
const WideChar* MatchSuffixW(const WideChar* text, const WideChar* suffix, bool exact);
// Cuts the text where it ends with the suffix and returns that position, else null.
WideChar* TruncateAtSuffix(WideChar* text, const WideChar* suffix, bool exact);

// 0 when equal ignoring case, else the difference of the first unequal pair of lowered
// characters, as signed bytes (the W form compares the low byte of each unit).
int32_t CompareTextNoCase(const char* a, const char* b);
int32_t CompareTextNoCaseW(const WideChar* a, const WideChar* b);

// In a text with a '.', trailing '0's go, then the '.' when it became last ("12.500" is "12.5",
// "3.000" is "3"); a text without a '.' stays.
void TrimTrailingZeros(WideChar* text);

// Room FixedToDecimalText needs: a sign, five digits, '.', four digits and the NUL.
constexpr int32_t kFixedDecimalTextSize = 12;
// A 16.16 fixed-point value as decimal text with at most four fraction digits, trailing zeros
// removed; returns the position of the NUL written.
char* FixedToDecimalText(char* out, int32_t fixed);

// Blanks at the end of the text become NULs.
void TrimTrailingBlanks(char* text);
void TrimTrailingBlanksW(WideChar* text);
