// How many voices the console plays at most: the 701A keyboard's largest polyphonic layout deals
// keys to eight voices. Every per-voice module keeps its state for this many voices side by side
// (see Lanes700.h), the keyboard this many slots and the jack table this many values per jack.
#pragma once

namespace voices700
{
constexpr int kMax = 8;
}
