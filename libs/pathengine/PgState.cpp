#include "libs/pathengine/PgState.h"

constinit PgEngineState gPgEngineState;
