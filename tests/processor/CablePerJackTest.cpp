// One cable per jack: a preset or a saved state that piles cables into the same jacks comes back
// as the last cable into each, which is what the console heard, so the sound of a stored file is
// the same as before; and a state block piled with cables restores one per jack.
#include "ProcessorFixture.h"
#include "ProcessorProbe.h"

namespace
{
// A patch that repeats cables and plugs several into the same inputs: into vcf1_in the saw, the
// pink noise and the saw again; the LFO twice into the pulse width; two cables into a mult.
const char* const kPiledPatch = R"({"name": "Piled", "panel": {"vcf1_lvl1": 0.8, "vca1_lvl2": 0.0, "monitor": 0.8},
    "cables": [
    {"src": "vco1_saw", "dst": "vcf1_in", "color": "red"},
    {"src": "lfo2_out", "dst": "vco1_pwm", "color": "blue"},
    {"src": "noise_pink", "dst": "vcf1_in", "color": "white"},
    {"src": "vco3_sine", "dst": "mult1_1", "color": "white"},
    {"src": "lfo2_out", "dst": "vco1_pwm", "color": "blue"},
    {"src": "vco1_pulse", "dst": "mult1_1", "color": "yellow"},
    {"src": "mult1_2", "dst": "vco2_ext", "color": "green"},
    {"src": "vco1_saw", "dst": "vcf1_in", "color": "red"}]})";

// Every cable of a document, in its order, looked up without the reader: what the routing heard.
std::vector<Cable700> everyCableOf(const juce::var& document)
{
    std::vector<Cable700> list;
    for (const auto& c : *document["cables"].getArray())
        list.push_back({jk700::find(c["src"].toString().toRawUTF8()), jk700::find(c["dst"].toString().toRawUTF8()),
                        c["color"].toString()});
    return list;
}

std::vector<float> renderChord(KalvexProcessor& p)
{
    juce::AudioBuffer<float> buffer(2, 256);
    std::vector<float> out;
    for (int b = 0; b < 200; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            for (const int note : {48, 55, 64})
                midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
        if (b == 150)
            for (const int note : {48, 55, 64})
                midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
        p.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert(out.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + 256);
    }
    return out;
}

// The same preset read with one cable per jack, and with every cable of the file routed in order
// as the routing always took them (a later cable into a jack replacing an earlier one): the two
// consoles play the same samples.
TEST(CablePerJack, APresetWithPiledCablesSoundsAsItAlwaysDid)
{
    const auto document = juce::JSON::parse(juce::String(kPiledPatch));
    const auto preset = presetFromJson700(document);
    const auto every = everyCableOf(document);
    ASSERT_EQ(every.size(), 8u);
    EXPECT_EQ(preset.cables.size(), 4u) << "vcf1_in, vco1_pwm, mult1_1, vco2_ext, one cable each";

    KalvexProcessor read, piled;
    for (auto* p : {&read, &piled})
    {
        p->prepareToPlay(48000.0, 256);
        p->loadPresetData(preset);
    }
    // The whole pile, published straight to the routing, as a processor that kept it would.
    std::int16_t table[jk700::kNumJacks];
    std::fill(std::begin(table), std::end(table), std::int16_t(-1));
    for (const auto& c : every)
        table[c.dst] = std::int16_t(c.src);
    for (int j = 0; j < jk700::kNumJacks; ++j)
    {
        EXPECT_EQ(ProcessorProbe::pendingRoutes(read)[j].load(), table[j]) << jk700::jacks[j].id;
        ProcessorProbe::pendingRoutes(piled)[j].store(table[j]);
    }
    ProcessorProbe::routeGeneration(piled).fetch_add(1);

    const auto a = renderChord(read);
    const auto b = renderChord(piled);
    ASSERT_EQ(a.size(), b.size());
    float peak = 0.0f;
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        peak = std::max(peak, std::abs(a[i]));
        differing += a[i] != b[i];
    }
    EXPECT_GT(peak, 0.01f) << "the patch is heard";
    EXPECT_EQ(differing, 0u);
}

using StateCables = ProcessorFixture;

// Hundreds of cables in a saved state, piled into two inputs: restored as one per jack, and the
// routes are those of the last cable into each jack. (A state far larger than any of ours is
// refused whole, see HostileStateTest.)
TEST_F(StateCables, AStateWithAPileOfCablesRestoresOnePerJack)
{
    constexpr int kCables = 301;
    juce::String text("[");
    for (int i = 0; i < kCables; ++i)
        text << (i > 0 ? "," : "") << "{\"src\":\"" << (i % 3 == 0 ? "vco1_saw" : "noise_white") << "\",\"dst\":\""
             << (i % 2 == 0 ? "vcf1_in" : "vca1_in") << "\",\"color\":\"red\"}";
    text << "]";
    juce::ValueTree state("Kalvex");
    state.setProperty("presetName", "Piled", nullptr);
    state.setProperty("cables", text, nullptr);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*state.createXml(), block);

    proc->setStateInformation(block.getData(), int(block.getSize()));

    const auto cables = proc->cablesSnapshot();
    ASSERT_EQ(cables.size(), 2u);
    // Cable 299 (odd, not a multiple of 3) into vca1_in, then 300 (even, a multiple of 3) into vcf1_in.
    EXPECT_EQ(cables[0].src, jk700::noise_white);
    EXPECT_EQ(cables[0].dst, jk700::vca1_in);
    EXPECT_EQ(cables[1].src, jk700::vco1_saw);
    EXPECT_EQ(cables[1].dst, jk700::vcf1_in);
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::vcf1_in].load(), jk700::vco1_saw);
}
} // namespace
