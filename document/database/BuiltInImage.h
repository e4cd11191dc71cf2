#pragma once
// The built-in image that native documents embed: the application's resource of type 'Qv2W',
// id 30000, a GIF image, read through the registered GIF reader.

#include <cstdint>

#include "base/CKpObject.h"

class CDbElement;
class IKpInputStream;

inline constexpr uint32_t kBuiltInImageResType = 0x51763257;  // 'Qv2W'
inline constexpr int32_t kBuiltInImageResId = 30000;

// The resource's bytes as an input stream; an empty stream when the application has no such
// resource.
P<IKpInputStream> OpenBuiltInImageResource();

// The element the GIF reader makes of the built-in image (the first element of what it reads);
// null when no GIF reader is registered, when it reads nothing, or on any failure.
P<CDbElement> LoadBuiltInGifImage();
