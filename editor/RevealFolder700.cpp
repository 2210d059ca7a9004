#include "editor/RevealFolder700.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

extern char** environ;

namespace
{
bool isExecutableFile(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The opener's file: a name with a slash as it is, any other looked up along PATH.
std::string findProgram(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return isExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size())
    {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
        const std::string candidate = dir + "/" + name;
        if (isExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}
} // namespace
#endif

bool revealFolder700(const juce::File& folder, const char* opener)
{
#if JUCE_LINUX || JUCE_BSD
    // Everything is prepared before the fork: the child of a process with many threads may only
    // make the few calls that are safe there (fork, execve, write, _exit).
    const std::string program = findProgram(opener != nullptr ? opener : "");
    if (program.empty())
        return false;
    const std::string path = folder.getFullPathName().toStdString();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};

    // The opener runs as a grandchild: the child that starts it ends at once and is collected
    // here, and the opener, whose parent is then gone, is collected by the system. So nothing of
    // this process waits for it, and no zombie is left behind. A pipe closed by the opener's exec
    // tells whether it started.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
    {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0)
    {
        setsid(); // the opener outlives this process and its terminal
        const pid_t grandchild = fork();
        if (grandchild == 0)
            execve(program.c_str(), argv, environ);
        const int error = errno; // execve returned, or the fork failed
        if (grandchild > 0)
            _exit(0);
        [[maybe_unused]] const auto written = write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    int error = 0;
    ssize_t n;
    do
        n = read(report[0], &error, sizeof error); // 0: closed by a successful exec
    while (n < 0 && errno == EINTR);
    close(report[0]);
    return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
#else
    juce::ignoreUnused(opener);
    folder.revealToUser();
    return true;
#endif
}
