#pragma once
// IReader: the interface through which a file's bytes become a new document database. Each
// concrete reader exists once: the reader and writer registry creates every built-in reader at
// start-up, keeps them in registration order and hands them out by format id.
//
// A format id is a 32-bit number the registry hands out for a registered format name; it is not
// fixed between runs, so readers never store it and answer the id registered for their name.
//
// The stream a reader is given carries the file's format id as its mode, and its position may be
// anywhere: a reader that needs the start rewinds it. A reader that sees its data is not of its
// format throws ENotMyType (0x80041419) before it changes anything outside itself, so the caller
// can try the next kind of reader; on any failure it releases everything it made, a half-built
// database included.

#include <cstdint>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CDbDatabase;
class CKpString;
class CProgressIndicator;
class IKpInputStream;

// The optional defaults a caller hands a reader for a new document: two 32-bit words, the first
// the resolution in pixels per inch. What a reader makes of them is told by the reader.
struct CDocumentDefaults {
  float resolution = 0.0f;
  uint32_t second = 0;
};
static_assert(sizeof(CDocumentDefaults) == 8);

class IReader : public virtual CKpObject {
 public:
  virtual int32_t GetFormatId() = 0;
  // The file-name pattern, such as "*.txt".
  virtual P<CKpString> GetFilterPattern() = 0;
  // The reader's name for menus and dialogs.
  virtual P<CKpString> GetDisplayName() = 0;
  // The four-character Mac file type of the reader's files.
  virtual uint32_t GetMacType() = 0;
  // Reads the whole stream into a new database owned by the caller; null when the reader produced
  // nothing. `interactive` false: the reader asks the user nothing. The title is the text of the
  // reader's progress window, the progress indicator (or null) the parent of its own progress.
  virtual P<CDbDatabase> Read(P<IKpInputStream>& stream, bool interactive, CKpString* title,
                              const CDocumentDefaults* defaults,
                              CProgressIndicator* progress) = 0;
  // Whether files with the extension (its dot included, such as ".txt") are the reader's.
  virtual bool AcceptsExtension(const WideChar* extension) = 0;
  // Whether the Mac type is the reader's own (GetMacType); the registry identifies files by it.
  virtual bool IsMacType(uint32_t type);
  // True while the caller reads the file to import its contents into a document already open;
  // the value stays until the next call.
  virtual void SetImporting(bool importing);
  bool IsImporting() const { return mImporting != 0; }
  ~IReader() override = default;

 private:
  uint8_t mImporting = 0;
};
