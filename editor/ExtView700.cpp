// The settings page's items, layout, painting and polling. The mouse and the learn menu are in
// ExtViewMouse700.cpp.
#include "editor/ExtView700.h"

#include "editor/BarFonts700.h"
#include "engine/ParamIndex700.h"
#include "panel/Assets700.h"
#include "panel/MenuLook700.h"
#include "plugin/KalvexProcessor.h"
#include "state/ValueText700.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
const juce::Colour kInk(0xffe9e7e0);

// One line of the table the constructor turns into an Item. The table holds only what the page
// itself decides; range, default and labels come from the setting found under the id.
struct ItemRow
{
    // Must match an id in extParams700(). The same text is looked up in the processor's
    // parameterIds() for MIDI learn, and isInert() compares against it.
    const char* id;
    const char* title;
    // True lays the item out as lamp rows, one per step of the setting; false gives it a 64 by 64
    // knob.
    bool choice;
    // Index into kSectionTitles, 0 to 3. resized() places an item only in the column whose index
    // equals this, so a number outside that range would leave its bounds empty.
    int section;
    const char* help;
};

const char* const kSectionTitles[4] = {"VOICES", "CHARACTER", "SEQUENCER", "MIDI AND SYSTEM"};

// Within a section the items are stacked from top to bottom in the order of this table.
const ItemRow kItems[] = {
    {"voices", "KEYBOARD (701A)", true, 0,
     "Duo is the original: KEY CV1 follows the lowest key, KEY CV2 the highest. Poly duplicates the voice "
     "modules of the console for every key."},
    {"droop", "KEY CV DROOP", true, 0,
     "The held key voltage slowly drifts down after release, as the 701A sample and hold leaks."},
    {"vcf1_model", "VCF-1", true, 1,
     "Known consoles carry the 703E 24 dB low-pass; the 1976 manual shows the 703A 12 dB multimode."},
    {"vcf1_mode", "703A MODE", true, 1, "Filter mode of VCF-1 when it is the 703A."},
    {"drift", "VCO DRIFT", false, 1,
     "Slow random pitch drift. The heated uA726 kept the original within a few cents."},
    {"seq_clock", "CLOCK", true, 2,
     "Host: one whole note of your DAW is DIVIDE 1, so 1/16 steps land on sixteenths."},
    {"seq_follow", "TRANSPORT", true, 2, "With the host clock, START and STOP follow the DAW transport."},
    {"midi_bend", "PITCH BEND", true, 3,
     "MIDI pitch bend moves the BENDER lever; its range is the 5V / 1V / 0.1V switch."},
    {"quality", "OVERSAMPLING", true, 3, "2x is the default; 4x for heavy sync and ring modulation."},
    {"output", "OUTPUT", false, 3, "Final level after the MONITOR knob."},
};

int settingIndex(const char* id)
{
    const auto& settings = extParams700();
    return pi700::indexOfId(settings.data(), static_cast<int>(settings.size()), id);
}

// Splits the labels at each bar, so "A|B|C" gives three rows. An empty text gives no labels, which
// paintChoice() checks before it divides by their number.
juce::StringArray labelsOf(const ExtParam700& s)
{
    return juce::StringArray::fromTokens(juce::CharPointer_UTF8(s.choices), "|", "");
}
} // namespace

// Resolves each id once, so that painting and polling go straight to the descriptor and the atomic
// value. Those pointers stay in use for the page's whole life, so the processor must outlive it.
ExtView700::ExtView700(KalvexProcessor& processor) : Ticker700(*this, When::whileShowing), kalvex(processor)
{
    for (const auto* title : kSectionTitles)
        sections.push_back({title, {}});
    for (const auto& row : kItems)
    {
        Item item;
        item.id = row.id;
        item.title = row.title;
        item.choice = row.choice;
        item.section = row.section;
        item.help = row.help;
        // The result is used as an index without a further test, and jassert checks it in debug
        // builds only: every id in kItems has to be in the settings table.
        const int k = settingIndex(row.id);
        jassert(k >= 0); // the ten ids are fixed members of the settings table
        // shownHash() keeps its controllers in an array of kNumExtParams700 entries indexed by
        // item, so there may not be more items than that.
        jassert(items.size() < static_cast<size_t>(kNumExtParams700));
        item.setting = &extParams700()[static_cast<size_t>(k)];
        item.value = kalvex.settingValues()[static_cast<size_t>(k)];
        // Stays -1 when the id is not among the learnable ones; shownHash() then never finds a
        // controller for the item.
        item.learnPosition = kalvex.parameterIds().indexOf(item.id);
        items.push_back(std::move(item));
    }
    // Comes last, so that a poll finds the item list complete.
    startTicking(20);
}

