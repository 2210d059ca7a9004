// MIDI from a host is bytes, and not always well-formed ones: note and controller numbers of 128 and
// up, events cut short or running long, running-status remnants without their status byte, pieces
// of SysEx. Such an event must change nothing at all: the same audio, keyboard, held keys and learn
// state as a block without it. A note byte of 148 once wrote past the key tables into the
// processor's own fields and crashed a real LV2 host.
#include "FrameworkAssertions.h"
#include "ProcessorProbe.h"
#include "ProcessorFixture.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
struct MalformedEvent
{
    const char* what;
    std::vector<std::uint8_t> bytes;
};

const MalformedEvent kMalformed[] = {
    {"note on, note 128", {0x90, 128, 100}},
    {"note on, note 140", {0x90, 140, 100}},
    {"note on, note 143", {0x90, 143, 100}},
    {"note on, note 148", {0x90, 148, 100}},
    {"note on, note 150", {0x90, 150, 100}},
    {"note on, note 255, channel 16", {0x9f, 255, 127}},
    {"note on, velocity 200", {0x90, 64, 200}},
    {"note off, note 200", {0x80, 200, 0}},
    {"note on at velocity 0, note 160", {0x90, 160, 0}},
    {"poly pressure, note 140", {0xa0, 140, 60}},
    {"poly pressure of 255", {0xa0, 48, 255}},
    {"controller 200", {0xb0, 200, 64}},
    {"controller 1 at 255", {0xb0, 1, 255}},
    {"controller 123 at 128", {0xb0, 123, 128}},
    {"channel pressure of 255", {0xd0, 255}},
    {"pitch bend with a top byte of 255", {0xe0, 0, 255}},
    {"program change 200", {0xc0, 200}},
    {"status byte alone", {0x90}},
    {"note on of two bytes", {0x90, 64}},
    {"controller 123 of two bytes", {0xb0, 123}},
    {"pitch bend of two bytes", {0xe0, 0}},
    {"channel pressure of one byte", {0xd0}},
    {"note on of four bytes", {0x90, 64, 100, 0}},
    {"channel pressure of three bytes", {0xd0, 100, 100}},
    {"running status remnant", {64, 100}},
    {"running status remnant, one byte", {64}},
    {"running status remnant, three bytes", {64, 100, 67}},
    {"SysEx start", {0xf0, 0x41, 0x10}},
    {"SysEx tail", {0x10, 0x42, 0xf7}},
    {"SysEx end alone", {0xf7}},
    {"SysEx holding a note on", {0xf0, 0x90, 0x40, 0x7f, 0xf7}},
    {"empty", {}},
};

// A block's MIDI exactly as given, byte for byte: MidiBuffer::addEvent would trim an event to the
// length its status byte asks for and drop one without a status byte, but a host's buffer need not.
void addRawEvent(juce::MidiBuffer& midi, const std::vector<std::uint8_t>& bytes, int sample)
{
    const auto size = static_cast<std::uint16_t>(bytes.size());
    std::uint8_t header[sizeof(std::int32_t) + sizeof(std::uint16_t)];
    std::memcpy(header, &sample, sizeof(std::int32_t));
    std::memcpy(header + sizeof(std::int32_t), &size, sizeof(std::uint16_t));
    midi.data.addArray(static_cast<const std::uint8_t*>(header), static_cast<int>(sizeof(header)));
    midi.data.addArray(bytes.data(), static_cast<int>(bytes.size()));
}

// What a listener and the panel see of a short passage: the audio, the keyboard's controllers, the
// held keys and whether a learn menu still waits for a controller.
struct Passage
{
    std::vector<float> audio;
    float modWheel = 0.0f, aftertouch = 0.0f;
    std::vector<int> heldKeys;
    bool learning = false;
};

class MalformedMidi : public ::testing::Test
{
protected:
    AllowFrameworkAssertions malformedMessages; // the framework asserts on the bytes these cases build

    // A fresh instrument plays note 48 from the first sample; `bad` (if any) arrives at sample 16 of
    // the first block. With `learn` a learn menu waits for a controller meanwhile.
    static Passage play(const std::vector<std::uint8_t>* bad, bool learn, bool throughHandleMidi = false)
    {
        auto owned = std::make_unique<KalvexProcessor>();
        auto& proc = *owned;
        proc.prepareToPlay(48000.0, 64);
        if (learn)
            proc.armLearn(juce::String("vcf1_cutoff"));
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        Passage out;
        for (int b = 0; b < 12; ++b)
        {
            if (b == 0)
            {
                midi.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
                if (bad != nullptr && !throughHandleMidi)
                    addRawEvent(midi, *bad, 16);
            }
            if (b == 1 && bad != nullptr && throughHandleMidi && !bad->empty())
                proc.handleMidi(juce::MidiMessage(bad->data(), static_cast<int>(bad->size())));
            proc.processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.audio.insert(out.audio.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + 64);
        }
        out.modWheel = inside(ProcessorProbe::engine(proc)).keyboard.modWheel;
        out.aftertouch = inside(ProcessorProbe::engine(proc)).keyboard.aftertouch;
        for (auto& k : ProcessorProbe::published(proc).heldKeys)
            out.heldKeys.push_back(k.load());
        out.learning = proc.isLearning();
        return out;
    }

    static void expectSame(const Passage& heard, const Passage& reference)
    {
        int differing = 0;
        for (size_t i = 0; i < reference.audio.size(); ++i)
            differing += heard.audio[i] != reference.audio[i];
        EXPECT_EQ(differing, 0) << "samples that differ from the passage without the event";
        EXPECT_EQ(heard.modWheel, reference.modWheel);
        EXPECT_EQ(heard.aftertouch, reference.aftertouch);
        EXPECT_EQ(heard.heldKeys, reference.heldKeys);
        EXPECT_EQ(heard.learning, reference.learning);
    }
};

TEST_F(MalformedMidi, EventsChangeNothing)
{
    for (const bool learn : {false, true})
    {
        const auto reference = play(nullptr, learn);
        double energy = 0.0;
        for (float x : reference.audio)
            energy += double(x) * x;
        ASSERT_GT(energy, 1e-3) << "the note must sound for the comparison to mean anything";
        ASSERT_EQ(reference.heldKeys[48], 1);
        ASSERT_EQ(reference.learning, learn);

        for (const auto& event : kMalformed)
        {
            SCOPED_TRACE(testing::Message() << event.what << (learn ? ", learning" : ""));
            expectSame(play(&event.bytes, learn), reference);
        }
    }
}

// The same events handed to handleMidi as messages, as an editor or a test might.
TEST_F(MalformedMidi, MessagesChangeNothing)
{
    const auto reference = play(nullptr, true);
    for (const auto& event : kMalformed)
    {
        SCOPED_TRACE(event.what);
        expectSame(play(&event.bytes, true, true), reference);
    }
}

// The well-formed neighbours of the malformed events still act: the filter lets through what it
// should.
TEST_F(MalformedMidi, WellFormedEventsStillAct)
{
    const std::vector<std::uint8_t> noteOn{0x90, 127, 100}, modWheel{0xb0, 1, 127}, pressure{0xd0, 127},
        allOff{0xb0, 123, 0};
    EXPECT_EQ(play(&noteOn, false).heldKeys[127], 1);
    EXPECT_EQ(play(&modWheel, false).modWheel, 1.0f);
    EXPECT_EQ(play(&pressure, false).aftertouch, 1.0f);
    EXPECT_EQ(play(&allOff, false).heldKeys[48], 0);
    EXPECT_FALSE(play(&modWheel, true).learning) << "a controller is learned";
}
} // namespace
