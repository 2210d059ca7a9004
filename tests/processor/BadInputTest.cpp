// Preset files, state blocks and the learned-controller text come from outside. Whatever they hold,
// loading them never crashes or hangs, keeps every parameter a finite value in its range and every
// cable one the console can carry, and the next block of audio is finite. A seeded generator feeds
// random bytes and mutated real documents and blocks through both readers.
#include "FrameworkAssertions.h"
#include "ProcessorFixture.h"

#include "BinaryData.h"

#include <cmath>
#include <random>

namespace
{
class BadInput : public ProcessorFixture
{
protected:
    AllowFrameworkAssertions malformedBytes; // every case here feeds the readers garbage

    std::mt19937 rng{0x4b616c76}; // fixed seed: every run feeds the same cases

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    std::string randomBytes(int maxLength)
    {
        std::string s(size_t(uniform(0, maxLength)), '\0');
        for (auto& c : s)
            c = static_cast<char>(uniform(0, 255));
        return s;
    }

    // Edits that reach the readers' corners: cut, doubled and swapped pieces, hostile tokens.
    std::string mutate(std::string s)
    {
        static const char* const tokens[] = {
            "nan", "-inf", "1e999", "-1e400", "NaN", "Infinity", "99999999999999999999999", "-0", "1e-320",
            "\"", "'", "{", "}", "[", "]", ",", ":", "null", "true", "\"\"", "\"vco1_saw\"", "\"mult1_1\"",
            "\"mult1_2\"", "\"vcf1_in\"", "\"src\"", "\"dst\"", "\"color\"", "\"voices\"", "\"quality\"",
            "[[[[[[[[[[[[[[[[[[[[", "{\"a\":{\"a\":{\"a\":", "\\u0000", "\\ud800", "\xff\xfe", "\xc3", "\xf0\x9f",
            "<", ">", "/>", "</Kalvex>", "<PARAM id=\"vcf1_res\" value=\"nan\"/>", "&#x110000;", "&amp;", "&a;",
            "<!--", "-->", "<![CDATA[", "<!DOCTYPE x [<!ENTITY a \"&a;\">]>", "=", "128=vco1_pw", "1=",
            "presetName", "cables", "midiMap", "value=\"1e39\"", "\\"};
        static const char* const values[] = {
            "\"nan\"", "\"-inf\"", "1e999", "-1e999", "1e38", "-7", "1e300", "\"3\"", "\"x\"", "true", "false",
            "null", "[]", "{}", "[1, 2]", "{\"src\": 1}", "0.5", "12", "\"vco1_saw\"", "\"mult1_1\"",
            "\"mult1_3\"", "\"vcf1_in\"", "\"kb_cv2\"", "\"VCO1_SAW\"", "\"\""};
        const int edits = uniform(1, 4);
        for (int e = 0; e < edits && !s.empty(); ++e)
        {
            const size_t at = size_t(uniform(0, int(s.size()) - 1));
            const size_t len = std::min(s.size() - at, size_t(uniform(1, 64)));
            const int op = uniform(0, 11);
            if (op >= 6) // a member's value replaced: the document still parses, the reader must cope
            {
                const auto colon = s.find(':', at);
                const auto end = colon == std::string::npos ? colon : s.find_first_of(",}]\n", colon + 1);
                if (end != std::string::npos)
                    s.replace(colon + 1, end - colon - 1, values[uniform(0, int(std::size(values)) - 1)]);
                continue;
            }
            switch (op)
            {
                case 0: s[at] = static_cast<char>(uniform(0, 255)); break;
                case 1: s.erase(at, len); break;
                case 2: s.insert(at, tokens[uniform(0, int(std::size(tokens)) - 1)]); break;
                case 3: s.insert(at, s.substr(at, len)); break;
                case 4: s.resize(at); break;
                default: s.insert(at, randomBytes(16)); break;
            }
        }
        return s;
    }

    std::string factoryDocument()
    {
        const auto& entry = proc->presetList()[size_t(uniform(0, int(proc->presetList().size()) - 1))];
        return juce::JSON::toString(entry.json).toStdString();
    }

