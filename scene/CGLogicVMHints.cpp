/*
 * Chooses what a hint should point at and puts marker copies on it. FindHint works down a ranked
 * list of candidates, while AutoHintStart and AutoHintStep spread hints over one pass. A pass is a
 * number, m_nHighlightPass: the start stamps it on the glints and productions available then,
 * highlighting one resets its stamp to 0, and the steps pick among those still carrying the
 * current number. So AutoHintStart has to run before the steps have glints or productions to show.
 * Productions must have their left letters bound while they are being highlighted, and the picked
 * one is unbound afterwards.
 */
#include <algorithm>

#include "foundation/CEditParamValue.h"
#include "foundation/CGString.h"
#include "foundation/MathFunctions.h"
#include "foundation/StrFunctions.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGLogicVMTrace.h"
#include "scene/CGProduction.h"
#include "scene/FrameFlags.h"
#include "scene/IGHintTemplate.h"
#include "scene/IUserHandler.h"
#include "scene/KeptListLease.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "scene/RandomPick.h"

// The hint search: markers placed from the hint templates of the
// "Templates" frame on productions' objects, glints, objects with a hint
// inside and construct buttons, and the automatic hint's start and steps.
// Portals, teleport messages and the text hint are in
// CGLogicVMHintsWays.cpp.

