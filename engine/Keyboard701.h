// The 701A keyboard controller: the list of held keys, their assignment to voice slots (Duo: lowest
// key on CV1 and highest on CV2 of one voice; Mono: last key; Poly: 4, 6 or 8 slots with stealing),
// portamento, droop of a released key's voltage, a 2 ms trigger per new note, velocity, bender,
// mod wheel and aftertouch. Notes arrive between samples; tick() runs once per base-rate sample.
#pragma once

#include "engine/Jacks700.h"
#include "engine/Voices700.h"

namespace kb701
{
enum Mode : int { kDuo = 0, kMono = 1, kPoly = 2 };

// A voice layout: the mode and how many voices it plays (one in Duo and Mono, whose one voice
// takes both control voltages).
struct Layout
{
    int mode = kDuo;
    int voices = 1;
};
// The keyboard's layouts in the order the voice mode setting lists them.
constexpr Layout kLayouts[] = {{kDuo, 1}, {kMono, 1}, {kPoly, 4}, {kPoly, 6}, {kPoly, voices700::kMax}};
constexpr int kNumLayouts = static_cast<int>(sizeof(kLayouts) / sizeof(kLayouts[0]));
}

class Keyboard701
{
public:
    struct Slot
    {
        int note = -1;
        // Volts. Double, because droop takes off a few hundredths of a microvolt per sample, which
        // a float near 1 V would round away.
        double targetCv1 = 0.0, targetCv2 = 0.0;
        double cv1 = 0.0, cv2 = 0.0;
        float velocity = 0.0f;
        bool gate = false;
        int trigger = 0;      // remaining trigger samples
        unsigned age = 0;
        bool triggerHigh = false; // trigger > 0 at the previous sample
        bool triggerEdge = false; // the trigger rose at this sample: restarts the envelopes
    };

    static constexpr int kSlots = voices700::kMax;

    void prepare(double sampleRate);
    void noteOn(int note, float velocity);
    void noteOff(int note);
    void updateMono(bool retrigger);

    // Every key up at once: held list emptied, all eight gates cleared, CVs and notes kept.
    void releaseAll();

    // What the panel's keyboard section and the MIDI bend ask for this call.
    struct Controls
    {
        float pitch = 0.5f;     // PITCH knob, 0..1: an octave each way
        float bender = 0.5f;    // the panel's bender lever, 0..1, centred at 0.5
        float midiBend = 0.0f;  // the MIDI pitch bend, -1..+1, added to the lever
        int bendRange = 1;      // 0 5 V, 1 1 V, 2 0.1 V, 3 off
        bool portamento = false;
        float glide = 0.3f;     // portamento time knob, 0..1: 50 ms .. 5 s
    };

    // Per call.
    void set(const Controls& c);

    // Per base-rate sample: glide, droop, trigger countdown and every keyboard jack. Keys at rest
    // leave their jacks as they are; after anything else writes those jacks, unsettle() first.
    void tick(float (*jackValues)[voices700::kMax])
    {
        jackValues[jk700::kb_bend][0] = bender * 5.0f;
        jackValues[jk700::kb_mod][0] = modWheel * 10.0f;
        jackValues[jk700::kb_at][0] = aftertouch * 10.0f;
        if (!settled || pitchOffset != settledPitch || bendVolts != settledBend || activeVoices() != settledActive
            || droopOn != settledDroop)
            moveKeys(jackValues);
    }
    void unsettle() { settled = false; }

    int activeVoices() const { return mode == kb701::kPoly ? voiceCount : 1; }

    // The voice layout and the droop setting (Engine700::setVoiceLayout, setDroop).
    int mode = kb701::kDuo;
    int voiceCount = 4;
    bool droopOn = false;

    // Controllers, 0..1.
    float modWheel = 0.0f;
    float aftertouch = 0.0f;

    Slot slots[kSlots];
    int held[128] = {};
    int heldCount = 0;

    float portamentoTime = 0.05f * 4.0f; // seconds
    bool portamentoOn = false;
    float pitchOffset = 0.0f;            // semitones
    float bender = 0.0f;                 // -1..+1, panel lever plus MIDI bend
    float bendVolts = 0.0f;
    float rate = 48000.0f;
    int triggerLength = 96;
    float lastVelocity = 0.8f;
    unsigned ageCounter = 0;

private:
    // The last tick found every active slot at rest (with these offset, voice count and droop):
    // the jacks hold its voltages.
    bool settled = false;
    float settledPitch = 0.0f, settledBend = 0.0f;
    int settledActive = 0;
    bool settledDroop = false;

    void moveKeys(float (*jackValues)[voices700::kMax]);
    void assign(Slot& s, int note, float velocity);
    int lowestHeld() const;
    int highestHeld() const;
};
