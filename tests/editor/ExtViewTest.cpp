// The settings page: the words of every setting, where the items sit, each setting changed by the
// mouse and by a learned controller, the learn menu, knob drags with their gestures, and a poll
// that repaints only when something shown has changed.
#include "EditorTestSupport.h"
#include "ControllerMap.h"
#include "MessagePump.h"
#include "ProcessorFixture.h"
#include "editor/ExtView700.h"
#include "state/ValueText700.h"

#include <cmath>

namespace
{
// Drives the settings page with synthesised mouse, wheel and MIDI input and reads the outcome from
// the processor. The Page fixture owns the page, finds its items by id, and listens to the
// processor to count the gestures that begin and end. Parameterised classes run one test body over
// a table of settings. A learned controller travels through audio blocks and then the message
// thread, so those tests run both before reading a value. The lookups by id throw when nothing
// matches, so a mistyped id fails its test.
const ExtParam700& setting(const char* id)
{
    for (const auto& s : extParams700())
        if (juce::String(s.id) == id)
            return s;
    throw std::runtime_error(id);
}

struct FormatCase
{
    const char* id;
    float value;
    const char* text;
};

// Values are plain, not normalised. 2.4 rounds to row 2, 9 and -3 are held at the last and first
// rows, and drift is shown times ten. A value that is not finite does not reach the text: infinity
// for drift gives 1.5, the text of its default 0.15.
const FormatCase kFormatCases[] = {
    FormatCase{"voices", 0.0f, "Duo (original)"}, FormatCase{"voices", 1.0f, "Mono"},
    FormatCase{"voices", 2.4f, "Poly 4"}, FormatCase{"voices", 3.0f, "Poly 6"}, FormatCase{"voices", 4.0f, "Poly 8"},
    FormatCase{"voices", 9.0f, "Poly 8"}, FormatCase{"voices", -3.0f, "Duo (original)"},
    FormatCase{"droop", 0.0f, "Off"}, FormatCase{"droop", 1.0f, "On"},
    FormatCase{"vcf1_model", 0.0f, "703E 24 dB LP"}, FormatCase{"vcf1_model", 1.0f, "703A 12 dB multimode"},
    FormatCase{"vcf1_mode", 0.0f, "HP"}, FormatCase{"vcf1_mode", 1.0f, "BP"}, FormatCase{"vcf1_mode", 2.0f, "LP"},
    FormatCase{"drift", 0.15f, "1.5"}, FormatCase{"drift", 0.0f, "0.0"}, FormatCase{"drift", 1.0f, "10.0"},
    FormatCase{"seq_clock", 0.0f, "Internal"}, FormatCase{"seq_clock", 1.0f, "Host"},
    FormatCase{"seq_follow", 0.0f, "Off"}, FormatCase{"seq_follow", 1.0f, "On"},
    FormatCase{"midi_bend", 0.0f, "Off"}, FormatCase{"midi_bend", 1.0f, "Bender"},
    FormatCase{"quality", 0.0f, "1x"}, FormatCase{"quality", 1.0f, "2x"}, FormatCase{"quality", 2.0f, "4x"},
    FormatCase{"output", 0.0f, "+0.0 dB"}, FormatCase{"output", -12.5f, "-12.5 dB"}, FormatCase{"output", 6.0f, "+6.0 dB"},
    FormatCase{"output", NAN, "+0.0 dB"}, FormatCase{"drift", INFINITY, "1.5"}};

class FormatExt : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatExt, ShowsTheSettingAsThePageAndTheLowerBarRead)
{
    const auto& c = GetParam();
    EXPECT_EQ(formatExt700(setting(c.id), c.value), c.text);
}

INSTANTIATE_TEST_SUITE_P(EverySetting, FormatExt, ::testing::ValuesIn(kFormatCases));

TEST(FormatExtTable, CoversEverySetting)
{
    juce::StringArray covered;
    for (const auto& c : kFormatCases)
        covered.addIfNotAlreadyThere(c.id);
    // Adding a setting without a row in the table makes the counts differ. An id that names no
    // setting is caught by the test above, where setting() throws.
    EXPECT_EQ(covered.size(), static_cast<int>(extParams700().size()));
}

