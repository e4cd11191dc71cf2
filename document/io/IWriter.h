#pragma once
// IWriter: the interface through which a rendered image becomes an exported file. Each concrete
// writer exists once and is found in the reader and writer registry by its format id, which,
// like a reader's, is handed out per run for the writer's format name.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"

class CDb8BitImage;
class CDbDatabase;
class CExportOptions;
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
  ~IWriter() override = default;
};
