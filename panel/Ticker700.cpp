/*
 * Paces timerCallback() from display refreshes, with a timer as the fallback. Each refresh enters
 * frame(), which notes its time in lastFrame and ticks when a period has passed. The shared Watch
 * calls look() on every registered ticker, which judges by the same lastFrame whether refreshes
 * have stopped.
 */
#include "panel/Ticker700.h"

#include <algorithm>
#include <vector>

// One timer for every ticker: once a second it looks for tickers whose window is open but whose
// refreshes have stopped, and lets their own timers tick meanwhile.
struct Ticker700::Watch : private juce::Timer
{
    Watch() { startTimer(kLookMs); }
    ~Watch() override { stopTimer(); }

    void add(Ticker700* t) { tickers.push_back(t); }
    void remove(Ticker700* t) { tickers.erase(std::remove(tickers.begin(), tickers.end(), t), tickers.end()); }

    static constexpr int kLookMs = 1000;

private:
    void timerCallback() override
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        for (auto* t : tickers)
            t->look(now);
    }

    std::vector<Ticker700*> tickers;
};

Ticker700::Ticker700(juce::Component& component, When whenToTick)
    : owner(component), when(whenToTick), refresh(&component, [this] { frame(); })
{
    watch->add(this);
}

Ticker700::~Ticker700()
{
    stopTimer();
    watch->remove(this);
}

void Ticker700::startTicking(int hz)
{
    tickHz = std::max(0, hz);
    // Starting both from now puts the first tick a period away and gives refreshes a full look
    // interval to arrive.
    lastFrame = lastTick = juce::Time::getMillisecondCounterHiRes();
    stopTimer();
}

bool Ticker700::wanted() const
{
    return tickHz > 0 && owner.getPeer() != nullptr && (when == When::always || owner.isShowing());
}

void Ticker700::frame()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    frameMs = juce::jlimit(1.0, 100.0, now - lastFrame);
    lastFrame = now;
    if (isTimerRunning())
        stopTimer(); // the refreshes are back
    // At 30 Hz on a 60 Hz display the threshold is 33.3 - 8.3 = 25 ms: the refresh at 16.7 ms
    // waits, the one at 33.3 ms ticks. wanted() comes first, so the rate divided by is above 0.
    if (!wanted() || now - lastTick < 1000.0 / tickHz - 0.5 * frameMs)
        return;
    lastTick = now;
    timerCallback();
}

void Ticker700::look(double now)
{
    if (!wanted())
        stopTimer();
    else if (!isTimerRunning() && now - lastFrame > Watch::kLookMs)
        startTimerHz(tickHz);
}
