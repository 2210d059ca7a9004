// The plug-in: host parameters, the patch, the hand-over to the audio thread and the console
// engine. The audio-thread side (prepare, blocks, MIDI, commands, publishing) lives in
// engine/ProcessorAudio.cpp; construction and the message-thread control interface here in state/.
#pragma once

#include "engine/CommandQueue700.h"
#include "engine/Engine700.h"
#include "engine/PublishedValues700.h"
#include "state/Cable700.h"
#include "state/Params700.h"
#include "state/Preset700.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

// One program of the host's list: a factory preset embedded in the program or a user preset file.
struct PresetEntry
{
    juce::String name;     // shown in menus and returned as the program name
    juce::String category; // the document's for a factory preset, "User" for a user preset
    juce::var json;        // the parsed document, decoded again at every load
    bool factory = false;
    juce::File file;       // the user preset's file; empty for a factory preset
};

class KalvexProcessor : public juce::AudioProcessor
{
public:
    KalvexProcessor();
    ~KalvexProcessor() override;

    // Host interface.
    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    const juce::String getName() const override { return "Kalvex"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 3.0; }

    // The program list: the factory presets, then the user presets.
    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram(int index) override { loadPreset(index); }
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& dest) override;
    void setStateInformation(const void* data, int size) override;

    // The rendered block into the host's buffer: stereo as is, mono as the average of left and
    // right; channels beyond the bus are cleared.
    static void writeOutput(juce::AudioBuffer<float>& buffer, int busChannels, const float* left,
                            const float* right, int numSamples);

    // One MIDI event on the audio thread.
    void handleMidi(const juce::MidiMessage& message);

    // Control interface, message thread.
    void setExtValue(const juce::String& id, float plainValue);
    void sendCommand(int code, int value);
    void setCables(std::vector<Cable700> newCables);
    void notifyUi(std::function<void()>& callback);

    // Preset library, message thread.
    void rescanUserPresets();
    void loadPreset(int index);
    void loadPresetData(const Preset700& preset);
    Preset700 currentAsPreset(const juce::String& name, const juce::String& category) const;
    // Stores the current sound as a user preset named after the (trimmed) name and selects it.
    // False when nothing was written: an empty or unusable name, or a folder that cannot be written.
    bool saveUserPreset(const juce::String& name);
    // The user preset file a typed name is stored in; an invalid file for a name that cannot be one.
    juce::File userPresetFile(const juce::String& name) const;
    static juce::File defaultUserPresetFolder();

    // Random patch: new oscillators, filters, envelopes and LFOs; everything else stays.
    void randomizePanel();

    // Parameters.
    // The raw values come first: the panel parameters' value texts hold their address.
    std::array<std::atomic<float>*, kNumPanelParams700> paramValues{};
    juce::AudioProcessorValueTreeState apvts;
    std::vector<std::atomic<float>*> extValues;
    juce::StringArray paramIds;

    // The preset library.
    std::vector<PresetEntry> presets;
    int currentProgram = 0;
    juce::String currentPresetName{"Init"};
    juce::File userPresetFolder{defaultUserPresetFolder()}; // tests point it elsewhere

    // The patch and its hand-over to the audio thread.
    std::vector<Cable700> cables;
    std::atomic<std::int16_t> pendingRoutes[jk700::kNumJacks];
    std::atomic<int> routeGeneration{0};
    CommandQueue700 commands;

    std::function<void()> onCablesChanged;
    std::function<void()> onPresetChanged;

    // MIDI learn.
    std::atomic<int> midiMap[128];
    std::atomic<bool> learning{false};
    juce::String learnTargetId;
    std::atomic<int> learnedController{-1};

    std::atomic<bool> manualGate{false};
    std::atomic<bool> midiActivity{false};
    PublishedValues700 published;

    // Audio thread only.
    Engine700 engine;

private:
    void collectFactoryPresets();
    void publishRoutes();
    std::vector<Cable700> cablesCopy() const;

    // Guards the cable list and the preset name against a host that asks for the state on another
    // thread while the message thread changes them. The audio thread never takes it.
    juce::CriticalSection patchLock;

    void applySettings();
    void runCommand(const EngineCommand& command);
    void commitLearnedController();
    void followHost();
    void smoothParameters();
    void allNotesOff(bool clearUiKeys);
    void publish(int numSamples, double elapsedSeconds);
    int oversamplingSetting() const;
    void handleRawMidi(const juce::MidiMessageMetadata& event);

    std::array<juce::RangedAudioParameter*, kNumPanelParams700 + kNumExtParams700> hostParams{};
    bool continuous[kNumPanelParams700] = {};

    double storedRate = 48000.0;
    int storedBlock = 512;
    float smoothed[kNumPanelParams700] = {};
    std::vector<float> renderL, renderR;
    int appliedGeneration = -1;
    bool uiKeys[128] = {};
    bool midiKeys[128] = {};
    float midiBendValue = 0.0f;
    int lastVoiceMode = -1;
    int lastVoiceCount = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE(KalvexProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KalvexProcessor)
};
