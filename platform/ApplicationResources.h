#pragma once
// The application's own resources, compiled into the program in place of the resource file
// that the application bundle carried: its 'STR ' texts and its other resources (the factory
// preferences, 'FPrf'). They lie beneath every resource file the program opens, so a search of
// the resource chain ends in them.

#include <cstdint>

// The text of the application's 'STR ' resource (system text encoding, at most 255 bytes), or
// null when the application has no such resource.
const char* FindApplicationString(int32_t id);

// The bytes of the application's resource of another type than 'STR ', or null when it has none;
// `size` receives their count.
const void* FindApplicationResource(uint32_t type, int32_t id, uint32_t* size);
