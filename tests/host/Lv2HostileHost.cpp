// The LV2 bundle in a plain lilv host that sends what hosts sometimes send: note-on messages with
// every note byte from 128 to 255 (and controllers and velocities of the same), and NaN, infinities
// and far-out values for the monitor and output levels, a cutoff and a tuning control through the
// parameters' patch:Set messages. The instrument must survive, its output must stay finite, and a
// good value afterwards must bring the held note back.
//
// Usage: kalvex_lv2_hostile_host <folder holding Kalvex.lv2> <plugin URI>
// Exit status 0 when every check holds; a crash or a failed check fails the test.
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBlock = 256;
constexpr double kRate = 48000.0;
constexpr std::uint32_t kAtomCapacity = 65536;

// Hands out URIDs in order of first request: the first URI gets 1, the second 2, and the first
// asked again still 1. Counting starts at 1 because LV2 reserves 0 for "no URID". Entries are
// never removed, so size() + 1 is always unused.
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& ids = static_cast<UridMap*>(handle)->ids;
        const auto found = ids.find(uri);
        if (found != ids.end())
            return found->second;
        const auto id = static_cast<LV2_URID>(ids.size() + 1);
        ids.emplace(uri, id);
        return id;
    }
};

int failures = 0;
void check(bool ok, const std::string& what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    // Flushed line by line so that the checks already passed stay in the log if the plug-in
    // crashes the process next.
    std::fflush(stdout);
    failures += ok ? 0 : 1;
}

// One plug-in instance with a buffer for each audio, atom and control port, driven a block at a
// time. Between blocks an input sequence stands open: midi and setParameter append to it, run
// closes it, processes the block and opens the next. The object must stay where it was
// constructed, since the features, the options and the connected control ports point into its
// members.
class Host
{
public:
    Host(LilvWorld* world, const LilvPlugin* plugin, const std::string& uri) : pluginUri(uri)
    {
        urid.handle = &map;
        urid.map = &UridMap::map;
        const auto atomInt = urid.map(urid.handle, LV2_ATOM__Int);
        const auto maxLength = urid.map(urid.handle, LV2_BUF_SIZE__maxBlockLength);
        const auto minLength = urid.map(urid.handle, LV2_BUF_SIZE__minBlockLength);
        options[0] = {LV2_OPTIONS_INSTANCE, 0, maxLength, sizeof(int32_t), atomInt, &blockLength};
        options[1] = {LV2_OPTIONS_INSTANCE, 0, minLength, sizeof(int32_t), atomInt, &minBlockLength};
        // The zeroed entry ends the options array, as the null pointer below ends the feature
        // list; the plug-in is given no count for either.
        options[2] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
        uridFeature = {LV2_URID__map, &urid};
        optionsFeature = {LV2_OPTIONS__options, options};
        boundedFeature = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
        features[0] = &uridFeature;
        features[1] = &optionsFeature;
        features[2] = &boundedFeature;
        features[3] = nullptr;

        midiEvent = urid.map(urid.handle, LV2_MIDI__MidiEvent);
        patchSet = urid.map(urid.handle, LV2_PATCH__Set);
        patchProperty = urid.map(urid.handle, LV2_PATCH__property);
        patchValue = urid.map(urid.handle, LV2_PATCH__value);
        atomChunk = urid.map(urid.handle, LV2_ATOM__Chunk);
        // The forge looks up its own atom types through the map here, so the map's handle and
        // function have to be set first.
        lv2_atom_forge_init(&forge, &urid);

        instance = lilv_plugin_instantiate(plugin, kRate, features);
        // Leaves the instance null, which ok() reports and the destructor checks before it
        // deactivates and frees.
        if (instance == nullptr)
            return;

        LilvNode* audioClass = lilv_new_uri(world, LV2_CORE__AudioPort);
        LilvNode* controlClass = lilv_new_uri(world, LV2_CORE__ControlPort);
        LilvNode* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
        LilvNode* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
        const std::uint32_t ports = lilv_plugin_get_num_ports(plugin);
        std::vector<float> mins(ports), maxes(ports), defaults(ports);
        lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxes.data(), defaults.data());
        // Sized in full before the loop, because the plug-in keeps the address of each element;
        // growing the vector later would move them.
        controls.resize(ports, 0.0f);
        for (std::uint32_t i = 0; i < ports; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
            const bool input = lilv_port_is_a(plugin, port, inputClass);
            if (lilv_port_is_a(plugin, port, audioClass))
            {
                // Growing the outer vector moves the inner ones but not their samples, so the
                // addresses connected for earlier ports stay valid.
                audio.emplace_back(kBlock, 0.0f);
                if (!input)
                    outputs.push_back(audio.size() - 1);
                lilv_instance_connect_port(instance, i, audio.back().data());
            }
            else if (lilv_port_is_a(plugin, port, atomClass))
            {
                atoms.emplace_back(kAtomCapacity / sizeof(std::uint64_t), 0);
                if (input)
                    eventsIn = atoms.size() - 1;
                else
                    eventsOut.push_back(atoms.size() - 1);
                lilv_instance_connect_port(instance, i, atoms.back().data());
            }
            else if (lilv_port_is_a(plugin, port, controlClass))
            {
                // lilv gives NaN as the default of a port that declares none; such a control
                // starts at 0 instead.
                controls[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
                lilv_instance_connect_port(instance, i, &controls[i]);
            }
            else
                lilv_instance_connect_port(instance, i, nullptr);
        }
        lilv_node_free(audioClass);
        lilv_node_free(controlClass);
        lilv_node_free(atomClass);
        lilv_node_free(inputClass);
        lilv_instance_activate(instance);
        // Opens the sequence for the first block, so events can be forged as soon as the
        // constructor returns.
        startSequence();
    }

