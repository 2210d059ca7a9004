// The host's saved state: one block that brings a fresh processor back to the same instrument, all
// 229 parameters, the cables, the preset name and the learned controllers; and a block it does not
// recognise changes nothing.
#include "ProcessorFixture.h"
#include "ProcessorProbe.h"

namespace
{
// Saves a processor's state, restores it into the same or a fresh processor, and compares
// parameters, cables, controller map and preset name. xmlText and blockFor are opposites: one
// strips the binary wrapper from a block, the other builds it around any text, so a test can edit
// the document or damage single bytes between save and restore. Most comparisons go through the
// fixture's proc, and allValues gives the whole parameter list as one vector. The tests separate
// two outcomes: a document that parses is applied as far as its entries are usable, while a block
// that cannot be read leaves everything as it was.
class PluginState : public ProcessorFixture
{
protected:
    // The XML document of a block, after checking the framework's wrapper around it.
    static juce::String xmlText(const juce::MemoryBlock& block)
    {
        const auto* bytes = static_cast<const char*>(block.getData());
        // Nine bytes are the wrapper alone: four of magic number, four of length, one closing
        // zero. The checks are EXPECT rather than ASSERT because a fatal assertion needs a
        // function returning void.
        EXPECT_GT(block.getSize(), 9u);
        EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes), 0x21324356u);
        // The length counts only the text, neither the eight header bytes nor the closing zero.
        EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), block.getSize() - 9);
        EXPECT_EQ(bytes[block.getSize() - 1], 0);
        return juce::String::fromUTF8(bytes + 8, int(block.getSize() - 9));
    }

    static juce::MemoryBlock blockFor(const juce::String& xml)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out(block, false);
        out.writeInt(0x21324356);
        // The length is in UTF-8 bytes, not characters; the two differ as soon as the text holds
        // anything beyond ASCII.
        out.writeInt(int(xml.getNumBytesAsUTF8()));
        out << xml;
        out.writeByte(0);
        return block;
    }

    using ProcessorFixture::restore;
    // Declaring this overload would hide the fixture's restore for blocks, which its own body
    // calls; the using-declaration above keeps both visible.
    void restore(const juce::String& xml) { restore(blockFor(xml)); }

    // Plain values in host order, so two processors can be compared with a single vector
    // comparison.
    static std::vector<float> allValues(KalvexProcessor& processor)
    {
        std::vector<float> v;
        for (auto* p : processor.getParameters())
            v.push_back(dynamic_cast<juce::RangedAudioParameter*>(p)->convertFrom0to1(p->getValue()));
        return v;
    }
};

TEST_F(PluginState, AFreshProcessorComesBackAsTheSameInstrument)
{
    proc->loadPreset(3); // Ensemble Strings, two cables
    proc->setExtValue("quality", 2.0f);
    proc->setExtValue("output", -4.25f);
    proc->setExtValue("vcf1_res", 0.33f);
    proc->setExtValue("ser_steps", 4.0f);
    // Replaces the preset's own cables, so the two found after the restore can only come from the
    // saved block.
    proc->setCables({{jk700::vco1_saw, jk700::mult1_1, "green"}, {jk700::mult1_2, jk700::vcf2_in, "black"}});
    // Reloading the current sound under a new name changes only the name. Its quotes, ampersand
    // and angle brackets have to survive the escaping in an XML attribute.
    proc->loadPresetData(proc->currentAsPreset("Edited \"Strings\" & <more>", {}));
    mapControllers(*proc, "1=vcf1_cutoff,74=vcf1_res,127=output");
    const auto block = save();
    const auto expected = allValues(*proc);
    ASSERT_EQ(expected.size(), 229u);

    // The callbacks are attached before the restore, so they count what that one call announces.
    auto fresh = std::make_unique<KalvexProcessor>();
    int cablesNotified = 0, presetNotified = 0;
    fresh->onCablesChanged = [&] { ++cablesNotified; };
    fresh->onPresetChanged = [&] { ++presetNotified; };
    fresh->setStateInformation(block.getData(), int(block.getSize()));
    // From here proc is the restored processor, so value() and save() act on it, and fresh is the
    // one that was saved.
    std::swap(proc, fresh);

    EXPECT_EQ(allValues(*proc), expected);
    EXPECT_EQ(value("quality"), 2.0f);
    EXPECT_FLOAT_EQ(value("output"), -4.25f);
    EXPECT_EQ(proc->presetName(), "Edited \"Strings\" & <more>");
    ASSERT_EQ(proc->cablesSnapshot().size(), 2u);
    EXPECT_EQ(proc->cablesSnapshot()[1].src, jk700::mult1_2);
    EXPECT_EQ(proc->cablesSnapshot()[1].dst, jk700::vcf2_in);
    EXPECT_EQ(proc->cablesSnapshot()[1].color, "black");
    // The routes are indexed by destination jack and hold the source jack, so this checks that the
    // cable also reaches the routing and not just the list shown to the user.
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::vcf2_in].load(), jk700::mult1_2);
    for (int cc = 0; cc < 128; ++cc)
        EXPECT_EQ(proc->parameterOfController(cc), fresh->parameterOfController(cc)) << cc;
    // One notice for the whole restore, not one per cable.
    EXPECT_EQ(cablesNotified, 1);
    EXPECT_EQ(presetNotified, 1);
    EXPECT_EQ(proc->getCurrentProgram(), 3) << "the program the sound started from comes back";

    // Saving again gives the same block.
    EXPECT_EQ(xmlText(save()), xmlText(block));
}

