// The one place where the console's 219 panel values (knobs at 0..1, switches at their position)
// become each module's controls. The engine reads the whole panel once per render call through
// these; a module on its own, in a test or elsewhere, takes its Controls without the panel array.
#pragma once

#include "engine/Adsr700.h"
#include "engine/AmpChain700.h"
#include "engine/Keyboard701.h"
#include "engine/Lfo700.h"
#include "engine/Mixer700.h"
#include "engine/OutputStage700.h"
#include "engine/PanMixer700.h"
#include "engine/Phaser700.h"
#include "engine/PulseShaper700.h"
#include "engine/Reverb700.h"
#include "engine/RingMod700.h"
#include "engine/SampleHold700.h"
#include "engine/Sequencer700.h"
#include "engine/StdOsc700.h"
#include "engine/Vca700.h"
#include "engine/VcfControls700.h"
#include "engine/Vco700.h"

namespace panel700
{
// The keyboard section; midiBend: the MIDI pitch bend, -1..+1.
Keyboard701::Controls keyboard(const float* params, float midiBend);
Sequencer700::Controls sequencer(const float* params);

// osc: 0 VCO1, 1 VCO2, 2 VCO3.
Vco700::Controls vco(const float* params, int osc);
RingMod700::Controls ringMod(const float* params);
// filter: 0 VCF1, 1 VCF2. VCF1's model (0 the 703E ladder, 1 the 703A) and its 703A mode are
// settings, not panel controls.
vcf700::Controls vcf(const float* params, int filter, int vcf1Model, int vcf1Mode);
// n: 0 ADSR1 or VCA1, 1 ADSR2 or VCA2.
Adsr700::Controls adsr(const float* params, int n);
Vca700::Controls vca(const float* params, int n);
AmpChain700::Controls ampChain(const float* params);
Mixer700::Controls mixer(const float* params);

// n: 0 LFO1, 1 LFO2.
Lfo700::Controls lfo(const float* params, int n);
SampleHold700::Controls sampleHold(const float* params);
PulseShaper700::Controls pulseShaper(const float* params);
// The voltage processor's output, volts (its + jack; the - jack is the negative).
float voltageProcessor(const float* params);

StdOsc700::Controls stdOsc(const float* params);
Reverb700::Controls reverb(const float* params);
PanMixer700::Controls panMixer(const float* params);
Phaser700::Controls phaser(const float* params);
// outputGain: the linear gain of the "output" setting.
OutputStage700::Controls outputStage(const float* params, float outputGain);
} // namespace panel700
