// A processor whose user preset folder is a fresh temporary directory, removed afterwards.
#pragma once

#include "ProcessorFixture.h"

class UserFolderFixture : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        // A parent of its own, created at once, so tests running in parallel processes never pick
        // the same folder; the preset folder inside it does not exist until a test makes it.
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("kalvex_user_presets_" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE(root.createDirectory().wasOk());
        folder = root.getChildFile("Presets");
        proc->setPresetFolder(folder);
        proc->rescanUserPresets();
    }
    void TearDown() override { root.deleteRecursively(); }

    void write(const juce::String& fileName, const juce::String& text)
    {
        folder.createDirectory();
        ASSERT_TRUE(folder.getChildFile(fileName).replaceWithText(text));
    }

    std::vector<const PresetEntry*> userEntries() const
    {
        std::vector<const PresetEntry*> user;
        for (const auto& e : proc->presetList())
            if (!e.factory)
                user.push_back(&e);
        return user;
    }

    int indexOf(const juce::String& name) const
    {
        for (size_t i = 0; i < proc->presetList().size(); ++i)
            if (proc->presetList()[i].name == name)
                return int(i);
        return -1;
    }

    juce::File root, folder;
};
