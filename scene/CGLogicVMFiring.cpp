/*
 * Finds productions whose left letters can be bound to objects and variables, and fires them. The
 * searches walk from the modal or active frame up through the parents and hand back a production
 * with the frame it was found in; the auto and hint searches leave its left letters bound.
 * ExecPredicate reuses such bindings and makes the missing ones itself. Firing keeps a fixed
 * order: take up the left part, drop the text hint, apply the right part, send the events, tell
 * the user handler, release the bindings. Events precede the release because they can be addressed
 * through a bound letter.
 */
#include "foundation/GLog.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEvent.h"
#include "scene/CGLetter.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGLogicVMTrace.h"
#include "scene/CGNameIndex.h"
#include "scene/CGProduction.h"
#include "scene/IUserHandler.h"

namespace KV3 {

namespace {

// All required bits must be set, not just one of them: with kHint | kEnable asked for, a
// production that is enabled but lacks kHint is turned down. kSkipped overrules the rest.
bool CanBeFound(const CGProduction& production, int32_t required) {
    const int32_t flags = production.GetFlags();
    return (flags & required) == required && (flags & CGProduction::kSkipped) == 0;
}

const char16_t* NameOf(CGBasicLogicVariable* variable) { return variable->m_strName.GetText(); }

const char16_t* NameOf(CGLevelObject* object) {
    const char16_t* name = object->GetName();
    // The name ends up in a %s of a trace, so an unnamed object yields an empty string instead of
    // a null pointer.
    return name ? name : u"";
}

const char16_t* NameOf(const CGLetter* letter) {
    const char16_t* name = letter->GetName();
    return name ? name : u"";
}

// Hands the caller a counted frame through an out pointer.
void HandOut(CGLevelFrame* frame, CGLevelFrame** out) {
    // Without an out pointer no reference is taken, so the caller has none to release. Searches
    // that find nothing leave *out unwritten, so a caller that reads it afterwards has to
    // initialise it.
    if (!out) return;
    frame->AddRef();
    *out = frame;
}

}  // namespace

// ---- Searches ----

bool CGLogicVM::BindLeftPart(CGProduction* production, CGLevelFrame* frame, uint32_t mask) {
    // Stops at the first letter that fails and leaves the earlier ones bound, so the callers
    // unbind the production before moving on. A production without left letters passes at once.
    for (int32_t i = 0; i < production->GetLeftCount(); ++i) {
        if (!production->GetLeftLetter(i)->Bind(frame, mask, true)) return false;
    }
    return true;
}

CGProduction* CGLogicVM::FindAutoInChain(CGLevelFrame* start, CGLevelFrame** outFrame) {
    for (CGLevelFrame* frame = start; frame; frame = frame->PeekParent()) {
        // The chain is walked with uncounted pointers, so this reference holds the frame while its
        // productions are tried.
        CGCountedRef<CGLevelFrame> keep(frame);
        for (int32_t i = 0; i < frame->GetProductionCount(); ++i) {
            CGProduction* production = frame->GetProduction(i);
            if (!CanBeFound(*production, CGProduction::kEnable)) continue;
            if (BindLeftPart(production, frame, kMaskAuto)) {
                HandOut(frame, outFrame);
                return production;
            }
            // Clears a half-bound left part. On success the bindings stay, and ResolveLeftPart
            // then skips the letters that are already bound.
            production->UnbindLetters();
        }
    }
    return nullptr;
}

CGProduction* CGLogicVM::FindAutoProduction(CGLevelFrame** outFrame) {
    const CGNameQueryPass pass;
    // A modal frame goes first but does not shut out the active one, whose chain is tried when the
    // modal chain has nothing. The click and drop searches differ: while there is a modal frame
    // they walk its chain alone.
    if (m_pModalFrame) {
        if (CGProduction* found = FindAutoInChain(m_pModalFrame.Peek(), outFrame)) return found;
    }
    return m_pActiveFrame ? FindAutoInChain(m_pActiveFrame.Peek(), outFrame) : nullptr;
}

CGProduction* CGLogicVM::FindClickProduction(CGLevelObject* object, CGLevelFrame** outFrame) {
    if (!object) return nullptr;
    const CGNameQueryPass pass;
    CGLevelFrame* start = m_pModalFrame ? m_pModalFrame.Peek() : m_pActiveFrame.Peek();
    for (CGLevelFrame* frame = start; frame; frame = frame->PeekParent()) {
        CGCountedRef<CGLevelFrame> keep(frame);
        if (CGProduction* found = frame->FindClickProduction(object)) {
            HandOut(frame, outFrame);
            return found;
        }
    }
    return nullptr;
}

CGProduction* CGLogicVM::FindDropProduction(CGLevelObject* target, CGLevelObject* dragged, CGLevelFrame** outFrame) {
    if (!target || !dragged) return nullptr;
    const CGNameQueryPass pass;
    CGLevelFrame* start = m_pModalFrame ? m_pModalFrame.Peek() : m_pActiveFrame.Peek();
    for (CGLevelFrame* frame = start; frame; frame = frame->PeekParent()) {
        CGCountedRef<CGLevelFrame> keep(frame);
        // The frame takes the dragged object first, the reverse of this function's own parameter
        // order.
        if (CGProduction* found = frame->FindDropProduction(dragged, target)) {
            HandOut(frame, outFrame);
            return found;
        }
    }
    return nullptr;
}

bool CGLogicVM::CanFireHint(CGProduction* production, CGLevelFrame* frame) {
    if (!production || !frame) return false;
    if (!CanBeFound(*production, CGProduction::kHint | CGProduction::kEnable)) return false;
    // One mask has to fit the whole left part. After a failure the letters are unbound, so
    // bindings made under kMaskHintBoth do not mix with those tried under kMaskHintClick. On
    // success they stay bound, and CollectHintProductions reads them.
    for (const uint32_t mask : {kMaskHintBoth, kMaskHintClick, kMaskHintDrag}) {
        if (BindLeftPart(production, frame, mask)) return true;
        production->UnbindLetters();
    }
    return false;
}

CGProduction* CGLogicVM::FindFireableProduction(CGLevelFrame* start, CGLevelFrame** outFrame) {
    const CGNameQueryPass pass;
    for (CGLevelFrame* frame = start; frame; frame = frame->PeekParent()) {
        CGCountedRef<CGLevelFrame> keep(frame);
        for (int32_t i = 0; i < frame->GetProductionCount(); ++i) {
            CGProduction* production = frame->GetProduction(i);
            if (!CanFireHint(production, frame)) continue;
            HandOut(frame, outFrame);
            return production;
        }
    }
    return nullptr;
}

// ---- Firing ----

bool CGLogicVM::ExecPredicate(CGLevelFrame* frame, CGProduction* production) {
    if (!frame || !production || (production->GetFlags() & CGProduction::kEnable) == 0) return false;
    CDepthGuard depth(*this, production->m_strName.GetText());
    // A refused entry still has to release what a search bound, so that the production is left
    // unbound as it is after a normal run.
    if (!depth.Entered()) {
        production->UnbindLetters();
        return false;
    }
    CGCountedRef<CGLevelFrame> keep(frame);
    const char16_t* name = production->m_strName.GetText();
    Trace(u"ExecPredicate( <%s> ) started...", name);
    TraceIndent(true);
    if (!ResolveLeftPart(frame, production)) {
        TraceIndent(false);
        return false;
    }
    DeleteProductionTextHint(frame, production);
    ApplyRightPart(frame, production);
    Trace(u"\tSend events:");
    TraceIndent(true);
    SendProductionEvents(frame, production);
    TraceIndent(false);
    if (m_pUserHandler) m_pUserHandler->OnExecPredicate(production);
    production->UnbindLetters();
    // A one-time production is switched off after its events have gone out; the enable check at
    // the top then turns down later calls until something enables it again.
    if ((production->GetFlags() & CGProduction::kOneTime) != 0) production->SetEnabled(false);
    TraceIndent(false);
    Trace(u"ExecPredicate( <%s> ) ended...\n", name);
    return true;
}

bool CGLogicVM::ResolveLeftPart(CGLevelFrame* frame, CGProduction* production) {
    for (int32_t i = 0; i < production->GetLeftCount(); ++i) {
        CGLetter* letter = production->GetLeftLetter(i);
        // A letter that a search has already bound keeps its target; the others are bound here
        // with kMaskAuto.
        if (!letter->IsBound() && !letter->Bind(frame, kMaskAuto, true)) {
            production->UnbindLetters();
            Trace(u"\tError: Cant resolve left-part letter <%s>...", NameOf(letter));
            return false;
        }
        if (CGBasicLogicVariable* variable = letter->GetBoundVariable()) {
            Trace(u"\tExec left: variable [%s]->SetValue( FALSE )...", NameOf(variable));
            variable->SetValue(false);
        } else if (CGLevelObject* object = letter->GetBoundObject()) {
            Trace(u"\tExec left: object [%s]->SetActual( FALSE )...", NameOf(object));
            object->SetFlags(0, kActualGroup);
            // What a rule takes up is done: a hint marker on it has nothing
            // left to point at, even when the rule gives the object back.
            object->DetachObject();
        }
    }
    return true;
}

CGLetter* CGLogicVM::ResolveRightLetter(CGLevelFrame* frame, CGProduction* production, CGLetter* right) {
    // A left letter that shares any name with the right one wins, so the right part acts on the
    // very object or variable the left part took up. A null result tells ApplyRightPart that there
    // is nothing more to set.
    for (int32_t n = 0; n < right->GetNameCount(); ++n) {
        if (CGLetter* left = production->FindLeftLetter(right->GetNameAt(n))) return left;
    }
    if (right->Bind(frame, 0, false)) return right;
    const char16_t* name = right->GetName();
    if (right->GetKind() != CGLetter::kSimple || !name || name[0] == 0) {
        Trace(u"\tExec right: letter <%s> is not found, => CAN'T ADD to frame as logic var <%s>, because the letter "
              u"is not simple ...",
              NameOf(right), frame->GetName());
        return nullptr;
    }
    Trace(u"\tExec right: letter <%s> is not found, => add to frame as logic var <%s>...", name, frame->GetName());
    CGCountedRef<CGLogicVariable> variable;
    variable.Adopt(new CGLogicVariable());
    variable->m_strName.Assign(name);
    // The variable is added already true, so the null returned below costs nothing: the caller has
    // no value left to apply.
    variable->SetValue(true);
    frame->AddVariable(variable.Peek());
    return nullptr;
}

void CGLogicVM::ApplyRightPart(CGLevelFrame* frame, CGProduction* production) {
    for (int32_t i = 0; i < production->GetRightCount(); ++i) {
        CGLetter* letter = ResolveRightLetter(frame, production, production->GetRightLetter(i));
        if (!letter) continue;
        // A negated letter reverses the effect: the variable becomes false, or the object loses
        // kActualGroup instead of gaining it. This runs after ResolveLeftPart, so a target on both
        // sides ends with the value given here.
        const bool value = !letter->m_blNot;
        if (CGBasicLogicVariable* variable = letter->GetBoundVariable()) {
            Trace(u"\tExec right: variable [%s]->SetValue( TRUE )...", NameOf(variable));
            variable->SetValue(value);
        } else if (CGLevelObject* object = letter->GetBoundObject()) {
            Trace(u"\tExec right: object [%s]->SetActual( TRUE )...", NameOf(object));
            object->SetFlags(value ? kActualGroup : 0, value ? 0 : kActualGroup);
        }
    }
}

void CGLogicVM::SendProductionEvents(CGLevelFrame* frame, CGProduction* production) {
    for (int32_t i = 0; i < production->GetEventCount(); ++i) {
        CGCountedRef<CGEvent> event(production->GetEvent(i));
        if (!event) continue;
        if (event->m_nEventHandler != EGEventHandler_LOID || !event->m_blLOIDVariable) {
            SendEvent(event.Peek(), frame);
            continue;
        }
        const char16_t* name = event->m_strLOID.GetBuffer();
        // The event names a letter, left ones being searched before right ones, and goes to the
        // object bound to it. A letter bound to a variable gets nothing sent.
        CGLetter* letter = production->FindLeftLetterByName(name);
        if (!letter) letter = production->FindRightLetterByName(name);
        if (!letter) {
            if (name) {
                Trace(u"\tSend events error: Cant resolve letter for event variable <%s>...", name);
            } else {
                Trace(u"\tSend events error: Cant resolve letter for event variable...");
            }
            continue;
        }
        if (CGLevelObject* object = letter->GetBoundObject()) SendEventToLetterObject(object, event.Peek());
    }
}

bool CGLogicVM::DeleteProductionTextHint(CGLevelFrame* frame, CGProduction* production) {
    CGLevel* level = PeekLevel();
    if (!level || !frame || !production) return false;
    // The key is the frame path followed by the production name in braces: for a path P and a
    // production Open it is P{Open}. The member still holds the previous key, so it is emptied
    // first. Code that adds text hints must build the same form or the removal will not match.
    m_strTextHintKey.Clear();
    frame->GetPath(m_strTextHintKey, u"\\");
    m_strTextHintKey.Append(u"{");
    m_strTextHintKey.Append(production->m_strName.GetText());
    m_strTextHintKey.Append(u"}");
    level->RemoveTextHint(m_strTextHintKey.GetText());
    return true;
}

}  // namespace KV3
