#pragma once
// CDbExportOptionsHolder: the export options of one export-option set of a page, held so that a
// preview display or a reader that retained it keeps a consistent record: storing a set makes a
// new holder, and only the frame list (CDbDatabase::SetFrameList) and the palette marks are ever
// changed in place.
//
// Beside the image options (CExportOptions) a set keeps its frame records, one per state of an
// animated export, and whether the preview of the set shows these options as they stand.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "base/CKpString.h"
#include "document/services/CExportOptions.h"

// The frame record of one state: the entries of a set's frame list and the page's default frame.
struct CDbFrameRecord {
  P<CKpString> name;
  int32_t delay = 7;     // hundredths of a second
  int32_t disposal = 0;  // the GIF disposal method
  uint8_t shown = 1;     // the frame is exported; the script's "frameHidden" is its negation
  uint8_t secondFlag = 0;  // a frame marked to be skipped
};

// The options of one set as the database hands them out and takes them in.
struct CDbExportSetOptions {
  CExportOptions options;
  std::vector<CDbFrameRecord> frames;
  // The set's preview shows these options as they stand.
  uint8_t previewCurrent = 0;
  // The export is restricted to an area of the canvas; a new canvas rectangle clears it.
  uint8_t areaRestricted = 0;
};

class CDbExportOptionsHolder final : public virtual CKpObject {
 public:
  ~CDbExportOptionsHolder() override;

  // A copy of the held options.
  CDbExportSetOptions GetOptions() const { return mOptions; }
  const CDbExportSetOptions& Options() const { return mOptions; }
  // The two in-place changes a holder allows.
  void SetFrames(std::vector<CDbFrameRecord> frames) { mOptions.frames = std::move(frames); }
  void SetPreviewCurrent(bool current) { mOptions.previewCurrent = current ? 1 : 0; }
  // Copies the two mark bytes (selected, locked) of every palette entry from the options.
  void TakePaletteMarks(const CExportOptions& options);

 private:
  friend P<CDbExportOptionsHolder> NewDbExportOptionsHolder(const CDbExportSetOptions& options,
                                                            const std::vector<CDbFrameRecord>* frames);
  CDbExportOptionsHolder() = default;

  CDbExportSetOptions mOptions;
};

// A holder of a copy of the options, with the
// given frame list in place of the options' own (none when null). EOutOfMem when it cannot be
// made.
P<CDbExportOptionsHolder> NewDbExportOptionsHolder(const CDbExportSetOptions& options,
                                                   const std::vector<CDbFrameRecord>* frames);