ExtView700::~ExtView700()
{
    // The ticks stop first, so no poll runs during the teardown. Menus still open draw with
    // menuLook, a member of this page, and so must go before it is destroyed.
    stopTicking();
    endDrag(); // the editor closed in the middle of a drag
    dismissMenusDrawnWith700(menuLook);
}

void ExtView700::visibilityChanged()
{
    if (!isVisible())
        endDrag(); // the page was switched away while a knob was held
}

void ExtView700::resized()
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // The 80 are the margins of 40 at both sides, the 72 three gaps of 24 between four columns. A
    // width of 1280 gives columns of 282, choice rows of 234 and a second column starting at 346.
    const float d = (std::max(w - 80.0f, 0.0f) - 72.0f) * 0.25f; // column width
    const float e = d - 48.0f;                                    // width of a choice row
    // The greatest height of a section's frame, h - 144 once the window is tall enough. With the
    // frame's top at 64 it ends at least 80 above the lower edge.
    const float f = std::max(std::max(std::max(h - 80.0f, 0.0f) - 24.0f, 0.0f) - 40.0f, 0.0f);

    for (size_t i = 0; i < sections.size(); ++i)
    {
        const float x = 40.0f + static_cast<float>(i) * (d + 24.0f);
        // u is the top of the next item. The frame starts at 64 and its title takes 30, so the
        // first item at 134 has room for its own title, drawn 22 above the rows.
        float u = 134.0f;
        for (auto& item : items)
        {
            if (item.section != static_cast<int>(i))
                continue;
            if (item.choice)
            {
                const auto rows = static_cast<float>(item.setting->steps) * 20.0f;
                item.bounds = {x + 24.0f, u, e, rows};
                // The 92 hold the help text, which ends 62 below the rows, and the title of the
                // next item. Three steps from u = 134 are 60 high and put the next item at 286.
                u += rows + 92.0f;
            }
            else
            {
                item.bounds = {x + d / 2.0f - 32.0f, u + 4.0f, 64.0f, 64.0f};
                u += 176.0f;
            }
        }
        // u already includes the space for a following item; taking off 84 puts the frame's bottom
        // at u - 20. When f is smaller only the frame gets shorter, the items keep their places.
        sections[i].bounds = {x, 64.0f, d, std::min(u - 84.0f, f)};
    }
}

bool ExtView700::isInert(const Item& item) const
{
    // Below 0.5 the model choice rounds to its first entry, the 703E, which has no use for the
    // mode.
    return item.id == "vcf1_mode" && kalvex.settingValue(ext700::vcf1_model) < 0.5f;
}

int ExtView700::controllerOf(const Item& item) const
{
    return kalvex.controllerFor(item.learnPosition);
}

// Condenses the values and controllers on the page into one number, so poll() can tell a change
// without keeping copies. The dimming of the 703A mode needs no term of its own, as it follows
// from the VCF-1 model's value.
std::uint64_t ExtView700::shownHash() const
{
    // The lowest controller of every item in one pass over the 128 slots.
    int controllers[kNumExtParams700];
    std::fill(std::begin(controllers), std::end(controllers), -1);
    // Counting down lets a lower controller overwrite a higher one: with 20 and 74 on the same
    // setting, 20 remains.
    for (int cc = 127; cc >= 0; --cc)
    {
        const int position = kalvex.parameterOfController(cc);
        if (position < 0)
            continue;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].learnPosition == position)
                controllers[i] = cc;
    }

    std::uint64_t hash = 0x14650fb0739d0383ull;
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Thousandths are kept and the offset lifts negative values above zero: -20 becomes 30000,
        // 0.5 becomes 50500. A change smaller than a thousandth may not cause a repaint.
        const double scaled = static_cast<double>(valueOf(items[i])) * 1000.0 + 50000.0;
        // Negative or non-finite values cannot occur in range; they hash as 0 rather than overflow.
        const auto c = scaled >= 0.0 && scaled < 1.8e19 ? static_cast<std::uint64_t>(scaled) : 0ull;
        // Adding 2 keeps "no controller" apart from controller 0: -1 gives 1 and 0 gives 2.
        const auto b = static_cast<std::uint64_t>(static_cast<std::int64_t>(controllers[i]) + 2);
        // Multiplying after each item makes the result depend on the order, so two items that swap
        // their values normally change the hash.
        hash = (hash ^ c ^ b) * 0x100000001b3ull;
    }
    return hash;
}

