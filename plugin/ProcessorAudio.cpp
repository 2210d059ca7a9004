// The audio-thread side of the processor: prepare, one host block, MIDI, the editor's commands,
// host tempo and transport, and the values published for the panel. Nothing here allocates, locks
// or waits once prepareToPlay has returned, except growing the render buffers when a host sends a
// block larger than it announced.
#include "plugin/KalvexProcessor.h"

#include "engine/ParamSmoothing700.h"
#include "plugin/MidiBytes700.h"

#include <chrono>
#include <cmath>

namespace
{
constexpr int kMaxSlice = 32; // the engine is called with at most this many samples

// A host may send NaN or an infinity as a value; the instrument keeps what it had.
float finiteOr(float value, float held) { return std::isfinite(value) ? value : held; }
}

int KalvexProcessor::oversamplingSetting()
{
    const float quality = playedValue(kNumPanelParams700 + ext700::quality);
    if (!std::isfinite(quality))
        return engine.oversampling();
    return kOversampling700[juce::jlimit(0, 2, juce::roundToInt(quality))];
}

float KalvexProcessor::playedValue(int i)
{
    const auto k = static_cast<size_t>(i);
    const float host = i < kNumPanelParams700 ? paramValues[k]->load()
                                              : extValues[k - kNumPanelParams700]->load();
    if (holding[k])
    {
        if (host == heldOver[k])
            return held[k];
        holding[k] = false; // the host took the value, or moved the parameter itself since
    }
    return host;
}

void KalvexProcessor::holdLearnedValue(int i, float normalised)
{
    const auto k = static_cast<size_t>(i);
    heldOver[k] = i < kNumPanelParams700 ? paramValues[k]->load() : extValues[k - kNumPanelParams700]->load();
    held[k] = hostParams[k]->convertFrom0to1(normalised); // snaps switches and choices
    holding[k] = true;
    toHost.post(i, normalised);
}

void KalvexProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    storedRate = Engine700::usableSampleRate(sampleRate);
    storedBlock = std::max(samplesPerBlock, 64);
    engine.prepare(storedRate, storedBlock, oversamplingSetting());
    for (int i = 0; i < kNumPanelParams700; ++i)
    {
        smoothed[i] = targets[i] = finiteOr(playedValue(i), panelParam700(i).def);
        engine.setParam(i, smoothed[i]);
    }
    renderL.assign(static_cast<size_t>(storedBlock + 64), 0.0f);
    renderR.assign(static_cast<size_t>(storedBlock + 64), 0.0f);
    appliedGeneration = -1;
    announceParametersToHost();
}

void KalvexProcessor::allNotesOff(bool clearUiKeys)
{
    engine.releaseAll();
    std::fill(std::begin(midiKeys), std::end(midiKeys), false);
    if (clearUiKeys)
        std::fill(std::begin(uiKeys), std::end(uiKeys), false);
}

void KalvexProcessor::commitLearnedController()
{
    const int cc = learnedController.exchange(-1);
    const int i = caughtTarget;
    caughtTarget = -1;
    if (cc < 0 || cc > 127 || i < 0 || i >= paramIds.size())
        return;
    // A parameter answers to one controller at most; the newest mapping wins.
    for (auto& m : midiMap)
        if (m.load() == i)
            m.store(-1);
    midiMap[cc].store(i);
}

void KalvexProcessor::applySettings()
{
    // A setting the host made NaN or infinite keeps what the engine holds.
    auto ext = [this](int k) { return playedValue(kNumPanelParams700 + k); };
    EngineSettings700 s = engine.settings();

    if (const float v = ext(ext700::voices); std::isfinite(v) || lastVoiceMode < 0)
    {
        const int choice = juce::jlimit(0, kb701::kNumLayouts - 1, juce::roundToInt(finiteOr(v, 0.0f)));
        const kb701::Layout layout = kb701::kLayouts[choice];
        if (layout.mode != lastVoiceMode || layout.voices != lastVoiceCount)
        {
            // A new voice layout starts from silence: every held key must be struck again.
            if (lastVoiceMode >= 0)
                allNotesOff(true);
            lastVoiceMode = layout.mode;
            lastVoiceCount = layout.voices;
        }
        engine.setVoiceLayout(layout);
    }
    engine.setDroop(finiteOr(ext(ext700::droop), engine.droop() ? 1.0f : 0.0f) > 0.5f);

    s.vcf1Model = juce::roundToInt(finiteOr(ext(ext700::vcf1_model), float(s.vcf1Model)));
    s.vcf1Mode = juce::roundToInt(finiteOr(ext(ext700::vcf1_mode), float(s.vcf1Mode)));
    s.drift = finiteOr(ext(ext700::drift), s.drift);
    s.hostClock = finiteOr(ext(ext700::seq_clock), s.hostClock ? 1.0f : 0.0f) > 0.5f;
    s.followTransport = finiteOr(ext(ext700::seq_follow), s.followTransport ? 1.0f : 0.0f) > 0.5f;
    if (const float db = ext(ext700::output); std::isfinite(db))
        s.outputGain = std::pow(10.0f, db / 20.0f);
    s.manualGate = manualGate.load();
    engine.setSettings(s);
}

