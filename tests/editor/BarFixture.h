// A processor with a temporary user preset folder and a top bar 1800 units wide, wired as the
// editor wires it: preset changes refresh the bar, page and view changes are recorded. The bar's
// questions are answered by the test and its messages collected.
#pragma once

#include "UserFolderFixture.h"
#include "editor/TopBar700.h"

#include <vector>

class BarFixture : public UserFolderFixture
{
protected:
    void SetUp() override
    {
        UserFolderFixture::SetUp();
        bar = std::make_unique<TopBar700>(*proc);
        bar->setBounds(0, 0, 1800, 46);
        bar->onPage = [this](int p) { pages.push_back(p); };
        bar->onView = [this](int v) { views.push_back(v); };
        bar->dialogs.confirm = [this](const juce::String&, const juce::String& message, std::function<void(bool)> answer) {
            questions.add(message);
            pendingAnswer = std::move(answer);
        };
        bar->dialogs.inform = [this](const juce::String&, const juce::String& message) { messages.add(message); };
        bar->dialogs.reveal = [this](const juce::File& f) {
            revealed.push_back(f);
            return revealWorks;
        };
        proc->onPresetChanged = [this] { bar->refresh(); };
    }
    void TearDown() override
    {
        proc->onPresetChanged = nullptr;
        bar.reset();
        UserFolderFixture::TearDown();
    }

    juce::String shownPreset() const { return bar->presetButton.getButtonText(); }

    std::unique_ptr<TopBar700> bar;
    std::vector<int> pages, views;
    juce::StringArray questions, messages;
    std::function<void(bool)> pendingAnswer;
    std::vector<juce::File> revealed;
    bool revealWorks = true; // what the file browser answers
};
