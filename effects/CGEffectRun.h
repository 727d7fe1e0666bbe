#pragma once

namespace KV3 {

class CGEffect;

// Whether an event of the effect's tree (the effect's predicates, its
// event handlers' events and predicates, and the same of every child) is a
// "Complete" command sent to the tree's host: whether the effect can say
// it is complete.
bool EffectTree_CanSayComplete(CGEffect& effect);

// One run of an effect that a host shows (the effect object, the GUI
// effect control), watched for its completion. A run starts when the host
// takes an effect or resets it, and completes once: at the effect's
// "Complete" signal; without it, when the host has no effect or the effect
// has died; or, for an effect that cannot say it is complete, once it has
// played kWaitLongestEffect (foundation/WaitBounds.h). An effect that can
// say it is waited for as long as it plays.
class CGEffectRun {
public:
    // A new run: nothing played, not complete.
    void Start();
    // Notes `seconds` of the effect's play.
    void Play(float seconds) { m_fPlayed += seconds; }
    // Whether the run completes now without the effect's signal; true once
    // per run.
    bool EndsUnsignalled(CGEffect* effect);
    // Whether the effect's "Complete" signal completes the run; true once
    // per run.
    bool TakeSignal();

private:
    bool Complete();

    float m_fPlayed = 0.0f;
    bool m_blComplete = false;
    // The effect, looked at once it had played the longest effect time, can
    // say it is complete: the run waits for its signal.
    bool m_blAwaitsSignal = false;
};

}  // namespace KV3