// A processor and the page at its design size, 1800 x 1080.
class Page : public ProcessorFixture, private juce::AudioProcessorListener
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        page = std::make_unique<ExtView700>(*proc);
        page->setBounds(0, 0, 1800, 1080);
        proc->addListener(this);
    }
    void TearDown() override
    {
        proc->removeListener(this);
        // The page is built on *proc, so it has to go while the processor still exists.
        page.reset();
    }

    // The result refers into the page's own list, so it must not be used after the page is reset
    // or rebuilt.
    const ExtView700::Item& item(const char* id) const
    {
        for (const auto& i : page->getItems())
            if (i.id == id)
                return i;
        throw std::runtime_error(id);
    }

    // The centre of row k of a choice item.
    juce::Point<float> row(const char* id, int k) const
    {
        const auto& b = item(id).bounds;
        // Rows are 20 units high: row 2 is hit at 10 + 40 = 50 below the item's top, the middle of
        // the band from 40 to 60.
        return {b.getX() + 40.0f, b.getY() + 10.0f + 20.0f * float(k)};
    }

    // A controller arrives while a learn is armed; the block after it commits the assignment.
    void catchController(int cc)
    {
        controller(cc, 64);
        block();
        midi.clear();
        block();
    }

    void learn(const char* id, int cc)
    {
        page->itemMenuChosen(ExtView700::kLearnEntry, item(id));
        catchController(cc);
    }

    // Gestures counted over all parameters since the fixture was set up, or since a test last
    // zeroed them.
    int begins = 0, ends = 0;

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++ends; }

protected:
    std::unique_ptr<ExtView700> page;
};

TEST_F(Page, ItemsSitInFourColumns)
{
    // A choice is 20 units high for each row: five voices rows give 100, two droop rows 40, three
    // mode rows 60. The drift knob is centred in its column: 500 + (364 - 64) / 2 = 650.
    EXPECT_EQ(item("voices").bounds, juce::Rectangle<float>(64, 134, 364, 100));
    EXPECT_EQ(item("droop").bounds, juce::Rectangle<float>(64, 326, 364, 40));
    EXPECT_EQ(item("vcf1_model").bounds, juce::Rectangle<float>(500, 134, 364, 40));
    EXPECT_EQ(item("vcf1_mode").bounds, juce::Rectangle<float>(500, 266, 364, 60));
    EXPECT_EQ(item("drift").bounds, juce::Rectangle<float>(650, 422, 64, 64));
    EXPECT_EQ(item("output").section, 3);
    EXPECT_EQ(page->getItems().size(), 10u);
}

// Each setting moved by the mouse: a row clicked, or a knob dragged upward by `travel` units.
struct MouseCase
{
    const char* id;
    int rowOrTravel;
    float expected;
};

