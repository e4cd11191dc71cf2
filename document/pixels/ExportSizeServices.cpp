#include "document/pixels/ExportSizeServices.h"

#include "base/IKpStreams.h"
#include "document/io/IReader.h"
#include "document/io/IWriter.h"

namespace {
IExportSizeServices gDefaultServices;
IExportSizeServices* gServices = &gDefaultServices;
}  // namespace

P<IWriter> IExportSizeServices::GetWriterForExportOptions(const CExportOptions&) { return nullptr; }
bool IExportSizeServices::WritesThroughFile(IWriter&) { return false; }
P<IReader> IExportSizeServices::NewGifFrameReader(IKpInputStream*) { return nullptr; }

IExportSizeServices& GetExportSizeServices() { return *gServices; }
void SetExportSizeServices(IExportSizeServices* services) {
  gServices = services ? services : &gDefaultServices;
}
