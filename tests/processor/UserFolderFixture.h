// A processor whose user preset folder is a fresh temporary directory, removed afterwards.
#pragma once

#include "ProcessorFixture.h"

class UserFolderFixture : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("kalvex_user_presets", "", false);
        proc->userPresetFolder = folder;
        proc->rescanUserPresets();
    }
    void TearDown() override { folder.deleteRecursively(); }

    void write(const juce::String& fileName, const juce::String& text)
    {
        folder.createDirectory();
        ASSERT_TRUE(folder.getChildFile(fileName).replaceWithText(text));
    }

    std::vector<const PresetEntry*> userEntries() const
    {
        std::vector<const PresetEntry*> user;
        for (const auto& e : proc->presets)
            if (!e.factory)
                user.push_back(&e);
        return user;
    }

    int indexOf(const juce::String& name) const
    {
        for (size_t i = 0; i < proc->presets.size(); ++i)
            if (proc->presets[i].name == name)
                return int(i);
        return -1;
    }

    juce::File folder;
};
