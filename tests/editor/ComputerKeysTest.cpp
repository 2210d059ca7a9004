// The computer keyboard as a 701A: the piano rows play notes from the octave Z and X choose, a
// held key sounds once and stops when let go, the notes light the keys as the mouse's do, and
// keys with Ctrl or that play nothing are left for others.
#include "ProcessorFixture.h"
#include "../processor/ProcessorProbe.h"
#include "editor/ComputerKeys700.h"

#include <set>
#include <utility>
#include <vector>

namespace
{
class Keys : public ProcessorFixture
{
protected:
    std::vector<std::pair<int, int>> commands()
    {
        std::vector<std::pair<int, int>> out;
        ProcessorProbe::commands(*proc).drain([&out](const auto& c) { out.emplace_back(c.code, c.value); });
        return out;
    }
    using Commands = std::vector<std::pair<int, int>>;
};

TEST_F(Keys, ThePianoRowsPlayAndAHeldKeySoundsOnce)
{
    ComputerKeys700 keys(*proc, 37);
    commands();
    struct Case
    {
        int key;
        int note;
    };
    for (const auto& c : {Case{'a', 48}, Case{'w', 49}, Case{'j', 59}, Case{'k', 60}, Case{';', 64}, Case{'\'', 65}})
    {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(keys.keyPressed(juce::KeyPress(c.key)));
        EXPECT_TRUE(keys.keyPressed(juce::KeyPress(c.key))) << "the system's repeat";
        EXPECT_EQ(commands(), (Commands{{1, c.note}}));
        keys.keysChanged([](int) { return false; });
        EXPECT_EQ(commands(), (Commands{{2, c.note}}));
    }

    // Two keys held, one let go.
    keys.keyPressed(juce::KeyPress('a'));
    keys.keyPressed(juce::KeyPress('g'));
    commands();
    keys.keysChanged([](int code) { return code == 'g'; });
    EXPECT_EQ(commands(), (Commands{{2, 48}}));
    EXPECT_EQ(keys.heldCount(), 1);
    keys.releaseAll();
    EXPECT_EQ(commands(), (Commands{{2, 55}}));
}

TEST_F(Keys, ZAndXShiftTheOctaveWithinTheKeyboard)
{
    ComputerKeys700 keys(*proc, 37);
    int told = 0;
    keys.onOctaveChanged = [&told] { ++told; };
    EXPECT_EQ(keys.octaveName(), "C3");
    EXPECT_TRUE(keys.keyPressed(juce::KeyPress('z')));
    EXPECT_TRUE(keys.keyPressed(juce::KeyPress('z')));
    EXPECT_EQ(keys.octaveName(), "C2") << "the lowest key is C2";
    EXPECT_EQ(told, 1);
    commands();
    keys.keyPressed(juce::KeyPress('a'));
    EXPECT_EQ(commands(), (Commands{{1, 36}}));
    keys.releaseAll();
    for (int i = 0; i < 6; ++i)
        keys.keyPressed(juce::KeyPress('x'));
    EXPECT_EQ(keys.lowestNote(), 72) << "the row starts no higher than the top C";
    commands();
    keys.keyPressed(juce::KeyPress('d')); // E above the top C: beyond the keyboard
    EXPECT_TRUE(commands().empty());
}

TEST_F(Keys, KeysWithModifiersOrWithoutANoteAreLeftAlone)
{
    ComputerKeys700 keys(*proc, 37);
    commands();
    EXPECT_FALSE(keys.keyPressed(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE(keys.keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE(keys.keyPressed(juce::KeyPress('q')));
    EXPECT_FALSE(keys.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(commands().empty());
}

TEST_F(Keys, APlayedKeyLightsAsTheMouseLightsIt)
{
    ComputerKeys700 keys(*proc, 37);
    keys.keyPressed(juce::KeyPress('a'));
    block();
    EXPECT_NE(proc->display().heldKeys[48].load(), 0);
    keys.releaseAll();
    block();
    EXPECT_EQ(proc->display().heldKeys[48].load(), 0);
}
} // namespace
