// One host block: slices cut at MIDI events, keys from MIDI and from the on-screen keyboard,
// commands, settings, routes, host transport and the output bus. Timing is read from the
// keyboard's trigger counter, which counts down once per rendered sample after a note starts.
#include "FakePlayHead.h"
#include "ProcessorProbe.h"
#include "ProcessorFixture.h"

#include "engine/ParamSmoothing700.h"

#include <cmath>
#include <vector>

namespace
{
using Block = ProcessorFixture;

constexpr int kTrigger = 96; // 2 ms at 48 kHz

// Samples left of the trigger in one keyboard slot. For a note at position p in a block of n
// samples this is kTrigger - (n - p), which is how the tests below read back where a note started.
int trigger(Engine700& e, int slot) { return inside(e).keyboard.slots[slot].trigger; }

TEST_F(Block, NoteOnAtSample17SoundsFromSample17)
{
    noteOn(60, 17);
    block(64);
    // 47 samples are rendered from position 17 to the end of the block, so 49 of the 96 are left.
    // A note started at the top of the block would leave 32.
    EXPECT_EQ(trigger(engine(), 0), kTrigger - (64 - 17));
}

TEST_F(Block, ControlsGlideInTheSameTimeAtEveryRateHoweverEventsCutTheBlock)
{
    // A knob jumps from 0.5 to 1; after one time constant of audio the engine's value must have
    // covered 1 - 1/e of the way, at any host rate, in one block cut into slices of 32 or cut
    // further by MIDI events anywhere in it.
    struct Case
    {
        double rate;
        std::vector<int> events; // sample positions of note events inside the block
    };
    // The time constant is 96 samples at 48 kHz, so the events at 0 and 95 hit the first and last
    // sample of that block. It is about 88 samples at 44.1 kHz and 192 at 96 kHz, which keeps the
    // other positions inside their blocks too.
    const Case cases[] = {
        {44100.0, {}}, {48000.0, {}}, {96000.0, {}},
        {44100.0, {1, 2, 3, 17, 40, 41, 70}}, {96000.0, {5, 6, 90, 91, 92, 150}}, {48000.0, {0, 95}},
    };
    for (const Case& c : cases)
    {
        // A new processor for each case, so no glide or held note carries over from the one
        // before.
        proc = std::make_unique<KalvexProcessor>();
        proc->prepareToPlay(c.rate, 512);
        proc->setExtValue("vco1_pw", 0.5f);
        block(64);
        ASSERT_NEAR(engine().param(pi700::vco1_pw), 0.5f, 1e-6f);

        proc->setExtValue("vco1_pw", 1.0f);
        // The length is rounded to whole samples. The expected value below is worked out from the
        // rounded n, so the rounding does not count as an error.
        const int n = static_cast<int>(std::lround(smooth700::kSeconds * c.rate));
        // Even entries press the key and odd ones release it; what matters here is that each event
        // cuts the block.
        for (size_t k = 0; k < c.events.size(); ++k)
            (k % 2 == 0 ? noteOn(60, c.events[k]) : noteOff(60, c.events[k]));
        block(n);
        // Half the range is left to cover at the start, and 1/e of that remains after one time
        // constant: 1 - 0.5 * 0.368 is about 0.816.
        const double expected = 1.0 - 0.5 * std::exp(-n / (smooth700::kSeconds * c.rate));
        EXPECT_NEAR(engine().param(pi700::vco1_pw), expected, 2e-4)
            << c.rate << " Hz, " << c.events.size() << " events";
        midi.clear();
    }
}

// A knob that has finished gliding holds exactly its setting in the engine, wherever it came
// from, and the engine's copy survives preparing again.
TEST_F(Block, AGlideArrivesExactlyAtTheSetting)
{
    // The targets go up and down and include both ends of the range, since a glide that only
    // creeps closer would stop just short of any of them.
    const float settings[] = {0.9f, 0.1f, 0.333f, 0.0f, 1.0f};
    for (float target : settings)
    {
        proc->setExtValue("vco1_pw", target);
        block(4800); // fifty time constants
        // The comparison is exact, so it uses the value the parameter really holds and not the
        // number typed here, which may change slightly on its way through the parameter.
        const float setting = proc->plainValue("vco1_pw");
        EXPECT_EQ(engine().param(pi700::vco1_pw), setting) << target;
    }
    // No block runs after this call, so the value has to be right as soon as preparing is done,
    // even at a new rate.
    proc->prepareToPlay(96000.0, 512);
    EXPECT_EQ(engine().param(pi700::vco1_pw), proc->plainValue("vco1_pw"));
}

TEST_F(Block, SwitchesTakeTheirNewPositionAtOnce)
{
    proc->setExtValue("vco1_wave", 0.0f);
    // 64 samples are less than one time constant. A gliding switch would have covered about half
    // the way by now and would fail the exact check.
    block(64);
    EXPECT_EQ(engine().param(pi700::vco1_wave), 0.0f);
}

// The panel's targets are read once per block, and again after MIDI: a learned controller moves
// its control from its own slice on, not a block later.
TEST_F(Block, ALearnedControllerActsWithinItsBlock)
{
    proc->setExtValue("vco1_wave", 3.0f);
    block(64);
    ASSERT_EQ(engine().param(pi700::vco1_wave), 3.0f);
    mapControllers(*proc, "21=vco1_wave");
    // The event sits at sample 200 of 256, so the new position must reach the engine within the 56
    // samples that remain.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 21, 0), 200);
    block(256);
    EXPECT_EQ(engine().param(pi700::vco1_wave), 0.0f);
}

TEST_F(Block, EventsAtTheSamePositionAreAllHandledBeforeThatSample)
{
    // Two notes need two slots. With a single voice the second would not get a slot of its own to
    // read.
    proc->setExtValue("voices", 2.0f); // Poly 4
    block(64);
    noteOn(60, 17);
    noteOn(64, 17);
    block(64);
    EXPECT_EQ(trigger(engine(), 0), kTrigger - 47);
    EXPECT_EQ(trigger(engine(), 1), kTrigger - 47);
}

TEST_F(Block, EventsAtOrAfterTheBlockEndActAfterItsAudio)
{
    // Position 64 is one past the last sample of this block.
    noteOn(60, 64);
    block(64);
    // The full count shows that the note has started but that no sample has been rendered since.
    EXPECT_EQ(trigger(engine(), 0), kTrigger);
    EXPECT_TRUE(midi.isEmpty()) << "the processor emits no MIDI";
}

TEST_F(Block, KeyHeldByMidiAndScreenStaysDownUntilBothRelease)
{
    proc->setExtValue("voices", 1.0f); // Mono
    // The same key is now held from two sources. Each has to be tracked by itself, or the first
    // release would close the gate while the other still holds it.
    proc->sendCommand(Command700::keyDown, 60);
    block();
    noteOn(60, 0);
    block();
    noteOff(60, 0);
    block();
    EXPECT_TRUE(inside(engine()).keyboard.slots[0].gate);
    EXPECT_EQ(proc->display().heldKeys[60].load(), 1);
    proc->sendCommand(Command700::keyUp, 60);
    block();
    EXPECT_FALSE(inside(engine()).keyboard.slots[0].gate);
    EXPECT_EQ(proc->display().heldKeys[60].load(), 0);

    // and the other way round
    noteOn(62, 0);
    block();
    // Press and release are both queued before one block, so the screen's hold comes and goes
    // within it. The key held by MIDI must not notice.
    proc->sendCommand(Command700::keyDown, 62);
    proc->sendCommand(Command700::keyUp, 62);
    block();
    EXPECT_TRUE(inside(engine()).keyboard.slots[0].gate);
    noteOff(62, 0);
    block();
    EXPECT_FALSE(inside(engine()).keyboard.slots[0].gate);
}

TEST_F(Block, ScreenKeysPlayWithVelocity08AndMaskTheNote)
{
    // 188 is outside the MIDI range, and keeping its low seven bits gives 60. The velocity jack
    // runs at ten times the velocity, so 0.8 reads as 8.
    proc->sendCommand(Command700::keyDown, 60 + 128);
    block();
    EXPECT_EQ(inside(engine()).keyboard.slots[0].note, 60);
    EXPECT_FLOAT_EQ(inside(engine()).jackValues[jk700::kb_vel][0], 8.0f);
}

TEST_F(Block, ChangingVoicesReleasesEverything)
{
    proc->setExtValue("voices", 2.0f);
    block();
    noteOn(60, 0);
    noteOn(64, 0);
    proc->sendCommand(Command700::keyDown, 67);
    block();
    EXPECT_EQ(proc->display().heldKeys[67].load(), 1);

    // The chord is still held from both sources when the voice count changes. Slots, the held
    // count and the display must be cleared together, or a later release would refer to a key that
    // has no slot any more.
    proc->setExtValue("voices", 3.0f); // Poly 6
    block();
    for (const auto& s : inside(engine()).keyboard.slots)
        EXPECT_FALSE(s.gate);
    EXPECT_EQ(inside(engine()).keyboard.heldCount, 0);
    for (int k : {60, 64, 67})
        EXPECT_EQ(proc->display().heldKeys[k].load(), 0);
    EXPECT_EQ(engine().activeVoices(), 6);
}

TEST_F(Block, AllNotesOffReleasesMidiKeysButNotScreenKeys)
{
    proc->setExtValue("voices", 4.0f);
    block();
    noteOn(60, 0);
    proc->sendCommand(Command700::keyDown, 72);
    block();
    // Controller 123 is MIDI's All Notes Off message. It speaks for the MIDI keys, so the screen
    // key stays marked as held on the display.
    controller(123, 0);
    block();
    EXPECT_EQ(proc->display().heldKeys[60].load(), 0);
    EXPECT_EQ(proc->display().heldKeys[72].load(), 1);
    for (const auto& s : inside(engine()).keyboard.slots)
        EXPECT_FALSE(s.gate);
}

// The panel draws the bender lever from the bend the keys hear: the lever and MIDI bend together.
TEST_F(Block, ThePublishedBendIsTheLeverPlusMidiBend)
{
    auto* lever = proc->parameter("kb_bender");
    // The parameter's 0 to 1 covers a bend of -1 to 1, so 0.75 means 0.5. The lever glides, and
    // the blocks that follow give it time to arrive.
    lever->setValueNotifyingHost(0.75f);
    for (int i = 0; i < 40; ++i)
        block();
    EXPECT_NEAR(proc->display().bender.load(), 0.5f, 1e-3f);
    // The wheel at 0 is a full bend down, -1. Added to the lever's 0.5 it gives -0.5.
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 0), 0);
    block();
    EXPECT_NEAR(proc->display().bender.load(), -0.5f, 1e-3f);
}

