#pragma once
// What the export wizard's format trial asks of one of its two preview images: which writer it
// renders through, a rendering with given options, the size of the exported file that made, and
// colour statistics of the rendered pixels. The preview image of the pixel library answers these.

#include <cstdint>

class CExportOptions;
class CProgressIndicator;
class IWriter;

struct WizardColourStatistics {
  int32_t pixels = 0;
  int32_t webSafePixels = 0;
  int32_t transparentWhitePixels = 0;  // red, green and blue 255 with alpha 0
  int32_t distinctColours = 0;         // counting stops at 4096
};

class IWizardPreview {
 public:
  virtual ~IWizardPreview() = default;
  virtual void SetWriter(IWriter* writer) = 0;
  // Renders the document through the writer with the options and reads the result back.
  virtual void BuildExportPreview(const CExportOptions& options, CProgressIndicator* progress) = 0;
  // Bytes of the exported file of the last rendering.
  virtual uint32_t GetExportFileSize() = 0;
  // Computed from the last rendering on first request, then kept.
  virtual WizardColourStatistics GetColourStatistics() = 0;
};
