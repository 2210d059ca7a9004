// The panel's pictures at the scale of the screen. The photograph and each sprite frame are
// resampled once for the current device scale, the device pixels per view pixel, so a repaint
// copies pixels instead of filtering them. A new scale is prepared by a background job, the
// photograph with the sprite frames in use (the latest request wins, an older one is dropped
// unfinished), while the previous scale's pictures are drawn scaled; only the first picture, when
// there is nothing yet to show, is made at once, and a frame no job made is made when first drawn.
// One scale is kept: the background and the sprite frames used at it.
#pragma once

#include "panel/Assets700.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

class PhotoCache700 : private juce::AsyncUpdater
{
public:
    // Runs a job somewhere; the default is the cache's own background thread.
    using Runner = std::function<void(std::function<void()>)>;

    // photoPerView: photograph pixels per view pixel.
    PhotoCache700(juce::Image photograph, float photoPerView);
    ~PhotoCache700() override;

    // Before drawing at device scale s: takes a finished job's result; asks for s when the cache is
    // at another scale and the view stands still (while it moves, what there is is drawn scaled).
    void prepare(float s, bool moving);

    bool isValid() const { return background.isValid(); }
    // The background at the cache's scale: view pixel (x, y) lies at (x, y) * scale() in it.
    const juce::Image& image() const { return background; }
    float scale() const { return current; }
    // Whether a scale different from the current one is being prepared.
    bool isPending() const;
    // How many times the background was resampled.
    int rebuilds() const { return rebuildCount; }

    // The background under a view area at device scale s, each device pixel the nearest pixel of
    // the cache: the cheap picture of a view in motion. Device pixel (i, j) of the result covers
    // view position area.getPosition() + (i, j) / s. Valid until the next call.
    juce::Image nearestArea(juce::Rectangle<int> area, float s);

    // Whether that frame is made already at the cache's scale.
    bool hasSprite(const Sprite700& s, int frame, float size) const;

    // A sprite frame of the cache (as sprite()) picked nearest at device scale s, for the same.
    // Valid until the next call.
    juce::Image nearestSprite(const Sprite700& s, int frame, float size, float device);

    // At rest, before a glide can start: the pictures a view in motion is picked into are made
    // for an area of width x height device pixels (the whole port) and the sprite frames in the
    // cache, and their pages written, so that a glide's first frames only fill them. They are kept
    // across glides, remade only when the port outgrows them or shrinks to less than half.
    void keepForMotion(int width, int height);
    // How many of those pictures were made: in a glide after the first, none.
    int motionPicturesMade() const { return motionMade; }

    // One frame of a sprite (sheet frame or whole picture) resampled for the cache's scale, the
    // sprite drawn at `size` times its normal size (half its photo pixels per view pixel).
    const juce::Image& sprite(const Sprite700& s, int frame, float size);

    // The sprite frames a new scale is prepared with, beside the background, so that parts of the
    // panel coming into view find theirs ready; asked on the message thread when a job starts.
    struct SpriteUse
    {
        const Sprite700* sprite = nullptr;
        int frame = 0;
        float size = 1.0f;
    };
    std::function<std::vector<SpriteUse>()> spritesInUse;

    // Tests and benchmarks: a runner of their own. Waiting for what runs on the default one: also
    // the editor's snapshot, which must show its scale finished.
    void setRunner(Runner r) { runner = std::move(r); }
    void waitForJobs();

    // Called on the message thread when a new scale is ready to draw.
    std::function<void()> onReady;

private:
    using FrameKey = std::tuple<const Sprite700*, int, int>;
    using Frames = std::map<FrameKey, juce::Image>;
    struct Done
    {
        juce::Image image; // null for a job that made sprite frames only
        Frames frames;
        float scale = 0.0f;
        int generation = 0;
        bool ready = false;
    };
    // Starts a job that makes the background (unless framesOnly) and the frames in use at s.
    void startJob(float s, bool framesOnly);
    class Worker;

    void handleAsyncUpdate() override;
    void take();

    const juce::Image photo;
    const float photoPerView;
    juce::Image background;
    // The pictures of a view in motion, kept across glides: nearestArea's (window layout) and
    // nearestSprite's (ARGB). Each is used in its top-left corner.
    juce::Image scratch, spriteScratch;
    int motionMade = 0;
    // A picture of at least width x height in one of those, made anew (with a margin, so that a
    // size a pixel larger does not make another) only when it is too small.
    void fit(juce::Image& picture, int width, int height, bool window);
    std::vector<int> columns;
    float current = 0.0f;
    float requested = 0.0f;
    int rebuildCount = 0;

    std::shared_ptr<std::atomic<int>> generation = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::mutex> doneLock = std::make_shared<std::mutex>();
    std::shared_ptr<Done> done = std::make_shared<Done>();
    std::unique_ptr<Worker> worker;
    Runner runner;

    Frames frames;

    JUCE_DECLARE_NON_COPYABLE(PhotoCache700)
};
