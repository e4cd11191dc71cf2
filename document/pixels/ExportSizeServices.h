#pragma once
// What measuring an 8-bit image's export size needs from the export pipeline and the readers,
// which live above this floor. The defaults find no writer, so nothing is measured until the
// application installs the real services.

#include "base/CKpObject.h"

class CExportOptions;
class IKpInputStream;
class IReader;
class IWriter;

class IExportSizeServices {
 public:
  virtual ~IExportSizeServices() = default;
  // The writer that exports with these options. Default: none.
  virtual P<IWriter> GetWriterForExportOptions(const CExportOptions& options);
  // Whether the writer needs a real file rather than a counting stream (the TIFF writer seeks
  // back over what it wrote). Default: false.
  virtual bool WritesThroughFile(IWriter& writer);
  // A frame reader over a written animated GIF, kept for reading the frames back. Default: none.
  virtual P<IReader> NewGifFrameReader(IKpInputStream* stream);
};

IExportSizeServices& GetExportSizeServices();
// Not owned: the services outlive their installation. Null puts the defaults back.
void SetExportSizeServices(IExportSizeServices* services);
