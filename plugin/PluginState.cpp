// The host's saved state: the framework's binary XML block around the parameter tree, with three
// extra root attributes for what the parameters cannot hold: the preset name, the cables and the
// learned MIDI controllers. Unlike a preset it carries all 229 parameters.
#include "plugin/KalvexProcessor.h"
#include "state/StateXml700.h"

#include <cmath>
#include <limits>

namespace
{
constexpr juce::uint32 kXmlMagic = 0x21324356; // "VC2!", the framework's binary XML marker
// The format of the state written now, the root's "version" attribute. A block without one (every
// block saved before it) is read exactly as one of version 1.
constexpr int kStateVersion = 1;

// The controller number at the start of a "cc=id" piece: leading spaces skipped, no digits gives 0.
int controllerNumber(const juce::String& piece)
{
    auto p = piece.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int value = 0;
    while (juce::CharacterFunctions::isDigit(*p))
    {
        value = std::min(value * 10 + static_cast<int>(p.getAndAdvance() - '0'), 100000); // saturates
    }
    return negative ? -value : value;
}

// The saved program number: a whole number naming an entry of the list, or -1 (absent, text,
// out of range), in which case the current program stays.
int programNumber(const juce::var& v, int numPrograms)
{
    if (!(v.isInt() || v.isInt64() || v.isDouble() || v.isString()))
        return -1;
    const auto text = v.toString().trim();
    if (text.isEmpty() || !text.containsOnly("0123456789") || text.length() > 6)
        return -1;
    const int n = text.getIntValue();
    return n < numPrograms ? n : -1;
}

// A copy of a tree node that keeps only the first property of each name, the one the framework
// reads. An element with two "value" attributes would otherwise save one value and play another.
juce::ValueTree withoutDuplicateProperties(const juce::ValueTree& node)
{
    juce::ValueTree clean(node.getType());
    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const auto name = node.getPropertyName(i);
        if (!clean.hasProperty(name))
            clean.setProperty(name, node.getProperty(name), nullptr);
    }
    for (const auto& child : node)
        clean.appendChild(child.createCopy(), nullptr);
    return clean;
}

bool isFiniteFloat(const juce::var& v)
{
    const double d = v;
    return std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max();
}
} // namespace

// The framework's VST3 wrapper drops every change announced while it restores a state. Changes
// announced off its message thread it keeps, and hands to the host with the next block. A host
// that selects the saved program before it restores the session (Ardour does, off that thread)
// thus gets the preset's values after the restored ones, and writes them back over them. So the
// restored values are announced once more at the host's first call after the restore, which
// replaces the older ones before that block: every host syncs its edit controller right after a
// restore, and the controller asks for the current program then. On the message thread the wrapper
// passes changes on at once, so nothing older waits there; the next block ends the wait anyway.
void KalvexProcessor::announceRestoredValues()
{
    if (juce::MessageManager::existsAndIsCurrentThread() || !restoreUnannounced.exchange(false))
        return;
    for (auto* p : hostParams)
        p->sendValueChangedMessageToListeners(p->getValue());
}

void KalvexProcessor::getStateInformation(juce::MemoryBlock& dest)
{
    announceRestoredValues();
    auto state = apvts.copyState(); // every parameter's current value flushed in, under its lock

    // The name and the cables are taken together, so a restore on another thread cannot slip
    // between them.
    juce::String name;
    std::vector<Cable700> list;
    {
        const juce::ScopedLock lock(patchLock);
        name = currentPresetName;
        list = cables;
    }
    auto sound = currentAsPreset(name, {});
    sound.cables = std::move(list);
    const auto document = presetToJson700(sound);

    juce::StringArray learned;
    for (int cc = 0; cc < 128; ++cc)
    {
        const int i = midiMap[cc].load();
        if (i >= 0 && i < paramIds.size())
            learned.add(juce::String(cc) + "=" + paramIds[i]);
    }

    state.setProperty("presetName", name, nullptr);
    state.setProperty("cables", juce::JSON::toString(document["cables"], true), nullptr);
    state.setProperty("midiMap", learned.joinIntoString(","), nullptr);
    // The program the sound started from: a host selects the saved program again after restoring
    // the state, and finding it already current is what keeps the changes made over it.
    state.setProperty("program", currentProgram.load(), nullptr);
    state.setProperty("version", kStateVersion, nullptr);
    editorMemory.writeTo(state);

    if (auto xml = state.createXml())
        copyXmlToBinary(*xml, dest);
}

