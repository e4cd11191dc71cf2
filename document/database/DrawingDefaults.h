#pragma once
// The process-wide defaults that new strokes start from, kept beside the database because every
// page's drawing tools share them: the brush tip size preference and the brush look last chosen.
// Main thread only.

#include <cstdint>

#include "base/CKpObject.h"

class CDbBrushPathLook;
class IDbPathLook;

// The attribute set in use for drawing, shared by every database: 0 normal drawing, 1 mask
// editing. Other values are refused (EBadParam).
int32_t GetPathAttrsSetIndex();
void SetPathAttrsSetIndex(int32_t index);

// The colour preferences of the brush and the fill of the set in use: "BrushMaskCurrentColor" and
// "FillMaskCurrentColor" while masks are edited, else "BrushCurrentColor" and "FillCurrentColor".
uint32_t GetBrushColorPreference();
uint32_t GetFillColorPreference();

// The integer preference "BrushTipSize" (0 when unset).
int32_t GetBrushTipSizePreference();
void SetBrushTipSizePreference(int32_t size);

// The brush look last chosen, retained; null when none.
P<IDbPathLook> GetLastBrushLook();
void SetLastBrushLook(IDbPathLook* look);

// A new brush for the next stroke: the parameters of the remembered look (the standard brush
// when it offers none) with the tip size of the preference, under the remembered look's name.
// Without a remembered look the default brush is used when the tip size is above 0; otherwise
// there is no brush and the answer is null.
P<CDbBrushPathLook> NewCurrentBrushLook();
