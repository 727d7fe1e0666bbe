/*
 * Fires a rule on an effect: binds every condition, sets the bound variables to false, applies the
 * actions, then sends the events. Bindings made by the condition letters are shared state for the
 * length of one Execute, because ApplyAction may reuse a condition's variable instead of searching
 * again. UnbindAll therefore ends both the failed and the completed firing. The remaining code
 * manages ownership of letters and events while they are read, copied and cleared.
 */
#include "effects/logic/CGEffectLogicPredicate.h"

#include "effects/CGEffect.h"
#include "effects/logic/CGEffectEvent.h"
#include "effects/logic/CGEffectLetter.h"
#include "effects/logic/CGEffectLogicVariable.h"
#include "effects/EffectRecordParts.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"

namespace KV3 {
namespace {

// The smallest letter record: kind, version, flag, negated, version and an
// empty name.
constexpr uint32_t kMinLetterBytes = 24;
// The smallest event record: kind, version, an empty name, address type,
// handler mode and the id count.
constexpr uint32_t kMinEventBytes = 24;

// Appends a new plain variable of that name, set to true, to the effect's
// own logic variables.
void CreateTrueVariable(CGEffect* effect, const char16_t* name, ExtVarChangedCallback callback, void* user) {
    auto* variable = new CGEffectLogicVariable();
    variable->SetName(name);
    variable->SetValue(true, callback, user);
    effect->GetLogicVariables().Add(variable);
    // The list holds a reference of its own, so this drops the one the creation gave.
    variable->Release();
}

}  // namespace

CGEffectLogicPredicate::CGEffectLogicPredicate() : CGEffectLogicProc(kKindPredicate) {}

// The letters are raw pointers that the arrays do not delete, and a base destructor could no
// longer reach this class's Clear, so it must run here.
CGEffectLogicPredicate::~CGEffectLogicPredicate() { Clear(); }

void CGEffectLogicPredicate::Clear() {
    DeleteLetters(m_arrConditions);
    DeleteLetters(m_arrActions);
    m_arrEvents.Free();
    CGEffectLogicProc::Clear();
}

// Its own version word, the conditions, the actions and the events; a
// reader appends to each list.
bool CGEffectLogicPredicate::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    // The three lists carry no tags and are told apart by position alone, so this order must stay
    // the same for reading and writing.
    return t.Check(own.Version() && TransferLetters(own, m_arrConditions) && TransferLetters(own, m_arrActions) &&
                   Transfer_RecordList(own, m_arrEvents, kMinEventBytes, [this](CGFile& f) {
                       return RecordList_Append(m_arrEvents, CGEffectEvent::ReadFromFile(&f));
                   }));
}

void CGEffectLogicPredicate::CopyFrom(const CGEffectLogicProc& source) {
    CGEffectLogicProc::CopyFrom(source);
    if (source.GetKind() != kKindPredicate) return;
    const auto& other = static_cast<const CGEffectLogicPredicate&>(source);
    // Nothing is cleared first: copying a predicate with two conditions twice into the same target
    // leaves four.
    for (const CGEffectLetter* letter : other.m_arrConditions) {
        CGEffectLetter* clone = letter->Clone();
        // A failed add leaves the clone with the caller, so it is deleted here.
        if (!AddCondition(clone)) delete clone;
    }
    for (const CGEffectLetter* letter : other.m_arrActions) {
        CGEffectLetter* clone = letter->Clone();
        if (!AddAction(clone)) delete clone;
    }
    for (CGEffectEvent* event : other.m_arrEvents) {
        CGEffectEvent* clone = event->Clone();
        if (!clone) continue;
        AddEvent(clone);
        // AddEvent took its own reference; this gives up the one that came with the clone.
        clone->Release();
    }
}

CGEffectLogicProc* CGEffectLogicPredicate::Clone() const {
    auto* clone = new CGEffectLogicPredicate();
    clone->CopyFrom(*this);
    return clone;
}