TEST_F(PluginState, BlockIsTheFrameworksBinaryXml)
{
    proc->setCables({{jk700::kb_cv2, jk700::vco2_ext, "white"}});
    // Given out of order on purpose: the saved map below lists the controllers in ascending
    // number, 1 before 74.
    mapControllers(*proc, "74=vcf1_res,1=vcf1_cutoff");
    const auto text = xmlText(save());
    EXPECT_FALSE(text.containsChar('\n'));
    auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Kalvex");
    ASSERT_GE(xml->getNumAttributes(), 3);
    // The positions of these three attributes are part of the check; the version is looked up by
    // name only.
    EXPECT_EQ(xml->getAttributeName(0), "presetName");
    EXPECT_EQ(xml->getAttributeName(1), "cables");
    EXPECT_EQ(xml->getAttributeName(2), "midiMap");
    EXPECT_EQ(xml->getStringAttribute("presetName"), "Init");
    // The cable list is JSON text inside an XML attribute, with jacks written by identifier rather
    // than by number.
    EXPECT_EQ(xml->getStringAttribute("cables"), R"([{"src": "kb_cv2", "dst": "vco2_ext", "color": "white"}])");
    EXPECT_EQ(xml->getStringAttribute("midiMap"), "1=vcf1_cutoff,74=vcf1_res");
    EXPECT_EQ(xml->getStringAttribute("version"), "1") << "the state's format";
    EXPECT_EQ(xml->getNumChildElements(), 229);
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ(child->getTagName(), "PARAM");
        EXPECT_TRUE(proc->parameterIds().contains(child->getStringAttribute("id")));
        EXPECT_TRUE(child->hasAttribute("value"));
    }

    proc->setCables({});
    mapControllers(*proc, "");
    auto empty = juce::parseXML(xmlText(save()));
    // With nothing to store, the cables are still a valid JSON array, while the controller map is
    // plain empty text.
    EXPECT_EQ(empty->getStringAttribute("cables"), "[]");
    EXPECT_EQ(empty->getStringAttribute("midiMap"), "");
}

