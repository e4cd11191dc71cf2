#pragma once
// What libqvutility exports; everything else in it is hidden.
#define QVUTILITY_API __attribute__((visibility("default")))
