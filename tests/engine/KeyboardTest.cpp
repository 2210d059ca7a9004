// The 701A keyboard: voice assignment in Duo, Mono and Poly, triggers, droop and the bender,
// measured on the keyboard's jacks as the modules downstream read them.
#include "engine/Keyboard701.h"
#include "engine/PanelControls700.h"
#include "engine/ParamIndex700.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace jk700;

namespace
{
class Keyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kb.prepare(48000.0);
        params[pi700::kb_pitch] = 0.5f;
        params[pi700::kb_bender] = 0.5f;
        params[pi700::kb_bendrange] = 1.0f;
        params[pi700::kb_porta] = 0.3f;
        params[pi700::kb_portaon] = 0.0f;
        kb.set(panel700::keyboard(params, 0.0f));
    }

    // Runs n base-rate samples and counts the trigger edges of slot v.
    int run(int n, int v = 0)
    {
        int edges = 0;
        for (int i = 0; i < n; ++i)
        {
            kb.tick(jv);
            edges += kb.slots[v].triggerEdge ? 1 : 0;
        }
        return edges;
    }

    float jack(int j, int v = 0) const { return jv[j][v]; }

    Keyboard701 kb;
    float params[pi700::kNumPanel] = {};
    float jv[kNumJacks][8] = {};
};

TEST_F(Keyboard, DuoPutsLowestKeyOnCv1AndHighestOnCv2)
{
    kb.mode = kb701::kDuo;
    kb.noteOn(36, 1.0f); // C2
    kb.noteOn(43, 1.0f); // G2
    EXPECT_EQ(run(200), 1);
    EXPECT_FLOAT_EQ(jack(kb_cv1), 0.0f);
    EXPECT_FLOAT_EQ(jack(kb_cv2), 7.0f / 12.0f);

    kb.noteOn(48, 1.0f); // C3 only moves CV2
    EXPECT_EQ(run(200), 0);
    EXPECT_FLOAT_EQ(jack(kb_cv2), 1.0f);

    kb.noteOff(36); // the lowest key goes: CV1 moves up and retriggers
    EXPECT_EQ(run(200), 1);
    EXPECT_FLOAT_EQ(jack(kb_cv1), 7.0f / 12.0f);
    EXPECT_EQ(jack(kb_gate), 15.0f);
}

TEST_F(Keyboard, MonoPlaysTheLastKeyAndFallsBack)
{
    kb.mode = kb701::kMono;
    kb.noteOn(36, 1.0f);
    run(200);
    kb.noteOn(40, 1.0f);
    EXPECT_EQ(run(200), 1);
    EXPECT_FLOAT_EQ(jack(kb_cv1), 4.0f / 12.0f);

    kb.noteOff(36); // not the sounding key: nothing changes
    EXPECT_EQ(run(200), 0);
    EXPECT_FLOAT_EQ(jack(kb_cv1), 4.0f / 12.0f);

    kb.noteOff(40);
    run(10);
    EXPECT_EQ(jack(kb_gate), 0.0f);
    EXPECT_FLOAT_EQ(jack(kb_cv1), 4.0f / 12.0f) << "the voltage stays for the release";
}

TEST_F(Keyboard, MonoReleasingTheSoundingKeyRetriggersThePreviousOne)
{
    kb.mode = kb701::kMono;
    kb.noteOn(36, 1.0f);
    kb.noteOn(40, 1.0f);
    run(200);
    kb.noteOff(40);
    EXPECT_EQ(run(200), 1);
    EXPECT_FLOAT_EQ(jack(kb_cv1), 0.0f);
}

TEST_F(Keyboard, PolyStealsTheKeyPressedLongestAgo)
{
    kb.mode = kb701::kPoly;
    kb.voiceCount = 4;
    for (int note : {48, 50, 52, 53})
        kb.noteOn(note, 1.0f);
    run(200, 0);
    kb.noteOn(55, 1.0f); // fifth key, all four held: slot 0 (note 48) is taken
    EXPECT_EQ(kb.slots[0].note, 55);
    EXPECT_EQ(run(200, 0), 1);
    EXPECT_FLOAT_EQ(jack(kb_cv1, 0), 19.0f / 12.0f);
    EXPECT_EQ(kb.slots[1].note, 50);
}

TEST_F(Keyboard, PolyReusesTheSlotOfARestruckKeyAndOtherwiseTheOldestFreeSlot)
{
    kb.mode = kb701::kPoly;
    kb.voiceCount = 6;
    kb.noteOn(60, 1.0f);
    kb.noteOn(62, 1.0f);
    kb.noteOn(64, 1.0f);
    kb.noteOff(62);
    kb.noteOff(60);
    kb.noteOn(62, 1.0f); // still releasing in slot 1
    EXPECT_EQ(kb.slots[1].note, 62);
    EXPECT_TRUE(kb.slots[1].gate);
    kb.noteOn(70, 1.0f); // free slots 0, 3, 4, 5: slot 3 was never used (age 0) and wins
    EXPECT_EQ(kb.slots[3].note, 70);
}