// Page already derives from ::testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class MouseSetting : public Page, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseSetting, ReachesTheProcessorInOneGesture)
{
    const auto& c = GetParam();
    const auto& it = item(c.id);
    if (juce::String(c.id) == "vcf1_mode")
        proc->setExtValue("vcf1_model", 1.0f); // the mode is the 703A's only
    if (it.choice)
    {
        editortest::click(*page, row(c.id, c.rowOrTravel));
    }
    else
    {
        // Starting at the minimum makes the result depend on the travel alone. 200 units cover the
        // full range: 100 units take drift from 0 to 0.5, and 200 take output from -24 to 6.
        proc->setExtValue(c.id, setting(c.id).min);
        const auto centre = it.bounds.getCentre();
        editortest::drag(*page, centre, centre.translated(0.0f, -float(c.rowOrTravel)));
    }
    EXPECT_NEAR(value(c.id), c.expected, 1e-4f);
    // The setExtValue calls above must not open gestures, or the count would pass 1.
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

INSTANTIATE_TEST_SUITE_P(TenSettings, MouseSetting, ::testing::Values(
    MouseCase{"voices", 2, 2.0f}, MouseCase{"droop", 1, 1.0f}, MouseCase{"vcf1_model", 1, 1.0f},
    MouseCase{"vcf1_mode", 0, 0.0f}, MouseCase{"drift", 100, 0.5f}, MouseCase{"seq_clock", 1, 1.0f},
    MouseCase{"seq_follow", 0, 0.0f}, MouseCase{"midi_bend", 0, 0.0f}, MouseCase{"quality", 2, 2.0f},
    MouseCase{"output", 200, 6.0f}));

TEST_F(Page, AClickInTheMarginAboveTheFirstRowPicksIt)
{
    proc->setExtValue("voices", 3.0f);
    const auto& b = item("voices").bounds;
    // 12 units above the top lies in no row, so the click is held to row 0. Starting from 3 makes
    // the change visible.
    editortest::click(*page, {b.getX() + 40.0f, b.getY() - 12.0f});
    EXPECT_FLOAT_EQ(value("voices"), 0.0f);
    editortest::click(*page, {b.getX() + 40.0f, b.getBottom() + 15.0f});
    EXPECT_FLOAT_EQ(value("voices"), 4.0f) << "below the last row: the last";
}

TEST_F(Page, ShiftTurnsFinelyFromWhereTheKnobIsWithoutAJump)
{
    const auto centre = item("output").bounds.getCentre();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    proc->setExtValue("output", -24.0f);
    editortest::drag(*page, centre, centre.translated(0, -200), 10, shift);
    // Shift scales the travel by 0.15: 200 units would otherwise cover the whole range of 30, and
    // here they add 4.5, ending at -19.5.
    EXPECT_NEAR(value("output"), -24.0f + 0.15f * 30.0f, 1e-3f);

    proc->setExtValue("output", -24.0f);
    page->mouseDown(editortest::mouseEvent(*page, centre, left, centre));
    page->mouseDrag(editortest::mouseEvent(*page, centre.translated(0, -100), left, centre, 1, true));
    EXPECT_NEAR(value("output"), -9.0f, 1e-3f);
    // One more unit with Shift adds 0.15 * 30 / 200 = 0.0225 to the -9 already reached. Applying
    // the fine scale to all 101 units from the press would throw the knob back to about -21.7.
    page->mouseDrag(editortest::mouseEvent(*page, centre.translated(0, -101), shift, centre, 1, true));
    EXPECT_NEAR(value("output"), -9.0f + 0.15f * 30.0f / 200.0f, 1e-3f) << "pressing Shift mid-drag does not jump";
    page->mouseUp(editortest::mouseEvent(*page, centre.translated(0, -101), shift, centre, 1, true));
    EXPECT_EQ(begins, ends);
}

// Every gesture the host hears begin it also hears end, or its touch automation stays latched:
// when the editor closes while a knob is held, when the page is switched away, and when a second
// press comes before the release (a menu opened by it takes the release, the page never sees it).
TEST_F(Page, AGestureBegunIsAlwaysEnded)
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // The centres are copied because the items belong to the page, which is destroyed and rebuilt
    // below.
    const auto output = item("output").bounds.getCentre();
    const auto drift = item("drift").bounds.getCentre();
    auto hold = [&](juce::Point<float> at) {
        page->mouseDown(editortest::mouseEvent(*page, at, left, at));
        page->mouseDrag(editortest::mouseEvent(*page, at.translated(0, -40), left, at, 1, true));
    };

    hold(output);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 0);
    page.reset(); // the editor closes
    EXPECT_EQ(ends, 1);

    page = std::make_unique<ExtView700>(*proc);
    page->setBounds(0, 0, 1800, 1080);
    // A JUCE component starts invisible and is told only of real changes, so the page has to be
    // shown first for hiding it below to count.
    page->setVisible(true);
    hold(output);
    page->setVisible(false); // SYNTH: the panel page comes back
    EXPECT_EQ(ends, 2);
    page->mouseUp(editortest::mouseEvent(*page, output, left, output, 1, true));
    EXPECT_EQ(ends, 2) << "ended once";

    page->setVisible(true);
    hold(output);
    hold(drift); // pressed again before any release
    EXPECT_EQ(ends, 3) << "the first knob's gesture ended at the second press";
    page->mouseUp(editortest::mouseEvent(*page, drift, left, drift, 1, true));
    // Three holds of output and one of drift make four gestures.
    EXPECT_EQ(begins, 4);
    EXPECT_EQ(ends, 4);
}

TEST_F(Page, DoubleClickReturnsAKnobToItsDefault)
{
    proc->setExtValue("drift", 0.8f);
    const auto centre = item("drift").bounds.getCentre();
    // Called directly with no press before it, so only the double click itself can change the
    // value.
    page->mouseDoubleClick(editortest::mouseEvent(*page, centre, {}, centre, 2));
    EXPECT_FLOAT_EQ(value("drift"), 0.15f);
    EXPECT_EQ(formatExt700(setting("drift"), value("drift")), "1.5");
}

