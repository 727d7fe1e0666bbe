#pragma once
#include <cstdint>

namespace KV3 {

class CGEffect;

// How a host (the effect object, the GUI effect control) starts its effect
// at the first update that plays it. An effect the host took (set, made by
// kind, cloned) is reset whole, so that it plays from its start. An effect
// the host read with its own record plays on as it was written: only the
// particle systems it read are started, as a system read holds no
// particles (CGEffect::StartReadParticles); its logic variables,
// predicates, flags, procs, paths and animations stay as read, no
// "OnReset" fires and no change of a variable is reported. A reset the
// host makes before that update (a command) is the start.
class CGEffectStart {
public:
    void Taken() { m_eDue = EDue::kReset; }
    void Read() { m_eDue = EDue::kReadParticles; }
    void WasReset() { m_eDue = EDue::kNone; }
    // Starts the effect as due; nothing once it is started.
    void Start(CGEffect& effect);

private:
    enum class EDue : uint8_t { kNone, kReset, kReadParticles };

    EDue m_eDue = EDue::kReset;
};

}  // namespace KV3
