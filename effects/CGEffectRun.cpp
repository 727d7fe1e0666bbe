/*
 * Decides when one run of an effect is over, and searches an effect's tree for an event that could
 * announce it. A host calls Start, adds play time with Play, polls EndsUnsignalled and reports the
 * signal through TakeSignal. Both endings set the same flag, so whichever comes first returns true
 * and later calls return false until the next Start.
 */
#include "effects/CGEffectRun.h"

#include "effects/CGEffect.h"
#include "effects/EffectChildQueries.h"
#include "effects/logic/CGEffectEvent.h"
#include "effects/logic/CGEffectEventArray.h"
#include "effects/logic/CGEffectEventHandler.h"
#include "effects/logic/CGEffectLogicPredicate.h"
#include "foundation/WaitBounds.h"

namespace KV3 {
namespace {

// A "Complete" command that reaches the host, as CGEffect::HandleEvent
// routes it.
bool EffectRun_SaysComplete(CGEffectEvent* event) {
    if (!event || event->GetKind() != CGEffectEvent::kKindCmd) return false;
    auto* command = dynamic_cast<CGCmdEffectEvent*>(event);
    // A "Complete" command addressed to another handler does not count, since it would not reach
    // the host.
    return command && command->GetCmdID() == CGCmdEffectEvent::kCmdComplete &&
           command->GetEventHandler() == CGEffectEvent::kHandlerToExternal;
}

bool EffectRun_PredicateSaysComplete(const CGEffectLogicProc* proc) {
    const auto* predicate = dynamic_cast<const CGEffectLogicPredicate*>(proc);
    if (!predicate) return false;
    for (int32_t i = 0; i < predicate->GetEventCount(); ++i) {
        if (EffectRun_SaysComplete(predicate->PeekEvent(i))) return true;
    }
    return false;
}

bool EffectRun_HandlerSaysComplete(const CGEffectEventHandler& handler) {
    if (const CGEffectEventArray* events = handler.PeekEvents()) {
        for (int32_t i = 0; i < events->GetCount(); ++i) {
            if (EffectRun_SaysComplete(events->PeekAt(i))) return true;
        }
    }
    for (int32_t i = 0; i < handler.GetPredicateCount(); ++i) {
        if (EffectRun_PredicateSaysComplete(handler.PeekPredicate(i))) return true;
    }
    return false;
}

}  // namespace

bool EffectTree_CanSayComplete(CGEffect& effect) {
    for (int32_t i = 0; i < effect.GetPredicateCount(); ++i) {
        if (EffectRun_PredicateSaysComplete(effect.PeekPredicate(i))) return true;
    }
    for (const CGEffectEventHandler* handler : effect.GetEventHandlers()) {
        if (EffectRun_HandlerSaysComplete(*handler)) return true;
    }
    bool says = false;
    // Once a child has answered yes, the short-circuit skips the search in the remaining children,
    // though the loop still visits them.
    EffectChildren_ForEach(effect, [&says](CGEffect& child) { says = says || EffectTree_CanSayComplete(child); });
    return says;
}

void CGEffectRun::Start() {
    m_fPlayed = 0.0f;
    m_blComplete = false;
    m_blAwaitsSignal = false;
}

bool CGEffectRun::EndsUnsignalled(CGEffect* effect) {
    if (m_blComplete) return false;
    // Tested before the waiting flag, so a missing or dead effect ends the run even while a signal
    // is awaited.
    if (!effect || !effect->IsAlive()) return Complete();
    // The cheap tests come first, so the tree is searched at most once per run: the search either
    // sets m_blAwaitsSignal or completes the run.
    if (m_fPlayed < kWaitLongestEffect || m_blAwaitsSignal) return false;
    m_blAwaitsSignal = EffectTree_CanSayComplete(*effect);
    return !m_blAwaitsSignal && Complete();
}

bool CGEffectRun::TakeSignal() { return !m_blComplete && Complete(); }

bool CGEffectRun::Complete() {
    m_blComplete = true;
    return true;
}

}  // namespace KV3
