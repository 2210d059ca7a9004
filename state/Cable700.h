// One patch cable: from a source jack to a destination jack (numbers of the jack table), with the
// colour it is drawn in ("red", "yellow", "blue", "green", "white" or "black").
#pragma once

#include <juce_core/juce_core.h>

struct Cable700
{
    int src = -1;
    int dst = -1;
    juce::String color{"red"};
};