    ~Host()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
    }

    bool ok() const { return instance != nullptr && outputs.size() >= 1 && eventsIn != size_t(-1); }

    // Appends a three-byte message at a frame of the coming block. Events in a sequence must be in
    // time order, so calls for one block need frames that don't decrease. The final write also
    // pads the 3 bytes to 8, where the next event starts.
    void midi(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint32_t frame = 0)
    {
        const std::uint8_t bytes[3] = {a, b, c};
        lv2_atom_forge_frame_time(&forge, frame);
        lv2_atom_forge_atom(&forge, 3, midiEvent);
        lv2_atom_forge_write(&forge, bytes, 3);
    }

    // Forges a patch:Set at frame 0, so it goes before any later-stamped event of the same block.
    // The property is the plug-in's URI, a colon and the identifier, and the value is the
    // parameter's plain one, sent unchecked so that NaN and infinities get through.
    void setParameter(const std::string& id, float plainValue)
    {
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &frame, 0, patchSet);
        lv2_atom_forge_key(&forge, patchProperty);
        lv2_atom_forge_urid(&forge, urid.map(urid.handle, (pluginUri + ":" + id).c_str()));
        lv2_atom_forge_key(&forge, patchValue);
        lv2_atom_forge_float(&forge, plainValue);
        // Closes the object; while its frame is open, whatever is forged next would be counted
        // into its size.
        lv2_atom_forge_pop(&forge, &frame);
    }

    // One block with the events forged since the last; returns the block's samples, all channels.
    std::vector<float> run()
    {
        lv2_atom_forge_pop(&forge, &sequenceFrame);
        // An output atom port tells the plug-in its room through the size field: 65536 - 8 = 65528
        // bytes. The plug-in overwrites size and type with what it wrote, so both are set again
        // before each block.
        for (size_t k : eventsOut)
        {
            auto* out = reinterpret_cast<LV2_Atom*>(atoms[k].data());
            out->size = kAtomCapacity - sizeof(LV2_Atom);
            out->type = atomChunk;
        }
        lilv_instance_run(instance, kBlock);
        readAnnouncements();
        std::vector<float> out;
        // Channels follow one another rather than interleave: two outputs give 256 samples of the
        // first, then 256 of the second.
        for (size_t k : outputs)
            out.insert(out.end(), audio[k].begin(), audio[k].end());
        startSequence();
        return out;
    }

    // Events forged beforehand all go into the first block; the others get an empty sequence.
    // Twenty blocks are 5120 frames, about 107 ms at 48 kHz.
    std::vector<float> run(int blocks)
    {
        std::vector<float> all;
        for (int b = 0; b < blocks; ++b)
        {
            const auto one = run();
            all.insert(all.end(), one.begin(), one.end());
        }
        return all;
    }

    // The value the plug-in last announced for a parameter on its notify port, if it did.
    bool announced(const std::string& id, float& value)
    {
        const auto found = announcedValues.find(urid.map(urid.handle, (pluginUri + ":" + id).c_str()));
        // The caller's value is left untouched here, so it can be filled with a fallback before
        // the call.
        if (found == announcedValues.end())
            return false;
        value = found->second;
        return true;
    }

