#pragma once
// What a compound shape asks of the path-operation commands: the combination of its members into
// its result path. The commands floor installs the geometry (app/Wiring.h).
//
// Default, while nothing is installed: no recomputation. The shape keeps the result path it has
// (none for a new shape, the stored one for a shape read from a document), so the document draws
// the last combination it was given until the geometry is there. Main thread.

class CDbCompoundShape;
class CUndoBuffer;

class ICompoundShapeServices {
 public:
  virtual ~ICompoundShapeServices() = default;

  // Recomputes the shape's result path from its members, each folded in by its own path
  // operation, in the database the buffer belongs to; a shape outside that database is left as
  // it is. Records nothing in the buffer.
  virtual void RebuildResultPath(CUndoBuffer* /*buffer*/, CDbCompoundShape* /*shape*/) {}
};

// The installed services, or the defaults.
ICompoundShapeServices& GetCompoundShapeServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetCompoundShapeServices(ICompoundShapeServices* services);
