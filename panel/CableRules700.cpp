/*
 * Decides whether two jacks may be joined and which of them feeds the other, and cycles through
 * the cable colours, all without changing the cable list.
 */
#include "panel/CableRules700.h"

#include "engine/Jacks700.h"
#include "state/CableColours700.h"

namespace
{
bool validJack(int j) { return j >= 0 && j < jk700::kNumJacks; }
int kindOf(int j) { return jk700::jacks[j].kind; }
} // namespace

int multGroup700(int jack)
{
    if (jack >= jk700::mult1_1 && jack <= jk700::mult1_5)
        return 0;
    if (jack >= jk700::mult2_1 && jack <= jk700::mult2_5)
        return 1;
    return -1;
}

CableEnds700 connectCable700(int from, int to, const std::vector<Cable700>& cables)
{
    if (!validJack(from) || !validJack(to) || from == to)
        return {};
    const int kf = kindOf(from), kt = kindOf(to);
    if (kf == kt && kf != jk700::kMult)
        return {};

    CableEnds700 ends;
    const bool fromIsSource = kf == jk700::kOutput || (kf == jk700::kMult && kt == jk700::kInput);
    ends.src = fromIsSource ? from : to;
    ends.dst = fromIsSource ? to : from;

    if (kf == jk700::kMult && kt == jk700::kMult)
    {
        const int gs = multGroup700(ends.src), gd = multGroup700(ends.dst);
        if (gs == gd)
            return {};
        // For a new cable from group 0 to group 1, an existing one from 1 to 0 refuses it; another
        // from 0 to 1 does not.
        for (const auto& c : cables)
            if (multGroup700(c.src) == gd && multGroup700(c.dst) == gs)
                return {};
    }
    return ends;
}

const char* cableColour700(int n)
{
    // In C++ the remainder of a negative n is not positive, so k is added: with six colours, -1
    // gives index 5.
    constexpr int k = cable700::kNumColours;
    return cable700::kColours[((n % k) + k) % k].name;
}
