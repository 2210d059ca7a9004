#include "panel/PhotoCache700.h"

#include "panel/Resample700.h"
#include "panel/ScreenImage700.h"

#include <cmath>
#include <cstring>

namespace
{
// Scales this close are the same: drawing at one what was made for the other still copies pixels.
bool sameScale(float a, float b)
{
    return a > 0.0f && b > 0.0f && std::abs(a / b - 1.0f) < 1.0e-3f;
}

// The background for device scale s, in the layout of a window's pixels. At the photograph's own
// scale it is a copy of the photograph.
juce::Image makeBackground(const juce::Image& photo, float photoPerView, float s, const std::function<bool()>& stop)
{
    double photoScale = double(s) / double(photoPerView);
    if (std::abs(photoScale - 1.0) < 1.0e-4)
        photoScale = 1.0;
    auto out = screenimage700::make(resample700::scaledSize(photo.getWidth(), photoScale),
                                    resample700::scaledSize(photo.getHeight(), photoScale));
    return resample700::resampleInto(photo, photo.getBounds(), photoScale, out, stop) ? out : juce::Image();
}
// Where a frame of a sprite lies in its image, the frame number wrapped into the sheet.
std::pair<int, juce::Rectangle<int>> frameArea(const Sprite700& s, int frame)
{
    if (s.frames < 2)
        return {0, s.image.getBounds()};
    // A sheet that gives no column count is read as one row rather than divided by zero.
    const int cols = s.cols > 0 ? s.cols : s.frames;
    frame = ((frame % s.frames) + s.frames) % s.frames;
    return {frame, {s.size * (frame % cols), s.size * (frame / cols), s.size, s.size}};
}

// One frame at `size` times its normal size (half its photo pixels per view pixel), for the cache
// scale cs.
juce::Image makeFrame(const Sprite700& s, juce::Rectangle<int> area, float size, float cs)
{
    const double scale = double(size) * 0.5 * double(cs);
    if (std::abs(scale - 1.0) < 1.0e-4)
        return s.image.getClippedImage(area).convertedToFormat(juce::Image::ARGB);
    auto made = resample700::resample(s.image, area, scale, juce::Image::ARGB);
    // No faint halo past the sprite's own pixels, where a repaint of its area would not reach.
    resample700::keepFootprint(s.image, area, scale, made);
    return made;
}

// Device pixel (i, j) of `to` takes the pixel of `from` under source position
// (x0 + (i + 0.5) step, y0 + (j + 0.5) step), clamped to its edges. Both have four-byte pixels.
void pickNearest(const juce::Image& source, juce::Image& target, int w, int h, double x0, double y0, double step,
                 std::vector<int>& columns)
{
    const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(target, 0, 0, w, h, juce::Image::BitmapData::writeOnly);
    jassert(from.pixelStride == 4 && to.pixelStride == 4);
    auto pick = [step](double origin, int i, int size) {
        return juce::jlimit(0, size - 1, int(std::floor(origin + (i + 0.5) * step)));
    };
    columns.resize(size_t(w));
    for (int i = 0; i < w; ++i)
        columns[size_t(i)] = pick(x0, i, from.width);
    int lastRow = -1;
    for (int j = 0; j < h; ++j)
    {
        const int row = pick(y0, j, from.height);
        auto* out = reinterpret_cast<juce::uint32*>(to.getLinePointer(j));
        if (row == lastRow)
        {
            std::memcpy(out, to.getLinePointer(j - 1), size_t(w) * 4);
            continue;
        }
        lastRow = row;
        const auto* in = reinterpret_cast<const juce::uint32*>(from.getLinePointer(row));
        const int* column = columns.data();
        int i = 0;
        for (; i + 4 <= w; i += 4)
        {
            const auto a = in[column[i]], b = in[column[i + 1]], c = in[column[i + 2]], d = in[column[i + 3]];
            out[i] = a;
            out[i + 1] = b;
            out[i + 2] = c;
            out[i + 3] = d;
        }
        for (; i < w; ++i)
            out[i] = in[column[i]];
    }
}
} // namespace

