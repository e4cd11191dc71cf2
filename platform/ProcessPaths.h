#pragma once
// Where the running program lives.

#include <string>

#include "platform/MacTypes.h"

// The full path of the running executable (UTF-8), links resolved; empty when the system cannot
// tell.
EMBERPLATFORM_API std::string GetRunningExecutablePath();
