// A preset file's bytes: parsed, read, applied to the processor, written and read back. What the
// reader kept must survive the writer unchanged, and the instrument must stay sound.
#include "fuzz/FuzzCommon.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& p = fuzz700::processor();
    const std::string bytes(reinterpret_cast<const char*>(data), size); // zero-terminated copy
    const auto text = juce::String::fromUTF8(bytes.c_str(), int(bytes.size()));

    const auto preset = presetFromJson700(parsePresetText700(text));
    p.loadPresetData(preset);

    const auto again = presetFromJson700(juce::JSON::parse(juce::JSON::toString(presetToJson700(preset))));
    if (again.panel != preset.panel)
        fuzz700::fail("panel changed on a round trip", "");
    // Bytes that are no UTF-8 decode to characters the writer spells differently; any other name
    // must come back as it was.
    if (juce::CharPointer_UTF8::isValidString(bytes.c_str(), int(bytes.size()))
        && (again.name != preset.name || again.category != preset.category))
        fuzz700::fail("name changed on a round trip", "");
    if (again.cables.size() != preset.cables.size())
        fuzz700::fail("cables changed on a round trip", "");
    for (size_t i = 0; i < preset.cables.size(); ++i)
        if (again.cables[i].src != preset.cables[i].src || again.cables[i].dst != preset.cables[i].dst
            || again.cables[i].color != preset.cables[i].color)
            fuzz700::fail("cable changed on a round trip", "");

    fuzz700::checkInstrument(p);
    return 0;
}
