/*
 * Performs the pending start once, clearing it first so that a mark made meanwhile survives.
 */
#include "effects/CGEffectStart.h"

#include "effects/CGEffect.h"

namespace KV3 {

void CGEffectStart::Start(CGEffect& effect) {
    const EDue due = m_eDue;
    m_eDue = EDue::kNone;
    if (due == EDue::kReset) effect.Reset();
    if (due == EDue::kReadParticles) effect.StartReadParticles();
}

}  // namespace KV3
