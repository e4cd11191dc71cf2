// Checks of export option sets.

#include "document/services/ExportOptionsChecks.h"

#include "document/io/IWriter.h"
#include "document/io/ReaderWriterRegistry.h"

bool ExportOptionsNeedReplacement(const CExportOptions& options) {
  if (options.formatKind < kExportGIF || options.formatKind > kExportGIFAnimation) return true;
  if (options.formatKind != kExportCustom) return false;
  ReaderWriterRegistry& registry = GetReaderWriterRegistry();
  const int32_t format = registry.FindFormatByMacType(options.macType);
  return format == 0 || !registry.FindWriter(format);
}

CExportOptions FirstBuiltInExportPreset() {
  CExportOptions preset;
  preset.formatKind = kExportGIF;
  preset.bitDepth = 0;
  preset.paletteKind = 1;
  preset.paletteSize = 128;
  return preset;
}
