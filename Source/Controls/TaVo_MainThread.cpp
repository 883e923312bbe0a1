#include "TaVo_MainThread.h"

#include <cstdio>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

bool TaVo_IsMainThread()
{
    // On Linux the main thread's id is the process id.
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

#ifndef NDEBUG
void TaVo_AssertMainThread(const char* what)
{
    if (TaVo_IsMainThread()) return;
    std::fprintf(stderr, "%s used off the main thread\n", what);
    std::abort();
}
#endif
