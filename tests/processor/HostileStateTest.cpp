// State blocks that the framework's XML parser mishandles: a processing instruction inside an
// element made it loop for ever, invalid UTF-8 after a closing tag and a character reference cut
// short made it read past its text. Each is refused before the parser sees it, quickly, and leaves
// the instrument as it was; what our own writer produces, odd names included, still restores.
#include "ControllerMap.h"
#include "ProcessorFixture.h"

#include "state/StateXml700.h"
#include "state/Utf8Text700.h"

#include <cstring>

namespace
{
juce::MemoryBlock rawBlock(const std::string& xml, int declaredLength = -1)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(0x21324356);
    out.writeInt(declaredLength >= 0 ? declaredLength : int(xml.size()));
    out.write(xml.data(), xml.size());
    out.writeByte(0);
    return block;
}

// A root element whose cables attribute lists n cables, escaped as the writer escapes them.
std::string cableAttribute(int n)
{
    std::string xml = "<Kalvex presetName=\"x\" cables=\"[";
    for (int i = 0; i < n; ++i)
        xml += "{&quot;src&quot;: &quot;vco1_saw&quot;, &quot;dst&quot;: &quot;vcf1_in&quot;, &quot;color&quot;: &quot;red&quot;},";
    return xml + "]\"/>";
}

struct HostileCase
{
    const char* what;
    std::string xml;
};

const HostileCase kHostile[] = {
    {"processing instruction inside an element (the 22-byte hang)", "<a><?p?>x</a>"},
    {"processing instruction between parameters",
     "<Kalvex presetName=\"x\"><PARAM id=\"vcf1_res\" value=\"1\"/><?p?> <PARAM id=\"vco1_pw\" value=\"1\"/></Kalvex>"},
    {"processing instruction after the root's start", "<?xml version=\"1.0\"?><Kalvex><?xml?></Kalvex>"},
    {"closing tag then invalid UTF-8 (the 74-byte overread)",
     "\"?> <Kalvex prestes=\"ot;y\">P/></K\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2"
     "\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2"
     "\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2\xd2x>"},
    {"lead byte cut off at the end", "<Kalvex presetName=\"\xe2\x82\">\xf0\x9f"},
    {"overlong encoding of '<'", "<Kalvex>\xc0\xbc</Kalvex>"},
    {"encoded surrogate", "<Kalvex presetName=\"\xed\xa0\x80\"/>"},
    {"code point beyond U+10FFFF", "<Kalvex presetName=\"\xf4\x90\x80\x80\"/>"},
    {"hexadecimal reference cut off at the end", "<Kalvex presetName=\"&#x"},
    {"hexadecimal reference without digits before the quote", "<Kalvex presetName=\"&#x\"/>"},
    {"decimal reference with a letter", "<Kalvex presetName=\"&#1a;\"/>"},
    {"reference to character zero", "<Kalvex presetName=\"a&#0;b\"/>"},
    {"reference beyond U+10FFFF", "<Kalvex presetName=\"&#x110000;\"/>"},
    {"unknown entity that the parser would expand into elements", "<Kalvex>&<PARAM id=\"vcf1_res\" value=\"1\"/>;</Kalvex>"},
    {"document type with entities", "<!DOCTYPE x [<!ENTITY a \"&a;&a;\">]><Kalvex presetName=\"&a;\"/>"},
    {"bare ampersand", "<Kalvex presetName=\"a & b\"/>"},
    // Each cable is six references in the attribute, and the parser's time grows with the square
    // of an attribute's references: the 8 MB list froze the host.
    {"an 8 MB cable list", [] { return cableAttribute(80000); }()},
    {"more references than any state, in a small block", [] {
         std::string xml = "<Kalvex presetName=\"";
         for (int i = 0; i < 17000; ++i)
             xml += "&amp;";
         return xml + "\"/>";
     }()},
    {"nesting deeper than any state", [] {
         std::string s;
         for (int i = 0; i < 5000; ++i)
             s += "<a>";
         return s;
     }()},
};

using HostileState = ProcessorFixture;

TEST_F(HostileState, RefusedBeforeParsingAndChangeNothing)
{
    proc->setExtValue("vcf1_res", 0.25f);
    proc->setCables({{jk700::mult1_1, jk700::mult1_2, "blue"}});
    const auto before = save();
    for (const auto& c : kHostile)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(isSafeStateXmlText700(c.xml.data(), c.xml.size()));
        EXPECT_EQ(parseStateXml700(c.xml.data(), c.xml.size()), nullptr);
        restore(rawBlock(c.xml));
        EXPECT_EQ(save(), before);
    }
}

