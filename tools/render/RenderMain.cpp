// kalvex_render: renders a preset offline through the real processor into a WAV file and prints
// the level of each channel. It plays the preset's demo notes, a standard MIDI file, or (--run) the
// running sequencer. Run without arguments for the options.
#include "plugin/KalvexProcessor.h"
#include "state/DemoScore700.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <complex>
#include <cstdio>

namespace
{
// Printed to stderr when parseOptions refuses the command line. The defaults in parentheses and
// the limits repeat the initialisers of Options and the range checks in parseOptions, so a change
// to one has to be made in the other.
const char* const kUsage = R"(usage: kalvex_render [options] PRESET [OUT.wav]
       kalvex_render [--presets DIR] --list

PRESET is a program number or name (see --list) or the path of a preset document (.json).
Without OUT.wav only the levels are printed.

  --midi FILE        play a standard MIDI file instead of the preset's demo notes
  --run SECONDS      start the sequencer and render SECONDS, at most 3600 (the demo notes play along)
  --rate HZ          sample rate (48000)
  --block N          host block size (512)
  --oversampling N   1, 2 or 4 (2)
  --float            write 32-bit float samples instead of 16-bit
  --tail SECONDS     time rendered after the last release, at most 60 (2)
  --velocity V       velocity of the demo notes, 1..127 (100)
  --presets DIR      user preset folder (default: the instrument's own)
  --analyse          also print the level every 100 ms and the octave band levels
  --list             list the programs and exit
)";

// A sequence runs at most an hour and a tail a minute; with the score's own cut that bounds every
// render, and the file is written block by block, so the length never decides the memory.
constexpr double kMaxRunSeconds = 3600.0;
constexpr double kMaxTailSeconds = 60.0;
// The octave bands are measured over the first 60 s at most (at the highest rate).
constexpr int kMaxAnalysedSamples = 384000 * 60;

// The command line after parsing. An empty string means the option was not given, and a run of 0
// leaves the sequencer stopped, so that the score and the tail decide the length.
struct Options
{
    juce::String preset, out, midiFile, presetFolder;
    double rate = 48000.0, run = 0.0, tail = 2.0;
    int block = 512, oversampling = 2, velocity = 100;
    bool floatSamples = false, list = false, analyse = false;
};

// Walks the arguments once and then checks the ranges of the result. Unknown options and a third
// positional argument return false. Text without a number parses to 0, which the ranges for rate,
// block, oversampling and velocity refuse.
bool parseOptions(const juce::StringArray& args, Options& o)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Takes the following argument as the value by moving i past it, so the loop does not see
        // it again, even when it starts with "--". At the end of the list it returns an empty
        // string and leaves i alone.
        auto next = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (a == "--midi") o.midiFile = next();
        else if (a == "--run") o.run = next().getDoubleValue();
        else if (a == "--rate") o.rate = next().getDoubleValue();
        else if (a == "--block") o.block = next().getIntValue();
        else if (a == "--oversampling") o.oversampling = next().getIntValue();
        else if (a == "--tail") o.tail = next().getDoubleValue();
        else if (a == "--velocity") o.velocity = next().getIntValue();
        else if (a == "--presets") o.presetFolder = next();
        else if (a == "--float") o.floatSamples = true;
        else if (a == "--analyse") o.analyse = true;
        else if (a == "--list") o.list = true;
        else if (a.startsWith("--")) return false;
        else if (o.preset.isEmpty()) o.preset = a;
        else if (o.out.isEmpty()) o.out = a;
        else return false;
    }
    const bool factorOk = o.oversampling == 1 || o.oversampling == 2 || o.oversampling == 4;
    // A preset is required unless only the list is wanted. The ranges are written as conditions
    // that must hold, so a NaN fails them too.
    return (o.list || o.preset.isNotEmpty()) && o.rate >= 8000.0 && o.rate <= 384000.0 && o.block > 0
           && o.block <= 65536 && factorOk && o.run >= 0.0 && o.run <= kMaxRunSeconds && o.tail >= 0.0
           && o.tail <= kMaxTailSeconds && o.velocity >= 1 && o.velocity <= 127;
}

