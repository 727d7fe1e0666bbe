#pragma once
#include <cstdint>

namespace KV3 {

// Where a frame timer reads its time: a counter and its ticks per second.
// The engine reads the platform's monotonic performance counter; tests hand
// in a counter they move by hand.
struct FrameTimerClock {
    int64_t (*counter)();
    int64_t (*frequency)();
};

// The platform's monotonic performance counter.
FrameTimerClock PlatformFrameTimerClock();

// Turns the performance counter into seconds and decides when the next frame
// is due: a tick is accepted once at least the minimum step has passed since
// the last accepted one, and then reports the whole time since then.
class CGFrameTimer {
public:
    // The minimum step after set-up: the single-precision 0.01 widened.
    static constexpr double kDefaultMinStep = static_cast<double>(0.01f);

    explicit CGFrameTimer(FrameTimerClock clock = PlatformFrameTimerClock());

    // The one timer of the program, set up before the program's main runs.
    static CGFrameTimer& Global();
    // Sets the global timer up afresh from the platform counter.
    static void InitGlobal();

    // frequency := the clock's frequency; minimum step := 0.01;
    // last := the counter now.
    void Init();

    // When at least the minimum step has passed since the last accepted tick,
    // stores the elapsed seconds, makes now the last tick and returns true;
    // otherwise returns false and keeps accumulating.
    bool Tick(float& seconds);

    // The counter now, in seconds.
    double GetSeconds() const;

    // last := the counter now, so time spent elsewhere is not counted.
    void Restart();

    double GetMinStep() const { return m_dMinStep; }
    void SetMinStep(double seconds) { m_dMinStep = seconds; }
    double GetFrequency() const { return m_dFrequency; }
    int64_t GetLast() const { return m_nLast; }

private:
    FrameTimerClock m_clock;
    double m_dFrequency = 1.0;
    int64_t m_nLast = 0;
    double m_dMinStep = kDefaultMinStep;
};

}  // namespace KV3
