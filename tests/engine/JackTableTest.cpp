// The jack table is the contract between presets, the panel and the engine: spot-check its shape
// and the records other parts rely on.
#include "engine/Jacks700.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// The loop index is the expected answer of the lookup, so this checks the round trip from record
// to id and back to the same position in the table.
TEST(JackTable, HasUniqueSnakeCaseIdsAndFindsEach)
{
    std::set<std::string> ids;
    for (int j = 0; j < jk700::kNumJacks; ++j)
    {
        const std::string id = jk700::jacks[j].id;
        // The second half of what insert returns is false when the id is already in the set, so a
        // duplicate fails here and is printed.
        EXPECT_TRUE(ids.insert(id).second) << id;
        EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << id;
        EXPECT_EQ(jk700::find(id.c_str()), j);
    }
    EXPECT_EQ(jk700::find("no_such_jack"), -1);
    // A null id must give the same -1 as an unknown one.
    EXPECT_EQ(jk700::find(nullptr), -1);
}

// A preset names its cables' jacks; only the exact, case-sensitive id finds one.
TEST(JackTable, FindsOnlyTheExactId)
{
    struct Case
    {
        const char* id;
        int jack;
    };
    // The near misses differ from a real id by case, one dropped letter or one blank, so a lookup
    // that matched prefixes, trimmed or ignored case would fail.
    const Case cases[] = {{"vco1_sine", jk700::vco1_sine}, {"rm_out", jk700::rm_out}, {"kb_at", jk700::kNumJacks - 1},
                          {"VCO1_SINE", -1}, {"vco1_sin", -1}, {"vco1_sine ", -1}, {" vco1_sine", -1}, {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(jk700::find(c.id), c.jack) << "'" << c.id << "'";
}

TEST(JackTable, KindsCountAndNormals)
{
    int inputs = 0, outputs = 0, mults = 0;
    for (const auto& j : jk700::jacks)
    {
        inputs += j.kind == jk700::kInput;
        outputs += j.kind == jk700::kOutput;
        mults += j.kind == jk700::kMult;
        // The normal field holds -1 for none, a jack index below 1000, or a code from 1000 up that
        // is no index; the guard keeps those codes from being used as a subscript.
        if (j.normal >= 0 && j.normal < 1000)
        {
            EXPECT_EQ(jk700::jacks[j.normal].kind, jk700::kOutput) << j.id << " is normalled to an output";
        }
        if (j.normal != -1)
        {
            EXPECT_EQ(j.kind, jk700::kInput) << j.id;
        }
    }
    EXPECT_EQ(mults, 10);
    // The last index is 136, so the table has 137 records; a jack of some fourth kind would leave
    // this sum short.
    EXPECT_EQ(inputs + outputs + mults, 137);

    struct Normal { int jack; int normal; };
    for (auto n : {Normal{jk700::pan_in1, 1000}, Normal{jk700::pan_in2, 1001}, Normal{jk700::pan_in3, jk700::rev_out},
                   Normal{jk700::ps_in1, 1000}, Normal{jk700::ps_in2, 1001}, Normal{jk700::ef_in, jk700::amp_out},
                   Normal{jk700::int_in, jk700::ef_out}})
        EXPECT_EQ(jk700::jacks[n.jack].normal, n.normal) << jk700::jacks[n.jack].id;
}

TEST(JackTable, RecordsAtTheEdgesOfTheTable)
{
    struct Row { int index; const char* id; int kind; bool voice; float x, y; };
    // The indices are literal numbers, not enum names, so inserting or moving a record shifts a
    // row and fails here even if the enum moves along with it.
    const Row rows[] = {
        {0, "vco1_sine", jk700::kOutput, true, 74.0f, 387.0f},
        {23, "vcf1_in", jk700::kInput, true, 404.0f, 381.0f},
        {45, "ps_out", jk700::kOutput, false, 822.5f, 462.5f},
        {74, "mult1_1", jk700::kMult, true, 731.5f, 660.0f},
        {88, "seq_cp_continue", jk700::kInput, false, 151.53f, 106.5f},
        {128, "ser_out2", jk700::kOutput, false, 794.0f, 261.0f},
        {133, "kb_bend", jk700::kOutput, false, 167.0f, 1013.0f},
        {136, "kb_at", jk700::kOutput, false, 149.0f, 1042.5f},
    };
    for (const auto& r : rows)
    {
        const auto& j = jk700::jacks[r.index];
        EXPECT_STREQ(j.id, r.id);
        EXPECT_EQ(j.kind, r.kind) << r.id;
        EXPECT_EQ(j.voice, r.voice) << r.id;
        EXPECT_FLOAT_EQ(j.x, r.x) << r.id;
        EXPECT_FLOAT_EQ(j.y, r.y) << r.id;
    }
}
// The traits columns describe outputs (where a value comes from and how it moves) or the mults;
// a trait on the wrong kind of jack, or a mult jack without its mult, would mislead the engine's
// polyphony, sleep and control-rate decisions.
TEST(JackTable, TraitsSitOnTheJacksTheyDescribe)
{
    using namespace jk700;
    std::set<std::string> names;
    int inMult[2] = {};
    for (int j = 0; j < kNumJacks; ++j)
    {
        const Jack700& jack = jacks[j];
        EXPECT_TRUE(names.insert(jack.name).second) << jack.id << ": each jack has its own name";
        // The voice field and the per-voice trait state the same fact twice and have to be changed
        // together.
        EXPECT_EQ(jack.voice, has(j, kPerVoice)) << jack.id;
        if (has(j, kMadeInVoice | kSlow | kFollowsInputs | kRestsAtZero))
        {
            EXPECT_EQ(jack.kind, kOutput) << jack.id;
        }
        if (has(j, kMadeInVoice | kFollowsInputs | kRestsAtZero))
        {
            EXPECT_TRUE(jack.voice) << jack.id << " is made by a per-voice module";
        }
        // With the two checks above this forms a chain: following inputs or resting at zero
        // requires being made in a voice, which requires a per-voice output. The slow trait alone
        // requires only an output.
        if (has(j, kFollowsInputs | kRestsAtZero))
        {
            EXPECT_TRUE(has(j, kMadeInVoice)) << jack.id;
        }
        // Comparing the two truth values with != means exactly one mult for a mult jack; for other
        // kinds the two answers must agree.
        EXPECT_EQ(jack.kind == kMult, isMult1(j) != isMult2(j)) << jack.id << ": a mult jack is in one mult";
        inMult[0] += isMult1(j);
        inMult[1] += isMult2(j);
    }
    EXPECT_EQ(inMult[0], 5);
    EXPECT_EQ(inMult[1], 5);
    // A failed lookup and an empty normal both yield -1, so the trait queries must answer false
    // for it.
    EXPECT_FALSE(isMult1(-1) || isMult2(-1) || has(-1, kPerVoice)) << "no jack has no traits";
}
} // namespace