void KalvexProcessor::runCommand(const EngineCommand& c)
{
    switch (static_cast<Command700>(c.code))
    {
        case Command700::keyDown:
        {
            const int note = c.value & 127;
            uiKeys[note] = true;
            engine.noteOn(note, 0.8f);
            break;
        }
        case Command700::keyUp:
        {
            const int note = c.value & 127;
            uiKeys[note] = false;
            if (!midiKeys[note])
                engine.noteOff(note);
            break;
        }
        case Command700::seqStart: engine.startSequencer(); break;
        case Command700::seqContinue: engine.continueSequencer(); break;
        case Command700::seqStop: engine.stopSequencer(); break;
        case Command700::seqEnd: engine.endSequencer(); break;
        case Command700::stepSelect: engine.selectStep(c.value); break;
        case Command700::channelSelect:
            engine.selectChannel(c.value, juce::roundToInt(playedValue(pi700::ser_mode)) == 3);
            break;
        default: break; // unknown codes are ignored
    }
}

void KalvexProcessor::followHost()
{
    double bpm = 120.0;
    bool playing = false;
    if (auto* head = getPlayHead())
        if (const auto pos = head->getPosition())
        {
            if (const auto b = pos->getBpm())
                bpm = *b;
            playing = pos->getIsPlaying();
        }
    EngineSettings700 s = engine.settings();
    s.hostTempo = bpm;
    s.hostPlaying = playing;
    engine.setSettings(s);
}

// The panel's targets as the host, the editor or a learned controller left them: read once per
// block and again after MIDI (a controller may have moved one), noting which controls are still
// on their way. A value the host made NaN or infinite leaves the last good target in place.
void KalvexProcessor::readParameterTargets()
{
    movingCount = 0;
    for (int i = 0; i < kNumPanelParams700; ++i)
    {
        targets[i] = finiteOr(playedValue(i), targets[i]);
        if (targets[i] != smoothed[i])
            moving[movingCount++] = i;
    }
}

// Only the controls on their way move; one that arrives leaves the list (the engine holds it).
void KalvexProcessor::smoothParameters(int samples)
{
    const float glide = smooth700::fraction(samples, storedRate);
    int still = 0;
    for (int k = 0; k < movingCount; ++k)
    {
        const int i = moving[k];
        const float value = targets[i];
        smoothed[i] = continuous[i] ? smooth700::glideToward(smoothed[i], value, glide) : value;
        engine.setParam(i, smoothed[i]);
        if (smoothed[i] != value)
            moving[still++] = i;
    }
    movingCount = still;
}

void KalvexProcessor::handleMidi(const juce::MidiMessage& m)
{
    // Note and controller numbers index the key tables and the controller map: only complete
    // channel messages with data bytes below 0x80 go further.
    if (!midi700::isCompleteChannelMessage(m.getRawData(), m.getRawDataSize()))
        return;
    if (m.isNoteOn())
    {
        const int note = m.getNoteNumber();
        midiKeys[note] = true;
        engine.noteOn(note, m.getVelocity() / 127.0f);
    }
    else if (m.isNoteOff())
    {
        const int note = m.getNoteNumber();
        midiKeys[note] = false;
        if (!uiKeys[note])
            engine.noteOff(note);
    }
    else if (m.isAftertouch())
        engine.setAftertouch(m.getAfterTouchValue() / 127.0f);
    else if (m.isChannelPressure())
        engine.setAftertouch(m.getChannelPressureValue() / 127.0f);
    else if (m.isPitchWheel())
    {
        if (playedValue(kNumPanelParams700 + ext700::midi_bend) > 0.5f)
            midiBendValue = static_cast<float>(m.getPitchWheelValue() - 8192) / 8192.0f;
    }
    else if (m.isController())
    {
        const int cc = m.getControllerNumber();
        const int value = m.getControllerValue();
        // Taking the target disarms learning in the same step, so a menu that re-arms meanwhile
        // waits for the next controller instead of losing its target.
        if (const int target = cc < 120 ? learnArmed.exchange(-1) : -1; target >= 0) // 120-127: channel mode, never learned
        {
            caughtTarget = target;
            learnedController.store(cc);
            return;
        }
        const int i = midiMap[cc].load();
        if (i >= 0 && i < paramIds.size())
        {
            holdLearnedValue(i, static_cast<float>(value) / 127.0f); // the host hears it from the message thread
            return;
        }
        if (cc == 1)
            engine.setModWheel(static_cast<float>(value) / 127.0f);
        else if (cc == 120 || cc == 123)
            allNotesOff(false);
    }
}

