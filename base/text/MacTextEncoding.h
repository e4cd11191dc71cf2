#pragma once
// Conversions between the application's UTF-16 text and the bytes older platform interfaces
// want (a Mac script encoding or UTF-8), and the converters that are made once.
//
// Every routine here may run on any thread: the converters made once are used under a
// CKpMutex of their own, and each conversion to a script builds its own mapping record instead
// of rewriting a shared one.

#include "platform/Multiprocessing.h"
#include "platform/TextEncodingConverter.h"

class CKpMutex;

// Start-up: records the system font's script and makes one script-to-Unicode and one
// Unicode-to-script converter for it. False when the converter is older than 0x130 or a table
// is missing (nothing is kept then).
bool CreateStartupTextConverters();
void DisposeStartupTextConverters();

// The start-up script-to-Unicode converter (null when there is none) and its script. The
// converter is only used while GetStartupConverterMutex() is held.
TextToUnicodeInfo GetStartupTextToUnicodeInfo(ScriptCode* script);
CKpMutex& GetStartupConverterMutex();

// UTF-16 to bytes of a script's encoding, with fallbacks and loose mappings. Script -1 chooses
// automatically (plain ASCII copied as it is; then the application text encoding when the
// application asks for it, else the system font's script). A buffer size of 0 only measures:
// `bytesWritten` receives the bytes the text needs. True for a result of 0, fallbacks used
// (-8783) or a partial character at the end (-8753). Throws EVekErr when no converter can be
// made at all.
bool UnicodeToText(const UniChar* text, ByteCount count, ByteCount* unitsConsumed,
                          void* buffer, ByteCount bufferSize, ByteCount* bytesWritten,
                          ScriptCode script);

// UTF-8 length of UTF-16 text; 0 on failure.
ByteCount Utf8LengthOfUtf16(const UniChar* text, ByteCount count);
// Returns the UTF-16 bytes written (2 per unit), 0 for no input or on any failure.
ByteCount ConvertUtf8ToUtf16(UniChar* buffer, ByteCount capacityUnits, const UInt8* bytes,
                             ByteCount count);
// Returns the bytes written, 0 for no input or on any failure (a full buffer included).
ByteCount ConvertUtf16ToUtf8(UInt8* buffer, ByteCount capacityBytes, const UniChar* text,
                             ByteCount count);
