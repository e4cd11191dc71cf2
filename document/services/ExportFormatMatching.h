#pragma once
// Decisions about export settings shared by the document, the export dialogs, the export wizard
// and the HTML export: whether option sets describe a writer's format, which HTML templates
// apply, and the wizard's two candidate formats.

#include <cstdint>

#include "document/services/CExportOptions.h"

class CDbDatabase;
class CExportSettings;
class CKpFile;
class CKpObject;
class CProgressIndicator;
class IWizardPreview;

// Whether the options describe the format of the writer with that format id: GIF (still or
// animated) and JPEG by their kinds; WBMP, TIFF, PICT, BMP and PNG only as custom options naming
// the registered writer's creator and type.
bool ExportOptionsMatchFormat(int32_t formatId, const CExportOptions& options);
// Same format kind and, for custom options, the same creator and type.
bool SameExportFormat(const CExportOptions& a, const CExportOptions& b);

// Whether any web object of the document carries a pop-up menu. The document model installs the
// real question once its web objects carry menus; until then the default answers that a document
// has none.
class IPopupMenuQuery {
 public:
  virtual ~IPopupMenuQuery() = default;
  virtual bool HasPopupMenus(CDbDatabase* /*document*/) { return false; }
};

// Not owned: the query outlives its installation. Null puts the default back.
void SetPopupMenuQuery(IPopupMenuQuery* query);

// The entry when the HTML template file applies to the settings and the current document, else
// null: "csslayers.htt" needs an external style sheet, "stagewright.htt" never applies, any other
// template needs CSS pop-ups, an external style sheet and pop-up menus in the current document
// (or no current document). Names are compared ignoring letter case.
CKpObject* FilterExportTemplate(CKpObject* entry, const CExportSettings& settings, const CKpFile* templateFile);

// The wizard's two GIF animation presets; answers how many of `count` were filled (0 to 2).
int32_t FillWizardAnimationPresets(CExportOptions out[2], int32_t count);

// Tries GIF and JPEG on the two previews and puts the better candidate first, exchanging the
// previews with the option sets so that preview i shows out[i]; a mostly web-safe image gets the
// Web 216 palette for its GIF. Answers 2, or 0 without changing anything when count is below 2 or
// a GIF or JPEG writer is missing.
int32_t ChooseWizardFormats(IWizardPreview* previews[2], CExportOptions out[2], int32_t count,
                            CProgressIndicator* progress);