// A block saved before the state carried its format's version restores exactly as one with it,
// and the version never reaches the parameter tree.
TEST_F(PluginState, ABlockWithoutAVersionRestoresAsVersionOne)
{
    proc->setCables({{jk700::kb_cv2, jk700::vco2_ext, "white"}});
    proc->setExtValue("vcf1_res", 0.7f);
    mapControllers(*proc, "74=vcf1_res");
    const auto text = xmlText(save());
    auto old = juce::parseXML(text);
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(old->hasAttribute("version"));
    // Removing just this attribute leaves two documents that differ in nothing else.
    old->removeAttribute("version");

    // Two fresh processors, so neither can pass by still holding values from the setup above.
    KalvexProcessor fromOld, fromNew;
    const auto oldBlock = blockFor(old->toString(juce::XmlElement::TextFormat().singleLine()));
    const auto newBlock = blockFor(text);
    fromOld.setStateInformation(oldBlock.getData(), int(oldBlock.getSize()));
    fromNew.setStateInformation(newBlock.getData(), int(newBlock.getSize()));
    EXPECT_EQ(allValues(fromOld), allValues(fromNew));
    EXPECT_FLOAT_EQ(fromOld.plainValue("vcf1_res"), 0.7f);
    ASSERT_EQ(fromOld.cablesSnapshot().size(), 1u);
    EXPECT_EQ(fromOld.parameterOfController(74), fromNew.parameterOfController(74));
    // The comparison before this would also hold if both had lost the mapping and returned -1;
    // this one names the parameter expected.
    EXPECT_EQ(fromOld.parameterOfController(74), fromOld.parameterIds().indexOf("vcf1_res"));
    EXPECT_FALSE(ProcessorProbe::parameterState(fromNew).hasProperty("version"));

    juce::MemoryBlock again;
    fromOld.getStateInformation(again);
    EXPECT_EQ(juce::parseXML(xmlText(again))->getStringAttribute("version"), "1");
}