void ExtView700::poll()
{
    // lastHash starts at 0, so the first poll normally repaints once.
    const auto hash = shownHash();
    if (hash != lastHash)
    {
        lastHash = hash;
        repaint();
    }
}

void ExtView700::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.fillAll(juce::Colour(0xff0e0e0f));
    g.setColour(juce::Colour(0xff141416));
    g.fillRoundedRectangle(12.0f, 10.0f, std::max(w - 24.0f, 0.0f), std::max(h - 20.0f, 0.0f), 4.0f);

    g.setColour(kInk);
    g.setFont(panelFont700(22.0f, true));
    g.drawText("SETTINGS", juce::Rectangle<float>(40.0f, 16.0f, 400.0f, 24.0f), juce::Justification::centredLeft, true);
    g.setColour(kInk.withAlpha(juce::uint8(0x80)));
    g.setFont(panelFont700(14.0f, false));
    g.drawText("What the System-700 does not have. Saved with each preset, except oversampling and output.",
               juce::Rectangle<float>(180.0f, 16.0f, 900.0f, 24.0f), juce::Justification::centredLeft, true);

    for (const auto& s : sections)
    {
        g.setColour(kInk);
        g.drawRoundedRectangle(s.bounds, 4.0f, 1.0f);
        g.setFont(panelFont700(17.0f, true));
        g.drawText(s.title, juce::Rectangle<float>(s.bounds.getX() + 12.0f, s.bounds.getY(), std::max(s.bounds.getWidth() - 24.0f, 0.0f), 30.0f),
                   juce::Justification::centredLeft, true);
    }

    for (const auto& item : items)
    {
        if (item.choice)
            paintChoice(g, item);
        else
            paintKnob(g, item);

        const auto& b = item.bounds;
        g.setColour(kInk.withAlpha(juce::uint8(0x80)));
        g.setFont(panelFont700(14.0f, false)); // large enough to read in the window's opening size
        const auto helpArea = item.choice
                                  ? juce::Rectangle<float>(b.getX(), b.getBottom() + 6.0f, b.getWidth(), 56.0f)
                                  : juce::Rectangle<float>(b.getCentreX() - 140.0f, b.getBottom() + 38.0f, 280.0f, 56.0f);
        // Up to four lines, and the scale of 1.0 keeps the letters from being squeezed to fit.
        g.drawFittedText(item.help, helpArea.toNearestInt(),
                         item.choice ? juce::Justification::topLeft : juce::Justification::centredTop, 4, 1.0f);

        const int cc = controllerOf(item);
        // Controller 0 is a valid assignment; only a negative number means none.
        if (cc >= 0)
        {
            g.setColour(juce::Colour(0xffd8352b));
            g.setFont(panelFont700(11.0f, true));
            g.drawText("CC" + juce::String(cc), juce::Rectangle<float>(b.getRight() - 30.0f, b.getY() - 18.0f, 30.0f, 12.0f),
                       juce::Justification::centredRight, true);
        }
        // Has to follow everything else the item draws, since it covers it with the card's own
        // colour. For a choice the veil runs from 24 above the rows to 64 below, just past the
        // title and the help text.
        if (isInert(item)) // veiled at two thirds, title and help text too
        {
            g.setColour(juce::Colour(0xff141416).withAlpha(0.67f));
            g.fillRect(item.choice ? juce::Rectangle<float>(b.getX() - 4.0f, b.getY() - 24.0f, b.getWidth() + 8.0f, b.getHeight() + 88.0f)
                                   : juce::Rectangle<float>(b.getCentreX() - 144.0f, b.getY() - 4.0f, 288.0f, b.getHeight() + 100.0f));
        }
    }

    const float footer = std::min(h, 40.0f);
    g.setColour(kInk.withAlpha(juce::uint8(0x8c)));
    g.setFont(panelFont700(14.0f, false));
    g.drawText("Right-click a control for MIDI Learn. MIDI notes play the 701A keyboard (C2 = the lowest key, 0 V). "
               "Velocity, mod wheel and aftertouch come out of the jacks on the keyboard panel.",
               juce::Rectangle<float>(30.0f, h - footer + 8.0f, std::max(w - 60.0f, 0.0f), std::max(footer - 16.0f, 0.0f)),
               juce::Justification::centred, true);
}

