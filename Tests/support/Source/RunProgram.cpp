#include "TestSupport/RunProgram.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

int RunProgram(std::vector<std::string> arguments)
{
    if (arguments.empty()) return -1;
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The child writes a byte here only when exec fails; a successful exec closes it.
    // Without it, a program that is not there would look like one that exited with 127.
    int failed[2];
    if (pipe2(failed, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(failed[0]);
        close(failed[1]);
        return -1;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        close(failed[0]);
        execvp(argv[0], argv.data());
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(failed[1], &byte, 1);
        _exit(127);
    }
    close(failed[1]);
    char byte = 0;
    ssize_t n;
    do {
        n = read(failed[0], &byte, 1);
    } while (n < 0 && errno == EINTR);
    close(failed[0]);

    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != pid || n > 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
