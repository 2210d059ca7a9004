// Once per call of render, what is heard and which controls move at audio rate, read from the
// voice's wiring (VoiceWiring700.h) with the panel, the cables and the switches as the modules
// read them this call.
#include "engine/Engine700.h"

void Engine700::decideReach()
{
    using namespace wiring700;
    Patch in;
    in.params = params;
    in.routes = routes;
    in.routedFrom = routedFrom;
    in.cablesStayInVoices = voiceCablesStayInside;
    in.skipUnheard = skipUnheard;
    in.rampSlowControls = rampSlowControls;
    in.switches[kRingX] = ringControls.x;
    in.switches[kRingY] = ringControls.y;
    in.switches[kShSource] = sampleHold.sampling();
    for (int n = 0; n < 2; ++n)
    {
        in.switches[kVcf1Adsr + n] = filterControls[n].adsr;
        in.switches[kVca1Adsr + n] = vca[n].envelopeSelected();
        in.switches[kAdsr1Mode + n] = adsrControls[n].mode;
    }
    for (int k = 0; k < 3; ++k)
    {
        in.switches[kVco1Wave + k] = vcoControls[k].wave;
        for (int m = 0; m < 3; ++m)
            in.pitchAmount[k][m] = vcoControls[k].amount[m];
    }
    hearing.decide(in, reach, audioRate);
}
