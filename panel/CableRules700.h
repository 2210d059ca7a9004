// Which way a cable runs when its plug is dropped on a jack. A cable joins an output to an input,
// an output to a mult or a mult to an input; two mults may be joined only when they are the two
// different multiples and no cable already runs back between them, since a loop between the two
// mults would feed itself.
#pragma once

#include "state/Cable700.h"

#include <vector>

struct CableEnds700
{
    int src = -1;
    int dst = -1;
};

// The cable that dropping the plug carried from jack `from` onto jack `to` makes, or {-1, -1} when
// the two jacks cannot be joined.
CableEnds700 connectCable700(int from, int to, const std::vector<Cable700>& cables);

// Which of the two mults a jack belongs to: 0 or 1, or -1 for any other jack.
int multGroup700(int jack);

// The colour of the n-th cable pulled on a panel: red, yellow, blue, green, white, black, red ...
const char* cableColour700(int n);
