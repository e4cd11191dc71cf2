#pragma once
// Between contour lists and the path geometry engine. The path operations, the export writers and
// a few tools hand a contour list to the engine as an engine path and bring results back by
// walking an engine path into any IBezAdder (a contour list makes one contour per engine contour,
// in the engine's order).
//
// The engine's failures arrive here as the system's error exceptions: EOutOfMem for memory,
// EInternalError for a path the engine refuses (a point that is not finite), EUserCanceled for a
// cancelled operation, and the engine's own code for the rest (a tripped loop guard, a result the
// boolean driver could not resolve without losing area).

#include "base/CKpObject.h"
#include "document/services/CApuPath.h"

class CContourList;
class IBezAdder;
class PgEngineError;

// A new engine path with the list's geometry, in a holder that owns it. Every contour of a list
// of several reaches the engine closed; a single open contour is closed only with closeAll or
// when it ends on its start. The engine's fill rule follows the list's.
P<CApuPath> NewEnginePath(const CContourList& list, bool closeAll);

// Walks the engine path (null: nothing) into the adder. With joinFirstMove, the path's first move
// becomes a line from the adder's current end when the adder already has points, so the first
// engine contour continues the adder's last run.
void EmitEnginePath(const PgPath* path, IBezAdder& adder, bool joinFirstMove);

// The engine's failure as the system's error exception, as above: for callers that run engine
// operations of their own.
[[noreturn]] void ThrowEngineErrorAsSystemError(const PgEngineError& error);
