#pragma once

namespace KV3 {

// A video clip's own clock: seconds, advanced by dt x speed while running.
// Owners reach it directly to pause, resume and set the speed.
class CGVideo2Timer {
public:
    virtual ~CGVideo2Timer() = default;

    virtual float GetTime() const { return m_fTime; }
    // False (nothing changed) while paused.
    virtual bool Advance(float dt);
    virtual void Pause() { m_blPaused = true; }
    virtual void Resume() { m_blPaused = false; }
    virtual bool IsPaused() const { return m_blPaused; }
    // Takes nothing, does nothing.
    virtual void Idle() {}
    virtual void SetSpeed(float speed) { m_fSpeed = speed; }
    virtual float GetSpeed() const { return m_fSpeed; }
    virtual void SetTime(float time) { m_fTime = time; }

private:
    float m_fTime = 0.0f;
    float m_fSpeed = 1.0f;
    bool m_blPaused = false;
};

}  // namespace KV3
