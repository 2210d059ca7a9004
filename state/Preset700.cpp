/*
 * Converts a sound between Preset700 and its JSON document. Reading starts from the defaults set
 * by the constructor and lays the usable members over them, passing cables through isValid and
 * then keepLastPerInput. Writing builds the same structure back. Controls and jacks travel by
 * identifier, not by table index, so a document does not depend on the order of the tables.
 * parsePresetText700 does the step before, from text to document, with a limit on nesting.
 */
#include "state/Preset700.h"

#include "engine/Jacks700.h"

#include <cmath>
#include <limits>

namespace cable700
{
bool isValid(int src, int dst)
{
    // The ranges are tested first because both indices go straight into the jack table below.
    if (src < 0 || src >= jk700::kNumJacks || dst < 0 || dst >= jk700::kNumJacks || src == dst)
        return false;
    // Only kInput is barred as a source and only kOutput as a destination, so a jack of any other
    // kind would pass at either end.
    return jk700::jacks[src].kind != jk700::kInput && jk700::jacks[dst].kind != jk700::kOutput;
}

void keepLastPerInput(std::vector<Cable700>& cables)
{
    // Two passes: mark from the back, then compact from the front. With destinations 5, 7, 5 the
    // marking keeps the third and second cables and drops the first, leaving 7, 5.
    bool taken[jk700::kNumJacks] = {};
    std::vector<bool> keep(cables.size(), false);
    for (size_t i = cables.size(); i-- > 0;) // from the last: the one the console hears
    {
        const int dst = cables[i].dst;
        // The range test also protects the index into taken; a cable with a destination outside
        // the table is dropped.
        if (dst < 0 || dst >= jk700::kNumJacks || taken[dst])
            continue;
        taken[dst] = true;
        keep[i] = true;
    }
    size_t out = 0;
    for (size_t i = 0; i < cables.size(); ++i)
        if (keep[i])
            cables[out++] = std::move(cables[i]);
    cables.erase(cables.begin() + static_cast<std::ptrdiff_t>(out), cables.end());
}
} // namespace cable700

Preset700::Preset700()
{
    for (int i = 0; i < kNumPanelParams700; ++i)
        panel[static_cast<size_t>(i)] = panelParam700(i).def;
}

namespace
{
// Ids in a preset are exact and case-sensitive.
int findJack(const juce::String& id) { return jk700::find(id.toRawUTF8()); }
int findPanel(const juce::String& id) { return findPanelParam700(id.toRawUTF8()); }
} // namespace

juce::String presetText700(const juce::var& document, const juce::Identifier& member, const juce::String& fallback)
{
    // A missing member reads as void, which is no string, and so gives the fallback. An empty
    // string is still a string and is returned as it is.
    const auto* object = document.getDynamicObject();
    if (object == nullptr || !object->getProperty(member).isString())
        return fallback;
    return object->getProperty(member).toString();
}

Preset700 presetFromJson700(const juce::var& document)
{
    Preset700 preset;
    auto* object = document.getDynamicObject();
    if (object == nullptr) // not an object: a failed parse, an array, a bare value
        return preset;

    preset.name = presetText700(document, "name", preset.name);
    preset.category = presetText700(document, "category", {});

    if (auto* panel = document["panel"].getDynamicObject())
        for (const auto& member : panel->getProperties())
        {
            const int i = findPanel(member.name.toString());
            // Kept as a double until the range test is done, because 1e39 is finite here yet
            // beyond the largest float, about 3.4e38.
            const double value = member.value; // numeric strings give their number, true gives 1
            // A value that is no finite float ("nan", 1e999) is no position of any control.
            if (i >= 0 && std::isfinite(value) && std::abs(value) <= std::numeric_limits<float>::max())
                preset.panel[static_cast<size_t>(i)] = static_cast<float>(value);
        }

    // Copied whole, with no check of identifiers or values, so a setting unknown here survives
    // being read and written again.
    if (auto* settings = document["settings"].getDynamicObject())
        preset.settings = settings->getProperties();

    if (const auto* cables = document["cables"].getArray())
        for (const auto& c : *cables)
        {
            const int src = findJack(c["src"].toString());
            const int dst = findJack(c["dst"].toString());
            if (!cable700::isValid(src, dst))
                continue;
            Cable700 cable;
            cable.src = src;
            cable.dst = dst;
            // Without the hasProperty test, a cable with no colour would have its default
            // overwritten by an empty text.
            if (auto* o = c.getDynamicObject(); o != nullptr && o->hasProperty("color"))
                cable.color = c["color"].toString();
            preset.cables.push_back(std::move(cable));
        }
    // Must follow the validity check: an invalid cable late in the list would otherwise displace a
    // valid earlier one into the same jack.
    cable700::keepLastPerInput(preset.cables);
    return preset;
}

juce::var presetToJson700(const Preset700& preset)
{
    // DynamicObject is reference counted, and the var takes hold of it at once, so root stays
    // alive as long as document does.
    auto* root = new juce::DynamicObject();
    juce::var document(root);
    root->setProperty("name", preset.name);
    root->setProperty("category", preset.category);

    auto* panel = new juce::DynamicObject();
    for (int i = 0; i < kNumPanelParams700; ++i)
        panel->setProperty(panelParam700(i).id, static_cast<double>(preset.panel[static_cast<size_t>(i)]));
    root->setProperty("panel", juce::var(panel));

    auto* settings = new juce::DynamicObject();
    for (const auto& s : preset.settings)
        settings->setProperty(s.name, s.value);
    root->setProperty("settings", juce::var(settings));

    juce::Array<juce::var> cables;
    for (const auto& c : preset.cables)
    {
        if (c.src < 0 || c.src >= jk700::kNumJacks || c.dst < 0 || c.dst >= jk700::kNumJacks)
            continue; // names no jack, so no document could carry it
        auto* cable = new juce::DynamicObject();
        cable->setProperty("src", jk700::jacks[c.src].id);
        cable->setProperty("dst", jk700::jacks[c.dst].id);
        cable->setProperty("color", c.color);
        cables.add(juce::var(cable));
    }
    root->setProperty("cables", cables);
    root->setProperty("version", kPresetVersion700);
    return document;
}

juce::var parsePresetText700(const juce::String& text)
{
    // A preset is three levels deep; 64 leaves room for any reasonable extra member.
    constexpr int kMaxDepth = 64;
    // One flat scan without recursion. Brackets inside quotes are text and do not count.
    int depth = 0;
    juce::juce_wchar quote = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (quote != 0)
        {
            if (c == '\\')
            {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // string.
                if (p.isEmpty())
                    break;
                ++p;
            }
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'') // the parser takes both quotes
            quote = c;
        else if (c == '[' || c == '{')
        {
            // The 64th open level still passes and the 65th is refused.
            if (++depth > kMaxDepth)
                return {};
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    // A failed parse gives void as well, and presetFromJson700 turns either case into the Init
    // patch.
    return juce::JSON::parse(text);
}
