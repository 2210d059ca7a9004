// The plug-in: host parameters, the patch, the hand-over to the audio thread and the console
// engine. The audio-thread side (prepare, blocks, MIDI, commands, publishing) lives in
// ProcessorAudio.cpp; construction and the message-thread control interface in the other files here.
#pragma once

#include "plugin/CommandQueue700.h"
#include "plugin/EditHistory700.h"
#include "plugin/EditorMemory700.h"
#include "plugin/HostHandOver700.h"
#include "engine/Engine700.h"
#include "plugin/PublishedValues700.h"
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
    int getCurrentProgram() override;
    // Selecting the program that is already current leaves the panel alone: hosts select the
    // saved program again after restoring a state, which would otherwise load the preset over the
    // changes the state holds. A selection that arrives while a program loads is the host's echo
    // of that load and is ignored too.
    void setCurrentProgram(int index) override;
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
    void sendCommand(Command700 command, int value);
    void setCables(std::vector<Cable700> newCables);
    // Any thread: a host may save the state on a thread of its own while the editor patches.
    std::vector<Cable700> cablesSnapshot() const;
    juce::String presetName() const;
    void notifyUi(std::function<void()>& callback);
    // Tells an LV2 host every parameter's value (see ControlInterface.cpp); nothing elsewhere.
    void announceParametersToHost();

    // Preset library, message thread.
    void rescanUserPresets();
    void loadPreset(int index);
    void loadPresetData(const Preset700& preset);
    Preset700 currentAsPreset(const juce::String& name, const juce::String& category) const;
    // Stores the current sound as a user preset named after the (trimmed) name and selects it.
    // False when nothing was written (an empty or unusable name, a folder that cannot be written);
    // the name, the program and the list then stay as they were.
    bool saveUserPreset(const juce::String& name);
    // The user preset file a typed name is stored in; an invalid file for a name that cannot be one.
    juce::File userPresetFile(const juce::String& name) const;
    // The existing file a save under this name would replace when it is not the loaded preset
    // under the same name (the player is asked first); an invalid file when nothing else is lost.
    juce::File fileReplacedBySave(const juce::String& name) const;
    static juce::File defaultUserPresetFolder();

    // Random patch: new oscillators, filters, envelopes and LFOs; everything else stays.
    void randomizePanel();

    // The editor's view of the parameters, message thread. Values are read through the host
    // parameters' own atomics (any thread); changes go through the host parameter, with a gesture
    // around a drag, so the host records them.
    juce::RangedAudioParameter* parameter(const juce::String& id) const;
    float plainValue(const juce::String& id) const; // 0 for an unknown identifier
    // The 219 panel parameters' plain values by panel index, then the ten settings' in table order.
    using PanelValues = std::array<std::atomic<float>*, kNumPanelParams700>;
    const PanelValues& panelValues() const { return paramValues; }
    const std::vector<std::atomic<float>*>& settingValues() const { return extValues; }
    float settingValue(int setting) const { return extValues[static_cast<size_t>(setting)]->load(); }
    // Every parameter's identifier, panel parameters first: positions are what MIDI learn maps.
    const juce::StringArray& parameterIds() const { return paramIds; }

    // The program list as it stands (message thread), and the folder user presets live in.
    const std::vector<PresetEntry>& presetList() const { return presets; }
    juce::File presetFolder() const { return userPresetFolder; }
    void setPresetFolder(const juce::File& folder) { userPresetFolder = folder; } // tests point it elsewhere

    // The display values the audio thread publishes after every block, for the editor to poll.
    const PublishedValues700& display() const { return published; }
    // The panel's manual gate button, held or let go.
    void holdManualGate(bool down) { manualGate.store(down); }
    bool manualGateHeld() const { return manualGate.load(); }
    // Whether a MIDI message arrived since the last time this was asked.
    bool takeMidiActivity() { return midiActivity.exchange(false); }

    std::function<void()> onCablesChanged;
    std::function<void()> onPresetChanged;

    // Undo and redo of the player's edits, kept for the life of the instance (EditHistory700.h).
    EditHistory700 history{*this};
    // The editor window's width, view and page, saved with the state (EditorMemory700.h).
    EditorMemory700 editorMemory;

    // MIDI learn. The learn menus arm a parameter by its position in paramIds, resolved on the
    // message thread; the audio thread catches the next controller for it. The target travels as
    // one atomic int, so no text is shared with the audio thread.
    void armLearn(int paramIndex);             // ignored for a position outside paramIds
    void armLearn(const juce::String& id);     // the same, by identifier; an unknown one cancels
    void cancelLearn() { learnArmed.store(-1); }
    int learnTarget() const { return learnArmed.load(); } // -1 while nothing waits for a controller
    bool isLearning() const { return learnTarget() >= 0; }
    // The lowest controller that moves the parameter at this position of paramIds, or -1.
    int controllerFor(int position) const;
    // The position in paramIds of the parameter this controller moves, or -1.
    int parameterOfController(int cc) const;
    // Unmaps every controller that moves this parameter, not only the lowest.
    void forgetControllers(const juce::String& id);

    // Learned controllers' values on their way to the host (HostHandOver700.h).
    HostHandOver700& hostHandOver() { return toHost; }

