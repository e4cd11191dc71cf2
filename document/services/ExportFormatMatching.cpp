#include "document/services/ExportFormatMatching.h"

#include <atomic>
#include <utility>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "document/database/CDbDatabase.h"
#include "document/services/CDocMgr.h"
#include "document/database/CExportSettings.h"
#include "document/services/IWizardPreview.h"
#include "document/io/IWriter.h"
#include "document/io/ReaderWriterRegistry.h"
#include "libs/widetext/widetext.h"

namespace {

// Formats whose options name their writer as custom options (creator and type).
constexpr const WideChar* kCustomWriterFormats[] = {
    u"kVekCfFormat_WBMP", u"kVekCfFormat_TIFF", u"kVekCfFormat_PICT", u"kVekCfFormat_BMP", u"kVekCfFormat_PNG",
};

std::atomic<IPopupMenuQuery*> gPopupMenuQuery{nullptr};

IPopupMenuQuery& PopupMenuQuery() {
  static IPopupMenuQuery none;
  IPopupMenuQuery* installed = gPopupMenuQuery.load();
  return installed ? *installed : none;
}

bool NameIs(const CKpString* name, const WideChar* expected) {
  P<CKpString> text = MakeString(expected);
  return name->Compare(text.get(), false) == 0;
}

void NameOptions(CExportOptions& options, const WideChar* format, int32_t position) {
  WideChar name[80];
  widetext::swprintf(name, 80, format, position);
  options.name = name;
}

}  // namespace

bool ExportOptionsMatchFormat(int32_t formatId, const CExportOptions& options) {
  if (formatId == GetFormatId(u"kVekCfFormat_GIF"))
    return options.formatKind == kExportGIF || options.formatKind == kExportGIFAnimation;
  if (formatId == GetFormatId(u"kVekCfFormat_JPEG")) return options.formatKind == kExportJPEG;
  for (const WideChar* key : kCustomWriterFormats) {
    if (formatId != GetFormatId(key)) continue;
    P<IWriter> writer = GetReaderWriterRegistry().FindWriter(formatId);
    return writer && options.formatKind == kExportCustom && options.creator == writer->GetCreator() &&
           options.macType == writer->GetMacType();
  }
  return false;
}

bool SameExportFormat(const CExportOptions& a, const CExportOptions& b) {
  if (a.formatKind != b.formatKind) return false;
  return a.formatKind != kExportCustom || (a.creator == b.creator && a.macType == b.macType);
}

void SetPopupMenuQuery(IPopupMenuQuery* query) { gPopupMenuQuery.store(query); }

CKpObject* FilterExportTemplate(CKpObject* entry, const CExportSettings& settings, const CKpFile* templateFile) {
  if (!templateFile) return nullptr;
  P<CDbDatabase> document = GetDocMgr()->GetCurrentDatabase();
  const bool popups = document ? PopupMenuQuery().HasPopupMenus(document.get()) : true;
  P<CKpString> name = templateFile->GetName();
  bool applies;
  if (NameIs(name.get(), u"csslayers.htt"))
    applies = settings.externalCSS != 0;
  else if (NameIs(name.get(), u"stagewright.htt"))
    applies = false;
  else
    applies = settings.cssPopups != 0 && settings.externalCSS != 0 && popups;
  return applies ? entry : nullptr;
}

int32_t FillWizardAnimationPresets(CExportOptions out[2], int32_t count) {
  if (count <= 0) return 0;
  CExportOptions first;
  first.formatKind = kExportGIFAnimation;
  first.bitDepth = 0;
  first.paletteKind = 1;  // adaptive
  first.paletteSize = 128;
  first.ditherKind = 0;
  first.transparencyKind = 2;  // index alpha
  first.name = u"WebWizard-1 GIF Animation";
  out[0] = first;
  if (count == 1) return 1;
  CExportOptions second = first;
  second.paletteKind = 6;  // exact
  second.paletteSize = 256;
  second.colorLevels = 6;
  second.diffusionAmount = 100;
  second.name = u"WebWizard-2 GIF Animation";
  out[1] = second;
  return 2;
}

int32_t ChooseWizardFormats(IWizardPreview* previews[2], CExportOptions out[2], int32_t count,
                            CProgressIndicator* progress) {
  ReaderWriterRegistry& registry = GetReaderWriterRegistry();
  P<IWriter> gifWriter = registry.FindWriter(GetFormatId(u"kVekCfFormat_GIF"));
  P<IWriter> jpegWriter = registry.FindWriter(GetFormatId(u"kVekCfFormat_JPEG"));
  if (!jpegWriter || !gifWriter || count < 2) return 0;

  CExportOptions options;
  options.formatKind = kExportGIF;
  options.paletteKind = 1;  // adaptive
  options.paletteSize = 128;
  options.ditherKind = 0;
  previews[0]->SetWriter(gifWriter.get());
  previews[0]->BuildExportPreview(options, progress);
  out[0] = options;
  const int64_t gifSize = previews[0]->GetExportFileSize();
  const WizardColourStatistics stats = previews[0]->GetColourStatistics();
  const int64_t n = stats.pixels, w = stats.webSafePixels, t = stats.transparentWhitePixels;

  options.formatKind = kExportJPEG;
  options.bitDepth = 1;  // 24 bit
  options.jpegQuality = 80;
  options.jpegSmoothing = 0;
  options.progressive = 0;
  previews[1]->SetWriter(jpegWriter.get());
  previews[1]->BuildExportPreview(options, progress);
  out[1] = options;
  const int64_t jpegSize = previews[1]->GetExportFileSize();

  bool gifFirst;
  if (gifSize > 0 && gifSize < jpegSize + 10)
    gifFirst = true;
  else if (jpegSize > 0 && jpegSize < gifSize + 10)
    gifFirst = false;
  else
    gifFirst = 3 * n / 4 < w || stats.distinctColours <= 511 || n / 3 < t;
  if (!gifFirst) {
    std::swap(out[0], out[1]);
    std::swap(previews[0], previews[1]);
  }
  const int gif = gifFirst ? 0 : 1;
  if (9 * n / 10 < w) {
    out[gif].paletteKind = 7;  // Web 216
    out[gif].paletteSize = 216;
    out[gif].colorLevels = 6;
    out[gif].ditherKind = 1;  // diffusion
    previews[gif]->BuildExportPreview(out[gif], progress);
  }
  NameOptions(out[gif], u"WebWizard-%d GIF", gif + 1);
  NameOptions(out[1 - gif], u"WebWizard-%d JPEG", 2 - gif);
  return 2;
}
