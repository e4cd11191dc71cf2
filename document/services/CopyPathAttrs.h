#pragma once
// Copying parts of one set of path attributes into another by the change mask: how the current
// drawing attributes follow an edit, and how attribute records are merged.

#include <cstdint>

class CPathAttrs;

// Copies into the target each part the mask selects whose value differs from the source's (looks
// and textures compared by identity, the three fill handles as one part); true when anything
// changed. Nothing with a null source.
bool CopyPathAttrsByMask(CPathAttrs& target, const CPathAttrs* source, int32_t mask);
