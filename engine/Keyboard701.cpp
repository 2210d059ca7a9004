/*
 * Turns key presses into target voltages, gates and trigger countdowns per slot, then into jack
 * voltages. Note events edit the held list and the slots at once; moveKeys() later glides the
 * active slots toward their targets and writes the jacks. Each note event clears settled so that
 * the next tick() runs moveKeys(), which sets it again once nothing moves. prepare() has to come
 * before the first note, because triggers take their length from the sample rate.
 */
#include "engine/Keyboard701.h"

#include "engine/Numeric700.h"

#include <cmath>

namespace
{
// One volt per octave with note 36 at 0 V: note 60 gives 2 V, note 24 gives -1 V.
double noteVolts(int note) { return (note - 36) / 12.0; }
}

void Keyboard701::prepare(double sampleRate)
{
    settled = false;
    rate = static_cast<float>(sampleRate);
    triggerLength = static_cast<int>(std::lround(0.002 * sampleRate));
}

void Keyboard701::noteOn(int note, float velocity)
{
    settled = false;
    // Notes masked to 0..127 and entered once each cannot outgrow the 128 entries. A repeated key
    // keeps its old place in the order.
    note &= 127;
    bool present = false;
    for (int i = 0; i < heldCount; ++i)
        present = present || held[i] == note;
    if (!present && heldCount < 128)
        held[heldCount++] = note;
    // Kept for updateMono(), which also runs on a key release, when no new velocity arrives.
    lastVelocity = velocity;

    if (mode != kb701::kPoly)
    {
        updateMono(true);
        return;
    }

    const int count = voiceCount < 1 ? 1 : (voiceCount > kSlots ? kSlots : voiceCount);
    int chosen = -1;
    for (int i = 0; i < count && chosen < 0; ++i)
        if (slots[i].note == note)
            chosen = i; // a repeated key reuses its slot, even while it is releasing
    for (int i = 0; i < count && chosen < 0; ++i)
        if (!slots[i].gate)
        {
            // Of the ungated slots the smallest age wins: an unused one (age 0) first, then the
            // one stamped longest ago, so that fresh releases ring on.
            int best = i;
            for (int k = i + 1; k < count; ++k)
                if (!slots[k].gate && slots[k].age < slots[best].age)
                    best = k;
            chosen = best;
        }
    if (chosen < 0)
    {
        chosen = 0; // all held: steal the key pressed longest ago
        for (int k = 1; k < count; ++k)
            if (slots[k].age < slots[chosen].age)
                chosen = k;
    }
    assign(slots[chosen], note, velocity);
}

void Keyboard701::assign(Slot& s, int note, float velocity)
{
    s.note = note;
    s.targetCv1 = s.targetCv2 = noteVolts(note);
    s.velocity = velocity;
    s.gate = true;
    s.trigger = triggerLength;
    s.age = ++ageCounter;
    // With portamento on, cv1 and cv2 stay at the slot's previous voltage, and moveKeys() glides
    // from there.
    if (!portamentoOn)
    {
        s.cv1 = s.targetCv1;
        s.cv2 = s.targetCv2;
    }
}

void Keyboard701::noteOff(int note)
{
    settled = false;
    note &= 127;
    // Closing the gap in place preserves the order of pressing, which Mono needs to find the last
    // key.
    int w = 0;
    for (int i = 0; i < heldCount; ++i)
        if (held[i] != note)
            held[w++] = held[i];
    heldCount = w;

    if (mode != kb701::kPoly)
    {
        updateMono(false);
        return;
    }
    // Searches all slots, not just the active ones, so a gate beyond a lowered voiceCount still
    // clears.
    for (auto& s : slots)
        if (s.note == note && s.gate)
        {
            s.gate = false; // the CVs stay, so a release keeps its pitch
            s.age = ++ageCounter;
        }
}

// Needs at least one held key, as does highestHeld(); updateMono() returns early on an empty list.
int Keyboard701::lowestHeld() const
{
    int n = held[0];
    for (int i = 1; i < heldCount; ++i)
        n = held[i] < n ? held[i] : n;
    return n;
}

int Keyboard701::highestHeld() const
{
    int n = held[0];
    for (int i = 1; i < heldCount; ++i)
        n = held[i] > n ? held[i] : n;
    return n;
}