void KalvexProcessor::setStateInformation(const void* data, int size)
{
    if (data == nullptr || size <= 8)
        return;
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != kXmlMagic)
        return;
    const auto length = static_cast<size_t>(juce::ByteOrder::littleEndianInt(bytes + 4));
    const size_t n = std::min(length, static_cast<size_t>(size) - 8);
    if (n == 0)
        return;

    auto xml = parseStateXml700(bytes + 8, n);
    if (xml == nullptr)
        return;
    auto tree = juce::ValueTree::fromXml(*xml);
    if (!tree.isValid())
        return;
    tree = withoutDuplicateProperties(tree);
    for (int c = 0; c < tree.getNumChildren(); ++c)
    {
        const auto clean = withoutDuplicateProperties(tree.getChild(c));
        tree.removeChild(c, nullptr);
        tree.addChild(clean, c, nullptr);
    }

    const auto name = tree.getProperty("presetName", "Init").toString();

    auto cableList = new juce::DynamicObject();
    cableList->setProperty("cables", parsePresetText700(tree.getProperty("cables", "[]").toString()));
    auto restoredCables = presetFromJson700(juce::var(cableList)).cables;

    for (auto& m : midiMap)
        m.store(-1);
    juce::StringArray pieces;
    pieces.addTokens(tree.getProperty("midiMap", "").toString(), ",", "");
    for (const auto& piece : pieces)
    {
        if (piece.isEmpty())
            continue;
        const int cc = controllerNumber(piece.upToFirstOccurrenceOf("=", false, false));
        const int i = paramIds.indexOf(piece.fromFirstOccurrenceOf("=", false, false));
        if (i >= 0 && cc >= 0 && cc < 128)
            midiMap[cc].store(i); // a later piece for the same controller wins
    }

    tree.removeProperty("presetName", nullptr);
    tree.removeProperty("cables", nullptr);
    tree.removeProperty("midiMap", nullptr);
    const int program = programNumber(tree.getProperty("program"), static_cast<int>(presets.size()));
    tree.removeProperty("program", nullptr);
    tree.removeProperty("version", nullptr); // read the same way in every format so far
    editorMemory.readFrom(tree);

    // A value that is no finite number would reach the parameter as NaN or infinity; such a child
    // is dropped and its parameter keeps its value, as if the block had not named it. Any other
    // value is stored as the number the parameter reads from it ("0.5x" as 0.5), so the tree
    // that is saved next holds what plays.
    for (int c = tree.getNumChildren(); --c >= 0;)
    {
        auto child = tree.getChild(c);
        if (!child.hasProperty("value"))
            continue;
        const auto value = child.getProperty("value");
        if (!isFiniteFloat(value))
            tree.removeChild(c, nullptr);
        else
            child.setProperty("value", static_cast<double>(static_cast<float>(static_cast<double>(value))), nullptr);
    }

    // A parameter the block does not name keeps its value: the framework would reset it to its
    // default when it adds the missing child, so the child is added here with the present value.
    for (int i = 0; i < paramIds.size(); ++i)
        if (!tree.getChildWithProperty("id", paramIds[i]).isValid())
            tree.appendChild(juce::ValueTree("PARAM", {{"id", paramIds[i]},
                                                       {"value", hostParams[static_cast<size_t>(i)]->convertFrom0to1(
                                                                     hostParams[static_cast<size_t>(i)]->getValue())}}),
                             nullptr);

    // The block is written again under the state's own type, whatever the restored root was called.
    if (tree.getType() != apvts.state.getType())
    {
        juce::ValueTree renamed(apvts.state.getType());
        renamed.copyPropertiesAndChildrenFrom(tree, nullptr);
        tree = renamed;
    }
    apvts.replaceState(tree);

    replacePatch(std::move(restoredCables), &name);
    if (program >= 0)
        currentProgram.store(program);
    notifyUi(onCablesChanged);
    notifyUi(onPresetChanged);
    if (program >= 0)
        announceProgram();
    restoreUnannounced.store(true); // last: anything the wrapper asks during the restore is dropped
}