TEST_F(Keyboard, PolyReleaseKeepsThePitch)
{
    kb.mode = kb701::kPoly;
    kb.voiceCount = 8;
    kb.noteOn(72, 0.5f);
    run(10);
    kb.noteOff(72);
    run(10);
    EXPECT_EQ(jack(kb_gate), 0.0f);
    EXPECT_FLOAT_EQ(jack(kb_cv1), 3.0f);
    EXPECT_FLOAT_EQ(jack(kb_vel), 5.0f);
}

TEST_F(Keyboard, TriggerIsHighForTwoMillisecondsLessOneSample)
{
    kb.mode = kb701::kMono;
    kb.noteOn(50, 0.8f);
    int high = 0;
    for (int i = 0; i < 300; ++i)
    {
        kb.tick(jv);
        high += jack(kb_trig) > 0.0f ? 1 : 0;
    }
    EXPECT_EQ(kb.triggerLength, 96);
    EXPECT_EQ(high, 95);
    EXPECT_FLOAT_EQ(jack(kb_vel), 8.0f);
}

TEST_F(Keyboard, DroopLowersAReleasedKeyByFourMillivoltsASecond)
{
    kb.mode = kb701::kMono;
    kb.droopOn = true;
    kb.noteOn(48, 1.0f);
    run(10);
    kb.noteOff(48);
    run(480000); // 10 s
    EXPECT_NEAR(jack(kb_cv1), 1.0f - 0.040f, 0.0005f);
}

TEST_F(Keyboard, BendRangeScalesTheBenderOnEveryKeyCv)
{
    struct Case { float range; float volts; };
    for (auto c : {Case{0.0f, 5.0f}, Case{1.0f, 1.0f}, Case{2.0f, 0.1f}, Case{3.0f, 0.0f}})
    {
        params[pi700::kb_bender] = 1.0f;
        params[pi700::kb_bendrange] = c.range;
        kb.set(panel700::keyboard(params, 0.0f));
        kb.mode = kb701::kMono;
        kb.noteOn(36, 1.0f);
        run(2);
        EXPECT_NEAR(jack(kb_cv1), c.volts, 1e-6f) << "range position " << c.range;
        EXPECT_FLOAT_EQ(jack(kb_bend), 5.0f);
    }
}

TEST_F(Keyboard, MidiBendAddsToTheLeverAndClamps)
{
    params[pi700::kb_bender] = 0.75f;
    kb.set(panel700::keyboard(params, 0.8f));
    EXPECT_FLOAT_EQ(kb.bender, 1.0f);
    kb.set(panel700::keyboard(params, -0.25f));
    EXPECT_FLOAT_EQ(kb.bender, 0.25f);
}

TEST_F(Keyboard, PortamentoGlidesWithHalfTheTimeAsTimeConstant)
{
    params[pi700::kb_portaon] = 1.0f;
    params[pi700::kb_porta] = 0.0f; // 50 ms
    kb.set(panel700::keyboard(params, 0.0f));
    kb.mode = kb701::kMono;
    kb.noteOn(36, 1.0f);
    run(48000);
    kb.noteOn(48, 1.0f);
    run(1200); // 25 ms: one time constant
    EXPECT_NEAR(jack(kb_cv1), 1.0f - std::exp(-1.0f), 0.01f);
}

TEST_F(Keyboard, ReleaseAllClearsGatesButKeepsVoltages)
{
    kb.mode = kb701::kPoly;
    kb.voiceCount = 4;
    kb.noteOn(40, 1.0f);
    kb.noteOn(45, 1.0f);
    kb.releaseAll();
    EXPECT_EQ(kb.heldCount, 0);
    for (const auto& s : kb.slots)
        EXPECT_FALSE(s.gate);
    EXPECT_EQ(kb.slots[1].note, 45);
}
} // namespace

// Keys at rest leave their jacks alone from sample to sample; every change made since must still
// reach them: the pitch knob, a larger voice count, droop switched on, and jacks cleared by the
// engine.
TEST_F(Keyboard, KeysAtRestStillFollowEveryLaterChange)
{
    kb.mode = kb701::kPoly;
    kb.voiceCount = 2;
    kb.noteOn(48, 0.5f);
    run(200); // past the trigger: at rest
    ASSERT_FLOAT_EQ(jack(kb_cv1), 1.0f);

    params[pi700::kb_pitch] = 1.0f; // up six semitones
    kb.set(panel700::keyboard(params, 0.0f));
    run(1);
    EXPECT_FLOAT_EQ(jack(kb_cv1), 1.5f);
    EXPECT_FLOAT_EQ(jack(kb_cv2), 1.5f);

    jv[kb_cv1][2] = 99.0f;
    kb.voiceCount = 3; // the third slot, never played, sits at 0 V plus the offset
    run(1);
    EXPECT_FLOAT_EQ(jack(kb_cv1, 2), 0.5f);

    kb.noteOff(48);
    run(10);
    const float released = jack(kb_cv1);
    kb.droopOn = true;
    run(48000);
    EXPECT_NEAR(jack(kb_cv1), released - 0.004f, 0.0001f);

    kb.droopOn = false;
    run(2); // at rest again
    for (auto& row : jv)
        std::fill(std::begin(row), std::end(row), 0.0f);
    kb.unsettle();
    run(1);
    EXPECT_NEAR(jack(kb_cv1), released - 0.004f, 0.0001f);
    EXPECT_FLOAT_EQ(jack(kb_vel), 5.0f);
}