    void loadPresetText(const std::string& bytes)
    {
        const auto text = juce::String::fromUTF8(bytes.data(), int(bytes.size()));
        proc->loadPresetData(presetFromJson700(parsePresetText700(text)));
    }

    void loadState(const std::string& bytes) { proc->setStateInformation(bytes.data(), int(bytes.size())); }

    // What a host and a listener would notice: a parameter outside its range, a cable the console
    // cannot carry, a controller mapped to nothing, or audio that is not finite.
    void expectSoundInstrument(int caseNumber)
    {
        for (int i = 0; i < kNumPanelParams700; ++i)
        {
            const float v = proc->panelValues()[size_t(i)]->load();
            const float top = panelParam700(i).steps < 1 ? 1.0f : float(panelParam700(i).steps - 1);
            ASSERT_TRUE(v >= 0.0f && v <= top) << "case " << caseNumber << ": " << panelParam700(i).id << " " << v;
        }
        for (size_t k = 0; k < extParams700().size(); ++k)
        {
            const float v = proc->settingValues()[k]->load();
            ASSERT_TRUE(v >= extParams700()[k].min && v <= extParams700()[k].max) << "case " << caseNumber;
        }
        bool plugged[jk700::kNumJacks] = {};
        for (const auto& c : proc->cablesSnapshot())
        {
            ASSERT_TRUE(cable700::isValid(c.src, c.dst)) << "case " << caseNumber;
            ASSERT_FALSE(plugged[c.dst]) << "case " << caseNumber << ": two cables into " << jk700::jacks[c.dst].id;
            plugged[c.dst] = true;
        }
        for (int cc = 0; cc < 128; ++cc)
            ASSERT_TRUE(proc->parameterOfController(cc) >= -1 && proc->parameterOfController(cc) < 229)
                << "case " << caseNumber;

        for (int note : {48, 55, 60, 64}) // struck again: a new voice mode releases every key
            noteOn(note, 0);
        block();
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < buffer.getNumSamples(); ++s)
            {
                const float x = buffer.getSample(ch, s);
                ASSERT_TRUE(std::isfinite(x) && std::abs(x) <= 1.0f) << "case " << caseNumber << ": " << x;
            }
    }
};

TEST_F(BadInput, RandomBytesAsPresetsAndStates)
{
    for (int n = 0; n < 600; ++n)
    {
        loadPresetText(randomBytes(400));
        auto state = randomBytes(400);
        if (n % 2 == 0 && state.size() >= 8) // past the magic number, into the XML reader
        {
            const juce::uint32 header[2] = {0x21324356u, juce::uint32(uniform(0, 1000))};
            std::memcpy(state.data(), header, 8);
        }
        loadState(state);
        ASSERT_NO_FATAL_FAILURE(expectSoundInstrument(n));
    }
}

TEST_F(BadInput, MutatedFactoryDocuments)
{
    int read = 0;
    for (int n = 0; n < 2500; ++n)
    {
        const auto text = mutate(factoryDocument());
        read += parsePresetText700(juce::String::fromUTF8(text.data(), int(text.size()))).isObject();
        loadPresetText(text);
        ASSERT_NO_FATAL_FAILURE(expectSoundInstrument(n));
    }
    EXPECT_GT(read, 250) << "enough of them still parse to reach the reader's corners";
}

TEST_F(BadInput, MutatedStateBlocks)
{
    std::vector<std::string> blocks;
    juce::StringArray learned; // one more controller for every block
    for (int p : {3, 12, 17, 25, 27})
    {
        proc->loadPreset(p);
        const int cc = uniform(0, 127);
        learned.add(juce::String(cc) + "=" + proc->parameterIds()[uniform(0, 228)]);
        mapControllers(*proc, learned.joinIntoString(","));
        juce::MemoryBlock block;
        proc->getStateInformation(block);
        blocks.emplace_back(static_cast<const char*>(block.getData()), block.getSize());
    }
    int accepted = 0;
    for (int n = 0; n < 1500; ++n)
    {
        auto bytes = blocks[size_t(uniform(0, int(blocks.size()) - 1))];
        auto tail = mutate(bytes.substr(8));
        auto head = bytes.substr(0, 8);
        if (uniform(0, 3) == 0) // a length field that does not match
        {
            const juce::uint32 length = uniform(0, 1) ? juce::uint32(tail.size()) + juce::uint32(uniform(-50, 50))
                                                      : juce::uint32(rng());
            std::memcpy(head.data() + 4, &length, 4);
        }
        proc->loadPresetData(proc->currentAsPreset("-", {}));
        loadState(head + tail);
        accepted += proc->presetName() != "-";
        ASSERT_NO_FATAL_FAILURE(expectSoundInstrument(n));
    }
    EXPECT_GT(accepted, 150) << "enough of them still parse to reach the restore";
}