private:
    // The tests' view of the engine and the hand-over between blocks (tests/processor/ProcessorProbe.h).
    friend struct ProcessorProbe;
    // Undo puts back the program number with the sound it names.
    friend class EditHistory700;

    // Parameters. The raw values come first: the panel parameters' value texts hold their address.
    std::array<std::atomic<float>*, kNumPanelParams700> paramValues{};
    juce::AudioProcessorValueTreeState apvts;
    std::vector<std::atomic<float>*> extValues;
    juce::StringArray paramIds;

    // The preset library.
    std::vector<PresetEntry> presets;
    std::atomic<int> currentProgram{0}; // the host asks for it on threads of its own
    juce::File userPresetFolder{defaultUserPresetFolder()};

    // The patch's hand-over to the audio thread.
    std::atomic<std::int16_t> pendingRoutes[jk700::kNumJacks];
    std::atomic<int> routeGeneration{0};
    CommandQueue700 commands;

    std::atomic<bool> manualGate{false};
    std::atomic<bool> midiActivity{false};
    PublishedValues700 published;

    // Audio thread only.
    Engine700 engine;

    void collectFactoryPresets();
    // The patch and the preset name as one change: the cable list is stored and its routes
    // published under one hold of patchLock, so two writers (the editor and a host restoring the
    // state on its own thread) can never leave the routes of one list playing under the other.
    void replacePatch(std::vector<Cable700> list, const juce::String* name);

    // Tells the host which program is current, when its program list can name it.
    void announceProgram();
    // Tells the host the restored values once more, at its first call after a restore.
    void announceRestoredValues();
    std::atomic<bool> restoreUnannounced{false};

    // How many programs the host's list holds: the framework's VST3 wrapper sizes its program
    // parameter once, from the count right after construction, and clamps any program beyond it
    // to its last one. A user preset saved later lies beyond that count.
    int programsForHost = 1;
    // Up while a program loads: the host's echo of the change it is being told about is no choice
    // of another program.
    std::atomic<bool> loadingProgram{false};
    void publishRoutes(const std::vector<Cable700>& list);

    // Guards the cable list and the preset name against a host that asks for the state on another
    // thread while the message thread changes them. The audio thread never takes it.
    juce::CriticalSection patchLock;
    std::vector<Cable700> cables;
    juce::String currentPresetName{"Init"};

    void applySettings();
    void runCommand(const EngineCommand& command);
    void commitLearnedController();
    void followHost();
    void readParameterTargets();        // once per block, and after MIDI
    void smoothParameters(int samples); // once per slice of that many host samples
    void allNotesOff(bool clearUiKeys);
    void publish(int numSamples, double elapsedSeconds);
    int oversamplingSetting();
    // Audio thread: the value a parameter plays at, by its position in paramIds. A learned
    // controller's value stands in for the host's until the host has taken it (or the host's own
    // value moves), so the sound follows the controller at once.
    float playedValue(int position);
    void holdLearnedValue(int position, float normalised);
    void handleRawMidi(const juce::MidiMessageMetadata& event);

    std::array<juce::RangedAudioParameter*, kNumPanelParams700 + kNumExtParams700> hostParams{};
    bool continuous[kNumPanelParams700] = {};

    double storedRate = 48000.0;
    int storedBlock = 512;
    float smoothed[kNumPanelParams700] = {};
    float targets[kNumPanelParams700] = {};
    int moving[kNumPanelParams700] = {}; // the controls still gliding toward their targets
    int movingCount = 0;
    std::vector<float> renderL, renderR;
    int appliedGeneration = -1;
    bool uiKeys[128] = {};
    bool midiKeys[128] = {};
    float midiBendValue = 0.0f;
    int lastVoiceMode = -1;
    int lastVoiceCount = -1;
    // Controller number -> position in paramIds, or -1. Written by the learn commit on the audio
    // thread and by clears and state restores on the message thread, one atomic entry at a time.
    std::atomic<int> midiMap[128];
    std::atomic<int> learnedController{-1}; // caught by the audio thread, committed at the next block
    std::atomic<int> learnArmed{-1}; // the parameter waiting for a controller, or -1
    int caughtTarget = -1;           // audio thread: the parameter of learnedController
    bool holding[HostHandOver700::kSlots] = {};
    float held[HostHandOver700::kSlots] = {};     // the learned value played meanwhile
    float heldOver[HostHandOver700::kSlots] = {}; // the host's value it stands in for
    HostHandOver700 toHost{[this](int i, float v) { hostParams[static_cast<size_t>(i)]->setValueNotifyingHost(v); }};

    JUCE_DECLARE_WEAK_REFERENCEABLE(KalvexProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KalvexProcessor)
};
