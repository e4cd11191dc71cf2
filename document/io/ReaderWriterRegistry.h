#pragma once
// ReaderWriterRegistry: the one place every file reader of the application is found. It keeps
// the readers in registration order (all of them, and apart the ones that may open a file as a
// document), answers lookups by format number, Mac file type and extension, decides which reader
// a file on disk belongs to, and hands out the numbers of named formats.
//
// Format numbers come from the local format table: without the plug-in runtime's mixing
// services, names are numbered from 50000 upward in the order they are first registered, and a
// name registered again keeps its number. Start-up registers the names of kNamedFormats in their
// order.
//
// Every lookup walks its list from the front and stops at the first match. Writers join the
// registry with the writer interface. Main thread only; the accessor's construction is guarded.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpDict;
class IReader;
class IWriter;

namespace qv {
class FileSpec;
}

// Format names the application registers at start-up, in this order; the native document is
// "PNG", distinct from the codecs' "kVekCfFormat_PNG".
inline constexpr const WideChar* kNamedFormats[] = {
    u"Tarnel Text Engine 2.0", u"TARNEL VQ3", u"kVekCfFormat_Unicode", u"kVekCfFormat_Text",
    u"kVekCfFormat_BMP", u"kVekCfFormat_WBMP", u"kVekCfFormat_PNG", u"EPSF", u"kVekCfFormat_GIF",
    u"kVekCfFormat_JPEG", u"JavaScript", u"Emberlane JavaScript", u"kVekCfFormat_LRG",
    u"kVekCfFormat_PICT", u"PNG", u"kVekCfFormat_RTF", u"Emberlane Styles", u"kVekCfFormat_TIFF",
    u"kVekCfFormat_TWAIN", u"QJ30", u"kVekCfFormat_TGA", u"kVekCfFormat_CorelDRAW",
    u"kVekCfFormat_swfCommand", u"kVekCfFormat_swf", u"HTML", u"PDF", u"PFX", u"Quicktime",
    u"icns", u"CSS", u"kKpInternalUnknownFormat",
};

// The number of the first name of the local format table.
inline constexpr int32_t kFirstLocalFormatNumber = 50000;

// Mac file types with a rule of their own in file identification.
inline constexpr uint32_t kMacTypeText = 0x54455854;  // 'TEXT'
inline constexpr uint32_t kMacTypePDF = 0x50444620;   // 'PDF '
// A type hint meaning "no type": the item's type is not read.
inline constexpr uint32_t kNoMacType = 0xFFFFFFFF;

class ReaderWriterRegistry {
 public:
  ReaderWriterRegistry(const ReaderWriterRegistry&) = delete;
  ReaderWriterRegistry& operator=(const ReaderWriterRegistry&) = delete;

  // All readers, or with false only those that may open a file as a document.
  std::vector<P<IReader>> GetReaders(bool all) const;
  // Appends the reader to all readers and, when openable, to the openable ones; null is ignored.
  void AddReader(IReader* reader, bool openable);
  // Empties the lists (shut-down); the format numbers stay.
  void RemoveAllReaders();
  // Empties the lists and forgets every format number, so that the next name registered gets
  // kFirstLocalFormatNumber again: the registry as the process starts with it. Tests start from it.
  void Reset();

  // The first reader whose format is the number, retained; null when none. A reader's failure
  // passes to the caller.
  P<IReader> FindReader(int32_t format) const;

  // Appends a writer (null is ignored); the first writer registered for a format is the one found.
  void AddWriter(IWriter* writer);
  // The first writer whose format is the number, retained; null when none.
  P<IWriter> FindWriter(int32_t format) const;
  void RemoveAllWriters();
  // The format of the first reader that is of the Mac type; 0 when none or on a failure.
  int32_t FindFormatByMacType(uint32_t macType) const;
  // The format of the first reader accepting the extension (its dot included); 0 when none or on
  // a failure.
  int32_t FindFormatByExtension(const WideChar* extension) const;
  // The format of the file: by its Mac type (given, or read from the item when the hint is 0;
  // kNoMacType reads nothing), with 'TEXT' files going by their extension alone and 'PDF ' files by
  // extension before type; any other type is tried first, then the extension, the text from the
  // last full stop on (the whole name when it has none). A 'TEXT' file no reader takes is
  // "kKpInternalUnknownFormat"; otherwise nothing found, and any failure, answers 0.
  int32_t IdentifyFileFormat(const qv::FileSpec& spec, uint32_t macType) const;

  // The name's number, registering the name when it is new.
  int32_t RegisterFormatName(const WideChar* name);
  // Registers kNamedFormats in their order.
  void RegisterFormatNames();

 private:
  friend ReaderWriterRegistry& GetReaderWriterRegistry();
  ReaderWriterRegistry();
  ~ReaderWriterRegistry();

  std::vector<P<IReader>> mReaders;
  std::vector<P<IReader>> mOpenableReaders;
  std::vector<P<IWriter>> mWriters;
  P<CKpDict> mLocalFormats;
};

ReaderWriterRegistry& GetReaderWriterRegistry();

// The number of the named format (registered on first use).
int32_t GetFormatId(const WideChar* name);

// The registry's identification in the form the base library's file streams ask it through
// (base/session/HostServices.h); the application's wiring installs it.
int32_t IdentifyFileFormatForHost(const qv::FileSpec& spec, uint32_t macTypeHint);
