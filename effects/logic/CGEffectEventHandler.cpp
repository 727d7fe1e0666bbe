// Event handlers: record, copies and running a handler.
#include "effects/logic/CGEffectEventHandler.h"

#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "effects/CGEffect.h"
#include "effects/logic/CGEffectEventArray.h"
#include "effects/logic/CGEffectLogicProc.h"
#include "effects/EffectRecordParts.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"

namespace KV3 {
namespace {

// The smallest logic variable record: kind, version, empty name, flags,
// version and two value words.
constexpr uint32_t kMinVariableBytes = 7 * 4;
// The smallest predicate record: kind, version, two flag words, empty name,
// version and three empty counts.
constexpr uint32_t kMinPredicateBytes = 9 * 4;

// Returns false in each case, so that Load can log and fail in one statement. The id is whatever
// the handler holds at that moment: if the header breaks before its id is read, the text is the
// earlier one, such as "hdl_" from the constructor.
bool LogDamaged(const char16_t* what, const CGString& id) {
    GLog_Write(nullptr, u"CGEffectEventHandler::Load() ->> damaged %s in handler \"%s\"", what, id.GetText());
    return false;
}

}  // namespace

CGEffectEventHandler::CGEffectEventHandler() {
    m_strHandlerID.Assign(u"hdl_");
    // A new handler starts with an empty event array, so callers can add events at once. Only
    // Clear leaves it without one.
    m_pArrEvents.Adopt(new CGEffectEventArray());
}

CGEffectEventHandler::~CGEffectEventHandler() { DeletePredicates(); }

void CGEffectEventHandler::Clear() {
    m_strHandlerID.Free();
    m_strVarName.Free();
    m_strToParentVarName.Free();
    m_strParentProcName.Free();
    m_nFieldMask = 0;
    // Emptied before it is released, because Execute may still hold the array. A Send in progress
    // reads the count on each pass and so ends after the current event.
    if (m_pArrEvents) m_pArrEvents->RemoveAll();
    m_pArrEvents.Release();
    m_arrLocalVars.Free();
    DeletePredicates();
}

void CGEffectEventHandler::DeletePredicates() {
    // The array stores plain pointers, so the objects are deleted before the slots are freed.
    // Freeing the array also makes a second call harmless, as when the destructor follows Clear.
    for (CGEffectLogicProc* predicate : m_arrPredicates) delete predicate;
    m_arrPredicates.Free();
}

// Ownership passes in both outcomes: a predicate that cannot be stored is deleted, and the caller
// must not touch it after false. It must not be null, since Clone and RunPredicates call through
// each stored pointer.
bool CGEffectEventHandler::AddPredicate(CGEffectLogicProc* predicate) {
    if (m_arrPredicates.Push(predicate)) return true;
    delete predicate;
    return false;
}

CGEffectEventHandler* CGEffectEventHandler::Clone() {
    auto* copy = new CGEffectEventHandler();
    copy->m_nFieldMask = m_nFieldMask;
    copy->m_strHandlerID.Assign(m_strHandlerID);
    copy->m_strVarName.Assign(m_strVarName);
    copy->m_strToParentVarName.Assign(m_strToParentVarName);
    copy->m_strParentProcName.Assign(m_strParentProcName);
    copy->m_nExecType = m_nExecType;
    // Adopt takes over the clone's only reference and replaces the empty array made by the
    // constructor. A source without an array leaves that empty one in place.
    if (m_pArrEvents) copy->m_pArrEvents.Adopt(m_pArrEvents->Clone());
    for (CGBasicEffectLogicVariable* variable : m_arrLocalVars) {
        CGBasicEffectLogicVariable* clone = variable->Clone();
        if (!clone) continue;
        copy->m_arrLocalVars.Add(clone);
        clone->Release();
    }
    for (CGEffectLogicProc* predicate : m_arrPredicates) {
        CGEffectLogicProc* clone = predicate->Clone();
        if (clone) copy->AddPredicate(clone);
    }
    return copy;
}

const char16_t* CGEffectEventHandler::GetHandlerID() { return m_strHandlerID.GetBuffer(); }

void CGEffectEventHandler::SetHandlerID(const char16_t* id) { m_strHandlerID.Assign(id ? id : u""); }

// The kind word is written from the handler and read past.
bool CGEffectEventHandler::TransferHeader(CRecordTransfer& t) {
    int32_t kind = m_nKind;
    return t.Int32(kind) && t.Version() && t.Int32(m_nFieldMask) && t.String(m_strHandlerID) &&
           t.String(m_strVarName) && t.String(m_strToParentVarName) && t.String(m_strParentProcName);
}

// A reader makes the event array when the record has one and there is
// none yet, and appends the events to it.
bool CGEffectEventHandler::TransferEvents(CRecordTransfer& t) {
    // When writing, this flag tells whether an array record follows.
    bool present = m_pArrEvents.Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return m_pArrEvents->Save(&t.File());
        // Needed only after Clear, as the constructor has already made an array.
        if (!m_pArrEvents) m_pArrEvents.Adopt(new CGEffectEventArray());
        return CGEffectEventArray::Read(&t.File(), m_pArrEvents.Peek());
    });
}

