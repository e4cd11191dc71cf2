#pragma once
// When the snap-to-pixel command of the document command handler is enabled: when at least one
// selected element can snap to the pixel grid itself or holds children that can (IDbHasPath).

class IVector;

// The selection as a vector of pick records or of elements; null or empty: disabled.
bool IsSnapToPixelEnabled(const IVector* selection);
