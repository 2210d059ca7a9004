// The six patch cable colours, in the order the panel hands them out: the name stored in presets
// and the plug-in state, the colour of the rope, and the colour of the plug's plastic (lighter
// than the rope, as moulded plugs are). Colours are 0xAARRGGBB.
#pragma once

#include <cstdint>
#include <cstring>

namespace cable700
{
struct Colour700
{
    const char* name;
    std::uint32_t rope;
    std::uint32_t plug;
};

inline constexpr Colour700 kColours[] = {
    {"red", 0xffa8201a, 0xffc8261f},   {"yellow", 0xffd0a01c, 0xffe6b81e}, {"blue", 0xff1f4a9e, 0xff2153b8},
    {"green", 0xff2b8238, 0xff1f9a45}, {"white", 0xffd2d1cb, 0xffe4e2da},  {"black", 0xff1a1a1c, 0xff222326},
};
inline constexpr int kNumColours = static_cast<int>(sizeof(kColours) / sizeof(kColours[0]));

// The colour called `name`; black (the last) for a name that is none of them.
inline const Colour700& colourNamed(const char* name)
{
    for (const auto& c : kColours)
        if (std::strcmp(c.name, name) == 0)
            return c;
    return kColours[kNumColours - 1];
}
} // namespace cable700
