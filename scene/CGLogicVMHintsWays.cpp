/*
 * Looks for a hint outside the active frame and delivers it as a marked portal, a switch of the
 * active frame, a command event or a text balloon. The portal searches resolve a frame's shown
 * portals to their target frames and recurse with a shared list of visited frames. The teleport
 * searches build candidate paths from tree walks and offer them one by one until the user handler
 * marks the event as processed. DoHint asks FindHint first and turns to the level's text when that
 * finds nothing. Frames from PortalTarget and the walks carry a reference that must be adopted or
 * released.
 */
#include <algorithm>

#include "foundation/CEditParamValue.h"
#include "foundation/CGString.h"
#include "foundation/MathFunctions.h"
#include "foundation/StrFunctions.h"
#include "platform/os/Random.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGFrameTreeWalk.h"
#include "scene/CGLetter.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGLogicVMTrace.h"
#include "scene/CGProduction.h"
#include "scene/FrameFlags.h"
#include "scene/IUserHandler.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "scene/RandomPick.h"

// The hints that point away from the shown frame: portals to frames with
// work (followed once per frame and test, so portal cycles end), the
// mini-zoom parent, teleport messages to the application, and the text hint
// with its balloon or message.

namespace KV3 {

namespace {

// Both bits are required: CollectPortals compares against the whole mask, so a portal that is
// visible but disabled is dropped.
constexpr uint32_t kLogicVMHintsWaysShownMask = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
constexpr const char16_t* kTextHintTemplate = u"blmsg_DefTextHint";
constexpr const char16_t* kTextHintDialog = u"blmsg_DefTextHintDialog";

bool HasFlag(const CGLevelFrame& frame, uint32_t flag) { return (frame.m_nFlags & flag) != 0; }

bool IsHub(const CGLevelFrame* frame) { return frame && frame->m_nFrameType == EGFrameType_Hub; }

// The count must not be zero, since it is the divisor; the callers test for an empty list first. A
// draw of 7 with a count of 3 gives index 1.
int32_t PickModulo(size_t count) { return plat::Random::Next() % static_cast<int32_t>(count); }

CGString PathOf(CGLevelFrame* frame) {
    CGString path;
    frame->GetPath(path, u"\\");
    return path;
}

// Removes one trailing backslash, so "a\b\" becomes "a\b". The length test keeps an empty path
// from being read at index -1.
CGString PathWithoutSeparator(CGLevelFrame* frame) {
    CGString path = PathOf(frame);
    const int32_t length = path.GetLength();
    if (length > 0 && path.GetAt(length - 1) == u'\\') path.Truncate(length - 1);
    return path;
}

// Tests and marks in one call: the first call for a frame returns false and records it, later ones
// return true. The pointers are compared here, not dereferenced.
bool Visited(std::vector<CGLevelFrame*>& visited, CGLevelFrame* frame) {
    if (std::find(visited.begin(), visited.end(), frame) != visited.end()) return true;
    visited.push_back(frame);
    return false;
}

// A null target is treated as a hub, which lands in the default case and gives the plain portal
// kind.
int32_t PortalKind(const CGLevelFrame* target) {
    switch (target ? target->m_nFrameType : EGFrameType_Hub) {
        case EGFrameType_MiniZoom: return CGLogicVM::kHintPortalMiniZoom;
        case EGFrameType_HO: return CGLogicVM::kHintPortalHO;
        case EGFrameType_SilhouetteHO: return CGLogicVM::kHintPortalSilhouetteHO;
        default: return CGLogicVM::kHintPortal;
    }
}

}  // namespace

// Through the level when there is one (it stores the frame and tells the
// machine); a machine without level switches itself.
void CGLogicVM::MakeActive(CGLevel* level, CGLevelFrame* frame) {
    if (level) {
        level->SetActiveFrame(frame);
        return;
    }
    SetActiveFrame(frame);
}

void CGLogicVM::CollectPortals(CGLevelFrame* frame, CGLevelObjectVector& out) {
    out.clear();
    frame->CollectObjectsOfClass(out, EGLevObjCLSID_Portal);
    std::erase_if(out, [](const auto& portal) {
        return (portal->m_nFlags & kLogicVMHintsWaysShownMask) != kLogicVMHintsWaysShownMask;
    });
}

// Returns null when the portal has no target property. Callers adopt the result, so a frame found
// here must not be dropped without a release.
CGLevelFrame* CGLogicVM::PortalTarget(CGLevelObject* portal) {
    CEditParamValue value;
    if (!portal->GetProperty(u"m_strTargetFrameAdress", value)) return nullptr;
    return FindFrameFromRoot(value.m_strValue.GetText());
}

// Starts each search with a fresh visited list. The counter is added to and not reset, so the
// caller must set it to zero.
bool CGLogicVM::FrameHasWork(CGLevelFrame* frame, int32_t& counter, bool discoveredOnly) {
    std::vector<CGLevelFrame*> visited;
    return FrameHasWorkVisit(frame, counter, discoveredOnly, visited);
}

// Searches depth first and stops at the first frame with work of its own. A locked frame ends its
// branch in both modes, and an undiscovered one does so when discoveredOnly is set, so nothing is
// reached through them.
bool CGLogicVM::FrameHasWorkVisit(CGLevelFrame* frame, int32_t& counter, bool discoveredOnly,
                                  std::vector<CGLevelFrame*>& visited) {
    if (!frame || Visited(visited, frame)) return false;
    if (HasFlag(*frame, EGFrameFlags_LockDiscover)) return false;
    if (discoveredOnly && !HasFlag(*frame, EGFrameFlags_Discovered)) return false;
    if (FrameHasOwnHintWork(frame)) return true;
    CGLevelObjectVector portals;
    CollectPortals(frame, portals);
    for (auto it = portals.rbegin(); it != portals.rend(); ++it) {
        CGCountedRef<CGLevelFrame> target;
        target.Adopt(PortalTarget(it->Peek()));
        if (!target) continue;
        // Counts portal crossings into hubs, not distinct hubs: the step comes before the visited
        // test, so two portals to one hub add two. The frame the search starts from is not
        // counted.
        if (IsHub(target.Peek()) && (!discoveredOnly || HasFlag(*target.Peek(), EGFrameFlags_Discovered))) ++counter;
        if (FrameHasWorkVisit(target.Peek(), counter, discoveredOnly, visited)) return true;
    }
    return false;
}

// Splits the portals that lead to work by whether their direct target is a hub, and marks one at
// random. Hub portals are a fallback, used when no other portal qualifies.
int32_t CGLogicVM::DoHintOnPortalLO(CGLevelFrame* frame, bool discoveredOnly) {
    if (!frame) return kHintNone;
    CGLevelObjectVector portals;
    CollectPortals(frame, portals);
    CGLevelObjectVector kept;
    CGLevelObjectVector hubs;
    for (auto it = portals.rbegin(); it != portals.rend(); ++it) {
        CGCountedRef<CGLevelFrame> target;
        target.Adopt(PortalTarget(it->Peek()));
        int32_t counter = 0;
        if (!FrameHasWork(target.Peek(), counter, discoveredOnly)) continue;
        // With discoveredOnly, work that lies more than one hub crossing beyond the target is too
        // far. If target A has a single portal to hub B and B has the work, the counter is 1 and
        // the portal stays; if B has none and leads on to hub C, it is 2 and the portal is
        // dropped.
        if (counter > 1 && discoveredOnly) continue;
        (IsHub(target.Peek()) ? hubs : kept).push_back(*it);
    }
    const char16_t* missing = u"DoHintOnPortalLO(): can't find TemplateHintObject for HintObjectsCount = 1...\n";
    if (!kept.empty()) {
        CGLevelObject* portal = kept[PickModulo(kept.size())].Peek();
        MarkWithTemplate(portal, portal->m_vHintPos, missing);
        CGCountedRef<CGLevelFrame> target;
        // The target is resolved again because the list kept the portal and not the frame it leads
        // to.
        target.Adopt(PortalTarget(portal));
        return PortalKind(target.Peek());
    }
    if (hubs.empty()) return kHintNone;
    CGLevelObject* portal = hubs[PickModulo(hubs.size())].Peek();
    MarkWithTemplate(portal, portal->m_vHintPos, missing);
    return kHintPortal;
}

// Applies when the active frame is a mini-zoom, and climbs past nested ones to the first ancestor
// of another type. outKind is written only when the result is true.
bool CGLogicVM::HintMiniZoomParent(int32_t& outKind) {
    CGLevelFrame* active = m_pActiveFrame.Peek();
    if (!active || active->m_nFrameType != EGFrameType_MiniZoom) return false;
    CGLevelFrame* parent = active->PeekParent();
    while (parent && parent->m_nFrameType == EGFrameType_MiniZoom) parent = parent->PeekParent();
    if (!parent) return false;
    // Up to here the parent is a borrowed pointer; the reference holds it while the active frame
    // is being switched.
    CGCountedRef<CGLevelFrame> held(parent);
    CGLevel* level = PeekLevel();
    for (int32_t i = 0; i < parent->GetProductionCount(); ++i) {
        CGProduction* production = parent->GetProduction(i);
        if (!production || !CanFireHint(production, parent)) continue;
        MakeActive(level, parent);
        outKind = HighLightHintProduction(production, false);
        UnbindLeft(production);
        return true;
    }
    // The portal is marked before the switch because its result decides whether to switch at all:
    // a parent without a hint leaves the active frame as it was.
    if (DoHintOnPortalLO(parent, false) == kHintNone) return false;
    outKind = kHintPortal;
    MakeActive(level, parent);
    return true;
}

// Returns whether the handler accepted the path, so callers can try the next one after a refusal.
// Without a handler the answer is a refusal.
bool CGLogicVM::SendTeleport(const char16_t* path) {
    if (!m_pUserHandler) return false;
    auto* event = new CGCmdStringEvent();
    event->m_strCmdID.Assign(u"SHOW_HINT_TELEPORT");
    event->m_strSecondCmdID.Assign(path);
    m_pUserHandler->HandleEvent(event);
    // The answer must be read before the next line sets the processed mark, or every path would
    // seem accepted.
    const bool accepted = event->IsProcessed();
    event->SetProcessed(true);
    event->Release();
    return accepted;
}

// Works in two passes: the walk lists objective frames and gathers the rules that could fire
// elsewhere, then the rules' bound objects supply their home frames. The list comes out sorted and
// without duplicates.
int32_t CGLogicVM::CollectDiscoveredFramePaths(std::vector<CGString>& list) {
    list.clear();
    if (!m_pRootFrame) return 0;
    std::vector<CGProductionEntry> entries;
    CGFrameTreeWalk walk;
    walk.StartOpen(m_pRootFrame.Peek());
    auto addPath = [&list](CGLevelFrame* frame) {
        CGString path = PathWithoutSeparator(frame);
        // The binary search relies on the order that earlier insertions kept. An equal path can
        // stand only at the position found, so one comparison there is enough to detect a
        // duplicate.
        auto at = std::lower_bound(list.begin(), list.end(), path, [](const CGString& a, const CGString& b) {
            return Str_Compare(a.GetText(), b.GetText()) < 0;
        });
        if (at != list.end() && Str_Compare(at->GetText(), path.GetText()) == 0) return;
        list.insert(at, path);
    };
    while (CGLevelFrame* raw = walk.Next()) {
        CGCountedRef<CGLevelFrame> frame;
        frame.Adopt(raw);
        // An objective frame is listed for itself, and its rules are not tried.
        if (HasFlag(*frame.Peek(), EGFrameFlags_Objective)) {
            addPath(frame.Peek());
            continue;
        }
        for (int32_t i = 0; i < frame->GetProductionCount(); ++i) {
            CGProduction* production = frame->GetProduction(i);
            if (production && CanFireHint(production, frame.Peek())) entries.push_back({production, frame});
        }
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        for (int32_t i = 0; i < it->production->GetLeftCount(); ++i) {
            CGLetter* letter = it->production->GetLeftLetter(i);
            if (!letter->IsBoundToObject()) continue;
            CGCountedRef<CGLevelFrame> home;
            home.Adopt(letter->GetBoundObject()->GetFrameRef());
            // The frame listed is the one holding the object, which may differ from the rule's
            // frame, so its discovered and locked flags are tested here.
            if (home && HasFlag(*home.Peek(), EGFrameFlags_Discovered) &&
                !HasFlag(*home.Peek(), EGFrameFlags_LockDiscover))
                addPath(home.Peek());
        }
    }
    return static_cast<int32_t>(list.size());
}

// Offers paths in two rounds: first those under an ancestor of the active frame, nearest ancestor
// first, then the remaining ones outside the active frame's path. The climb ends at an unnamed
// frame or one named "i".
bool CGLogicVM::TeleportHintDiscovered() {
    CGLevelFrame* active = m_pActiveFrame.Peek();
    if (!active) return false;
    std::vector<CGString> paths;
    CollectDiscoveredFramePaths(paths);
    auto usable = [](const CGString& path) { return Str_ICompare(path.GetText(), u"i") != 0; };
    for (CGLevelFrame* up = active->PeekParent(); up; up = up->PeekParent()) {
        const char16_t* name = up->GetName();
        if (!name || !*name || Str_ICompare(name, u"i") == 0) break;
        const CGString upPath = PathOf(up);
        // The match is a substring test: an ancestor path "a\b\" is found in the listed path
        // "a\b\c".
        for (const CGString& path : paths) {
            if (usable(path) && path.Find(upPath.GetText()) >= 0 && SendTeleport(path.GetText())) return true;
        }
    }
    const CGString activePath = PathOf(active);
    for (const CGString& path : paths) {
        if (!usable(path) || path.Find(activePath.GetText()) >= 0) continue;
        CGString sent(path.GetText());
        // Listed paths were stored without their last separator, so it is put back here: "a\b" is
        // sent as "a\b\".
        if (sent.GetLength() == 0 || sent.GetAt(sent.GetLength() - 1) != u'\\') sent.Append(u"\\");
        if (SendTeleport(sent.GetText())) return true;
    }
    return false;
}

// Work counts only in a frame not yet discovered, but discovered frames are still passed through
// to reach others. Hubs are not entered from a portal, which keeps the search within the area
// behind the first one.
bool CGLogicVM::UndiscoveredWork(CGLevelFrame* frame, std::vector<CGLevelFrame*>& visited) {
    if (!frame || Visited(visited, frame)) return false;
    if (!HasFlag(*frame, EGFrameFlags_Discovered) && FrameHasOwnHintWork(frame)) return true;
    CGLevelObjectVector portals;
    CollectPortals(frame, portals);
    for (auto it = portals.rbegin(); it != portals.rend(); ++it) {
        CGCountedRef<CGLevelFrame> target;
        target.Adopt(PortalTarget(it->Peek()));
        if (!target || IsHub(target.Peek())) continue;
        if (UndiscoveredWork(target.Peek(), visited)) return true;
    }
    return false;
}

// Starts from the portals of hubs met on the discovered walk and collects their non-hub targets
// that lead to undiscovered work.
bool CGLogicVM::TeleportHintUndiscovered() {
    if (!m_pRootFrame) return false;
    std::vector<CGCountedRef<CGLevelFrame>> targets;
    CGFrameTreeWalk walk;
    walk.StartDiscovered(m_pRootFrame.Peek());
    while (CGLevelFrame* raw = walk.Next()) {
        CGCountedRef<CGLevelFrame> frame;
        frame.Adopt(raw);
        if (!IsHub(frame.Peek())) continue;
        CGLevelObjectVector portals;
        CollectPortals(frame.Peek(), portals);
        for (auto it = portals.rbegin(); it != portals.rend(); ++it) {
            CGCountedRef<CGLevelFrame> target;
            target.Adopt(PortalTarget(it->Peek()));
            std::vector<CGLevelFrame*> visited;
            // A target is added once per portal leading to it, so a frame behind two portals has
            // two entries in the draw.
            if (target && !IsHub(target.Peek()) && UndiscoveredWork(target.Peek(), visited)) targets.push_back(target);
        }
    }
    while (!targets.empty()) {
        const int32_t index = PickScaled(targets.size());
        if (SendTeleport(PathOf(targets[index].Peek()).GetText())) return true;
        // Each refused entry is removed, so the loop ends even if the handler accepts nothing.
        targets.erase(targets.begin() + index);
    }
    return false;
}

// Looks for a portal whose hub lies on the path to an undiscovered hub, and sends the path of the
// frame holding that portal, not the hub's.
bool CGLogicVM::TeleportHintHubs() {
    if (!m_pRootFrame) return false;
    std::vector<CGString> undiscovered;
    CGFrameTreeWalk hubs;
    hubs.StartUndiscoveredHubs(m_pRootFrame.Peek());
    while (CGLevelFrame* raw = hubs.Next()) {
        undiscovered.push_back(PathOf(raw));
        // Just the path is kept, so the walk's reference is given back at once.
        raw->Release();
    }
    CGFrameTreeWalk walk;
    walk.StartDiscovered(m_pRootFrame.Peek());
    while (CGLevelFrame* raw = walk.Next()) {
        CGCountedRef<CGLevelFrame> frame;
        frame.Adopt(raw);
        CGLevelObjectVector portals;
        CollectPortals(frame.Peek(), portals);
        for (auto it = portals.rbegin(); it != portals.rend(); ++it) {
            CGCountedRef<CGLevelFrame> target;
            target.Adopt(PortalTarget(it->Peek()));
            if (!IsHub(target.Peek()) || target.Peek() == m_pActiveFrame.Peek()) continue;
            const CGString targetPath = PathOf(target.Peek());
            const bool leads = std::any_of(undiscovered.begin(), undiscovered.end(), [&](const CGString& hub) {
                // The target's path must occur in the hub's path: "a\" leads to "a\b\", and a hub
                // also leads to itself.
                return hub.Find(targetPath.GetText()) >= 0;
            });
            if (leads && SendTeleport(PathOf(frame.Peek()).GetText())) return true;
        }
    }
    return false;
}

// Shows a copy of the balloon template in the active frame. The result is false whether or not a
// balloon was added, so it does not report success; DoHint ignores it.
bool CGLogicVM::ShowTextHint(const char16_t* text, float x, float y) {
    CGLevel* level = PeekLevel();
    const char16_t* shown = level ? level->TranslateString(text) : text;
    if (!shown || !*shown || !m_pTemplatesFrame || !m_pActiveFrame) return false;
    CGCountedRef<CGLevelObject> balloonTemplate;
    balloonTemplate.Adopt(FindTemplateObject(EGLevObjCLSID_BalonTextMessage, 1, kTextHintTemplate));
    if (!balloonTemplate) return false;
    CGCountedRef<CGLevelObject> copy;
    copy.Adopt(balloonTemplate->Duplicate());
    if (!copy) return false;
    copy->SetName(kTextHintDialog);
    CEditParamValue value;
    value.SetString(shown);
    copy->SetProperty(u"m_strLocID", value);
    CEditParamValue fixed;
    copy->GetProperty(u"m_blModalDialogPosByTemplate", fixed);
    if (!fixed.m_blValue) copy->SetPosition(CGVector3{x, y, 0.0f});
    CEditParamValue noVariable;
    noVariable.SetString(u"");
    copy->SetProperty(u"m_strOnCloseVarName", noVariable);
    CEditParamValue modal;
    modal.SetBool(true);
    copy->SetProperty(u"m_blModalDialog", modal);
    // Visible is cleared and then set, so the copy goes through both flag changes even if the
    // template was already visible.
    copy->SetFlags(0, EGLevObjFlags_Visible);
    copy->SetFlags(EGLevObjFlags_Visible, 0);
    // Older balloons are closed before the copy becomes a child, so this call cannot meet the new
    // one.
    CloseBalloons(m_pActiveFrame.Peek());
    m_pActiveFrame->AddChild(copy.Peek());
    return false;
}

// Returns true for a hint that was found or a message the handler processed. The balloon road
// returns false and does not report to OnHint.
bool CGLogicVM::DoHint() {
    const int32_t kind = FindHint(false);
    if (kind != kHintNone) {
        if (m_pUserHandler) m_pUserHandler->OnHint(kind);
        return true;
    }
    CGLevel* level = PeekLevel();
    const char16_t* textHint = level ? level->GetTextHint() : nullptr;
    if (textHint && *textHint) {
        CGCountedRef<CGLevelObject> balloon;
        balloon.Adopt(FindTemplateObject(EGLevObjCLSID_BalonTextMessage, 1, kTextHintTemplate));
        // This lookup only tells whether the template exists, as ShowTextHint fetches its own.
        // Without a template the text goes to the handler instead.
        if (balloon) {
            Trace(u"\tDoHint() SHOW TEXT MODAL DIALOG <%s>...\n", textHint);
            ShowTextHint(textHint, 512.0f, 300.0f);
            return false;
        }
    }
    if (!m_pUserHandler) return false;
    auto* event = new CGCmdStringEvent();
    event->m_strCmdID.Assign(u"SHOW_HINT_MSG");
    // A missing text is sent as an empty one, so the handler gets the message in either case.
    event->m_strSecondCmdID.Assign(textHint ? textHint : u"");
    m_pUserHandler->HandleEvent(event);
    Trace(u"\tDoHint() CALL USER HANDLER WITH TEXT <%s>...\n", event->m_strSecondCmdID.GetText());
    const bool processed = event->IsProcessed();
    if (processed) m_pUserHandler->OnHint(kHintText);
    event->Release();
    return processed;
}

}  // namespace KV3