TEST_F(Block, PitchBendFollowsTheSettingAndTheLastValueStays)
{
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 16383), 0);
    block();
    // The wheel's centre is 8192, so its top value 16383 gives 8191 / 8192, just short of 1.
    EXPECT_NEAR(engine().midiBend(), 8191.0f / 8192.0f, 1e-6f);
    EXPECT_NEAR(proc->display().bender.load(), 8191.0f / 8192.0f, 1e-6f);

    // With the setting off, the wheel message below is ignored. The bend stays where it was and
    // does not jump back to the centre.
    proc->setExtValue("midi_bend", 0.0f);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 0), 0);
    block();
    EXPECT_NEAR(engine().midiBend(), 8191.0f / 8192.0f, 1e-6f);
}

TEST_F(Block, AftertouchAndModWheelReachTheKeyboard)
{
    midi.addEvent(juce::MidiMessage::channelPressureChange(1, 127), 0);
    // Controller 1 is the mod wheel. Its 0 to 127 becomes 0 to 10 at the jack, so 64 reads about
    // 5.04.
    controller(1, 64);
    block();
    EXPECT_FLOAT_EQ(inside(engine()).jackValues[jk700::kb_at][0], 10.0f);
    EXPECT_NEAR(inside(engine()).jackValues[jk700::kb_mod][0], 64.0f / 127.0f * 10.0f, 1e-5f);
    // Pressure for a single note drives the same jack as channel pressure, so its 0 replaces the
    // 10 set before.
    midi.addEvent(juce::MidiMessage::aftertouchChange(1, 40, 0), 0);
    block();
    EXPECT_FLOAT_EQ(inside(engine()).jackValues[jk700::kb_at][0], 0.0f);
}

