// How the editor changes the instrument: values by identifier, commands for the audio thread,
// the cable list, and notifications back to the editor on the message thread.
#include "plugin/KalvexProcessor.h"

void KalvexProcessor::setExtValue(const juce::String& id, float plainValue)
{
    if (auto* p = apvts.getParameter(id))
        p->setValueNotifyingHost(p->convertTo0to1(plainValue));
}

void KalvexProcessor::sendCommand(Command700 command, int value)
{
    commands.push(command, value); // a full queue drops the command
}

void KalvexProcessor::setCables(std::vector<Cable700> newCables)
{
    cable700::keepLastPerInput(newCables); // what the console hears, and never more
    replacePatch(std::move(newCables), nullptr);
    notifyUi(onCablesChanged);
}

// The list, its routes and the name change under one hold of the lock: whichever writer comes
// last leaves its own list both drawn and playing. The audio thread only reads the atomics.
void KalvexProcessor::replacePatch(std::vector<Cable700> list, const juce::String* name)
{
    const juce::ScopedLock lock(patchLock);
    cables = std::move(list);
    if (name != nullptr)
        currentPresetName = *name;
    publishRoutes(cables);
}

// Called with patchLock held, from the list just stored.
void KalvexProcessor::publishRoutes(const std::vector<Cable700>& list)
{
    std::int16_t table[jk700::kNumJacks];
    std::fill(std::begin(table), std::end(table), std::int16_t(-1));
    for (const auto& c : list)
        if (c.dst >= 0 && c.dst < jk700::kNumJacks) // a later cable into a jack wins
            table[c.dst] = static_cast<std::int16_t>(c.src >= 0 && c.src < jk700::kNumJacks ? c.src : -1);
    for (int j = 0; j < jk700::kNumJacks; ++j)
        pendingRoutes[j].store(table[j]);
    routeGeneration.fetch_add(1); // last, so the audio thread copies a table that is complete
}

void KalvexProcessor::armLearn(int paramIndex)
{
    if (paramIndex >= 0 && paramIndex < paramIds.size())
        learnArmed.store(paramIndex);
}

void KalvexProcessor::armLearn(const juce::String& id)
{
    const int i = paramIds.indexOf(id);
    if (i >= 0)
        armLearn(i);
    else
        cancelLearn();
}

int KalvexProcessor::controllerFor(int position) const
{
    if (position < 0)
        return -1;
    for (int cc = 0; cc < 128; ++cc)
        if (midiMap[cc].load() == position)
            return cc;
    return -1;
}

int KalvexProcessor::parameterOfController(int cc) const
{
    return cc >= 0 && cc < 128 ? midiMap[cc].load() : -1;
}

void KalvexProcessor::forgetControllers(const juce::String& id)
{
    const int position = paramIds.indexOf(id);
    if (position < 0)
        return;
    for (auto& slot : midiMap)
        if (slot.load() == position)
            slot.store(-1);
}

std::vector<Cable700> KalvexProcessor::cablesSnapshot() const
{
    const juce::ScopedLock lock(patchLock);
    return cables;
}

juce::String KalvexProcessor::presetName() const
{
    const juce::ScopedLock lock(patchLock);
    return currentPresetName;
}

void KalvexProcessor::notifyUi(std::function<void()>& callback)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
    {
        if (callback)
            callback();
        return;
    }
    if (mm == nullptr)
        return;
    // Another thread never looks at the callback: the editor may be clearing it right now; the
    // message thread looks when the call arrives. The weak reference's master was made in the
    // constructor, so this only shares it.
    juce::WeakReference<KalvexProcessor> self(this);
    auto* member = &callback;
    juce::MessageManager::callAsync([self, member]
    {
        // The member is read now, so an editor that cleared its callback meanwhile is respected.
        if (self.get() != nullptr && *member)
            (*member)();
    });
}

// The framework's LV2 wrapper answers no patch:Get: a host that asks for the parameters' values
// gets nothing and shows its own idea of them. What the wrapper does send, at its next run, is a
// patch:Set for every parameter whose listeners were told of a change, so telling them all here
// hands the host the real values before the first block. Preset loads and state restores reach the
// host the same way, through the changes they make.
void KalvexProcessor::announceParametersToHost()
{
    if (wrapperType != wrapperType_LV2)
        return;
    for (auto* p : getParameters())
        p->sendValueChangedMessageToListeners(p->getValue());
}