TEST_F(HostileState, ReproducerBlocksAsTheHostGaveThem)
{
    // The exact blocks, header and all: the first declares 14 bytes, its zero included; the
    // second declares 0x3e3f2238 bytes, of which only 66 are there.
    const std::string hang("VC2!\x0e\0\0\0<a><?p?>x</a>\0", 22);
    std::string overread("VC2!8\"?> <Kalvex prestes=\"ot;y\">P/></K");
    overread += std::string(33, '\xd2') + "x>";
    overread += '\0';
    ASSERT_EQ(overread.size(), 74u);
    const auto before = save();
    for (const std::string* block : {&hang, static_cast<const std::string*>(&overread)})
    {
        proc->setStateInformation(block->data(), int(block->size()));
        EXPECT_EQ(save(), before);
    }
}

TEST_F(HostileState, WhatTheWriterProducesIsAccepted)
{
    // Every character the writer escapes, a line break and a tab, and text beyond ASCII.
    const juce::String name = juce::String::fromUTF8("A & B <\"x'\"> \n\t caf\xc3\xa9 \xf0\x9f\x8e\xb9");
    proc->loadPreset(3);
    proc->setCables({{jk700::mult1_1, jk700::mult1_2, "blue"}});
    mapControllers(*proc, "74=vcf1_res");
    proc->loadPresetData(proc->currentAsPreset(name, {}));
    const auto block = save();
    EXPECT_TRUE(isSafeStateXmlText700(static_cast<const char*>(block.getData()) + 8, block.getSize() - 9));

    auto fresh = std::make_unique<KalvexProcessor>();
    fresh->setStateInformation(block.getData(), int(block.getSize()));
    EXPECT_EQ(fresh->presetName(), name);
    EXPECT_EQ(fresh->cablesSnapshot().size(), 1u);
    EXPECT_EQ(fresh->parameterOfController(74), proc->parameterIds().indexOf("vcf1_res"));
    juce::MemoryBlock again;
    fresh->getStateInformation(again);
    EXPECT_EQ(again, block);
}

TEST_F(HostileState, TheLargestStateOfOursIsAcceptedWithRoomToSpare)
{
    // Every input cabled, every controller learned, a long name full of characters to escape.
    std::vector<Cable700> everyInput;
    for (int j = 0; j < jk700::kNumJacks; ++j)
        if (jk700::jacks[j].kind == jk700::kInput)
            everyInput.push_back({jk700::mult1_1, j, "red"});
    proc->setCables(everyInput);
    juce::StringArray map;
    for (int cc = 0; cc < 128; ++cc)
        map.add(juce::String(cc) + "=" + proc->parameterIds()[cc % proc->parameterIds().size()]);
    mapControllers(*proc, map.joinIntoString(","));
    proc->loadPresetData(proc->currentAsPreset(juce::String::repeatedString("<&\">", 200), {}));

    const auto block = save();
    const auto* text = static_cast<const char*>(block.getData()) + 8;
    const size_t n = block.getSize() - 9;
    EXPECT_LT(n * 4, size_t(256 * 1024)) << n << " bytes: the size limit leaves room for four such states";
    EXPECT_LT(std::count(text, text + n, '&') * 4, 16384) << "and for four times the references";
    ASSERT_TRUE(isSafeStateXmlText700(text, n));

    auto fresh = std::make_unique<KalvexProcessor>();
    fresh->setStateInformation(block.getData(), int(block.getSize()));
    EXPECT_EQ(fresh->cablesSnapshot().size(), everyInput.size());
    juce::MemoryBlock again;
    fresh->getStateInformation(again);
    EXPECT_EQ(again, block);
}

TEST(StateUtf8, AcceptsEveryLengthOfSequenceAndRefusesTheRest)
{
    struct Case
    {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},         {"\xc3\xa9", true},        {"\xe2\x82\xac", true},    {"\xf0\x9f\x8e\xb9", true},
        {"\xf4\x8f\xbf\xbf", true}, {"\xef\xbf\xbf", true}, {"\x80", false},           {"\xc3", false},
        {"\xc1\xbf", false},     {"\xe0\x9f\xbf", false},   {"\xf0\x8f\xbf\xbf", false}, {"\xf5\x80\x80\x80", false},
        {"\xed\xbf\xbf", false}, {"\xc3\x28", false},       {"\xff", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWellFormedUtf8_700(c.bytes, std::strlen(c.bytes)), c.valid) << juce::String::toHexString(c.bytes, int(std::strlen(c.bytes)));
}
} // namespace
