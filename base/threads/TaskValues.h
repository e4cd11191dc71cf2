#pragma once
// The per-thread value registry: values kept per task and key, each with a callback that
// destroys it. Process-wide, made on first use, guarded by a CKpMutex.

#include "platform/Multiprocessing.h"

using TaskValueDestroyer = void (*)(void* value);

// Stores the value of the key for the task; a value already stored under them is destroyed.
void SetTaskValue(MPTaskID task, const void* key, void* value, TaskValueDestroyer destroy);
// The value of the key for the task; null when none.
void* GetTaskValue(MPTaskID task, const void* key);
// Destroys and removes every value registered for the task.
void CleanUpTaskValues(MPTaskID task);