TEST_F(Block, SettingsReachTheEngineOncePerBlock)
{
    proc->setExtValue("output", -24.0f);
    proc->setExtValue("vcf1_model", 1.0f);
    proc->setExtValue("vcf1_mode", 0.0f);
    proc->setExtValue("drift", 0.8f);
    proc->setExtValue("droop", 1.0f);
    proc->setExtValue("seq_clock", 1.0f);
    proc->setExtValue("seq_follow", 0.0f);
    block();
    const auto& s = engine().settings();
    // -24 dB as a gain is 10^(-24/20), about 0.0631.
    EXPECT_NEAR(s.outputGain, 0.0631f, 1e-4f);
    EXPECT_EQ(s.vcf1Model, 1);
    EXPECT_EQ(s.vcf1Mode, 0);
    EXPECT_FLOAT_EQ(s.drift, 0.8f);
    EXPECT_TRUE(inside(engine()).keyboard.droopOn);
    EXPECT_TRUE(s.hostClock);
    EXPECT_FALSE(s.followTransport);
}

TEST_F(Block, OversamplingChangeTakesEffectAtTheNextBlockAndKeepsRoutes)
{
    proc->setCables({{jk700::vco1_saw, jk700::vcf1_cv, "red"}});
    block();
    EXPECT_EQ(engine().oversampling(), 2);
    proc->setExtValue("quality", 2.0f);
    // Changing the setting does not touch the engine by itself. The factor is still 2 on the next
    // line and becomes 4 once a block has run.
    EXPECT_EQ(engine().oversampling(), 2);
    block();
    EXPECT_EQ(engine().oversampling(), 4);
    // The cable was set before the change, and the engine must still hold its route after
    // switching to the new factor.
    EXPECT_EQ(engine().route(jk700::vcf1_cv), jk700::vco1_saw);
    proc->setExtValue("quality", 0.0f);
    block();
    EXPECT_EQ(engine().oversampling(), 1);
}

