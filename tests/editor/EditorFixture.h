// A processor with a user preset folder of its own and its editor, opened as a host opens it and
// closed as a host closes it. The player's settings file sits beside the user presets, so no size
// chosen elsewhere opens these editors.
#pragma once

#include "editor/KalvexEditor.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

#include <memory>

class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("kalvex_editor_" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE(root.createDirectory().wasOk());
        proc = std::make_unique<KalvexProcessor>();
        proc->setPresetFolder(root.getChildFile("Presets"));
        open();
    }
    void TearDown() override
    {
        close();
        root.deleteRecursively();
    }
    void open()
    {
        editor.reset(dynamic_cast<KalvexEditor*>(proc->createEditorIfNeeded()));
        ASSERT_NE(editor, nullptr);
    }
    // As a host does: the window goes, then the processor is told before the editor is deleted.
    void close()
    {
        if (editor == nullptr)
            return;
        if (editor->isOnDesktop())
            editor->removeFromDesktop();
        proc->editorBeingDeleted(editor.get());
        editor.reset();
    }

    juce::File root;
    std::unique_ptr<KalvexProcessor> proc;
    std::unique_ptr<KalvexEditor> editor;
};
