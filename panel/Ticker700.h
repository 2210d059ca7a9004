// A component's periodic poll that rides on its window's display refresh instead of a timer of its
// own. Every timer that fires wakes the framework's timer thread and then the message thread, and
// those wake-ups, not the few instructions of a poll, are what an open editor at rest costs. The
// window's refresh wakes the process anyway, so a poll that rides on it adds no wake-up at all.
//
// The derived component's timerCallback() is the tick: called on the first refresh at least one
// period after the last tick (a refresh early by half a frame counts, so 30 polls a second on a
// 60 Hz display fall on every other frame). A ticker made for a page polls only while the page is
// showing. Where refreshes do not arrive while the window is open (a system or host without them),
// a watch that looks once a second for all tickers lets the ticker's own timer tick instead, until
// the refreshes come back.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Ticker700 : public juce::Timer
{
public:
    enum class When { always, whileShowing };

    // Polls hz times a second from now on; 0 stops.
    void startTicking(int hz);
    void stopTicking() { startTicking(0); }
    int tickRate() const { return tickHz; }

protected:
    Ticker700(juce::Component& owner, When when);
    ~Ticker700() override;

private:
    struct Watch;
    void frame();
    void look(double now);
    bool wanted() const;

    juce::Component& owner;
    When when;
    int tickHz = 0;
    double lastFrame = 0.0, lastTick = 0.0, frameMs = 16.0;
    juce::SharedResourcePointer<Watch> watch;
    juce::VBlankAttachment refresh;

    JUCE_DECLARE_NON_COPYABLE(Ticker700)
};