TEST_F(Block, RoutesArriveAtTheNextBlockAndAgainAfterPrepare)
{
    // Both cables end in the same input. An input holds one source, so the later cable wins.
    proc->setCables({{jk700::vco1_saw, jk700::vcf1_in, "red"}, {jk700::vco2_saw, jk700::vcf1_in, "blue"}});
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::vcf1_in].load(), jk700::vco2_saw);
    EXPECT_EQ(engine().route(jk700::vcf1_in), -1);
    block();
    EXPECT_EQ(engine().route(jk700::vcf1_in), jk700::vco2_saw);

    const int generation = ProcessorProbe::routeGeneration(*proc).load();
    // Removing the cables publishes once as well, and writes -1 to each input so that no old route
    // stays behind.
    proc->setCables({});
    EXPECT_EQ(ProcessorProbe::routeGeneration(*proc).load(), generation + 1);
    for (const auto& r : ProcessorProbe::pendingRoutes(*proc))
        EXPECT_EQ(r.load(), -1);

    proc->setCables({{jk700::lfo1_out, jk700::amp_in, "green"}});
    block();
    // The engine's routes are wiped behind the processor's back. No cable changes afterwards, so
    // they can only return if preparing makes the next block hand them over again.
    engine().setRoutes(std::vector<std::int16_t>(jk700::kNumJacks, -1).data()); // engine loses them
    proc->prepareToPlay(48000.0, 64);
    block();
    EXPECT_EQ(engine().route(jk700::amp_in), jk700::lfo1_out);
}

