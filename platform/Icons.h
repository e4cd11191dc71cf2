#pragma once
// Icon Services: icons registered by creator and type. Registering from a resource file copies the
// icon family ('icns') resource's bytes; the reference is counted and the caller releases it.

#include "platform/Files.h"

struct OpaqueIconRef;
using IconRef = OpaqueIconRef*;

inline constexpr OSErr noSuchIconErr = -2582;

EMBERPLATFORM_API OSErr RegisterIconRefFromResource(OSType creator, OSType iconType, const FSSpec* resourceFile,
                                                    SInt16 resourceID, IconRef* theIconRef);
EMBERPLATFORM_API OSErr UnregisterIconRef(OSType creator, OSType iconType);
// A registered icon (vRefNum is not used); noSuchIconErr when none is registered.
EMBERPLATFORM_API OSErr GetIconRef(SInt16 vRefNum, OSType creator, OSType iconType, IconRef* theIconRef);
EMBERPLATFORM_API OSErr AcquireIconRef(IconRef theIconRef);
EMBERPLATFORM_API OSErr ReleaseIconRef(IconRef theIconRef);
EMBERPLATFORM_API OSErr GetIconRefOwners(IconRef theIconRef, UInt16* owners);
// A new handle with a copy of the icon family data.
EMBERPLATFORM_API OSErr IconRefToIconFamily(IconRef theIconRef, UInt32 whichIcons, Handle* iconFamily);