// One background thread that runs the latest job handed to it; a job handed over while another
// waits replaces it.
class PhotoCache700::Worker : public juce::Thread
{
public:
    explicit Worker(PhotoCache700& o) : juce::Thread("panel photo"), owner(o) { startThread(juce::Thread::Priority::low); }

    ~Worker() override
    {
        signalThreadShouldExit();
        notify();
        stopThread(10000);
    }

    void add(std::function<void()> job)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            next = std::move(job);
        }
        notify();
    }

    bool idle()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return next == nullptr && !busy;
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            std::function<void()> job;
            {
                const std::lock_guard<std::mutex> hold(lock);
                job = std::move(next);
                next = nullptr;
                busy = job != nullptr;
            }
            if (job == nullptr)
            {
                wait(-1);
                continue;
            }
            job();
            {
                const std::lock_guard<std::mutex> hold(lock);
                busy = false;
            }
            owner.triggerAsyncUpdate();
        }
    }

private:
    PhotoCache700& owner;
    std::mutex lock;
    std::function<void()> next;
    bool busy = false;
};

PhotoCache700::PhotoCache700(juce::Image photograph, float perView) : photo(std::move(photograph)), photoPerView(perView)
{
}

PhotoCache700::~PhotoCache700()
{
    generation->fetch_add(1); // a job under way stops at its next row
    worker.reset();
    cancelPendingUpdate();
}


void PhotoCache700::prepare(float s, bool moving)
{
    take();
    if (!(s > 0.0f) || !photo.isValid())
        return;
    if (!background.isValid())
    {
        // Nothing to show yet: the first picture is made at once, the sprite frames in use after.
        background = makeBackground(photo, photoPerView, s, {});
        current = requested = s;
        ++rebuildCount;
        frames.clear();
        startJob(s, true);
        return;
    }
    if (sameScale(s, current) && !sameScale(requested, current))
    {
        // Back at the scale there is: what was asked for since is no longer wanted.
        requested = current;
        generation->fetch_add(1);
    }
    if (moving || sameScale(s, current) || sameScale(s, requested))
        return;
    requested = s;
    startJob(s, false);
}

void PhotoCache700::startJob(float s, bool framesOnly)
{
    const int mine = generation->fetch_add(1) + 1;
    std::vector<std::pair<FrameKey, Sprite700>> uses;
    if (spritesInUse)
        for (const auto& use : spritesInUse())
            if (use.sprite != nullptr && use.sprite->image.isValid())
            {
                const FrameKey key(use.sprite, frameArea(*use.sprite, use.frame).first, juce::roundToInt(use.size * 1000.0f));
                if (!framesOnly || frames.find(key) == frames.end())
                    uses.emplace_back(key, *use.sprite);
            }
    if (framesOnly && uses.empty())
        return;
    auto job = [gen = generation, lock = doneLock, out = done, mine, s, framesOnly, uses = std::move(uses),
                image = photo, perView = photoPerView] {
        auto stop = [gen, mine] { return gen->load() != mine; };
        Done result;
        result.scale = s;
        result.generation = mine;
        result.ready = true;
        if (!framesOnly)
        {
            result.image = makeBackground(image, perView, s, stop);
            if (!result.image.isValid())
                return;
        }
        for (const auto& [key, sprite] : uses)
        {
            if (stop())
                return;
            const auto frame = frameArea(sprite, std::get<1>(key));
            result.frames.emplace(key, makeFrame(sprite, frame.second, float(std::get<2>(key)) / 1000.0f, s));
        }
        const std::lock_guard<std::mutex> hold(*lock);
        *out = std::move(result);
    };
    if (runner)
        runner(std::move(job));
    else
    {
        if (worker == nullptr)
            worker = std::make_unique<Worker>(*this);
        worker->add(std::move(job));
    }
}

void PhotoCache700::take()
{
    Done result;
    {
        const std::lock_guard<std::mutex> hold(*doneLock);
        if (!done->ready)
            return;
        result = std::move(*done);
        *done = {};
    }
    // Only the latest request's pictures are taken; older ones that finished late are dropped.
    if (result.generation != generation->load())
        return;
    if (!result.image.isValid())
    {
        // Sprite frames for the scale there is.
        if (sameScale(result.scale, current))
            frames.insert(std::make_move_iterator(result.frames.begin()), std::make_move_iterator(result.frames.end()));
        return;
    }
    if (!sameScale(result.scale, requested))
        return;
    background = result.image;
    current = result.scale;
    ++rebuildCount;
    frames = std::move(result.frames);
}