TEST_F(Block, SequencerCommandsActBeforeTheBlock)
{
    auto& seq = inside(engine()).sequencer;
    // Commands run in the order they were sent: step 5 is selected and the start then rewinds to
    // 0. Run the other way round, the sequencer would stand on step 5.
    proc->sendCommand(Command700::stepSelect, 5);
    proc->sendCommand(Command700::seqStart, 0);
    block();
    EXPECT_TRUE(seq.running);
    EXPECT_EQ(seq.currentStep, 0) << "start resets to the first step";

    // 40 is past the end and is clamped to 11, the last step. Stopping keeps that position, and
    // the continue further down does not rewind it as a start would.
    proc->sendCommand(Command700::stepSelect, 40);
    proc->sendCommand(Command700::seqStop, 0);
    block();
    EXPECT_EQ(seq.currentStep, 11);
    EXPECT_FALSE(seq.running);
    EXPECT_EQ(proc->display().currentStep.load(), 11);

    proc->sendCommand(Command700::seqContinue, 0);
    proc->sendCommand(Command700::channelSelect, 2);
    proc->sendCommand(static_cast<Command700>(99), 1); // unknown: ignored
    block();
    EXPECT_TRUE(seq.running);
    EXPECT_EQ(seq.seriesChannel, 2);
    EXPECT_EQ(proc->display().running.load(), 1);

    proc->setExtValue("ser_mode", 3.0f); // Manual: the button only picks the manual channel
    // The series still stands on channel 2 from before. In this mode the button sets the manual
    // channel alone, so the 0 seen below comes from the end command, and the display shows the
    // manual channel.
    proc->sendCommand(Command700::channelSelect, 1);
    proc->sendCommand(Command700::seqEnd, 0);
    block();
    EXPECT_EQ(seq.manualChannel, 1);
    EXPECT_EQ(seq.seriesChannel, 0) << "end resets the series";
    EXPECT_FALSE(seq.running);
    EXPECT_EQ(proc->display().currentChannel.load(), 1);
}

TEST_F(Block, AFullQueueKeepsThe255OldestCommands)
{
    // The queue has to be empty before counting, or fewer than 255 of the commands below would fit
    // and the start would be the one dropped.
    block(); // takes the sequencer reset the constructor's "Init" load queued
    for (int i = 0; i < 254; ++i)
        proc->sendCommand(Command700::seqStop, 0);
    proc->sendCommand(Command700::seqStart, 0);  // the 255th: start
    for (int i = 0; i < 45; ++i)
        proc->sendCommand(Command700::seqEnd, 0); // dropped, or the sequencer would end up stopped
    block();
    EXPECT_TRUE(inside(engine()).sequencer.running);
}

TEST_F(Block, HostTempoAndTransportWithDefaults)
{
    FakePlayHead head;
    proc->setPlayHead(&head);
    block();
    EXPECT_DOUBLE_EQ(engine().settings().hostTempo, 90.0);
    EXPECT_TRUE(engine().settings().hostPlaying);

    // A tempo of 0 stands for none given and falls back to 120 instead of reaching the engine as a
    // stopped clock.
    head.bpm = 0.0; // no tempo given
    block();
    EXPECT_DOUBLE_EQ(engine().settings().hostTempo, 120.0);

    // The play head is still set but reports no position, which must count as not playing.
    head.answer = false;
    block();
    EXPECT_FALSE(engine().settings().hostPlaying);

    // The processor keeps only a pointer, so it is cleared before head goes out of scope; no play
    // head gives the same defaults.
    proc->setPlayHead(nullptr);
    block();
    EXPECT_DOUBLE_EQ(engine().settings().hostTempo, 120.0);
    EXPECT_FALSE(engine().settings().hostPlaying);
}

