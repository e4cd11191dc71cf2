#include "base/script/JsRunDepth.h"

std::atomic<int32_t> gJsRunDepth{0};