TEST_F(BadInput, HostileButWellFormedDocuments)
{
    // Thousands of cables, valid and not, duplicates and mult loops among them.
    juce::String cables;
    for (int i = 0; i < 5000; ++i)
        cables << (i ? "," : "") << "{\"src\": \"" << jk700::jacks[uniform(0, 136)].id << "\", \"dst\": \""
               << jk700::jacks[uniform(0, 136)].id << "\"}";
    loadPresetText(("{\"cables\": [" + cables + "]}").toStdString());
    EXPECT_GT(proc->cablesSnapshot().size(), 50u) << "the last cable into each jack they reach";
    ASSERT_NO_FATAL_FAILURE(expectSoundInstrument(-1));

    // Every control and setting at a value far outside its range.
    for (const char* extreme : {"1e30", "-1e30", "3.4e38", "\"1e39\"", "-0.0", "1e-40"})
    {
        juce::String panel, settings;
        for (int i = 0; i < kNumPanelParams700; ++i)
            panel << (i ? "," : "") << "\"" << panelParam700(i).id << "\": " << extreme;
        for (size_t k = 0; k < extParams700().size(); ++k)
            settings << (k ? "," : "") << "\"" << extParams700()[k].id << "\": " << extreme;
        loadPresetText(("{\"panel\": {" + panel + "}, \"settings\": {" + settings + "}}").toStdString());
        ASSERT_NO_FATAL_FAILURE(expectSoundInstrument(-2));
    }

    // Nesting that would run the parsers out of stack.
    loadPresetText("{\"panel\": " + std::string(300000, '[') + "}");
    loadState("VC2!" + std::string(4, '\xff') + std::string(300000, '<') + "a>");
    ASSERT_NO_FATAL_FAILURE(expectSoundInstrument(-3));

    // A state whose cables and map texts are huge: far larger than any state of ours, so it is
    // refused whole and the instrument stays as it was.
    juce::MemoryBlock before;
    proc->getStateInformation(before);
    juce::String map;
    for (int i = 0; i < 20000; ++i)
        map << uniform(-5, 200) << "=" << proc->parameterIds()[uniform(0, 228)] << ",";
    juce::XmlElement root("Kalvex");
    root.setAttribute("midiMap", map);
    root.setAttribute("cables", "[" + cables + "]");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(root, block);
    proc->setStateInformation(block.getData(), int(block.getSize()));
    juce::MemoryBlock after;
    proc->getStateInformation(after);
    EXPECT_EQ(after, before);
    ASSERT_NO_FATAL_FAILURE(expectSoundInstrument(-4));
}
// What the fuzzers kept (fuzz/corpus): every input that reached new code in the preset and state
// readers, replayed on every run, so a fault they once found stays mended.
TEST_F(BadInput, FuzzCorpusReplays)
{
    int replayed = 0;
    for (const char* reader : {"preset", "state"})
        for (const auto& file : juce::File(KALVEX_FUZZ_CORPUS).getChildFile(reader).findChildFiles(juce::File::findFiles, false))
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE(file.loadFileAsData(bytes));
            const std::string input(static_cast<const char*>(bytes.getData()), bytes.getSize());
            if (std::strcmp(reader, "preset") == 0)
                loadPresetText(input);
            else
                loadState(input);
            ASSERT_NO_FATAL_FAILURE(expectSoundInstrument(replayed++)) << file.getFileName();
        }
    EXPECT_GT(replayed, 0);
}
} // namespace
