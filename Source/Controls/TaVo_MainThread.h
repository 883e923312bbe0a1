// The editor's look objects are made and read on the main thread only; debug builds
// stop the program when another thread reaches them.
#pragma once

// Whether the calling thread is the process's main thread.
bool TaVo_IsMainThread();

// In debug builds: aborts with a message naming what was used off the main thread.
// Release builds check nothing.
#ifdef NDEBUG
inline void TaVo_AssertMainThread(const char*) {}
#else
void TaVo_AssertMainThread(const char* what);
#endif