// Loads the preset and returns its document (for the demo notes), or void when nothing matched.
juce::var loadPreset(KalvexProcessor& proc, const juce::String& preset)
{
    // A text of digits is taken as a program number and nothing else, so a document named 12 has
    // to be given as ./12.
    if (preset.containsOnly("0123456789"))
    {
        const int index = preset.getIntValue();
        if (index >= static_cast<int>(proc.presetList().size()))
            return {};
        proc.loadPreset(index);
        return proc.presetList()[static_cast<size_t>(index)].json;
    }
    // The first name that matches without regard to case wins, and names are tried before paths.
    for (size_t i = 0; i < proc.presetList().size(); ++i)
        if (proc.presetList()[i].name.equalsIgnoreCase(preset))
        {
            proc.loadPreset(static_cast<int>(i));
            return proc.presetList()[i].json;
        }
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(preset);
    if (!file.existsAsFile())
        return {};
    auto json = parsePresetText700(file.loadFileAsString());
    if (!json.isObject())
        return {};
    proc.loadPresetData(presetFromJson700(json));
    return json;
}

// Octave band levels of one channel, from averaged power spectra of 8192-sample frames.
void printBands(const float* x, int n, double rate)
{
    // The size has to be a power of two for the radix-2 FFT below. Returning on shorter input also
    // guarantees at least one frame, which the division by frames relies on.
    constexpr int kSize = 8192;
    if (n < kSize)
        return;
    std::vector<double> power(kSize / 2, 0.0);
    std::vector<std::complex<double>> frame(kSize);
    int frames = 0;
    // Frames overlap by half: 16384 samples give three, starting at 0, 4096 and 8192. Samples left
    // over after the last full frame are not measured.
    for (int start = 0; start + kSize <= n; start += kSize / 2, ++frames)
    {
        for (int i = 0; i < kSize; ++i) // Hann window
            frame[size_t(i)] = x[start + i] * (0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * i / kSize));
        // Bit-reversal reordering, with j counting as i does but from the top bit down. For i = 1,
        // j is 4096 and the two entries swap; at i = 4096, j is 1 and the test i < j stops them
        // being swapped back.
        for (int i = 1, j = 0; i < kSize; ++i) // iterative radix-2 FFT
        {
            int bit = kSize >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap(frame[size_t(i)], frame[size_t(j)]);
        }
        // Butterflies in place, joining transforms of len / 2 points into transforms of len points
        // until one covers the frame. They need the reordered input from the loop above.
        for (int len = 2; len <= kSize; len <<= 1)
        {
            const auto w = std::polar(1.0, -2.0 * juce::MathConstants<double>::pi / len);
            for (int i = 0; i < kSize; i += len)
            {
                std::complex<double> wk(1.0);
                for (int k = 0; k < len / 2; ++k, wk *= w)
                {
                    const auto u = frame[size_t(i + k)], v = frame[size_t(i + k + len / 2)] * wk;
                    frame[size_t(i + k)] = u + v;
                    frame[size_t(i + k + len / 2)] = u - v;
                }
            }
        }
        // The input is real, so the upper half of the spectrum mirrors the lower and only the
        // lower is gathered.
        for (int k = 0; k < kSize / 2; ++k)
            power[size_t(k)] += std::norm(frame[size_t(k)]);
    }
    std::printf("  octave bands (dB, centre Hz):");
    double total = 0.0, weighted = 0.0;
    // Bands reach from centre / sqrt(2) up to, but not including, centre * sqrt(2), so neighbours
    // share no bin. At 48000 Hz the bins lie 5.86 Hz apart, the lowest band holds bins 4 to 7 and
    // the last centre is 16000 Hz.
    for (double centre = 31.25; centre < rate / 2; centre *= 2)
    {
        double sum = 0.0;
        for (int k = 1; k < kSize / 2; ++k)
        {
            const double f = k * rate / kSize;
            if (f >= centre / std::sqrt(2.0) && f < centre * std::sqrt(2.0))
                sum += power[size_t(k)];
        }
        // Averaging over the frames keeps the level independent of the length. This is not dBFS: a
        // full-scale sine centred on a bin reads about 8. The small term keeps the logarithm
        // finite, so a band without power prints -260.
        std::printf(" %.0f:%.0f", centre, 10.0 * std::log10(sum / frames + 1e-20) - 60.0);
    }
    // The centroid is the mean frequency weighted by power. Bin 0 is left out, as in the bands, so
    // a constant offset does not pull it down, and silence gives 0.
    for (int k = 1; k < kSize / 2; ++k)
    {
        total += power[size_t(k)];
        weighted += power[size_t(k)] * k * rate / kSize;
    }
    std::printf("\n  spectral centroid %.0f Hz\n", total > 0.0 ? weighted / total : 0.0);
}

