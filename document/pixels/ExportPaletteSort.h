#pragma once
// Re-sorting the palette kept in export options when their sort order changes, the way an 8-bit
// preview orders its own palette, so that the options and the preview list colours alike.

#include "document/services/CExportOptions.h"

// Orders the first entryCount colours of the options by their sort order: 1 lightest first, 2
// most used first (by the pixel counts of their colour records); other orders leave the palette
// as it stands. The colour records travel with their colours; equal keys keep their order. With
// RGBA transparency the first entry (the transparent one) stays first.
void SortExportPalette(CExportOptions& options);
