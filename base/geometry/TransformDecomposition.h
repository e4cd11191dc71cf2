#pragma once
// Taking a 2D element transform apart into translation, sign, rotation and stretch, and putting
// an interpolated one back together. Tweening interpolates between the parts of two transforms;
// 9-slice scaling uses the polar decomposition to tell a rotation from a skew.
//
// An affine matrix A factors as A = T F R U K Uᵀ: translation T, sign F (+1 or -1), rotation R,
// and a symmetric stretch U K Uᵀ with U a rotation and K a diagonal scale. The homogeneous
// matrices here act on column vectors, unlike CKpMatrix, which acts on row vectors.

class CKpMatrix;

// 4 x 4, row-major: [row][column].
struct HMatrix {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// w is the scalar part.
struct Quat {
  double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

struct HVect {
  double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
};

struct TransformParts {
  HVect t;               // translation; t.w is 0
  Quat q;                // essential rotation
  Quat u;                // rotation of the stretch axes
  HVect k{1, 1, 1, 1};   // stretch factors; k.w is 1
  double f = 1.0;        // sign: -1 for a mirroring transform
};

extern const HMatrix kIdentityHMatrix;

// Rows (m00, m10, 0, m20), (m01, m11, 0, m21), (m02, m12, 1, m22), (0, 0, 0, 1).
HMatrix MatrixToHMatrix(const CKpMatrix& matrix);
// The inverse reading of MatrixToHMatrix, with the flag cleared.
CKpMatrix HMatrixToMatrix(const HMatrix& h);
HMatrix HMatrixMultiply(const HMatrix& a, const HMatrix& b);

// M = Q S for the upper-left 3 x 3 of m: Q orthogonal, S symmetric positive semi-definite. The
// fourth row and column of both are the identity's. Answers the determinant of the last iterate,
// whose sign is that of m's 3 x 3 part; 0 for a singular part, whose Q may then still mirror.
double PolarDecompose(const HMatrix& m, HMatrix& q, HMatrix& s);

// False, with parts untouched, when the parts would not be finite (a matrix holding NaNs or
// infinities). Singular and mirroring matrices decompose.
bool DecomposeAffine(const HMatrix& h, TransformParts& parts);
bool DecomposeTransform(const CKpMatrix& matrix, TransformParts& parts);

// The transform that the parts stand for, exactly as DecomposeTransform took it apart.
CKpMatrix ComposeTransform(const TransformParts& parts);

// The transform x of the way from a to b: rotations along the shorter arc, stretch and
// translation linearly, the sign switching at the half-way mark.
CKpMatrix InterpolateTransforms(const TransformParts& a, const TransformParts& b, double x);

Quat MakeQuat(double x, double y, double z, double w);
Quat QuatMultiply(const Quat& p, const Quat& q);
Quat QuatFromMatrix(const HMatrix& rotation);
Quat QuatSlerp(const Quat& q1, const Quat& q2, double x);
// v is (x, y, z); its w is ignored and answered as given.
HVect QuatRotateVector(const Quat& q, const HVect& v);
