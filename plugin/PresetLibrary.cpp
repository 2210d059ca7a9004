// The program list: the factory presets embedded in the program, in resource-name order, then the
// user presets found in the user preset folder. Loading applies a preset's panel, settings and
// cables; the oversampling, the output level and the learned controllers belong to the player.
#include "plugin/KalvexProcessor.h"

#include "BinaryData.h"
#include "state/Utf8Text700.h"

#include <cmath>
#include <filesystem>

namespace
{
// Far above any preset a person could patch; a bigger file is no preset and would only stall the
// rescan while it is read.
constexpr juce::int64 kMaxUserPresetBytes = 8 * 1024 * 1024;

bool isFactoryResourceName(const juce::String& name)
{
    if (!name.endsWith("_json"))
        return false;
    const auto digits = name.trimCharactersAtStart("_");
    return digits.length() >= 2 && juce::CharacterFunctions::isDigit(digits[0])
           && juce::CharacterFunctions::isDigit(digits[1]);
}

// Only plain files are read: a pipe or a device named *.json would block or never end.
juce::String readUserFile(const juce::File& file)
{
    std::error_code error;
    const std::filesystem::path path(file.getFullPathName().toStdString());
    if (!std::filesystem::is_regular_file(path, error) || file.getSize() > kMaxUserPresetBytes)
        return {};
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return {};
    return textFromBytes700(bytes.getData(), bytes.getSize());
}
} // namespace

juce::File KalvexProcessor::defaultUserPresetFolder()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Application Support/Velmora/Kalvex/Presets");
}

void KalvexProcessor::collectFactoryPresets()
{
    juce::StringArray names;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (isFactoryResourceName(BinaryData::namedResourceList[i]))
            names.add(BinaryData::namedResourceList[i]);
    names.sort(true);

    for (const auto& resource : names)
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource(resource.toRawUTF8(), size);
        PresetEntry entry;
        entry.json = parsePresetText700(juce::String::fromUTF8(data, size));
        entry.name = presetText700(entry.json, "name", resource);
        entry.category = presetText700(entry.json, "category", {});
        entry.factory = true;
        presets.push_back(std::move(entry));
    }
}

void KalvexProcessor::rescanUserPresets()
{
    presets.erase(std::remove_if(presets.begin(), presets.end(), [](const PresetEntry& e) { return !e.factory; }),
                  presets.end());
    if (!userPresetFolder.isDirectory())
        return;

    // Hidden files are left out: an interrupted save leaves its hidden temporary file behind.
    auto files = userPresetFolder.findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*.json");
    // Case-insensitive order; names that differ only in case ("Pad.json", "pad.json": two files
    // where the file system tells case apart) in a fixed order of their own.
    std::stable_sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        const int c = a.getFullPathName().compareIgnoreCase(b.getFullPathName());
        return c != 0 ? c < 0 : a.getFullPathName().compare(b.getFullPathName()) < 0;
    });

    for (const auto& file : files)
    {
        auto json = parsePresetText700(readUserFile(file));
        if (!json.isObject()) // true for objects and arrays alike
            continue;
        PresetEntry entry;
        entry.name = presetText700(json, "name", file.getFileNameWithoutExtension());
        entry.category = "User";
        entry.json = std::move(json);
        entry.file = file;
        presets.push_back(std::move(entry));
    }
}

int KalvexProcessor::getNumPrograms()
{
    return std::max(1, static_cast<int>(presets.size()));
}

const juce::String KalvexProcessor::getProgramName(int index)
{
    if (static_cast<size_t>(index) < presets.size())
        return presets[static_cast<size_t>(index)].name;
    return "Init";
}

int KalvexProcessor::getCurrentProgram()
{
    announceRestoredValues(); // the edit controller asks right after every restore
    return currentProgram.load();
}

void KalvexProcessor::setCurrentProgram(int index)
{
    announceRestoredValues();
    if (index != currentProgram.load() && !loadingProgram.load())
        loadPreset(index);
}

void KalvexProcessor::announceProgram()
{
    if (currentProgram.load() < programsForHost)
        updateHostDisplay(ChangeDetails().withProgramChanged(true)); // the host's program list follows
}

void KalvexProcessor::loadPreset(int index)
{
    if (static_cast<size_t>(index) >= presets.size()) // negative indices too
        return;
    loadingProgram.store(true);
    currentProgram = index;
    loadPresetData(presetFromJson700(presets[static_cast<size_t>(index)].json));
    announceProgram();
    loadingProgram.store(false);
}

