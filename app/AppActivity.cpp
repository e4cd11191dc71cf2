#include "app/AppActivity.h"

std::atomic<int32_t> gBackgroundDocOperations{0};
