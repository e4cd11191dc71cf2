#pragma once
// The application's own resources, compiled into the program in place of the resource file
// that the application bundle carried: for now its 'STR ' texts.

#include "platform/MacTypes.h"

// Opens the built-in resources as a resource file, which becomes the current one, and answers
// its reference number. Throws EOutOfMem when the file cannot be made.
SInt16 OpenApplicationResources();
