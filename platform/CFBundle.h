#pragma once
// The main bundle's localized strings. Without a bundle of translations on this platform the
// lookup falls back the way the platform does for a missing key: the given value, else the key.

#include "platform/CFString.h"

struct __CFBundle;
using CFBundleRef = __CFBundle*;

EMBERPLATFORM_API CFBundleRef CFBundleGetMainBundle();
EMBERPLATFORM_API CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value,
                                                          CFStringRef tableName);
// Adds a translation to the bundle's table (null table: the default "Localizable" table).
EMBERPLATFORM_API void CFBundleSetLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef localized,
                                                  CFStringRef tableName);
