#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace tovaq::test {

// Runs step(0) ... step(count - 1) each in a process of its own (a fork of
// this one), all let go at one moment, so they overlap as programs started
// together do. How many of them returned false or did not end normally.
inline int failuresInProcessesAtOnce(int count, const std::function<bool(int)> &step)
{
    int gate[2];
    if (pipe(gate) != 0)
        return count;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            close(gate[1]);
            char go;
            // The gate opens when its last writing end closes.
            const bool opened = read(gate[0], &go, 1) == 0;
            _exit(opened && step(i) ? 0 : 1);
        }
        if (child > 0)
            children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    int failures = count - int(children.size());
    for (const pid_t child : children) {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failures;
    }
    return failures;
}

} // namespace tovaq::test
