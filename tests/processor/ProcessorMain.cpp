// The processor tests need JUCE's message manager, owned by the main (message) thread.
//
// In a build with the framework's assertions on (-DKALVEX_ASSERTIONS=ON, as the sanitizer builds
// are), a failed jassert anywhere, in our code or the framework's, fails the test that was running.
#include "FrameworkAssertions.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
class AssertionsFail : public juce::Logger
{
    void logMessage(const juce::String& message) override
    {
        if (message.startsWith("JUCE Assertion failure"))
        {
            if (frameworkAssertionsAllowed().load() == 0)
                ADD_FAILURE() << message;
        }
        else
            std::fprintf(stderr, "%s\n", message.toRawUTF8());
    }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    AssertionsFail assertionsFail;
    juce::Logger::setCurrentLogger(&assertionsFail);
    const int result = RUN_ALL_TESTS();
    juce::Logger::setCurrentLogger(nullptr);
    return result;
}