void ExtView700::paintChoice(juce::Graphics& g, const Item& item) const
{
    const auto& b = item.bounds;
    const auto labels = labelsOf(*item.setting);
    const int n = labels.size();
    if (n > 0)
    {
        // As resized() allows 20 for each step, rows are 20 high when labels and steps agree; more
        // labels than steps share the height instead of running into the help text.
        const float r = std::min(b.getHeight() / static_cast<float>(n), 20.0f);
        const int selected = juce::roundToInt(valueOf(item));
        for (int k = 0; k < n; ++k)
        {
            const float top = b.getY() + static_cast<float>(k) * r;
            const juce::Point<float> lamp(b.getX() + 6.0f, top + r / 2.0f);
            if (k == selected)
            {
                // The glow is a wider, translucent disc and goes down first, so the lamp lies on
                // top of it.
                g.setColour(juce::Colour(0x55ff3020));
                g.fillEllipse(juce::Rectangle<float>(13.0f, 13.0f).withCentre(lamp));
                g.setColour(juce::Colour(0xffff3a24));
            }
            else
            {
                g.setColour(juce::Colour(0xff4a2020));
            }
            g.fillEllipse(juce::Rectangle<float>(6.5f, 6.5f).withCentre(lamp));
            g.setColour(k == selected ? kInk : kInk.withAlpha(juce::uint8(0x80)));
            g.setFont(panelFont700(14.5f, k == selected));
            g.drawText(labels[k], juce::Rectangle<float>(b.getX() + 16.0f, top, std::max(b.getWidth() - 16.0f, 0.0f), r),
                       juce::Justification::centredLeft, true);
        }
    }
    g.setColour(kInk);
    g.setFont(panelFont700(14.0f, true));
    g.drawText(item.title, juce::Rectangle<float>(b.getX(), b.getY() - 22.0f, b.getWidth(), 17.0f),
               juce::Justification::centredLeft, true);
}

void ExtView700::paintKnob(juce::Graphics& g, const Item& item) const
{
    const auto& b = item.bounds;
    const auto& s = *item.setting;
    const auto centre = b.getCentre();

    juce::Path arc;
    // JUCE measures these angles clockwise from the top, so the arc leaves a gap of 60 degrees at
    // the bottom. The knob's frame below uses the same 300 degree travel.
    arc.addCentredArc(centre.x, centre.y, 30.0f, 30.0f, 0.0f, juce::degreesToRadians(-150.0f), juce::degreesToRadians(150.0f), true);
    g.setColour(kInk);
    g.strokePath(arc, juce::PathStrokeType(1.1f));

    const auto& knobs = Assets700::get().knobs;
    // Without a "KL" picture the knob itself is left out, while the arc, title and value still
    // appear.
    if (const auto it = knobs.find("KL"); it != knobs.end())
    {
        const float position = (valueOf(item) - s.min) / (s.max - s.min);
        // A full turn is 128 frames, with frame 0 at mid travel. Position 1 gives 53; position 0
        // gives -53, which the mask wraps to 75.
        const int frame = juce::roundToInt((position * 300.0f - 150.0f) / 360.0f * 128.0f) & 127;
        Assets700::draw(g, it->second, centre, frame, 1.1f, 1.0f);
    }

    g.setColour(kInk);
    g.setFont(panelFont700(14.0f, true));
    g.drawText(item.title, juce::Rectangle<float>(b.getX() - 20.0f, b.getBottom() + 4.0f, b.getWidth() + 40.0f, 17.0f),
               juce::Justification::centred, true);
    g.setColour(kInk.withAlpha(juce::uint8(0x99)));
    g.setFont(panelFont700(13.0f, false));
    // The drift reads on a 0 to 10 scale, so 0.35 shows as "3.5"; the output reads in decibels
    // with its sign, such as "+3.0 dB".
    g.drawText(formatExt700(s, valueOf(item)),
               juce::Rectangle<float>(b.getX() - 20.0f, b.getBottom() + 21.0f, b.getWidth() + 40.0f, 16.0f),
               juce::Justification::centred, true);
}
