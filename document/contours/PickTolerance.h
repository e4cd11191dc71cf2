#pragma once
// How near the mouse must come to pick a contour's point, handle or segment.

// The pick tolerance in document units at the view scale. A negative request is an absolute
// tolerance (its magnitude); kPickHandleDistance asks for the handle pick distance
// ("BezHandlePickDist", read once per run); any other request is in screen pixels and is never
// below the preference "PickDistance". A scale that is not a positive number counts as 1.
double PickTolerance(double requested, double scale);

inline constexpr double kPickHandleDistance = 32000.0;
