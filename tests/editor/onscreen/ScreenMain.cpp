// The editor tests that need it on screen, in a window of the X display, with the message manager
// on the main thread as in a host.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The framework opens the X display for windows of its own only in an application, which it
    // recognises by this factory being set (it is never called).
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