bool CGEffectLogicPredicate::Execute(CGEffect* effect, CGEffectLogicVariableList* locals,
                                     const EffectEventContext* context, ExtVarChangedCallback callback, void* user) {
    if (!effect || !(m_nFlags & kFlagEnabled)) return false;
    // All conditions are tested before any variable changes, so two letters may rely on the same
    // variable, and a later failure consumes nothing. With no conditions the rule fires on every
    // call while it is enabled.
    for (CGEffectLetter* condition : m_arrConditions) {
        if (!condition->Evaluate(effect, locals, true)) {
            UnbindAll();
            return false;
        }
    }
    // The conditions are consumed.
    for (CGEffectLetter* condition : m_arrConditions) {
        CGBasicEffectLogicVariable* variable = condition->PeekBoundVariable();
        if (variable) variable->SetValue(false, callback, user);
    }
    // Actions come after the consuming loop so that they have the last word: a plain condition and
    // action both named x take x from true to false and back to true.
    for (CGEffectLetter* action : m_arrActions) ApplyAction(action, effect, locals, callback, user);
    for (CGEffectEvent* event : m_arrEvents) effect->HandleEvent(event, context);
    UnbindAll();
    // Only a completed firing disables a one-shot rule; a failed condition returns earlier and
    // leaves it enabled.
    if (m_nFlags & kFlagOneShot) m_nFlags &= ~kFlagEnabled;
    return true;
}

void CGEffectLogicPredicate::ApplyAction(CGEffectLetter* action, CGEffect* effect, CGEffectLogicVariableList* locals,
                                         ExtVarChangedCallback callback, void* user) {
    const char16_t* name = action->GetName();
    // An unnamed action skips the condition search, because an empty text would match the first
    // simple condition whatever its name.
    const bool named = name && *name;
    // An action named like a condition sets the condition's variable.
    CGEffectLetter* used = named ? FindMatchingCondition(name) : nullptr;
    if (!used) {
        // The current value does not matter to an action, so the value test is off.
        if (!action->Evaluate(effect, locals, false)) {
            // Only a simple letter gives the exact name of a variable to create; a set's name is
            // just its label, so an unresolved set action does nothing.
            if (named && action->GetKind() == CGEffectLetter::kKindSimple) {
                CreateTrueVariable(effect, name, callback, user);
            }
            return;
        }
        used = action;
    }
    // When a condition stands in, its own binding and negation are used. If a condition on the set
    // a, b has bound b, an action named a sets b.
    CGBasicEffectLogicVariable* variable = used->PeekBoundVariable();
    if (variable) variable->SetValue(!used->IsNegated(), callback, user);
}

CGEffectLetter* CGEffectLogicPredicate::FindMatchingCondition(const char16_t* name) const {
    for (CGEffectLetter* condition : m_arrConditions) {
        if (condition->MatchesName(name)) return condition;
    }
    return nullptr;
}

bool CGEffectLogicPredicate::AddCondition(CGEffectLetter* letter) { return m_arrConditions.Push(letter); }

bool CGEffectLogicPredicate::AddAction(CGEffectLetter* letter) { return m_arrActions.Push(letter); }

bool CGEffectLogicPredicate::AddEvent(CGEffectEvent* event) { return m_arrEvents.Add(event); }

CGEffectEvent* CGEffectLogicPredicate::PeekEvent(int32_t index) const {
    // An index outside the list yields no slot, hence the null result.
    CGEffectEvent* const* slot = m_arrEvents.GetItemAddress(index);
    return slot ? *slot : nullptr;
}

void CGEffectLogicPredicate::DeleteLetters(CGArray<CGEffectLetter*>& letters) {
    for (CGEffectLetter* letter : letters) delete letter;
    letters.Free();
}

bool CGEffectLogicPredicate::TransferLetters(CRecordTransfer& t, CGArray<CGEffectLetter*>& letters) {
    return Transfer_RecordList(t, letters, kMinLetterBytes, [&letters](CGFile& f) {
        CGEffectLetter* letter = CGEffectLetter::ReadFromFile(&f);
        if (!letter) return false;
        // The list owns the letter only once Push succeeds. Letters read before a failure stay in
        // the list and are deleted by Clear.
        if (letters.Push(letter)) return true;
        delete letter;
        return false;
    });
}

void CGEffectLogicPredicate::UnbindAll() {
    // Also runs after a partial match, when some letters hold a variable and others hold none.
    for (CGEffectLetter* letter : m_arrConditions) letter->Unbind();
    for (CGEffectLetter* letter : m_arrActions) letter->Unbind();
}

}  // namespace KV3