TEST_F(Block, MonoBusIsTheAverageAndExtraChannelsAreSilent)
{
    juce::AudioBuffer<float> out(3, 4);
    out.clear();
    // The buffer is filled with 9 so that a channel the function forgets to write shows up.
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 4; ++i)
            out.setSample(ch, i, 9.0f);
    // The pairs cover one side alone, opposite signs that cancel to 0, and equal values, which the
    // average keeps at 0.5 where a plain sum would give 1.
    const float l[4] = {1.0f, 0.0f, -1.0f, 0.5f};
    const float r[4] = {0.0f, 1.0f, 1.0f, 0.5f};

    KalvexProcessor::writeOutput(out, 1, l, r, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(out.getSample(0, i), 0.5f * (l[i] + r[i]));
        EXPECT_EQ(out.getSample(1, i), 0.0f);
        EXPECT_EQ(out.getSample(2, i), 0.0f);
    }

    KalvexProcessor::writeOutput(out, 2, l, r, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(out.getSample(0, i), l[i]);
        EXPECT_EQ(out.getSample(1, i), r[i]);
        EXPECT_EQ(out.getSample(2, i), 0.0f);
    }
}

TEST_F(Block, BusLayoutsStereoAndMonoOnly)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add(juce::AudioChannelSet::mono());
    EXPECT_TRUE(proc->checkBusesLayoutSupported(layout));
    EXPECT_TRUE(proc->setBusesLayout(layout));
    // The layout changed, so the processor is prepared again before it renders.
    proc->prepareToPlay(48000.0, 64);
    buffer.setSize(3, 64);
    buffer.clear();
    // The host's buffer is wider than the mono bus. A stray sample in the third channel must be
    // cleared and not passed through.
    buffer.setSample(2, 10, 1.0f);
    block();
    EXPECT_EQ(buffer.getMagnitude(0, 64), 0.0f);
    EXPECT_EQ(buffer.getMagnitude(2, 0, 64), 0.0f);

    layout.outputBuses.getReference(0) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE(proc->checkBusesLayoutSupported(layout));
    // Asking about 5.1 only tests it: the mono layout set before is still in force.
    EXPECT_EQ(proc->getMainBusNumOutputChannels(), 1);
}

TEST_F(Block, ZeroSampleBlockHandlesItsMidiAndKeepsTheLoadFinite)
{
    noteOn(60, 0);
    // Events still count in a block without samples. Such a block also lasts no time, so a load
    // measured against its length must not turn into infinity or NaN.
    block(0);
    EXPECT_TRUE(inside(engine()).keyboard.slots[0].gate);
    EXPECT_TRUE(std::isfinite(proc->display().processingLoad.load()));
    block(64);
    EXPECT_TRUE(std::isfinite(proc->display().processingLoad.load()));
    EXPECT_GT(proc->display().processingLoad.load(), 0.0f);
}

TEST_F(Block, BlocksLargerThanAnnouncedAreRenderedWhole)
{
    buffer.setSize(2, 5000);
    buffer.clear();
    // The note sits near the end, so a render that stopped at the announced size would never reach
    // it. 50 samples follow it, leaving 46 of the trigger.
    noteOn(60, 4950);
    block(5000);
    EXPECT_EQ(trigger(engine(), 0), kTrigger - 50);
}

TEST_F(Block, MidiActivityIsFlaggedForTheLowerBar)
{
    block();
    EXPECT_FALSE(ProcessorProbe::midiActivity(*proc).load());
    // Controller 7 is not learned to anything here; an incoming message counts as activity even if
    // it moves no control.
    controller(7, 1);
    block();
    EXPECT_TRUE(ProcessorProbe::midiActivity(*proc).load());
}

TEST_F(Block, PublishesPowerAndTheEngineNeverEmitsNonFiniteSamples)
{
    // NaN and infinity are planted in the two output jacks, as a broken patch might produce them.
    // They must be stopped before the host's buffer.
    inside(engine()).jackValues[jk700::out_l][0] = std::nanf("");
    inside(engine()).jackValues[jk700::out_r][0] = INFINITY;
    block();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i)));
    EXPECT_EQ(proc->display().power.load(), 1);
    // The switch runs opposite to the display: setting 0 is on and publishes 1, setting 1 is off
    // and publishes 0.
    proc->setExtValue("power", 1.0f);
    block();
    EXPECT_EQ(proc->display().power.load(), 0);
}
} // namespace