// The level of one channel, gathered block by block: RMS and peak, the RMS of every 100 ms window
// and, for the octave bands, the first kMaxAnalysedSamples samples.
struct ChannelLevels
{
    double sum = 0.0, windowSum = 0.0;
    float peak = 0.0f;
    long long count = 0;
    int window = 4800, inWindow = 0;
    std::vector<double> windows; // mean square per complete window
    std::vector<float> kept;     // for the bands, only with --analyse

    // The window sum and its fill carry over between calls, so the result does not depend on the
    // block size. A last window that is not full never reaches windows. Once kept is full the
    // insert adds nothing, while RMS and peak go on covering the whole render.
    void add(const float* x, int n, bool analyse)
    {
        for (int i = 0; i < n; ++i)
        {
            const double sq = double(x[i]) * x[i];
            sum += sq;
            peak = std::max(peak, std::abs(x[i]));
            windowSum += sq;
            if (++inWindow == window)
            {
                windows.push_back(windowSum / window);
                windowSum = 0.0;
                inWindow = 0;
            }
        }
        count += n;
        if (analyse)
            kept.insert(kept.end(), x, x + std::min(n, kMaxAnalysedSamples - static_cast<int>(kept.size())));
    }

    void print(const char* label, double rate, bool analyse) const
    {
        const double rms = count > 0 ? std::sqrt(sum / double(count)) : 0.0;
        // The small term gives silence a floor of -240 dBFS instead of minus infinity. A
        // full-scale sine reads an RMS of 0.7071, or -3.0 dBFS.
        std::printf("%s: rms %.4f (%.1f dBFS)  peak %.4f (%.1f dBFS)\n", label, rms, 20.0 * std::log10(rms + 1e-12),
                    double(peak), 20.0 * std::log10(double(peak) + 1e-12));
        if (!analyse)
            return;
        std::printf("  rms every 100 ms (dBFS):");
        // These are mean squares, hence the factor 10 where the amplitudes above take 20: 0.25
        // here and an amplitude of 0.5 both give -6. Silence prints -120.
        for (double w : windows)
            std::printf(" %.0f", 10.0 * std::log10(w + 1e-12));
        std::printf("\n");
        printBands(kept.data(), static_cast<int>(kept.size()), rate);
    }
};
} // namespace

