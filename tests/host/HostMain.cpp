// The host validator: runs the checks on the bundles named on the command line,
//   kalvex_validator --vst3 Kalvex.vst3 --lv2 LV2_FOLDER --lv2-uri URI [gtest options]
// with the message manager on the main thread, as in a host.
#include "ValidatorFixture.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every case of every validator file, once per format: "Formats/Validator.Case/VST3" and ".../LV2".
INSTANTIATE_TEST_SUITE_P(Formats, Validator, ::testing::Values(host700::Format::vst3, host700::Format::lv2),
                         [](const auto& param) { return std::string(host700::formatName(param.param)); });

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::String vst3, lv2, uri;
    // Bundle paths may be given relative to the working folder; lilv maps only absolute ones.
    const auto absolute = [](const char* path) {
        return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(path)).getFullPathName();
    };
    for (int i = 1; i + 1 < argc; ++i)
    {
        const juce::String a(argv[i]);
        if (a == "--vst3") vst3 = absolute(argv[++i]);
        else if (a == "--lv2") lv2 = absolute(argv[++i]);
        else if (a == "--lv2-uri") uri = argv[++i];
    }
    host700::setBundles(vst3, lv2, uri);
    // Run as a host application does: the framework opens the X display for windows of its own
    // only in an application, which it recognises by this factory being set (it is never called).
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    host700::releaseFormats();
    return result;
}