private:
    // Collects the float values of the patch:Set objects in the block's output. A later one for
    // the same property replaces the earlier, across blocks too.
    void readAnnouncements()
    {
        const LV2_URID atomFloat = urid.map(urid.handle, LV2_ATOM__Float);
        const LV2_URID atomUrid = urid.map(urid.handle, LV2_ATOM__URID);
        for (size_t k : eventsOut)
        {
            const auto* seq = reinterpret_cast<const LV2_Atom_Sequence*>(atoms[k].data());
            // A port still typed as the chunk set up by run holds no sequence to walk.
            if (seq->atom.type != urid.map(urid.handle, LV2_ATOM__Sequence))
                continue;
            LV2_ATOM_SEQUENCE_FOREACH (seq, ev)
            {
                if (ev->body.type != urid.map(urid.handle, LV2_ATOM__Object))
                    continue;
                const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&ev->body);
                if (object->body.otype != patchSet)
                    continue;
                const LV2_Atom* property = nullptr;
                const LV2_Atom* value = nullptr;
                lv2_atom_object_get(object, patchProperty, &property, patchValue, &value, 0);
                // Both types are checked before the casts, since a value of another type would be
                // read as a float from foreign bytes.
                if (property != nullptr && value != nullptr && property->type == atomUrid && value->type == atomFloat)
                    announcedValues[reinterpret_cast<const LV2_Atom_URID*>(property)->body] =
                        reinterpret_cast<const LV2_Atom_Float*>(value)->body;
            }
        }
    }

    // Starts over at the front of the input buffer, dropping the last block's events. The 0 unit
    // makes the time stamps audio frames.
    void startSequence()
    {
        auto* buffer = reinterpret_cast<std::uint8_t*>(atoms[eventsIn].data());
        lv2_atom_forge_set_buffer(&forge, buffer, kAtomCapacity);
        lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0);
    }

    std::string pluginUri;
    UridMap map;
    LV2_URID_Map urid{};
    int32_t blockLength = kBlock, minBlockLength = 1;
    LV2_Options_Option options[3]{};
    LV2_Feature uridFeature{}, optionsFeature{}, boundedFeature{};
    const LV2_Feature* features[4]{};
    LV2_URID midiEvent = 0, patchSet = 0, patchProperty = 0, patchValue = 0, atomChunk = 0;
    LV2_Atom_Forge forge{};
    // Links the open sequence into the forge from startSequence until run pops it, so the
    // sequence's size grows with each event.
    LV2_Atom_Forge_Frame sequenceFrame{};
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audio;
    std::vector<size_t> outputs;
    std::vector<std::vector<std::uint64_t>> atoms; // 64-bit words: atoms are 8-byte aligned
    size_t eventsIn = size_t(-1);
    std::vector<size_t> eventsOut;
    std::vector<float> controls;
    std::map<LV2_URID, float> announcedValues;
};

// Stricter than its name: a sample beyond full scale fails too, while exactly 1.0 passes. The
// value put in worst is the first offender, not the largest: {0.2, 1.5, NaN} gives 1.5. It is left
// alone when all samples pass.
bool allFinite(const std::vector<float>& x, float* worst = nullptr)
{
    for (float v : x)
        if (!std::isfinite(v) || std::fabs(v) > 1.0f)
        {
            if (worst != nullptr)
                *worst = v;
            return false;
        }
    return true;
}

// {0.6, -0.8} gives sqrt((0.36 + 0.64) / 2), about 0.707. An empty block counts as silence instead
// of dividing by zero.
double rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += double(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / double(x.size()));
}