TEST_F(Page, TheWheelStepsRowsAndTurnsKnobs)
{
    proc->setExtValue("voices", 1.0f);
    const auto voices = item("voices").bounds.getCentre();
    editortest::wheel(*page, voices, -0.2f);
    EXPECT_FLOAT_EQ(value("voices"), 2.0f) << "toward the player: the next row";
    editortest::wheel(*page, voices, 0.2f);
    editortest::wheel(*page, voices, 0.2f);
    EXPECT_FLOAT_EQ(value("voices"), 0.0f);
    editortest::wheel(*page, voices, 0.2f);
    EXPECT_FLOAT_EQ(value("voices"), 0.0f) << "stops at the first row";

    proc->setExtValue("output", 0.0f);
    editortest::wheel(*page, item("output").bounds.getCentre(), 0.5f);
    EXPECT_GT(value("output"), 0.0f);
}

class LearnSetting : public Page, public ::testing::WithParamInterface<const char*> {};

TEST_P(LearnSetting, ALearnedControllerDrivesTheSetting)
{
    const char* id = GetParam();
    const auto& s = setting(id);
    learn(id, 21);
    EXPECT_FALSE(proc->isLearning());
    EXPECT_EQ(proc->parameterOfController(21), proc->parameterIds().indexOf(id));

    // The two ends of the controller range have to reach the two ends of the setting: 127 its max
    // and 0 its min.
    for (const auto& [cc, target] : {std::pair<int, float>{127, s.max}, {0, s.min}})
    {
        const float expected = target; // a plain copy: lambdas cannot capture a structured binding
        controller(21, cc);
        block();
        midi.clear();
        runMessagesUntil([&] { return std::abs(value(id) - expected) <= 1e-4f; }); // handed over on the message thread
        EXPECT_NEAR(value(id), expected, 1e-4f) << "controller value " << cc;
    }
}

INSTANTIATE_TEST_SUITE_P(TenSettings, LearnSetting, ::testing::Values(
    "voices", "droop", "vcf1_model", "vcf1_mode", "drift", "seq_clock", "seq_follow", "midi_bend", "quality", "output"));

TEST_F(Page, TheFilterModeIsInertWhileTheModelIs703E)
{
    const auto mode = row("vcf1_mode", 0);
    for (const float model : {0.0f, 1.0f})
    {
        SCOPED_TRACE(model);
        proc->setExtValue("vcf1_model", model);
        proc->setExtValue("vcf1_mode", 2.0f);
        EXPECT_EQ(page->isInert(item("vcf1_mode")), model < 0.5f);
        EXPECT_FALSE(page->isInert(item("vcf1_model")));
        // Both passes share one fixture, so the counts are zeroed for each model, after the setup.
        begins = ends = 0;
        editortest::click(*page, mode);
        editortest::wheel(*page, mode, 0.4f);
        EXPECT_FLOAT_EQ(value("vcf1_mode"), model < 0.5f ? 2.0f : 0.0f);
        // With the 703A the click picks row 0, and the wheel opens a gesture of its own although
        // the first row is already reached, hence 2. With the 703E neither opens one.
        EXPECT_EQ(begins, model < 0.5f ? 0 : 2);
    }
}