namespace KV3 {

namespace {

constexpr uint32_t kGlintMask = EGLevObjFlags_Glint | EGLevObjFlags_Visible | EGLevObjFlags_Enable;
constexpr uint32_t kInsideMask =
    EGLevObjFlags_WantUI | EGLevObjFlags_HintInsideLO | EGLevObjFlags_Visible | EGLevObjFlags_Enable;
constexpr uint32_t kShownMask = EGLevObjFlags_Visible | EGLevObjFlags_Enable;

// Checks the binding as well as the mark, so callers may use GetBoundObject without a null check.
bool CountsForHint(const CGLetter* letter) { return letter && letter->m_blHintMark && letter->IsBoundToObject(); }

bool LiesIn(CGLevelObject* object, CGLevelFrame* frame) {
    CGCountedRef<CGLevelFrame> home;
    // GetFrameRef hands out a reference; adopting it releases it on return, and just the identity
    // of the frame is compared.
    home.Adopt(object->GetFrameRef());
    return home.Peek() == frame;
}

CGVector3 HintPosOf(const CGLevelObject& object) {
    return object.m_blHintPosEnable ? object.m_vHintPos : CGVector3{0.0f, 0.0f, 0.0f};
}

}  // namespace

CGLevelObject* CGLogicVM::FindHintTemplate(int32_t count, bool automatic) {
    CGLevelFrame* templates = m_pTemplatesFrame.Peek();
    if (!templates) return nullptr;
    // The first child that fits wins, so the order of the templates in the frame decides between
    // several that suit the same count.
    for (int32_t i = 0; i < templates->GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> child;
        child.Adopt(templates->GetChild(i));
        if (!child || child->GetCLSID() != EGLevObjCLSID_Hint) continue;
        const auto* hint = dynamic_cast<IGHintTemplate*>(child.Peek());
        // The returned pointer carries no reference of its own, since the local one ends here. It
        // relies on the templates frame still holding the child, so use it at once and do not
        // release it.
        if (hint && hint->Fits(count, automatic)) return child.Peek();
    }
    return nullptr;
}

bool CGLogicVM::PlaceHintMarker(CGLevelObject* hintTemplate, CGLevelObject* target, const CGVector3& pos,
                                bool attach) {
    CGLevelObject* copy = hintTemplate->Duplicate();
    if (!copy) return false;
    // Only x and y are taken over; the marker's depth is set to 0.
    copy->SetPosition(CGVector3{pos.x, pos.y, 0.0f});
    if (attach) target->AttachObject(copy);
    // Visible is cleared and then set, so the flag goes from off to on whatever state the copy
    // took from its template. The activation events follow once the marker is placed and shown.
    copy->SetFlags(0, EGLevObjFlags_Visible);
    copy->SetFlags(EGLevObjFlags_Visible, 0);
    if (auto* hint = dynamic_cast<IGHintTemplate*>(copy)) hint->RunOnActivateEvents(target);
    // Gives up the reference that came from Duplicate; an attached marker is then in the hands of
    // its target.
    copy->Release();
    return true;
}

bool CGLogicVM::MarkWithTemplate(CGLevelObject* target, const CGVector3& pos, const char16_t* missingTrace) {
    CGLevelObject* hintTemplate = FindHintTemplate(1, false);
    if (!hintTemplate) {
        Trace(missingTrace);
        return false;
    }
    // The common events run once on the template itself, before the marker's own events run on the
    // copy.
    if (auto* hint = dynamic_cast<IGHintTemplate*>(hintTemplate)) hint->RunOnActivateEventsCommon();
    return PlaceHintMarker(hintTemplate, target, pos, true);
}

void CGLogicVM::UnbindLeft(CGProduction* production) {
    for (int32_t i = 0; i < production->GetLeftCount(); ++i) production->GetLeftLetter(i)->Unbind();
}

// Room for every production on the way up at once, taken with the first
// candidate: a kept list then grows only when the frames change, not
// whenever more of them can fire, and a search that finds none takes none.
void CGLogicVM::ReserveHintRoom(std::vector<CGProductionEntry>& out, CGLevelFrame* start) {
    // The clamp matters because a negative count cast to size_t would become a huge number. Frames
    // with 5, 0 and 3 productions reserve room for 8.
    size_t productions = 0;
    for (CGLevelFrame* frame = start; frame; frame = frame->PeekParent())
        productions += static_cast<size_t>(std::max(frame->GetProductionCount(), 0));
    out.reserve(productions);
}

int32_t CGLogicVM::CollectHintProductions(std::vector<CGProductionEntry>& out) {
    out.clear();
    CGLevelFrame* start = m_pModalFrame ? m_pModalFrame.Peek() : m_pActiveFrame.Peek();
    for (CGLevelFrame* frame = start; frame; frame = frame->PeekParent()) {
        for (int32_t i = 0; i < frame->GetProductionCount(); ++i) {
            CGProduction* production = frame->GetProduction(i);
            if (!production || !CanFireHint(production, frame)) continue;
            if (out.empty()) ReserveHintRoom(out, start);
            // The entry holds a reference to the frame, so the frame stays alive while the entry
            // is in the list.
            out.push_back({production, CGCountedRef<CGLevelFrame>(frame)});
        }
    }
    // Productions of parent frames are collected too, but one is kept only if at least one of its
    // hint-marked objects lies in the starting frame. This reads the bindings that CanFireHint
    // left behind, so the letters must not be unbound before it.
    std::erase_if(out, [start](const CGProductionEntry& entry) {
        for (int32_t i = 0; i < entry.production->GetLeftCount(); ++i) {
            CGLetter* letter = entry.production->GetLeftLetter(i);
            if (CountsForHint(letter) && LiesIn(letter->GetBoundObject(), start)) return false;
        }
        return true;
    });
    return static_cast<int32_t>(out.size());
}

int32_t CGLogicVM::HighLightHintProduction(CGProduction* production, bool automatic) {
    CGLevelFrame* frame = m_pModalFrame ? m_pModalFrame.Peek() : m_pActiveFrame.Peek();
    if (!frame || !m_pTemplatesFrame || !production) return kHintNone;
    // The number of targets selects the template, so a production with two targets needs a
    // template that fits 2.
    const int32_t count = production->CountHintTargets();
    Trace(automatic ? u"HighLightHintProduction( AUTO ): find predicate <%s>, HintObjectsCount = %d...\n"
                    : u"HighLightHintProduction(): find predicate <%s>, HintObjectsCount = %d...\n",
          production->m_strName.GetText(), count);
    bool inFrame = false;
    for (int32_t i = 0; i < production->GetLeftCount() && !inFrame; ++i) {
        CGLetter* letter = production->GetLeftLetter(i);
        inFrame = CountsForHint(letter) && LiesIn(letter->GetBoundObject(), frame);
    }
    if (!inFrame) return kHintNone;
    // The stamp is reset before the template search, so a production that no template fits also
    // drops out of the current pass instead of being picked again.
    production->m_nHintPass = 0;
    CGLevelObject* hintTemplate = FindHintTemplate(count, automatic);
    if (!hintTemplate) {
        Trace(automatic
                  ? u"HighLightHintProduction( AUTO ): cant find TemplateHintObject for HintObjectsCount = %d...\n"
                  : u"HighLightHintProduction(): cant find TemplateHintObject for HintObjectsCount = %d...\n",
              count);
        return kHintNone;
    }
    // The common events run once for the whole production, while PlaceHintMarker runs the marker's
    // own events for each object: three marked objects give one common run and three single ones.
    if (auto* hint = dynamic_cast<IGHintTemplate*>(hintTemplate)) hint->RunOnActivateEventsCommon();
    int32_t bits = kHintNone;
    for (int32_t i = 0; i < production->GetLeftCount(); ++i) {
        CGLetter* letter = production->GetLeftLetter(i);
        if (!CountsForHint(letter)) continue;
        CGLevelObject* object = letter->GetBoundObject();
        CGCountedRef<CGLevelFrame> home;
        home.Adopt(object->GetFrameRef());
        if (!home) continue;
        const bool inRoot = home.Peek() == m_pRootFrame.Peek();
        // A requested hint attaches its marker in every case. An automatic one does so only if the
        // object has nothing attached yet and does not lie in the root frame.
        const bool attach = !automatic || (!object->PeekAttached() && !inRoot);
        PlaceHintMarker(hintTemplate, object, HintPosOf(*object), attach);
        bits |= kHintProduction;
        if (!inRoot) continue;
        // The bits add up over the letters: with one object in the active frame and one in the
        // root frame, the result holds both kHintProduction and kHintInInventoryBit. The inventory
        // is brought to the object for requested hints only.
        bits |= kHintInInventoryBit;
        if (!automatic) ShowInInventory(object);
    }
    return bits;
}

bool CGLogicVM::HighLightGlintObject(CGLevelObject* object) {
    if (!m_pActiveFrame || !m_pTemplatesFrame || !object) return false;
    CGLevelObject* hintTemplate = FindHintTemplate(1, true);
    if (!hintTemplate) {
        Trace(u"HighLightGlintObject(): can't find TemplateHintObject for HintObjectsCount = 1...\n");
        return false;
    }
    // Takes the glint out of the current pass. This precedes the frame check, so an object without
    // a frame counts as dealt with and true is returned without a marker.
    object->m_nGlintPass = 0;
    CGCountedRef<CGLevelFrame> home;
    home.Adopt(object->GetFrameRef());
    if (!home) return true;
    if (auto* hint = dynamic_cast<IGHintTemplate*>(hintTemplate)) hint->RunOnActivateEventsCommon();
    PlaceHintMarker(hintTemplate, object, HintPosOf(*object), true);
    return true;
}

bool CGLogicVM::AutoHintStart() {
    if (!m_pActiveFrame || !m_pTemplatesFrame) return false;
    // A new number makes stamps left from earlier passes invalid without having to visit the
    // objects that carry them.
    ++m_nHighlightPass;
    KeptListLease glintsLease(m_HintObjects, m_blHintObjectsBusy);
    CGLevelObjectList& glints = glintsLease.List();
    m_pActiveFrame->CollectObjects(glints, kGlintMask);
    bool glinted = false;
    if (!glints.empty()) {
        // All glints are stamped, then one is shown and loses its stamp. With three glints in pass
        // 4, one appears now and two keep the 4 for later steps; after those, a step finds none
        // and returns false.
        for (const auto& object : glints) object->m_nGlintPass = m_nHighlightPass;
        glinted = HighLightGlintObject(glints[PickScaled(glints.size())].Peek());
    }
    KeptListLease entriesLease(m_HintEntries, m_blHintEntriesBusy);
    std::vector<CGProductionEntry>& entries = entriesLease.List();
    CollectHintProductions(entries);
    for (const CGProductionEntry& entry : entries) entry.production->m_nHintPass = m_nHighlightPass;
    // Glints take precedence: if there are any, the productions have merely been stamped for later
    // steps. The result speaks of glints alone and stays false when a production is highlighted
    // below.
    if (!glints.empty() || entries.empty()) return glinted;
    CGProduction* picked = entries[PickScaled(entries.size())].production;
    HighLightHintProduction(picked, true);
    UnbindLeft(picked);
    return glinted;
}

bool CGLogicVM::HighLightGlintStep() {
    if (!m_pActiveFrame || !m_pTemplatesFrame) return false;
    KeptListLease glintsLease(m_HintObjects, m_blHintObjectsBusy);
    CGLevelObjectList& glints = glintsLease.List();
    m_pActiveFrame->CollectObjects(glints, kGlintMask);
    std::erase_if(glints, [this](const auto& object) { return object->m_nGlintPass != m_nHighlightPass; });
    // PickScaled chooses an index from the size, so an empty list has to be ruled out first.
    if (glints.empty()) return false;
    return HighLightGlintObject(glints[PickScaled(glints.size())].Peek());
}

bool CGLogicVM::AutoHintStep() {
    if (!m_blAutoHintEnabled) return false;
    const bool glintFirst = m_blAutoHintAlternation;
    const bool first = glintFirst ? HighLightGlintStep() : FindHint(true) != kHintNone;
    // The turn changes only when the preferred kind had something to show. If glints are due but
    // none is left and a production hint steps in, the flag stays, and the next step asks for
    // glints first again.
    if (first) {
        m_blAutoHintAlternation = !m_blAutoHintAlternation;
        return true;
    }
    return glintFirst ? FindHint(true) != kHintNone : HighLightGlintStep();
}

bool CGLogicVM::DoHintInsideObject(bool automatic) {
    if (!m_pActiveFrame || !m_pTemplatesFrame) return false;
    KeptListLease objectsLease(m_HintObjects, m_blHintObjectsBusy);
    CGLevelObjectList& objects = objectsLease.List();
    m_pActiveFrame->CollectObjects(objects, kInsideMask);
    // Goes from the last collected object to the first, and the first one with a hint target
    // settles the matter: if no template or frame is found for it, the search ends there.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        CGLevelObject* object = it->Peek();
        if (!object->HasHintTarget()) continue;
        CGLevelObject* hintTemplate = FindHintTemplate(1, automatic);
        if (!hintTemplate) {
            Trace(u"DoHintInsideObject(): can't find TemplateHintObject for HintObjectsCount = 1...\n");
            return false;
        }
        CGCountedRef<CGLevelFrame> home;
        home.Adopt(object->GetFrameRef());
        if (!home) return false;
        if (auto* hint = dynamic_cast<IGHintTemplate*>(hintTemplate)) hint->RunOnActivateEventsCommon();
        PlaceHintMarker(hintTemplate, object, object->GetHintPos(), true);
        if (m_pUserHandler) m_pUserHandler->OnHintInsideObject(object, automatic ? 1 : 0);
        return true;
    }
    return false;
}

