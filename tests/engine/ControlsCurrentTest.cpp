// The engine works its knob-derived constants out again only when the panel, the bend, a setting
// or a cable changed since the last call. Against an engine made to work them out on every call:
// the same sound bit for bit while knobs, switches, settings and the bend move between calls.
#include "Consoles.h"

namespace
{
struct Pair
{
    Console cached, everyCall;

    Pair()
    {
        for (Console* c : {&cached, &everyCall})
        {
            c->patch(jk700::lfo2_out, jk700::vcf1_cv);
            c->poly(8);
        }
    }

    template <class Change> void both(Change change)
    {
        change(cached.engine);
        change(everyCall.engine);
    }

    // One call on each; the reference hears its cables again first, which makes it start over.
    void call(std::vector<float>& a, std::vector<float>& b)
    {
        float l[32], r[32];
        cached.engine.render(l, r, 32);
        a.insert(a.end(), l, l + 32);
        everyCall.engine.setRoutes(everyCall.routes);
        everyCall.engine.render(l, r, 32);
        b.insert(b.end(), l, l + 32);
    }
};
} // namespace

TEST(ControlsCurrent, SoundsAsIfWorkedOutEveryCall)
{
    Pair pair;
    pair.both([](Engine700& e) { e.noteOn(48, 0.8f); e.noteOn(55, 0.6f); });
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> a, b;
    for (int call = 0; call < 600; ++call)
    {
        // Mostly nothing changes; now and then one control, a setting or the bend does.
        const int what = static_cast<int>(rng() % 12);
        const int id = static_cast<int>(rng() % pi700::kNumPanel);
        const float value = unit(rng);
        pair.both([&](Engine700& e) {
            if (what == 0 && id != pi700::power)
                e.setParam(id, pi700::kSteps[id] < 1 ? value : std::floor(value * (pi700::kSteps[id] - 1) + 0.5f));
            else if (what == 1)
                e.setMidiBend(2.0f * value - 1.0f);
            else if (what == 2)
                changeSettings(e, [](EngineSettings700& s) { s.vcf1Model = 1 - s.vcf1Model; });
            else if (what == 3)
                changeSettings(e, [&](EngineSettings700& s) { s.vcf1Mode = static_cast<int>(value * 2.99f); });
            else if (what == 4)
                changeSettings(e, [&](EngineSettings700& s) { s.outputGain = 0.5f + value; });
            else if (what == 5 && call % 5 == 0)
                e.skipUnheard = !e.skipUnheard;
            else if (what == 6 && call % 5 == 0)
                e.rampSlowControls = !e.rampSlowControls;
        });
        pair.call(a, b);
    }
    double level = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ASSERT_EQ(a[i], b[i]) << "sample " << i;
        level = std::max(level, static_cast<double>(std::fabs(a[i])));
    }
    EXPECT_GT(level, 0.01) << "the keys must sound for the comparison to count";
}