TEST_F(PluginState, MissingOrBrokenAttributesClearWhatTheyCarry)
{
    // Cables, a controller and a name are set first, so that each has something to lose in the
    // restore.
    proc->setCables({{jk700::vco1_saw, jk700::vcf1_in, "red"}});
    mapControllers(*proc, "7=" + proc->parameterIds()[3]);
    proc->loadPresetData(proc->currentAsPreset("Before", {}));
    restore(R"(<?xml version="1.0" encoding="UTF-8"?><Kalvex><PARAM id="vcf1_res" value="0.5"/></Kalvex>)");
    EXPECT_TRUE(proc->cablesSnapshot().empty());
    // -1 in the routes means that nothing is plugged into the jack.
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::vcf1_in].load(), -1);
    for (int cc = 0; cc < 128; ++cc)
        EXPECT_EQ(proc->parameterOfController(cc), -1);
    EXPECT_EQ(proc->presetName(), "Init");
    EXPECT_FLOAT_EQ(value("vcf1_res"), 0.5f);

    // The restore before this emptied the cables, so one is patched again; otherwise finding none
    // would prove nothing.
    proc->setCables({{jk700::vco1_saw, jk700::vcf1_in, "red"}});
    restore(R"(<Kalvex cables="[{&quot;src&quot;: " presetName="P"/>)");
    EXPECT_TRUE(proc->cablesSnapshot().empty()) << "cables that are no JSON";
    // The unreadable cables do not spoil the rest of the document: its name is still taken.
    EXPECT_EQ(proc->presetName(), "P");
}

TEST_F(PluginState, InvalidEntriesAreDroppedOneByOne)
{
    restore(R"(<Kalvex presetName="X" midiMap="1=vcf1_cutoff,128=vcf1_res,5=no_such,,  9=vco1_pw,=lfo1_freq,-3=vcf2_res,x=vca1_gain,9=vco2_pw,200000000000=vco3_pw,7"
               cables="[{&quot;src&quot;: &quot;vco1_saw&quot;, &quot;dst&quot;: &quot;vcf1_in&quot;}, {&quot;src&quot;: &quot;vcf1_in&quot;, &quot;dst&quot;: &quot;vcf2_in&quot;}, 5, {&quot;src&quot;: &quot;lfo1_out&quot;, &quot;dst&quot;: &quot;vco2_ext&quot;, &quot;color&quot;: &quot;blue&quot;}]">
               <PARAM id="vcf1_res" value="0.25"/><PARAM id="unknown" value="1"/></Kalvex>)");
    // Gives a parameter's place in the host list, the same number that parameterOfController
    // returns.
    auto at = [this](const char* id) { return proc->parameterIds().indexOf(id); };
    EXPECT_EQ(proc->parameterOfController(1), at("vcf1_cutoff"));
    EXPECT_EQ(proc->parameterOfController(9), at("vco2_pw")) << "a later piece for a controller wins";
    EXPECT_EQ(proc->parameterOfController(0), at("vca1_gain")) << "no digits read as controller 0, the last such piece wins";
    int mapped = 0;
    for (int cc = 0; cc < 128; ++cc)
        mapped += proc->parameterOfController(cc) >= 0;
    // Controllers 0, 1 and 9 remain. The pieces for 128, -3 and 200000000000 lie outside 0..127, 5
    // names no parameter, and the final 7 has no identifier.
    EXPECT_EQ(mapped, 3);
    // Of four entries, the one starting at an input and the bare number 5 are dropped, which moves
    // lfo1_out up to index 1.
    ASSERT_EQ(proc->cablesSnapshot().size(), 2u);
    EXPECT_EQ(proc->cablesSnapshot()[0].color, "red");
    EXPECT_EQ(proc->cablesSnapshot()[1].src, jk700::lfo1_out);
    EXPECT_FLOAT_EQ(value("vcf1_res"), 0.25f);
}

TEST_F(PluginState, ParametersTheBlockDoesNotNameKeepTheirValues)
{
    // These first two values are absent from the block below, so they must outlast it; vcf1_res is
    // named there and must be overwritten.
    proc->setExtValue("vcf2_res", 0.7f);
    proc->setExtValue("quality", 0.0f);
    proc->setExtValue("vcf1_res", 0.9f);
    restore(R"(<Kalvex><PARAM id="vcf1_res" value="0.125"/><PARAM id="vco1_wave"/><PARAM id="vco2_pw" value="nan"/>
               <PARAM id="vco3_pw" value="1e39"/><PARAM id="lfo1_freq" value="-inf"/></Kalvex>)");
    EXPECT_FLOAT_EQ(value("vcf1_res"), 0.125f);
    EXPECT_FLOAT_EQ(value("vcf2_res"), 0.7f);
    EXPECT_EQ(value("quality"), 0.0f);
    EXPECT_EQ(value("vco1_wave"), 2.0f) << "a child without a value takes the default";
    EXPECT_FLOAT_EQ(value("vco2_pw"), 0.5f) << "no finite number: the parameter keeps its value";
    // 1e39 is an ordinary double but lies beyond the largest float, about 3.4e38, so it counts as
    // not finite here.
    EXPECT_FLOAT_EQ(value("vco3_pw"), 0.5f);
    EXPECT_FLOAT_EQ(value("lfo1_freq"), 0.55f);

    // Another root name is accepted, and the next save is written under the instrument's own.
    restore(R"(<Other presetName="O"><PARAM id="vcf1_res" value="0.375"/></Other>)");
    EXPECT_FLOAT_EQ(value("vcf1_res"), 0.375f);
    EXPECT_EQ(juce::parseXML(xmlText(save()))->getTagName(), "Kalvex");
}

TEST_F(PluginState, OddValuesSaveAsTheyPlay)
{
    // The first of two "value" attributes is the one that plays, and "0.25x" plays as 0.25; a save
    // must hold those values, or the next session would restore others.
    restore(R"(<Kalvex presetName="A" presetName="B"><PARAM id="ser_steps" value="4" value="9"/>
               <PARAM id="vcf1_res" value="0.25x"/></Kalvex>)");
    EXPECT_EQ(value("ser_steps"), 4.0f);
    EXPECT_FLOAT_EQ(value("vcf1_res"), 0.25f);
    EXPECT_EQ(proc->presetName(), "A");
    const auto block = save();
    // The values are already right in the processor; these checks make sure the discarded
    // spellings do not travel on in the saved text.
    EXPECT_FALSE(xmlText(block).contains("\"B\""));
    EXPECT_FALSE(xmlText(block).contains("0.25x"));

    KalvexProcessor fresh;
    fresh.setStateInformation(block.getData(), int(block.getSize()));
    EXPECT_EQ(fresh.plainValue("ser_steps"), 4.0f);
    EXPECT_FLOAT_EQ(fresh.plainValue("vcf1_res"), 0.25f);
    EXPECT_EQ(fresh.presetName(), "A");
}

TEST_F(PluginState, BlocksItDoesNotRecogniseChangeNothing)
{
    // A preset and a mapping away from the starting state, so a reset to defaults would show up as
    // a change too.
    proc->loadPreset(3);
    mapControllers(*proc, "11=" + proc->parameterIds()[5]);
    const auto before = xmlText(save());
    const auto good = save();

    std::vector<juce::MemoryBlock> bad;
    // Eight bytes hold the magic number and the length but no text; the next block is too short
    // even for the magic number.
    bad.emplace_back(good.getData(), 8);                  // header only
    bad.emplace_back(good.getData(), 3);
    bad.emplace_back();
    auto wrongMagic = good;
    static_cast<char*>(wrongMagic.getData())[0] = 'X';
    bad.push_back(wrongMagic);
    auto zeroLength = good;
    // The second 32-bit word is the length field, here claiming no text although the text follows.
    static_cast<juce::uint32*>(zeroLength.getData())[1] = 0;
    bad.push_back(zeroLength);
    bad.push_back(blockFor("not xml at all"));
    bad.push_back(blockFor("<Kalvex presetName=\"cut"));
    // The entity refers to itself twice, so expanding it would never end.
    bad.push_back(blockFor("<!DOCTYPE d [<!ENTITY a \"&a;&a;\">]><Kalvex presetName=\"&a;\"/>"));
    // Well-formed, but nested 100,000 deep, which a parser that recurses per element would pay for
    // in stack.
    bad.push_back(blockFor(juce::String::repeatedString("<a>", 100000) + juce::String::repeatedString("</a>", 100000)));

    for (const auto& block : bad)
    {
        // Comparing the whole saved text after each block covers values, cables, map and name at
        // once.
        proc->setStateInformation(block.getData(), int(block.getSize()));
        ASSERT_EQ(xmlText(save()), before);
    }
    // A null pointer with a positive size, then good data with a negative size: both must be
    // turned away before any byte is read.
    proc->setStateInformation(nullptr, 100);
    proc->setStateInformation(good.getData(), -5);
    EXPECT_EQ(xmlText(save()), before);
    EXPECT_EQ(proc->parameterOfController(11), 5);
}

TEST_F(PluginState, LengthFieldIsClampedToTheBlock)
{
    const auto xml = juce::String(R"(<Kalvex presetName="Long"><PARAM id="vcf1_res" value="0.25"/></Kalvex>)");
    auto block = blockFor(xml);
    // Claims almost 4 GB of text; taken as a signed number it would be -16. The reader must go by
    // the bytes that are really there.
    static_cast<juce::uint32*>(block.getData())[1] = 0xfffffff0u;
    restore(block);
    EXPECT_EQ(proc->presetName(), "Long");
    EXPECT_FLOAT_EQ(value("vcf1_res"), 0.25f);

    auto shorter = blockFor(xml);
    // Leaves only the 26 characters of the opening tag, so the root element is never closed. A
    // character index serves as a byte count because this text is pure ASCII.
    static_cast<juce::uint32*>(shorter.getData())[1] = juce::uint32(xml.indexOf("<PARAM")) + 0; // cuts the document
    proc->loadPresetData(proc->currentAsPreset("Kept", {}));
    restore(shorter);
    EXPECT_EQ(proc->presetName(), "Kept") << "a cut document does not parse";
}

// The restore brings back the program the sound started from (a host's echo of it then finds it
// current), but it is no preset load: the running sequencer goes on.
TEST_F(PluginState, RestoringDoesNotStopTheSequencerAndBringsBackItsProgram)
{
    proc->loadPreset(17);
    const auto block = save();
    // Moves the processor off program 17, so finding 17 again later is the restore's doing.
    proc->loadPreset(2);
    proc->sendCommand(Command700::seqStart, 0);
    // Lets the engine take up the start command before its state is looked at. The name is
    // qualified because the local variable block hides the fixture's method.
    ProcessorFixture::block();
    ASSERT_TRUE(inside(engine()).sequencer.running);
    restore(block);
    // Another block, so that anything the restore handed to the engine has taken effect before the
    // sequencer is checked.
    ProcessorFixture::block();
    EXPECT_TRUE(inside(engine()).sequencer.running);
    EXPECT_EQ(proc->getCurrentProgram(), 17);
    EXPECT_EQ(proc->presetName(), "Berlin Twelve");
    EXPECT_EQ(proc->cablesSnapshot().size(), 5u);
}
} // namespace
