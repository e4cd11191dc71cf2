#pragma once
// The geometry of compound shapes: the result path a compound shape draws, computed from its
// members with the path geometry engine's booleans. Nothing here is recorded in the undo buffer;
// the buffer serves only to reach the document's database.
//
// Member outlines: a path is its own outline, a primitive the path it generates, any other element
// that yields a path (IDbHasPath) that path; other members contribute no outline. The result path
// takes the path attributes of the back-most entry it was folded into, and the shape the
// appearance of its previous result path (of its back-most member when it has none yet).

#include <cstdint>

class CDbCompoundShape;
class CUndoBuffer;
class ICompoundShapeServices;

// Folds the members from the next-to-last up to the first into the last, each by its own path
// operation: union, intersect, punch (the member cut out of what came before), crop (what came
// before kept inside the member). A member marked normal computes nothing (at the first step: an
// empty result); a path member with at most one point is passed over (at the first step the result
// is a copy of the last member, except under intersect, where it is empty). A single member gives
// a copy of its outline. A shape without members, or one that is not under the buffer's
// database, is left as it is.
void RebuildCompoundShape(CUndoBuffer* buffer, CDbCompoundShape* shape);
// One operation for all members: union or intersect of them all; punch or crop of the union of the
// members behind the first by the first (front-most) one. Another operation, or an empty outcome,
// gives an empty path with the database's drawing attributes.
void RebuildCompoundShapeByOperation(CUndoBuffer* buffer, CDbCompoundShape* shape,
                                     int32_t operation);

// The services a compound shape's refresh calls (RebuildCompoundShape), for the application's
// wiring to install.
ICompoundShapeServices& GetCompoundShapeGeometry();
