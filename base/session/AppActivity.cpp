#include "base/session/AppActivity.h"

std::atomic<int32_t> gBackgroundDocOperations{0};
