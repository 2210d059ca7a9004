/*
 * Expands the jack list into the run-time table, keeping the list's order, and looks up jack
 * numbers by identifier.
 */
#include "engine/Jacks700.h"
#include "engine/ParamIndex700.h"

namespace jk700
{
const Jack700 jacks[kNumJacks] = {
#define KALVEX_JACK(id, name, kind, normal, traits, x, y) \
    {#id, name, kind, normal, ((traits) & kPerVoice) != 0, x, y, traits},
#include "engine/JackList700.inc"
#undef KALVEX_JACK
};

int find(const char* id) { return pi700::indexOfId(jacks, kNumJacks, id); }
} // namespace jk700
