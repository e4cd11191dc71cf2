#pragma once
// Which thread is the application's main thread: the one that runs the event loop, the user
// interface and the document model.

// Records the calling thread as the main thread; called once by the program's entry function
// before any other thread exists.
void RecordMainThread();
// True on the recorded main thread; also true on every thread before a main thread is
// recorded, and while documents are saved after a crash (the real main thread is suspended
// then, and the saving thread does its work).
bool IsOnMainThread();
