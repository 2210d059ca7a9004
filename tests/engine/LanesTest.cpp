// Voices side by side in SIMD lanes against the reference, every voice on its own. The lanes run
// the same operations in the same order as one voice does, so the two must agree bit for bit:
// in the output, in the lamps and in every per-voice jack, over random panels and cables, every
// voice count and factor, keys coming and going (voices falling asleep and waking in the middle of
// a group of lanes).
#include "Consoles.h"

#include "engine/Lanes700.h"

using namespace jk700;

namespace
{
struct LanesCase
{
    const char* name;
    int width; // lanes side by side: 4 (SSE2) or 8 (AVX2)
    unsigned seed;
    int voices;
    int factor;
    bool randomPanel; // otherwise the factory panel
    int cables;
    int model; // VCF1: 0 ladder, 1 state-variable
};

// A random panel (many levels at zero, switches at their positions) and random cables, the same on
// both consoles.
void setUp(Console& c, const LanesCase& k)
{
    RandomPatch patch(k.seed);
    if (k.randomPanel)
    {
        patch.panel(c.engine);
        c.engine.setParam(pi700::vca1_gain, 0.0f); // resting voices may sleep
        c.engine.setParam(pi700::vca2_gain, 0.0f);
    }
    changeSettings(c.engine, [&](EngineSettings700& s) {
        s.vcf1Model = k.model;
        s.drift = 0.5f;
    });
    c.poly(k.voices);
    patch.cables(c, k.cables);
}

class Lanes : public ::testing::TestWithParam<LanesCase> {};
} // namespace

TEST_P(Lanes, VoicesSideBySideSoundExactlyLikeVoicesAlone)
{
    const LanesCase& k = GetParam();
    if (k.width > lanes700::kWidth && !Engine700::wideLanesAvailable())
        GTEST_SKIP() << "this processor has no AVX2";
    Console lanes(k.factor, Paths{true, true, k.width}), alone(k.factor, Paths{true, true, 1});
    setUp(lanes, k);
    setUp(alone, k);

    std::mt19937 keys(k.seed * 7919u);
    float l[2][32], r[2][32];
    int sounding = 0;
    for (int block = 0; block < 400; ++block)
    {
        // Keys come and go: some voices sleep while others in their group play.
        const int note = 36 + static_cast<int>(keys() % 48);
        const float velocity = 0.2f + 0.1f * static_cast<float>(keys() % 8);
        const bool on = block % 25 == 0, off = block % 40 == 17, all = block == 250;
        for (Console* c : {&lanes, &alone})
        {
            if (on)
                c->engine.noteOn(note, velocity);
            if (off)
                c->engine.noteOff(36 + (note * 5) % 48);
            if (all)
                c->engine.releaseAll();
        }
        lanes.engine.render(l[0], r[0], 32);
        alone.engine.render(l[1], r[1], 32);
        for (int i = 0; i < 32; ++i)
        {
            ASSERT_EQ(l[0][i], l[1][i]) << k.name << " block " << block << " sample " << i;
            ASSERT_EQ(r[0][i], r[1][i]) << k.name << " block " << block << " sample " << i;
        }
        for (int n = 0; n < EngineDisplay700::kNumLevels; ++n)
            ASSERT_EQ(lanes.engine.display().level[n], alone.engine.display().level[n]) << k.name << " lamp " << n;
        for (int j = 0; j < kNumJacks; ++j)
            for (int v = 0; v < k.voices; ++v)
                ASSERT_EQ(inside(lanes.engine).jackValues[j][v], inside(alone.engine).jackValues[j][v])
                    << k.name << " " << jacks[j].id << " voice " << v << " block " << block;
        int awake = 0;
        for (int v = 0; v < k.voices; ++v)
            awake += lanes.engine.asleep(v) ? 0 : 1;
        sounding += awake > 0 && awake < k.voices ? 1 : 0;
    }
    // Where the patch lets resting voices sleep, part of the time some voices of a group slept
    // while others played.
    EXPECT_TRUE(k.randomPanel || lanes.engine.heard().voicesSleep) << k.name;
    if (k.voices > 1 && lanes.engine.heard().voicesSleep)
    {
        EXPECT_GT(sounding, 0) << k.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Lanes,
    ::testing::Values(LanesCase{"FactoryPanelEightVoices", 4, 1, 8, 2, false, 0, 0},
                      LanesCase{"FactoryPanelFiveVoices4x", 4, 2, 5, 4, false, 0, 0},
                      LanesCase{"FactoryPanelTwoVoicesStateVariable", 4, 3, 2, 1, false, 0, 1},
                      LanesCase{"RandomPanelEightVoices", 4, 4, 8, 2, true, 6, 0},
                      LanesCase{"RandomPanelSixVoicesStateVariable", 4, 5, 6, 1, true, 8, 1},
                      LanesCase{"RandomPanelThreeVoices4x", 4, 6, 3, 4, true, 4, 0},
                      LanesCase{"RandomPanelSevenVoicesManyCables", 4, 7, 7, 2, true, 12, 1},
                      LanesCase{"RandomPanelEightVoicesManyCables", 4, 8, 8, 1, true, 12, 0},
                      LanesCase{"WideFactoryPanelEightVoices", 8, 1, 8, 2, false, 0, 0},
                      LanesCase{"WideFactoryPanelThreeVoices4x", 8, 2, 3, 4, false, 0, 1},
                      LanesCase{"WideRandomPanelEightVoices", 8, 4, 8, 2, true, 6, 0},
                      LanesCase{"WideRandomPanelSixVoicesStateVariable", 8, 5, 6, 1, true, 8, 1},
                      LanesCase{"WideRandomPanelSevenVoicesManyCables", 8, 7, 7, 2, true, 12, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A write through put() reaches only the live lanes; the others keep what they held.
TEST(LanesPut, LanesOutsideTheMaskKeepTheirValues)
{
    using lanes700::Batch;
    alignas(16) float state[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    alignas(16) const float live[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    lanes700::put(state, Batch(9.0f), lanes700::loadFlag<Batch>(live));
    EXPECT_EQ(state[0], 9.0f);
    EXPECT_EQ(state[1], 2.0f);
    EXPECT_EQ(state[2], 3.0f);
    EXPECT_EQ(state[3], 9.0f);
}
