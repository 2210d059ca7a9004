// The 137 patch points of the console, declared once in JackList700.inc. A jack's index in the
// table is its number everywhere: in routes, in preset cables and on the panel.
#pragma once

namespace jk700
{
enum Kind : int { kInput = 0, kOutput = 1, kMult = 2 };

// An unpatched input reads its normal: nothing, another jack, or one of these voice sums.
constexpr int kNoNormal = -1;
constexpr int kNormalVca1Sum = 1000;
constexpr int kNormalVca2Sum = 1001;

// What the engine needs to know about a jack besides its kind (see JackList700.inc).
enum Trait : unsigned
{
    kPerVoice = 1u << 0,
    kMadeInVoice = 1u << 1,
    kSlow = 1u << 2,
    kFollowsInputs = 1u << 3,
    kRestsAtZero = 1u << 4,
    kMult1 = 1u << 5,
    kMult2 = 1u << 6,
};

// Jack numbers by name, for the modules that read and write them.
enum Id : int
{
#define KALVEX_JACK(id, name, kind, normal, traits, x, y) id,
#include "engine/JackList700.inc"
#undef KALVEX_JACK
    kJackListEnd
};

constexpr int kNumJacks = kJackListEnd;
static_assert(kNumJacks == 137, "the console has 137 jacks");

struct Jack700
{
    const char* id;
    const char* name;
    int kind;
    int normal;
    bool voice; // belongs to a per-voice module: one value per voice slot
    float x, y;
    unsigned traits;
};

extern const Jack700 jacks[kNumJacks];

// The kind, normal and traits of each jack, for decisions taken while compiling (the voice's
// wiring checks its own order with them).
struct JackFacts
{
    int kind;
    int normal;
    unsigned traits;
};
constexpr JackFacts kFacts[kNumJacks] = {
#define KALVEX_JACK(id, name, kind, normal, traits, x, y) {kind, normal, traits},
#include "engine/JackList700.inc"
#undef KALVEX_JACK
};

// Index of the jack with this identifier, or -1.
int find(const char* id);

// Whether jack j (a jack number, or -1 for none) has the trait.
inline bool has(int j, unsigned trait) { return j >= 0 && j < kNumJacks && (jacks[j].traits & trait) != 0; }
inline bool isMult1(int j) { return has(j, kMult1); }
inline bool isMult2(int j) { return has(j, kMult2); }
} // namespace jk700