void Keyboard701::updateMono(bool retrigger)
{
    settled = false;
    Slot& s = slots[0];
    if (heldCount == 0)
    {
        s.gate = false;
        return;
    }
    int note;
    if (mode == kb701::kMono)
    {
        note = held[heldCount - 1];
        // Holding 40 then 43 and releasing 43 falls back to 40 with a new trigger; releasing 40
        // instead leaves 43 sounding without one.
        if (retrigger || note != s.note)
            s.trigger = triggerLength;
        s.targetCv1 = s.targetCv2 = noteVolts(note);
    }
    else
    {
        // Duo: a new trigger only when the lowest key changes or the first key goes down.
        note = lowestHeld();
        const double cv1 = noteVolts(note);
        if (!s.gate || std::fabs(cv1 - s.targetCv1) > 0.0001)
            s.trigger = triggerLength;
        s.targetCv1 = cv1;
        // Keys 48 and 55 give 1 V and about 1.58 V; a single key gives both CVs the same voltage.
        s.targetCv2 = noteVolts(highestHeld());
    }
    s.note = note;
    s.velocity = lastVelocity;
    s.gate = true;
    if (!portamentoOn)
    {
        s.cv1 = s.targetCv1;
        s.cv2 = s.targetCv2;
    }
}

void Keyboard701::releaseAll()
{
    settled = false;
    heldCount = 0;
    for (auto& s : slots)
        s.gate = false;
}

void Keyboard701::set(const Controls& c)
{
    static constexpr float kBendRange[4] = {5.0f, 1.0f, 0.1f, 0.0f};
    pitchOffset = 12.0f * (c.pitch - 0.5f);
    bender = lanes700::clamp((c.bender - 0.5f) * 2.0f + c.midiBend, -1.0f, 1.0f);
    bendVolts = bender * kBendRange[c.bendRange < 0 ? 0 : (c.bendRange > 3 ? 3 : c.bendRange)];
    portamentoOn = c.portamento;
    // Exponential knob: 0 gives 50 ms, 0.5 gives 0.5 s, 1 gives 5 s.
    portamentoTime = 0.05f * num700::exp2(num700::kLog2_100 * c.glide);
}

// Glide, droop and trigger countdown of every active slot, and their jacks. Keys at rest (no
// glide, no trigger, no droop) write the same voltages every sample: tick() then skips this.
void Keyboard701::moveKeys(float (*jv)[voices700::kMax])
{
    const int active = activeVoices();
    // Added after the glide, so pitch and bend act at once whatever the portamento time.
    const double offset = pitchOffset / 12.0 + bendVolts;
    const double c = portamentoOn ? num700::onePoleCoef(0.5f * portamentoTime * rate) : 1.0;
    const double droop = droopOn ? 0.004 / rate : 0.0;
    bool still = true;
    for (int v = 0; v < active; ++v)
    {
        Slot& s = slots[v];
        if (!s.gate)
        {
            s.targetCv1 -= droop; // a released key's voltage sinks 4 mV a second
            s.targetCv2 -= droop;
        }
        s.cv1 += (s.targetCv1 - s.cv1) * c;
        s.cv2 += (s.targetCv2 - s.cv2) * c;
        if (s.trigger > 0)
            --s.trigger;

        const float cv1 = static_cast<float>(s.cv1 + offset);
        jv[jk700::kb_cv1][v] = cv1;
        jv[jk700::kb_cvout][v] = cv1;
        jv[jk700::kb_cv2][v] = static_cast<float>(s.cv2 + offset);
        const float gate = s.gate ? 15.0f : 0.0f;
        jv[jk700::kb_gate][v] = gate;
        jv[jk700::kb_gateout][v] = gate;
        const bool high = s.trigger > 0;
        jv[jk700::kb_trig][v] = high ? 15.0f : 0.0f;
        jv[jk700::kb_vel][v] = s.velocity * 10.0f;
        s.triggerEdge = high && !s.triggerHigh;
        s.triggerHigh = high;
        // A slot rests only once this pass has written the trigger's 0 V and cleared triggerEdge,
        // since tick() then stops calling. A released slot under droop keeps moving.
        still = still && !high && !s.triggerEdge && s.cv1 == s.targetCv1 && s.cv2 == s.targetCv2
             && (s.gate || droop == 0.0);
    }
    settled = still;
    settledPitch = pitchOffset;
    settledBend = bendVolts;
    settledActive = active;
    settledDroop = droopOn;
}