// Returns 2 for a bad command line, 1 when a preset, MIDI file, output or sample fails, and 0
// otherwise. Results go to stdout, while errors, notes and progress go to stderr, so the results
// can be piped.
int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce; // the message manager the processor notifies through
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    Options o;
    if (!parseOptions(args, o))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }

    KalvexProcessor proc;
    if (o.presetFolder.isNotEmpty())
    {
        // Done before the list is printed or searched, since both read presetList.
        proc.setPresetFolder(juce::File::getCurrentWorkingDirectory().getChildFile(o.presetFolder));
        proc.rescanUserPresets();
    }
    if (o.list)
    {
        // The number printed is the index loadPreset accepts as a program number.
        for (size_t i = 0; i < proc.presetList().size(); ++i)
        {
            const auto& e = proc.presetList()[i];
            std::printf("%3d  %-9s %s%s\n", static_cast<int>(i), e.category.toRawUTF8(), e.name.toRawUTF8(),
                        static_cast<bool>(e.json["run"]) ? "  (sequence: use --run)" : "");
        }
        return 0;
    }

    // The setting takes a step, not the factor: 1, 2 and 4 become 0, 1 and 2.
    proc.setExtValue("quality", o.oversampling == 1 ? 0.0f : o.oversampling == 2 ? 1.0f : 2.0f);
    const auto document = loadPreset(proc, o.preset);
    if (document.isVoid())
    {
        std::fprintf(stderr, "no preset \"%s\" (see --list)\n", o.preset.toRawUTF8());
        return 1;
    }
    proc.setPlayConfigDetails(0, 2, o.rate, o.block);
    proc.prepareToPlay(o.rate, o.block);

    Score700 score;
    if (o.midiFile.isNotEmpty())
    {
        // An unreadable file and one that yields no events end the same way, with an empty score.
        score = readMidiFile700(juce::File::getCurrentWorkingDirectory().getChildFile(o.midiFile));
        if (score.events.empty())
        {
            std::fprintf(stderr, "cannot read MIDI notes from %s\n", o.midiFile.toRawUTF8());
            return 1;
        }
    }
    else
        score = parseDemoNotes700(document["demoNotes"].toString(), o.velocity);

    double seconds = score.length + o.tail;
    if (o.run > 0.0)
    {
        proc.sendCommand(Command700::seqStart, 0); // sequencer start, after the load's reset
        // Replaces the length instead of extending it: the tail is not added, and score events
        // past this time are not sent.
        seconds = o.run;
    }
    else if (static_cast<bool>(document["run"]))
        std::fprintf(stderr, "note: a sequence preset; --run SECONDS starts its sequencer\n");

    // Rounded up so that a fraction of a sample is not cut off. A score of 3.5 s with a tail of 2
    // s makes 264000 samples at 48000 Hz.
    const auto total = static_cast<long long>(std::ceil(seconds * o.rate));

    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (o.out.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(o.out);
        // FileOutputStream appends to an existing file, so an old render has to go first.
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream>(file);
        if (stream->openedOk())
            writer.reset(juce::WavAudioFormat().createWriterFor(stream.get(), o.rate, 2, o.floatSamples ? 32 : 16, {}, 0));
        // Covers both a file that did not open and a format the writer refused. The stream still
        // belongs to the unique_ptr here and is freed on return.
        if (writer == nullptr)
        {
            std::fprintf(stderr, "cannot write %s\n", o.out.toRawUTF8());
            return 1;
        }
        stream.release(); // the writer owns it now
    }

    ChannelLevels levels[2];
    // The default window fits 48000 Hz only; at 44100 Hz it becomes 4410 samples.
    for (auto& l : levels)
        l.window = std::max(1, static_cast<int>(o.rate / 10));
    juce::AudioBuffer<float> buffer(2, o.block);
    juce::MidiBuffer midi;
    // Index of the first event not yet sent. It is kept across blocks, and the loop stops at the
    // first event that lies later, so the events have to be in time order.
    size_t next = 0;
    int lastPercent = -1;
    for (long long start = 0; start < total; start += o.block)
    {
        const int n = static_cast<int>(std::min<long long>(o.block, total - start));
        // The last block may be shorter. The final argument reuses the memory already allocated.
        buffer.setSize(2, n, false, false, true);
        midi.clear();
        for (; next < score.events.size(); ++next)
        {
            // Turns seconds into an offset within the block. An event at 1 s is sample 48000 at
            // 48000 Hz; with blocks of 512 it falls in the one starting at 47616, at offset 384.
            // An event before the block goes to its first sample.
            const auto at = std::llround(score.events[next].seconds * o.rate);
            if (at >= start + n)
                break;
            midi.addEvent(score.events[next].message, static_cast<int>(std::max(at - start, 0LL)));
        }
        proc.processBlock(buffer, midi);
        // Checked before writing, so a block with a NaN or infinity reaches neither the file nor
        // the levels. Blocks written earlier stay in the file.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                if (!std::isfinite(buffer.getSample(ch, i)))
                {
                    std::fprintf(stderr, "non-finite sample at %.3f s\n", double(start + i) / o.rate);
                    return 1;
                }
        if (writer != nullptr && !writer->writeFromAudioSampleBuffer(buffer, 0, n))
        {
            std::fprintf(stderr, "cannot write %s\n", o.out.toRawUTF8());
            return 1;
        }
        for (int ch = 0; ch < 2; ++ch)
            levels[ch].add(buffer.getReadPointer(ch), n, o.analyse);

        const int percent = static_cast<int>(100.0 * double(start + n) / double(total));
        // Shown only for renders over 10 s, once per step of 5 %. As -1 / 5 is 0 in integer
        // division, nothing is printed before 5 %.
        if (seconds > 10.0 && percent / 5 != lastPercent / 5)
        {
            std::fprintf(stderr, "\rrendering %3d %%", percent);
            lastPercent = percent;
        }
    }
    // Ends the progress line, which \r kept rewriting, if one was printed at all.
    if (lastPercent >= 0)
        std::fprintf(stderr, "\n");
    writer.reset(); // completes the file's header

    std::printf("%s: %.2f s at %.0f Hz, %dx oversampling\n", proc.presetName().toRawUTF8(), seconds, o.rate,
                o.oversampling);
    levels[0].print("left ", o.rate, o.analyse);
    levels[1].print("right", o.rate, o.analyse);
    return 0;
}
