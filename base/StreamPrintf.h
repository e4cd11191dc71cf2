#pragma once
// Formatted text written to an output stream. Each piece (the text, the line ending) goes out with
// one IKpOutputStream::Write; each function returns the total bytes written.

#include <cstdint>

class CKpString;
class IKpOutputStream;

// The text vsnprintf makes of the format, at most 2046 bytes (a buffer of 2047 with the
// terminator), without the terminator.
[[gnu::format(printf, 2, 3)]] uint32_t StreamPrintf(IKpOutputStream* stream, const char* format, ...);
// The same, then CR LF / CR.
[[gnu::format(printf, 2, 3)]] uint32_t StreamPrintfCRLF(IKpOutputStream* stream, const char* format, ...);
[[gnu::format(printf, 2, 3)]] uint32_t StreamPrintfCR(IKpOutputStream* stream, const char* format, ...);
// The string in the system text encoding, without a terminator.
uint32_t StreamWriteSystemString(IKpOutputStream* stream, const CKpString* text);
// The string's UTF-16 units as held: length times 2 bytes in the machine's byte order, no
// terminator, length or byte-order mark.
uint32_t WriteStringUnits(IKpOutputStream* stream, const CKpString* text);
