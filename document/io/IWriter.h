#pragma once
// IWriter: the interface through which a rendered image becomes an exported file. Each concrete
// writer exists once and is found in the reader and writer registry by its format id, which,
// like a reader's, is handed out per run for the writer's format name.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/EVekErr.h"
#include "base/CKpString.h"

class CDb8BitImage;
class CDbDatabase;
class CExportOptions;
class CKpObject;
class CKpString;
class CProgressIndicator;
class IKpOutputStream;

class IWriter : public virtual CKpObject {
 public:
  virtual int32_t GetFormatId() = 0;
  // The creator and file type codes of the files the writer makes.
  virtual uint32_t GetCreator() = 0;
  virtual uint32_t GetMacType() = 0;
  // The file patterns of the writer's format, such as "*.gif", several separated by ';' or ',';
  // null when the writer names none.
  virtual P<CKpString> GetFilterPattern() { return nullptr; }
  // Writes the export file of the rendered image into the stream; errors pass on. The answer is
  // the writer's own status.
  virtual int32_t WriteForExport(CDb8BitImage* image, CDbDatabase* document, const CExportOptions& options,
                                 IKpOutputStream* stream, CProgressIndicator* progress, bool flag) = 0;
  // Whether the writer has options of its own (vector art, movie and page formats, the native
  // document): such writers write whole documents through WriteDocument.
  virtual bool HasOptions() { return false; }
  // Writes the whole document into the stream, with the writer's options handed through; errors
  // pass on. Writers that write documents override it; the others refuse.
  virtual void WriteDocument(CDbDatabase* /*database*/, IKpOutputStream* /*stream*/,
                             CKpObject* /*options*/) {
    throw EInternalError();
  }
  ~IWriter() override = default;
};
