#pragma once
// The split of a placement matrix that 9-slice scaling and the refitting of primitives use: the
// part R that can be folded into an element's own geometry (a scale, then a translation) and the
// part K that must stay a transform (a rotation or reflection), with M = R x K.

class CKpMatrix;

// Splits an affine matrix. ENineSliceFallback ("contains a skew element") when the linear part is
// not a scale followed by a rotation or reflection, or the matrix is projective or degenerate.
void SplitKeptTransform(const CKpMatrix& m, CKpMatrix& kept, CKpMatrix& rest);