bool CGLogicVM::FrameHasOwnHintWork(CGLevelFrame* frame) {
    // An objective frame counts even when none of its productions can fire.
    if (frame->m_nFlags & EGFrameFlags_Objective) return true;
    for (int32_t i = 0; i < frame->GetProductionCount(); ++i) {
        CGProduction* production = frame->GetProduction(i);
        if (production && CanFireHint(production, frame)) return true;
    }
    return false;
}

bool CGLogicVM::HintConstructButtons() {
    CGLevelFrame* root = m_pRootFrame.Peek();
    if (!root) return false;
    CGLevelObjectList buttons;
    root->CollectObjectsOfClass(buttons, EGLevObjCLSID_ConstructButton);
    // Both flags have to be set: a button that is visible but disabled is dropped.
    std::erase_if(buttons, [](const auto& b) { return (b->m_nFlags & kShownMask) != kShownMask; });
    if (buttons.empty()) return false;
    for (int32_t c = 0; c < root->GetChildFrameCount(); ++c) {
        CGCountedRef<CGLevelFrame> construct;
        construct.Adopt(root->GetChildFrame(c));
        if (!construct || construct->m_nFrameType != EGFrameType_Construct) continue;
        for (int32_t k = 0; k < construct->GetChildFrameCount(); ++k) {
            CGCountedRef<CGLevelFrame> frame;
            frame.Adopt(construct->GetChildFrame(k));
            // The first construct subframe with hint work is the one handled; later ones are not
            // looked at. More than one button may lead to it, and each match is marked.
            if (!frame || !FrameHasOwnHintWork(frame.Peek())) continue;
            CGString path;
            frame->GetPath(path, u"\\");
            for (const auto& button : buttons) {
                CEditParamValue value;
                button->GetProperty(u"m_strFramePath", value);
                CGString target(value.m_strValue.GetText());
                // Brings the button's path to the form GetPath is compared in, with a closing
                // separator: "Room\Box" becomes "Room\Box\", while "Room\Box\" stays as it is. The
                // length is tested first so that an empty path is not indexed at -1.
                if (target.GetLength() == 0 || target.GetText()[target.GetLength() - 1] != u'\\') target.Append(u"\\");
                if (Str_Compare(target.GetText(), path.GetText()) != 0) continue;
                MarkWithTemplate(
                    button.Peek(), button->m_vHintPos,
                    u"HintConstructButtons(): can't find TemplateHintObject for HintObjectsCount = 1...\n");
                ShowInInventory(button.Peek());
            }
            return true;
        }
    }
    return false;
}

