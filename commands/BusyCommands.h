#pragma once
// Which menu commands may run while the application is busy with a long operation (a tool
// tracking the mouse, a document being saved in the background): the view and window commands
// that change nothing in a document.

#include <cstdint>

bool IsCommandAllowedWhileBusy(int32_t command);