TEST_F(Page, TheMenuOffersLearnClearAndResetAndWaitsWhileArmed)
{
    auto texts = [this](const char* id) {
        std::vector<std::pair<juce::String, bool>> t;
        // Kept in a local because the iterator refers to the menu while it walks it.
        const auto menu = page->itemMenu(item(id));
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            t.emplace_back(it.getItem().text, it.getItem().isEnabled);
        return t;
    };
    using T = std::vector<std::pair<juce::String, bool>>;
    EXPECT_EQ(texts("quality"), (T{{"MIDI Learn", true}, {"No MIDI CC assigned", false}, {"Reset to default", true}}));

    learn("quality", 74);
    EXPECT_EQ(texts("quality")[1], std::make_pair(juce::String("Clear MIDI CC 74"), true));

    // Two controllers on one setting: the entry names the lower, 7, and the clear further down has
    // to remove both.
    mapControllers(*proc, "7=quality,74=quality");
    EXPECT_EQ(texts("quality")[1].first, "Clear MIDI CC 7") << "the lowest of two";

    // Armed for drift but looked at from output: waiting is a state of the processor, so output's
    // menu shows it too.
    page->itemMenuChosen(ExtView700::kLearnEntry, item("drift"));
    EXPECT_EQ(texts("output")[0], std::make_pair(juce::String("Waiting for a MIDI CC..."), false));
    EXPECT_EQ(texts("output").back(), std::make_pair(juce::String("Cancel MIDI Learn"), true));
    page->itemMenuChosen(ExtView700::kCancelEntry, item("output"));
    EXPECT_FALSE(proc->isLearning()) << "Cancel disarms, whichever item's menu offered it";
    EXPECT_EQ(texts("output").size(), 3u);
    page->itemMenuChosen(ExtView700::kLearnEntry, item("drift"));
    EXPECT_EQ(proc->learnTarget(), proc->parameterIds().indexOf("drift"));
    catchController(40);
    EXPECT_EQ(proc->parameterOfController(40), proc->parameterIds().indexOf("drift")) << "the armed setting caught it";
    EXPECT_EQ(texts("output")[0], std::make_pair(juce::String("MIDI Learn"), true));

    page->itemMenuChosen(ExtView700::kClearEntry, item("quality"));
    for (int cc = 0; cc < 128; ++cc)
        EXPECT_NE(proc->parameterOfController(cc), proc->parameterIds().indexOf("quality")) << "both controllers are gone";

    proc->setExtValue("quality", 2.0f);
    page->itemMenuChosen(ExtView700::kResetEntry, item("quality"));
    EXPECT_FLOAT_EQ(value("quality"), 1.0f);
    // 0 is what a JUCE popup menu returns when it is dismissed without a choice, and it must
    // change nothing.
    page->itemMenuChosen(0, item("quality"));
    EXPECT_FLOAT_EQ(value("quality"), 1.0f);
}

TEST_F(Page, APollRepaintsOnlyWhenSomethingShownChanged)
{
    int repaints = 0;
    editortest::countRepaints(*page, repaints);
    page->poll();
    EXPECT_EQ(repaints, 1) << "the first poll draws";
    page->poll();
    page->poll();
    EXPECT_EQ(repaints, 1) << "nothing changed, nothing drawn";

    proc->setExtValue("voices", 2.0f); // as a preset, the host or a controller would
    page->poll();
    EXPECT_EQ(repaints, 2);
    mapControllers(*proc, "30=drift");
    page->poll();
    EXPECT_EQ(repaints, 3) << "a new controller badge";
    proc->setExtValue("vcf1_cutoff", 0.1f); // a panel control is not on this page
    page->poll();
    EXPECT_EQ(repaints, 3);
}

// Compares the channels one by one, with the tolerance included and alpha left out. The channel
// bytes are promoted to int before subtracting, so a negative difference is handled.
bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance
           && std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

TEST_F(Page, TheSnapshotLightsTheChosenRowsAndDrawsTheKnobs)
{
    proc->setExtValue("voices", 2.0f);
    mapControllers(*proc, "74=quality");
    const auto image = editortest::snapshot(*page, "settings_page");
    ASSERT_EQ(image.getWidth(), 1800);
    const auto& v = item("voices").bounds;
    // 50 below the top is the middle of row 2, the chosen one; 10 below, used next, is the middle
    // of row 0.
    EXPECT_TRUE(near(image.getPixelAt(int(v.getX() + 6), int(v.getY() + 50)), juce::Colour(0xffff3a24), 12))
        << "the lit lamp of Poly 4";
    EXPECT_TRUE(near(image.getPixelAt(int(v.getX() + 6), int(v.getY() + 10)), juce::Colour(0xff4a2020), 12))
        << "a dark lamp";
    const auto& q = item("quality").bounds;
    bool badge = false;
    // Searches a strip 30 wide and 12 high above the item's right end. One pixel close to the
    // badge colour is enough, so the test does not depend on where the text inside the badge
    // falls.
    for (int x = int(q.getRight()) - 30; x < int(q.getRight()); ++x)
        for (int y = int(q.getY()) - 18; y < int(q.getY()) - 6; ++y)
            badge = badge || near(image.getPixelAt(x, y), juce::Colour(0xffd8352b), 30);
    EXPECT_TRUE(badge) << "the CC74 badge";
    const auto drift = item("drift").bounds.getCentre().toInt();
    // Any centre colour more than 6 away from this one in some channel passes.
    EXPECT_FALSE(near(image.getPixelAt(drift.x, drift.y), juce::Colour(0xff141416), 6)) << "the knob sprite";
}
} // namespace