// The parameter's default, the good value sent back after the bad ones.
float parameterDefault(LilvWorld* world, const std::string& uri)
{
    LilvNode* subject = lilv_new_uri(world, uri.c_str());
    LilvNode* predicate = lilv_new_uri(world, LV2_CORE__default);
    LilvNode* value = lilv_world_get(world, subject, predicate, nullptr);
    // NaN stands for a missing default; main tests for it before it uses the value. The lookup
    // finds only what has been loaded into the world.
    const float v = value != nullptr ? lilv_node_as_float(value) : std::numeric_limits<float>::quiet_NaN();
    lilv_node_free(value);
    lilv_node_free(predicate);
    lilv_node_free(subject);
    return v;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <folder holding Kalvex.lv2> <plugin URI>\n", argv[0]);
        return 2;
    }
    const std::string uri = argv[2];
    LilvWorld* world = lilv_world_new();
    const std::string bundle = "file://" + std::string(argv[1]) + "/Kalvex.lv2/";
    LilvNode* bundleNode = lilv_new_uri(world, bundle.c_str());
    lilv_world_load_bundle(world, bundleNode);
    LilvNode* pluginNode = lilv_new_uri(world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginNode);
    if (plugin == nullptr)
    {
        std::fprintf(stderr, "no plug-in %s in %s\n", uri.c_str(), bundle.c_str());
        return 2;
    }
    lilv_world_load_resource(world, pluginNode); // dsp.ttl: the parameters and their defaults

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    // Every note byte from 128 up, as note on and note off, and the same bytes as controller
    // numbers, velocities and controller values, all while a note is held.
    {
        Host host(world, plugin, uri);
        check(host.ok(), "the plug-in instantiates with its ports connected");
        if (!host.ok())
            return 1;
        host.midi(0x90, 48, 100);
        const double before = rms(host.run(20));
        check(before > 1e-3, "a held note sounds");
        bool finite = true;
        // Counts in an int, because an 8-bit counter would wrap from 255 to 0 and never reach 256.
        for (int b = 128; b < 256; ++b)
        {
            const auto byte = static_cast<std::uint8_t>(b);
            host.midi(0x90, byte, 100, 0);
            host.midi(0x90, 60, byte, 10);
            host.midi(0xb0, byte, 64, 20);
            host.midi(0xb0, 1, byte, 30);
            // Controller 123 is MIDI's all notes off, here with a value byte out of range. The
            // check after the loop expects the held note 48 to sound on regardless.
            host.midi(0xb0, 123, byte, 40);
            host.midi(0xa0, byte, byte, 50);
            host.midi(0x80, byte, 0, 60);
            // Ends note 60 in case its odd velocity was taken as a strike, so it does not add to
            // the level measured after the loop.
            host.midi(0x80, 60, 0, 70);
            // run stands on the left so that it is called for each byte; with finite first, one
            // bad block would stop the remaining messages from being processed.
            finite = allFinite(host.run()) && finite;
        }
        check(finite, "note, controller and value bytes 128 to 255 are survived with finite output");
        const double after = rms(host.run(20));
        // Allows for a sound that moves: a level of 0.1 before accepts anything between 0.05 and
        // 0.2. A NaN level fails both comparisons.
        check(after > 0.5 * before && after < 2.0 * before, "the held note sounds on as before");
    }

    // Bad values for the monitor and output levels, a cutoff and a tuning control.
    for (const char* id : {"monitor", "output", "vcf1_cutoff", "vco1_pitch"})
        for (const float bad : {nan, inf, -inf, 1e30f, -1e30f})
        {
            const std::string what = std::string(id) + " = " + std::to_string(bad);
            // A new instance for each of the 4 x 5 pairs, so no bad value can leave its mark on
            // the next one's reference level.
            Host host(world, plugin, uri);
            host.midi(0x90, 48, 100);
            const double reference = rms(host.run(20));
            // The good value: what the instrument announced it holds, else the bundle's default.
            float good = parameterDefault(world, uri + ":" + id);
            host.announced(id, good);
            if (!std::isfinite(good))
            {
                check(false, what + ": the parameter has a value to go back to");
                continue;
            }
            host.setParameter(id, bad);
            float worst = 0.0f;
            const bool finite = allFinite(host.run(20), &worst);
            check(finite, what + ": finite output under full scale" + (finite ? "" : " (" + std::to_string(worst) + ")"));
            host.setParameter(id, good);
            // These 20 blocks are thrown away, giving the sound about 107 ms to recover before its
            // level is measured.
            host.run(20);
            const double back = rms(host.run(20));
            check(back > 0.5 * reference && back < 2.0 * reference,
                  what + ", then " + std::to_string(good) + ": the note sounds again (" + std::to_string(back) + " against "
                      + std::to_string(reference) + ")");
        }

    // The hosts lived in the inner scopes, so their instances are already freed when the world
    // goes. The plug-in pointer belongs to the world and is not freed here.
    lilv_node_free(pluginNode);
    lilv_node_free(bundleNode);
    lilv_world_free(world);
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
