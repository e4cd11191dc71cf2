#pragma once
// The font manager's answer to "which file holds this font". The font subsystem registers the
// files it activates; until it does, no font has a container.

#include "platform/Files.h"

using FMFont = UInt32;

EMBERPLATFORM_API OSStatus FMGetFontContainer(FMFont font, FSSpec* fontContainer);
EMBERPLATFORM_API OSStatus FMRegisterFontContainer(FMFont font, const FSRef* container);
EMBERPLATFORM_API void FMUnregisterFontContainer(FMFont font);
