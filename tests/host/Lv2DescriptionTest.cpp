// The LV2 bundle's description as a host reads it: every choice parameter is an enumeration whose
// scale points are its plain indices (0, 1, 2 ...), the values the host exchanges with the
// plug-in, labelled with the parameter's own choice texts in order.
#include "ProcessorFixture.h"

#include <map>

namespace
{
struct Enumeration
{
    double minimum = -1.0, maximum = -1.0;
    std::vector<std::pair<juce::String, double>> points; // label, value
};

// The subjects of the ttl that carry scale points, by parameter identifier. The helper writes one
// subject per paragraph, "plug:<id>" on its first line.
std::map<juce::String, Enumeration> readEnumerations(const juce::String& ttl)
{
    std::map<juce::String, Enumeration> result;
    juce::StringArray paragraphs;
    paragraphs.addTokens(ttl.replace("\r", ""), "\n", "");
    juce::String id;
    Enumeration current;
    juce::String label;
    auto finish = [&] {
        if (id.isNotEmpty() && !current.points.empty())
            result[id] = current;
        id = {};
        current = {};
    };
    for (auto line : paragraphs)
    {
        line = line.trim();
        if (line.startsWith("plug:"))
        {
            finish();
            id = line.fromFirstOccurrenceOf("plug:", false, false).trim();
        }
        else if (line.startsWith("lv2:minimum"))
            current.minimum = line.fromFirstOccurrenceOf(" ", false, false).getDoubleValue();
        else if (line.startsWith("lv2:maximum"))
            current.maximum = line.fromFirstOccurrenceOf(" ", false, false).getDoubleValue();
        else if (line.startsWith("rdfs:label") && line.contains("\"") && current.minimum >= -0.5)
            label = line.fromFirstOccurrenceOf("\"", false, false).upToLastOccurrenceOf("\"", false, false);
        else if (line.startsWith("rdf:value"))
            current.points.push_back({label, line.fromFirstOccurrenceOf(" ", false, false).getDoubleValue()});
    }
    finish();
    return result;
}

TEST(Lv2Description, EnumerationsCarryPlainIndicesWithTheirLabels)
{
    const juce::File ttl(KALVEX_LV2_DSP_TTL);
    ASSERT_TRUE(ttl.existsAsFile()) << ttl.getFullPathName();
    const auto enumerations = readEnumerations(ttl.loadFileAsString());

    KalvexProcessor proc;
    int choices = 0;
    for (auto* p : proc.getParameters())
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*>(p);
        if (choice == nullptr)
            continue;
        ++choices;
        const auto id = choice->getParameterID();
        SCOPED_TRACE(id.toStdString());
        const auto it = enumerations.find(id);
        ASSERT_NE(it, enumerations.end()) << "not an enumeration in the bundle";
        const auto& e = it->second;
        EXPECT_EQ(e.minimum, 0.0);
        EXPECT_EQ(e.maximum, double(choice->choices.size() - 1));
        ASSERT_EQ(e.points.size(), size_t(choice->choices.size()));
        for (int i = 0; i < choice->choices.size(); ++i)
        {
            EXPECT_EQ(e.points[size_t(i)].second, double(i));
            EXPECT_EQ(e.points[size_t(i)].first, choice->choices[i]);
        }
    }
    EXPECT_GT(choices, 40);
    EXPECT_EQ(enumerations.size(), size_t(choices)) << "an enumeration that is no choice parameter";
}
} // namespace
