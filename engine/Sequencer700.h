// The 12-step, three-channel sequencer and its clock: the state that the start, continue, stop,
// end and step buttons act on between blocks. The clock, step advance and outputs run inside the
// engine's schedule.
#pragma once

class Sequencer700
{
public:
    void start()
    {
        reset();
        running = true;
        startPulseArmed = true;
    }
    void resume() { running = true; }
    void stop() { running = false; }
    void end()
    {
        running = false;
        reset();
    }
    void selectStep(int step)
    {
        currentStep = step < 0 ? 0 : (step > 11 ? 11 : step);
        stepPhase = 0.0;
        extClockCount = 0;
    }
    // In Manual series mode the buttons pick the channel shown; otherwise they also move the series.
    void selectChannel(int channel, bool manualMode)
    {
        const int c = channel < 0 ? 0 : (channel > 2 ? 2 : channel);
        manualChannel = c;
        if (!manualMode)
            seriesChannel = c;
    }

    bool running = false;
    bool startPulseArmed = false;
    int currentStep = 0;      // 0..11
    int seriesChannel = 0;    // 0..2
    int manualChannel = 0;    // 0..2
    double stepPhase = 0.0;   // 0..1 through the current step
    int extClockCount = 0;

private:
    void reset()
    {
        currentStep = 0;
        seriesChannel = 0;
        stepPhase = 0.0;
        extClockCount = 0;
    }
};