bool PhotoCache700::isPending() const
{
    return background.isValid() && !sameScale(requested, current);
}

void PhotoCache700::waitForJobs()
{
    while (worker != nullptr && !worker->idle())
        juce::Thread::sleep(1);
    take();
}

void PhotoCache700::handleAsyncUpdate()
{
    const float before = current;
    take();
    if (current != before && onReady)
        onReady();
}

void PhotoCache700::fit(juce::Image& picture, int width, int height, bool window)
{
    if (picture.getWidth() >= width && picture.getHeight() >= height)
        return;
    // A glide's areas differ by a pixel or two from frame to frame: room for that, once.
    width = juce::jmax(width + width / 16 + 8, picture.getWidth());
    height = juce::jmax(height + height / 16 + 8, picture.getHeight());
    picture = {}; // the old pixels go before the new are taken
    picture = window ? screenimage700::make(width, height, false)
                     : juce::Image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    // Every page written now: a large block comes fresh from the system, and its first write
    // would otherwise fault page by page in the frame that first fills it.
    const juce::Image::BitmapData pixels(picture, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < pixels.height; ++y)
        std::memset(pixels.getLinePointer(y), 0, size_t(pixels.width) * size_t(pixels.pixelStride));
    ++motionMade;
}

void PhotoCache700::keepForMotion(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // A port shrunk to less than half lets the larger picture go.
    if (double(scratch.getWidth()) * scratch.getHeight() > 2.0 * double(width) * height)
        scratch = {};
    fit(scratch, width, height, true);
    // Sprite frames are picked at the scale of the moment, up to twice the cache's in a glide.
    int w = 0, h = 0;
    for (const auto& [key, frame] : frames)
    {
        w = juce::jmax(w, 2 * frame.getWidth() + 2);
        h = juce::jmax(h, 2 * frame.getHeight() + 2);
    }
    if (w > 0)
        fit(spriteScratch, w, h, false);
}

juce::Image PhotoCache700::nearestArea(juce::Rectangle<int> area, float s)
{
    if (!background.isValid() || area.isEmpty() || !(s > 0.0f))
        return {};
    const int w = int(std::ceil(float(area.getWidth()) * s)), h = int(std::ceil(float(area.getHeight()) * s));
    fit(scratch, w, h, true);
    pickNearest(background, scratch, w, h, double(area.getX()) * current, double(area.getY()) * current,
                double(current) / double(s), columns);
    return scratch.getClippedImage({0, 0, w, h});
}

juce::Image PhotoCache700::nearestSprite(const Sprite700& s, int frame, float size, float device)
{
    const auto& picture = sprite(s, frame, size);
    if (!picture.isValid() || !(device > 0.0f))
        return {};
    const double step = double(current) / double(device);
    const int w = resample700::scaledSize(picture.getWidth(), 1.0 / step);
    const int h = resample700::scaledSize(picture.getHeight(), 1.0 / step);
    if (w <= 0 || h <= 0)
        return {};
    fit(spriteScratch, w, h, false);
    pickNearest(picture, spriteScratch, w, h, 0.0, 0.0, step, columns);
    return spriteScratch.getClippedImage({0, 0, w, h});
}

bool PhotoCache700::hasSprite(const Sprite700& s, int frame, float size) const
{
    return frames.count(FrameKey(&s, frameArea(s, frame).first, juce::roundToInt(size * 1000.0f))) > 0;
}

const juce::Image& PhotoCache700::sprite(const Sprite700& s, int frame, float size)
{
    static const juce::Image none;
    if (!s.image.isValid() || current <= 0.0f)
        return none;
    const auto [wrapped, area] = frameArea(s, frame);
    const FrameKey key(&s, wrapped, juce::roundToInt(size * 1000.0f));
    if (const auto found = frames.find(key); found != frames.end())
        return found->second;
    return frames.emplace(key, makeFrame(s, area, size, current)).first->second;
}