bool CGEffectEventHandler::TransferLocalVariables(CRecordTransfer& t) {
    return Transfer_RecordList(t, m_arrLocalVars, kMinVariableBytes, [this](CGFile& f) {
        return RecordList_Append(m_arrLocalVars, CGBasicEffectLogicVariable::ReadFromFile(&f));
    });
}

bool CGEffectEventHandler::TransferPredicates(CRecordTransfer& t) {
    return Transfer_RecordList(t, m_arrPredicates, kMinPredicateBytes, [this](CGFile& f) {
        CGEffectLogicProc* predicate = CGEffectLogicProc::ReadFromFile(&f);
        // A null predicate fails the list. AddPredicate cleans up after itself, so neither failure
        // leaks.
        return predicate && AddPredicate(predicate);
    });
}

bool CGEffectEventHandler::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    // These steps must keep the same order as in Load, with the execution type between the events
    // and the local variables.
    return TransferHeader(t) && TransferEvents(t) && t.Int32(m_nExecType) && TransferLocalVariables(t) &&
           TransferPredicates(t);
}

bool CGEffectEventHandler::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Load runs the parts one by one, where Save chains them, so that the log can name the part
    // that failed. Parts read before the failure stay in the handler.
    if (!TransferHeader(t)) return LogDamaged(u"header", m_strHandlerID);
    if (!TransferEvents(t)) return LogDamaged(u"events", m_strHandlerID);
    if (!t.Int32(m_nExecType)) return LogDamaged(u"execution type", m_strHandlerID);
    if (!TransferLocalVariables(t)) return LogDamaged(u"local variables", m_strHandlerID);
    if (!TransferPredicates(t)) return LogDamaged(u"predicates", m_strHandlerID);
    return true;
}

bool CGEffectEventHandler::Execute(CGEffect* effect, const EffectEventContext* context,
                                   ExtVarChangedCallback callback, void* user) {
    if (!effect) return false;
    // Variables are switched first, so the events and predicates that follow find them already
    // true. With mask 0x5 the handler sets its variable, sends its events and skips the other
    // three steps.
    if (m_nFieldMask & kMaskSetVar) CGEffect::SetLogicVariableTrue(m_strVarName.GetBuffer(), effect);
    if ((m_nFieldMask & kMaskSetParentVar) && effect->PeekParent()) {
        CGEffect::SetLogicVariableTrue(m_strToParentVarName.GetBuffer(), effect->PeekParent());
    }
    if ((m_nFieldMask & kMaskSendEvents) && m_pArrEvents) {
        // Held while it runs: an event may clear this handler.
        CGCountedRef<CGEffectEventArray> events(m_pArrEvents.Peek());
        CGEffectEventArray::Send(effect, events.Peek(), context);
    }
    // The mask is read again for each step. If an event cleared this handler, the mask is now 0
    // and the remaining steps are skipped.
    if (m_nFieldMask & kMaskExecParentProc) {
        // GetParent returns a counted parent, unlike PeekParent above, so it stays alive while its
        // own handler runs and must be released afterwards.
        CGEffect* parent = effect->GetParent();
        if (parent) {
            parent->FireEvent(m_strParentProcName.GetBuffer(), context);
            parent->Release();
        }
    }
    if (m_nFieldMask & kMaskExecProc) RunPredicates(effect, context, callback, user);
    return true;
}

void CGEffectEventHandler::RunPredicates(CGEffect* effect, const EffectEventContext* context,
                                         ExtVarChangedCallback callback, void* user) {
    // The type comes unchecked from the record or from SetExecType. A value other than 0 or 1 runs
    // no predicate at all, and Execute still returns true.
    if (m_nExecType != kExecOnlyFirst && m_nExecType != kExecAll) return;
    for (int32_t i = 0; i < m_arrPredicates.GetCount(); ++i) {
        CGEffectLogicProc* predicate = m_arrPredicates.GetAt(i);
        const bool fired = predicate->Execute(effect, &m_arrLocalVars, context, callback, user);
        // If three predicates would return false, true, true, the first-only type runs two of them
        // and the other type all three.
        if (fired && m_nExecType == kExecOnlyFirst) return;
    }
}

}  // namespace KV3
