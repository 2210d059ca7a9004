#include "plugin/EditorMemory700.h"

#include "state/Utf8Text700.h"

namespace
{
// A whole number within [lo, hi], or the fallback for anything else a state block might hold. The
// saved state comes back as text, the settings file as numbers: both are read as digits.
int wholeIn(const juce::var& v, int lo, int hi, int fallback)
{
    if (!(v.isInt() || v.isInt64() || v.isString()))
        return fallback;
    const auto text = v.toString().trim();
    if (text.isEmpty() || text.length() > 6 || !text.containsOnly("0123456789"))
        return fallback;
    const int n = text.getIntValue();
    return n >= lo && n <= hi ? n : fallback;
}

constexpr int kMaxWidth = 16384;

// The settings file as a JSON value; nothing for a file that is missing or far larger than
// settings could be (it holds a width and whatever other keys were added beside it).
juce::var readSettings(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || file.getSize() > 65536 || !file.loadFileAsData(bytes))
        return {};
    return juce::JSON::parse(textFromBytes700(bytes.getData(), bytes.getSize()));
}
} // namespace

void EditorMemory700::writeTo(juce::ValueTree& state) const
{
    if (const int w = width.load(); w > 0)
        state.setProperty("editorWidth", w, nullptr);
    state.setProperty("editorView", view.load(), nullptr);
    state.setProperty("editorPage", page.load(), nullptr);
}

void EditorMemory700::readFrom(juce::ValueTree& state)
{
    width.store(wholeIn(state.getProperty("editorWidth"), 1, kMaxWidth, width.load()));
    view.store(wholeIn(state.getProperty("editorView"), 0, 3, view.load()));
    page.store(wholeIn(state.getProperty("editorPage"), 0, 1, page.load()));
    for (const char* id : {"editorWidth", "editorView", "editorPage"})
        state.removeProperty(id, nullptr);
}

juce::File EditorMemory700::settingsFile(const juce::File& userPresetFolder)
{
    return userPresetFolder.getSiblingFile("Kalvex.settings");
}

int EditorMemory700::lastWidth(const juce::File& userPresetFolder)
{
    const auto file = settingsFile(userPresetFolder);
    return wholeIn(readSettings(file).getProperty("editorWidth", {}), 1, kMaxWidth, 0);
}

void EditorMemory700::storeWidth(const juce::File& userPresetFolder, int w)
{
    const auto file = settingsFile(userPresetFolder);
    // Whatever else the file holds stays.
    juce::var settings = readSettings(file);
    if (!settings.isObject())
        settings = juce::var(new juce::DynamicObject());
    if (static_cast<int>(settings.getProperty("editorWidth", 0)) == w)
        return;
    settings.getDynamicObject()->setProperty("editorWidth", w);
    if (!file.getParentDirectory().createDirectory())
        return;
    juce::TemporaryFile temp(file, juce::TemporaryFile::useHiddenFile);
    if (temp.getFile().replaceWithText(juce::JSON::toString(settings)))
        temp.overwriteTargetFileWithTemporary();
}