void KalvexProcessor::loadPresetData(const Preset700& preset)
{
    // Every control is set, so whatever the preset does not name returns to its default.
    for (int i = 0; i < kNumPanelParams700; ++i)
    {
        float value = preset.panel[static_cast<size_t>(i)];
        if (!std::isfinite(value))
            value = panelParam700(i).def;
        auto* p = hostParams[static_cast<size_t>(i)];
        p->setValueNotifyingHost(p->convertTo0to1(value)); // clamps, and snaps switches
    }

    const auto& settings = extParams700();
    for (size_t k = 0; k < settings.size(); ++k)
    {
        const auto& s = settings[k];
        if (s.notInPreset != 0) // oversampling and output level belong to the player
            continue;
        double value = s.def;
        if (const auto* v = preset.settings.getVarPointer(s.id))
            value = static_cast<double>(*v);
        if (!std::isfinite(value))
            value = s.def;
        value = juce::jlimit(static_cast<double>(s.min), static_cast<double>(s.max), value);
        auto* p = hostParams[static_cast<size_t>(kNumPanelParams700) + k];
        p->setValueNotifyingHost(p->convertTo0to1(static_cast<float>(value)));
    }

    replacePatch(preset.cables, &preset.name);
    notifyUi(onCablesChanged);

    sendCommand(Command700::seqEnd, 0); // every sound starts with the sequencer stopped and rewound
    notifyUi(onPresetChanged);
}

Preset700 KalvexProcessor::currentAsPreset(const juce::String& name, const juce::String& category) const
{
    Preset700 p;
    p.name = name;
    p.category = category;
    for (int i = 0; i < kNumPanelParams700; ++i)
        p.panel[static_cast<size_t>(i)] = paramValues[static_cast<size_t>(i)]->load();

    const auto& settings = extParams700();
    for (size_t k = 0; k < settings.size(); ++k)
    {
        const auto& s = settings[k];
        const float value = extValues[k]->load();
        if (s.notInPreset == 0 && std::abs(value - s.def) > 0.0001f) // defaults are left out
            p.settings.set(s.id, static_cast<double>(value));
    }
    p.cables = cablesSnapshot();
    return p;
}

juce::File KalvexProcessor::userPresetFile(const juce::String& name) const
{
    // A typed name can never reach outside the folder: separators and other characters a file
    // name cannot hold are removed, and what remains must name a file directly inside it. Leading
    // dots go too, so a preset never becomes a hidden file that the list would not show.
    const auto legal = juce::File::createLegalFileName(name.trim()).trimCharactersAtStart(". ");
    if (legal.isEmpty())
        return {};
    const auto file = userPresetFolder.getChildFile(legal + ".json");
    if (file.getParentDirectory() != userPresetFolder)
        return {};
    return file;
}

juce::File KalvexProcessor::fileReplacedBySave(const juce::String& typedName) const
{
    const auto name = typedName.trim();
    const auto file = userPresetFile(name);
    if (file == juce::File() || !file.exists())
        return {};
    // Saving the loaded user preset again under its own name replaces nothing else.
    const int loadedIndex = currentProgram;
    if (static_cast<size_t>(loadedIndex) < presets.size())
    {
        const auto& loaded = presets[static_cast<size_t>(loadedIndex)];
        if (!loaded.factory && loaded.name == name && loaded.file == file) // as the file system compares
            return {};
    }
    return file;
}

bool KalvexProcessor::saveUserPreset(const juce::String& typedName)
{
    const auto name = typedName.trim();
    const auto file = userPresetFile(name);
    if (name.isEmpty() || file == juce::File())
        return false;
    if (userPresetFolder.createDirectory().failed()) // with every missing parent
        return false;

    const auto text = juce::JSON::toString(presetToJson700(currentAsPreset(name, "User")), false);
    bool written = false;
    {
        // Written beside the target and moved over it, so a crash never leaves half a preset.
        juce::TemporaryFile temp(file, juce::TemporaryFile::useHiddenFile);
        {
            juce::FileOutputStream out(temp.getFile(), 16384);
            if (out.openedOk())
            {
                written = out.writeText(text, false, false, "\r\n");
                out.flush();
                written = written && out.getStatus().wasOk();
            }
        }
        written = written && temp.overwriteTargetFileWithTemporary();
    }
    // A failed write changes nothing: the sound keeps its name and program, and no one is told
    // that a preset exists.
    if (!written)
        return false;

    rescanUserPresets();
    {
        const juce::ScopedLock lock(patchLock);
        currentPresetName = name;
    }
    for (size_t i = 0; i < presets.size(); ++i)
        if (!presets[i].factory && presets[i].file == file) // as the file system compares
            currentProgram = static_cast<int>(i);
    notifyUi(onPresetChanged);
    return true;
}