int32_t CGLogicVM::FindHint(bool automatic) {
    // Objects with a hint inside come before everything else, in automatic mode too, and they do
    // not depend on the pass stamps.
    if (DoHintInsideObject(automatic)) return kHintInsideObject;
    KeptListLease entriesLease(m_HintEntries, m_blHintEntriesBusy);
    std::vector<CGProductionEntry>& entries = entriesLease.List();
    CollectHintProductions(entries);
    // An automatic hint may use only productions stamped in the current pass and not yet shown,
    // whereas a requested hint takes any that can fire now.
    if (automatic)
        std::erase_if(entries,
                      [this](const CGProductionEntry& e) { return e.production->m_nHintPass != m_nHighlightPass; });
    if (!entries.empty()) {
        CGProduction* picked = entries[PickScaled(entries.size())].production;
        // Once there is a candidate its result is final: kHintNone for want of a template is
        // returned as it is, and the fallbacks below are not tried.
        const int32_t bits = HighLightHintProduction(picked, automatic);
        UnbindLeft(picked);
        return bits;
    }
    // The remaining steps guide the player elsewhere and are kept for requested hints. Their order
    // is the priority: the first that reports something ends the search, and the portal search
    // runs twice, with its second argument true at first and false after the discovered teleports.
    if (automatic) return kHintNone;
    if (HintConstructButtons()) return kHintConstructButton;
    if (m_pActiveFrame) {
        if (const int32_t kind = DoHintOnPortalLO(m_pActiveFrame.Peek(), true)) return kind;
    }
    int32_t kind = kHintNone;
    if (HintMiniZoomParent(kind)) return kind;
    if (m_blTeleportHintsEnabled && TeleportHintDiscovered()) return kHintTeleport;
    if (m_pActiveFrame) {
        if (const int32_t any = DoHintOnPortalLO(m_pActiveFrame.Peek(), false)) return any;
    }
    if (m_blTeleportHintsEnabled && (TeleportHintUndiscovered() || TeleportHintHubs())) return kHintTeleport;
    return kHintNone;
}

}  // namespace KV3
