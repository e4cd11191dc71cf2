#pragma once
// How far an operation's inputs are scaled down so that the engine's fixed tolerance stays above
// single-precision resolution: the power of two that brings every coordinate within
// kPgSafeCoordinate.
//
// Engine-internal.

#include <initializer_list>

#include "libs/pathengine/PgPath.h"

// 0 when every input is within the safe range; null paths are ignored.
int PgScaleExponent(std::initializer_list<const PgPath*> paths);
