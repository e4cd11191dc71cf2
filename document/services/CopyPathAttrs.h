#pragma once
// Copying parts of one set of path attributes into another by the change mask: how the current
// drawing attributes follow an edit, and how attribute records are merged.

#include <cstdint>

class CPathAttrs;

// CPathAttrs::CopyMasked for callers whose source may be absent: nothing, and false, with a null
// source.
bool CopyPathAttrsByMask(CPathAttrs& target, const CPathAttrs* source, int32_t mask);
