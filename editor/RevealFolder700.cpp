#include "editor/RevealFolder700.h"

#if JUCE_LINUX || JUCE_BSD
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;
#endif

bool revealFolder700(const juce::File& folder, const char* opener)
{
#if JUCE_LINUX || JUCE_BSD
    const std::string path = folder.getFullPathName().toStdString();
    char* argv[] = {const_cast<char*>(opener), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener hands the folder to the file browser and ends; collect it so that no zombie
    // stays behind in the host.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#else
    juce::ignoreUnused(opener);
    folder.revealToUser();
    return true;
#endif
}
