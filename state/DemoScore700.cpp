/*
 * Builds time-ordered lists of MIDI events, either from a short note text or from a MIDI file.
 * Both readers append events in the order they meet them, keep times within kMaxScoreSeconds700,
 * and finish with sortEvents(), which also sets the length to the time of the last event.
 */
#include "state/DemoScore700.h"

#include <algorithm>
#include <cmath>

namespace
{
void sortEvents(Score700& score)
{
    // A release and the next key at the same moment: the release first, so a mono voice retriggers.
    std::stable_sort(score.events.begin(), score.events.end(), [](const ScoreEvent700& a, const ScoreEvent700& b) {
        if (a.seconds != b.seconds)
            return a.seconds < b.seconds;
        return a.message.isNoteOff() && !b.message.isNoteOff();
    });
    score.length = score.events.empty() ? 0.0 : score.events.back().seconds;
}
} // namespace

Score700 parseDemoNotes700(const juce::String& text, int velocity)
{
    Score700 score;
    double t = 0.0;
    for (const auto& piece : juce::StringArray::fromTokens(text, ",", ""))
    {
        const auto notesText = piece.upToFirstOccurrenceOf(":", false, false).trim();
        double duration = piece.fromFirstOccurrenceOf(":", false, false).trim().getDoubleValue();
        // A skipped piece takes no time: the next one starts where this would have.
        if (notesText.isEmpty() || !std::isfinite(duration) || duration <= 0.0)
            continue;
        if (t >= kMaxScoreSeconds700)
            break;
        duration = std::min(duration, kMaxScoreSeconds700 - t);
        for (const auto& n : juce::StringArray::fromTokens(notesText, "+", ""))
        {
            const int note = n.trim().getIntValue();
            // The piece's duration still counts, so a note out of range acts as a rest: in
            // "60+64:0.5,-1:0.25,67:1" the last key sounds from 0.75 to 1.75.
            if (note < 0 || note > 127)
                continue;
            score.events.push_back({t, juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity))});
            score.events.push_back({t + duration, juce::MidiMessage::noteOff(1, note)});
        }
        t += duration;
    }
    sortEvents(score);
    return score;
}

Score700 readMidiFile700(const juce::File& file)
{
    Score700 score;
    juce::FileInputStream in(file);
    juce::MidiFile midi;
    if (!in.openedOk() || !midi.readFrom(in))
        return score;
    // Time stamps are ticks until this call; the limit below is in seconds.
    midi.convertTimestampTicksToSeconds();
    bool cut = false;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack(t))
        {
            const auto& m = e->message;
            const double at = m.getTimeStamp();
            // Written as a negated range so that a NaN time, which fails both comparisons, is
            // dropped too.
            if (!(at >= 0.0 && at <= kMaxScoreSeconds700))
            {
                cut = true;
                continue;
            }
            if (m.isNoteOnOrOff() || m.isController() || m.isPitchWheel() || m.isChannelPressure()
                || m.isAftertouch())
                score.events.push_back({at, m});
        }
    if (cut) // a file that runs past the cut leaves no key held for ever
        score.events.push_back({kMaxScoreSeconds700, juce::MidiMessage::allNotesOff(1)});
    sortEvents(score);
    return score;
}
