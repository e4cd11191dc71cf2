#pragma once
// Checks of export option sets kept in documents: a set names a format that this installation
// cannot write when its format number is unknown or it asks for a custom writer that is not
// registered. Such sets are replaced by the first built-in preset.

#include "document/services/CExportOptions.h"

bool ExportOptionsNeedReplacement(const CExportOptions& options);
// The first built-in preset: an adaptive GIF of 128 colours.
CExportOptions FirstBuiltInExportPreset();