// Only complete channel messages matter here; anything else (a SysEx dump, a piece of one, an event
// cut short or with a data byte of 0x80 and up) is dropped before a MidiMessage is built from it,
// which for anything longer than a channel message would allocate.
void KalvexProcessor::handleRawMidi(const juce::MidiMessageMetadata& event)
{
    if (!midi700::isCompleteChannelMessage(event.data, event.numBytes))
        return;
    handleMidi(juce::MidiMessage(event.data, event.numBytes));
}

void KalvexProcessor::publish(int n, double elapsedSeconds)
{
    const auto& d = engine.display();
    for (int k = 0; k < EngineDisplay700::kNumLevels; ++k)
        published.level[k].store(d.level[k]);
    published.currentStep.store(d.currentStep);
    published.currentChannel.store(d.currentChannel);
    published.bender.store(engine.bender()); // lever plus MIDI bend, as the keys hear it
    published.running.store(d.running ? 1 : 0);
    published.power.store(d.power ? 1 : 0);
    for (int k = 0; k < 128; ++k)
        published.heldKeys[k].store((uiKeys[k] || midiKeys[k]) ? 1 : 0);
    if (n > 0) // an empty block says nothing about the load; keep the last figure
    {
        const double load = elapsedSeconds / (n / storedRate);
        published.processingLoad.store(static_cast<float>(0.9 * published.processingLoad.load() + 0.1 * load));
    }
}

void KalvexProcessor::writeOutput(juce::AudioBuffer<float>& buffer, int busChannels, const float* left,
                                  const float* right, int n)
{
    const int channels = juce::jlimit(0, buffer.getNumChannels(), busChannels);
    if (channels >= 2)
    {
        buffer.copyFrom(0, 0, left, n);
        buffer.copyFrom(1, 0, right, n);
    }
    else if (channels == 1)
    {
        auto* out = buffer.getWritePointer(0);
        for (int i = 0; i < n; ++i)
            out[i] = 0.5f * left[i] + 0.5f * right[i];
    }
    for (int ch = channels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear(ch, 0, n);
}

void KalvexProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    restoreUnannounced.store(false); // what the host was told before this block has reached it
    const auto started = std::chrono::steady_clock::now();
    const int n = buffer.getNumSamples();

    const int factor = oversamplingSetting();
    if (factor != engine.oversampling())
        engine.prepare(storedRate, storedBlock, factor); // takes effect now, with a fresh engine

    if (static_cast<int>(renderL.size()) < n)
    {
        renderL.resize(static_cast<size_t>(n));
        renderR.resize(static_cast<size_t>(n));
    }

    if (!midi.isEmpty())
        midiActivity.store(true);

    commitLearnedController();
    applySettings();

    if (const int generation = routeGeneration.load(); generation != appliedGeneration)
    {
        appliedGeneration = generation;
        std::int16_t table[jk700::kNumJacks];
        for (int j = 0; j < jk700::kNumJacks; ++j)
            table[j] = pendingRoutes[j].load();
        engine.setRoutes(table);
    }

    engine.setMidiBend(lanes700::clamp(midiBendValue, -1.0f, 1.0f));
    commands.drain([this](const EngineCommand& c) { runCommand(c); });
    followHost();

    // Render in slices of at most 32 samples, cut at every MIDI event so each acts at its sample.
    auto event = midi.cbegin();
    const auto events = midi.cend();
    readParameterTargets();
    for (int s = 0; s < n;)
    {
        int end = std::min(s + kMaxSlice, n);
        bool handled = false;
        for (; event != events && (*event).samplePosition <= s; ++event)
        {
            handleRawMidi(*event);
            handled = true;
        }
        if (handled)
            readParameterTargets();
        if (event != events)
            end = std::min(end, std::max((*event).samplePosition, s + 1));
        engine.setMidiBend(lanes700::clamp(midiBendValue, -1.0f, 1.0f));
        smoothParameters(end - s);
        engine.render(renderL.data() + s, renderR.data() + s, end - s);
        s = end;
    }
    for (; event != events; ++event)
        handleRawMidi(*event);
    midi.clear();

    writeOutput(buffer, getMainBusNumOutputChannels(), renderL.data(), renderR.data(), n);

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    publish(n, elapsed.count());
}
