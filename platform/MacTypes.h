#pragma once
// Basic types and status codes of the platform services that the system's code was written
// against. Widths are those of the stored formats: a "long" is 32 bits.

#include <cstdint>

#include "libs/widetext/WideChar.h"

using UInt8 = uint8_t;
using SInt8 = int8_t;
using UInt16 = uint16_t;
using SInt16 = int16_t;
using UInt32 = uint32_t;
using SInt32 = int32_t;
using UInt64 = uint64_t;
using SInt64 = int64_t;
using Boolean = unsigned char;
using OSErr = SInt16;
using OSStatus = SInt32;
using OSType = UInt32;
using FourCharCode = UInt32;
using ResType = FourCharCode;
using UniChar = WideChar;
using UniCharCount = uint32_t;
using ByteCount = uint32_t;
using ItemCount = uint32_t;
using Size = int32_t;
using Ptr = char*;
using Handle = char**;
using TextEncoding = UInt32;

#define EMBERPLATFORM_API __attribute__((visibility("default")))

enum : OSStatus {
  noErr = 0,
  paramErr = -50,
  memFullErr = -108,
  nilHandleErr = -109,
  memWZErr = -111,
  unimpErr = -4,
};

// Text encodings and scripts (Text Encoding Converter, Script Manager).
using ScriptCode = SInt16;
using TextEncodingBase = UInt32;
using TextEncodingVariant = UInt32;
using TextEncodingFormat = UInt32;
using OptionBits = UInt32;
using Duration = SInt32;

// Multiprocessing Services and Text Encoding Converter status codes.
enum : OSStatus {
  kMPIterationEndErr = -29275,
  kMPDeletedErr = -29295,
  kMPTimeoutErr = -29296,
  kMPTaskAbortedErr = -29297,
  kMPInsufficientResourcesErr = -29298,
  kMPInvalidIDErr = -29299,
  kTextUnsupportedEncodingErr = -8738,
  kTextMalformedInputErr = -8739,
  kTextUndefinedElementErr = -8740,
  kTECMissingTableErr = -8745,
  kTECTableChecksumErr = -8746,
  kTECBufferBelowMinimumSizeErr = -8744,
  kTECNoConversionPathErr = -8749,
  kTECUnmappableElementErr = -8750,
  kTECIncompleteElementErr = -8751,
  kTECPartialCharErr = -8753,
  kTECUsedFallbacksStatus = -8783,
  kTECOutputBufferFullStatus = -8785,
};

// File Manager, Resource Manager and related status codes (signed 16-bit OS errors).
inline constexpr OSErr dskFulErr = -34;
inline constexpr OSErr nsvErr = -35;
inline constexpr OSErr ioErr = -36;
inline constexpr OSErr bdNamErr = -37;
inline constexpr OSErr fnOpnErr = -38;
inline constexpr OSErr eofErr = -39;
inline constexpr OSErr posErr = -40;
inline constexpr OSErr tmfoErr = -42;
inline constexpr OSErr fnfErr = -43;
inline constexpr OSErr wPrErr = -44;
inline constexpr OSErr fLckdErr = -45;
inline constexpr OSErr vLckdErr = -46;
inline constexpr OSErr fBsyErr = -47;
inline constexpr OSErr dupFNErr = -48;
inline constexpr OSErr opWrErr = -49;
inline constexpr OSErr rfNumErr = -51;
inline constexpr OSErr permErr = -54;
inline constexpr OSErr wrPermErr = -61;
inline constexpr OSErr dirNFErr = -120;
inline constexpr OSErr resNotFound = -192;
inline constexpr OSErr resFNotFound = -193;
inline constexpr OSErr mapReadErr = -199;
inline constexpr OSErr kFMInvalidFontErr = -985;
inline constexpr OSErr notAFileErr = -1302;
inline constexpr OSErr diffVolErr = -1303;
inline constexpr OSErr errFSBadFSRef = -1401;
inline constexpr OSErr errFSBadForkName = -1402;
inline constexpr OSErr errFSBadBuffer = -1403;
inline constexpr OSErr errFSBadForkRef = -1404;
inline constexpr OSErr errFSBadInfoBitmap = -1405;
inline constexpr OSErr errFSMissingCatInfo = -1406;
inline constexpr OSErr errFSNotAFolder = -1407;
inline constexpr OSErr errFSForkNotFound = -1409;
inline constexpr OSErr errFSNameTooLong = -1410;
inline constexpr OSErr errFSMissingName = -1411;
inline constexpr OSErr errFSBadPosMode = -1412;
inline constexpr OSErr errFSBadAllocFlags = -1413;
inline constexpr OSErr errFSNoMoreItems = -1417;
inline constexpr OSErr errFSBadItemCount = -1418;
inline constexpr OSErr errFSBadSearchParams = -1419;
inline constexpr OSErr errFSRefsDifferent = -1420;
inline constexpr OSErr errFSForkExists = -1421;
inline constexpr OSErr errFSBadIteratorFlags = -1424;
inline constexpr OSErr errFSIteratorNotFound = -1425;
inline constexpr OSErr errFSIteratorNotSupported = -1426;
inline constexpr OSErr errFSOperationNotSupported = -1427;
inline constexpr OSErr pathTooLongErr = -2110;

using SignedByte = SInt8;
using UTF32Char = UInt32;
using Str63 = unsigned char[64];
using Str255 = unsigned char[256];
using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;
using ConstStr63Param = const unsigned char*;
using ConstStr255Param = const unsigned char*;

struct Point {
  SInt16 v;
  SInt16 h;
};
