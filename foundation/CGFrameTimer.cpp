#include "foundation/CGFrameTimer.h"

#include "platform/os/Time.h"

namespace KV3 {
namespace {

// Set up during static initialisation, so the timer runs before main; made
// on first use, so other static initialisers may tick it too.
CGFrameTimer& g_frameTimer = CGFrameTimer::Global();

}  // namespace

FrameTimerClock PlatformFrameTimerClock() {
    return FrameTimerClock{&plat::PerformanceCounter, &plat::PerformanceFrequency};
}

CGFrameTimer::CGFrameTimer(FrameTimerClock clock) : m_clock(clock) { Init(); }

CGFrameTimer& CGFrameTimer::Global() {
    static CGFrameTimer timer;
    return timer;
}

void CGFrameTimer::InitGlobal() {
    CGFrameTimer& timer = Global();
    timer.m_clock = PlatformFrameTimerClock();
    timer.Init();
}

void CGFrameTimer::Init() {
    const int64_t frequency = m_clock.frequency();
    // A counter that reports no frequency would divide by zero; count it
    // as one tick per second instead.
    m_dFrequency = frequency > 0 ? static_cast<double>(frequency) : 1.0;
    m_dMinStep = kDefaultMinStep;
    m_nLast = m_clock.counter();
}

bool CGFrameTimer::Tick(float& seconds) {
    const int64_t now = m_clock.counter();
    const uint64_t ticks = static_cast<uint64_t>(now) - static_cast<uint64_t>(m_nLast);
    const double elapsed = static_cast<double>(ticks) / m_dFrequency;
    if (elapsed < m_dMinStep) return false;
    seconds = static_cast<float>(elapsed);
    m_nLast = now;
    return true;
}

double CGFrameTimer::GetSeconds() const {
    return static_cast<double>(m_clock.counter()) / m_dFrequency;
}

void CGFrameTimer::Restart() { m_nLast = m_clock.counter(); }

}  // namespace KV3
