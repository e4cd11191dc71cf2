#pragma once
// The current drawing attributes beyond what one database keeps: the colour preferences of the
// set in use (with the grey form of mask colours), the process-wide brush placement and
// fill-on-top flag, the mask queries on the document manager's current database, and what the
// selection sync asks of the tools and the look manager above the document model.
//
// The application installs the services; until it does (a test, a batch tool) the defaults
// answer: no text tool is active, and the look manager's target colour is kept here. Main
// thread only.

#include <cstdint>

#include "base/CKpObject.h"

class CDbElement;

// Target colour kinds of the look manager: a stroke colour, a fill colour, an effect's colour.
inline constexpr int32_t kTargetStrokeColor = 0;
inline constexpr int32_t kTargetFillColor = 1000;
inline constexpr int32_t kTargetEffectColor = 2000;
// The look manager's notification that mask editing began or ended (with the database).
inline constexpr uint32_t kLooksMaskEditingChangedKind = 44;

class IDrawingAttrsServices {
 public:
  virtual ~IDrawingAttrsServices() = default;

  // Whether the active tool is the text tool. Default false.
  virtual bool IsTextToolActive() { return false; }
  // The look manager's current target colour and its kind; the default keeps them here,
  // starting with opaque black as a stroke colour.
  virtual uint32_t GetTargetColor() { return mTargetColor; }
  virtual int32_t GetTargetColorKind() { return mTargetKind; }
  // A new target colour of the kind becomes current.
  virtual void SetTargetColor(uint32_t color, int32_t kind) {
    mTargetColor = color;
    mTargetKind = kind;
  }

 private:
  uint32_t mTargetColor = 0x000000FF;
  int32_t mTargetKind = kTargetStrokeColor;
};

// The installed services, or the defaults.
IDrawingAttrsServices& GetDrawingAttrsServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetDrawingAttrsServices(IDrawingAttrsServices* services);

// The colour stored as the brush or fill colour preference of the set in use. While a mask is
// edited (set 1) the colour is stored as its grey luminance, alpha kept, unless the edited mask
// is a vector mask that shows its own fill and stroke.
void SetBrushColorPreference(uint32_t color);
void SetFillColorPreference(uint32_t color);
// The grey of a colour word: (red x 109 + green x 366 + blue x 37) / 512 in each channel.
uint32_t MaskGreyOf(uint32_t color);

// Brush placement and fill-on-top of the current attributes, shared by every database.
int32_t GetCurrentBrushPlacement();
bool GetCurrentFillOnTop();

// The mask queries of CDbDatabase for the document manager's current database.
P<CDbElement> GetCurrentMaskBeingEdited();
P<CDbElement> GetCurrentEditedMask();
bool IsCurrentDocumentEditingMask();
