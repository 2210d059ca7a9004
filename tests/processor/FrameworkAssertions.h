// In a build with the framework's assertions on, a jassert that fires fails the running test (see
// ProcessorMain.cpp). Tests that feed deliberately malformed bytes to the readers (random blocks,
// mutated documents, fuzz corpora) make the framework assert on what it is handed (text that is not
// UTF-8, names that are no identifiers); there the readers' own checks are what is tested, so those
// assertions are only counted while one of these is alive.
#pragma once

#include <atomic>

inline std::atomic<int>& frameworkAssertionsAllowed()
{
    static std::atomic<int> allowed{0};
    return allowed;
}

struct AllowFrameworkAssertions
{
    AllowFrameworkAssertions() { ++frameworkAssertionsAllowed(); }
    ~AllowFrameworkAssertions() { --frameworkAssertionsAllowed(); }
    AllowFrameworkAssertions(const AllowFrameworkAssertions&) = delete;
    AllowFrameworkAssertions& operator=(const AllowFrameworkAssertions&) = delete;
};
