#pragma once
// Plane geometry helpers shared across the program: direction angles of vectors and the real
// roots of a quadratic.

#include <cstdint>

// Direction of the integer vector in whole degrees, from a 16-entry arctangent table: 0..359 for
// vectors with both components non-zero; on the axes 0, 90, 180 and -90 (not 270) for straight
// down.
int16_t VectorAngleDegrees(int32_t x, int32_t y);

// The same for a real vector: it is scaled into the table's working range and rounded to whole
// numbers first. A non-finite component gives NaN.
double VectorAngleDegreesFromReal(double x, double y);

// Real roots of a*t^2 + b*t + c = 0 in the numerically stable form; returns how many (0, 1 or 2)
// were written to roots.
int SolveQuadratic(double a, double b, double c, double roots[2]);
