/*
 * Keeps the two-sided records by which controllers drive parameters of targets. Link puts a CLink
 * in the controller's list and has the target store a matching CDependentLink; Unlink and
 * UnlinkAll take both away. Deliver carries a value from controller to target, while
 * NotifyDependents and SetState travel the other way, from a target to its controllers. Read
 * restores only names and types, so its links deliver nothing until their owner sets a target.
 */
#include "foundation/CGControlable.h"

#include <cstring>

#include "foundation/CEditParamValue.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// Version, two empty names and the type.
constexpr uint32_t kMinLinkBytes = 16;

// A parameter name matches a record's when they are equal or the record has
// no name (it then stands for every parameter).
bool NameMatches(const CGString& recordName, const char16_t* name) {
    // The wildcard works one way: a nameless record matches "Radius", but a record named "Radius"
    // does not match an empty name.
    return !recordName.IsNotEmpty() || recordName.CompareText(name) == 0;
}

}  // namespace

// The names survive a reset, so the record still says which target and parameter it was for.
void CGControlable::CLink::Reset() {
    m_Target.Release();
    m_nParamType = nEPT_None;
    m_pParamAddress = nullptr;
    m_pParamSetter = nullptr;
}

bool CGControlable::CLink::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    return Record_WriteInt32(*file, kVersion) && Record_WriteString(*file, m_strTargetName) &&
           Record_WriteString(*file, m_strParamName) && Record_WriteInt32(*file, m_nParamType);
}

bool CGControlable::CLink::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    int32_t version = kVersion;  // any version reads as this one
    return Record_ReadInt32(*file, version) && Record_ReadString(*file, m_strTargetName) &&
           Record_ReadString(*file, m_strParamName) && Record_ReadInt32(*file, m_nParamType);
}

bool CGControlable::CLink::Deliver(const void* data, uint32_t size, const CEditParamValue& value) {
    if (!m_Target) return false;
    if (m_pParamAddress) {
        // Writes straight into the target's storage without telling it, so size must not exceed
        // what the parameter occupies there.
        std::memcpy(m_pParamAddress, data, size);
        return true;
    }
    if (m_pParamSetter) {
        m_pParamSetter(m_Target->GetEditParams(), data);
        return true;
    }
    return m_Target->SetProperty(m_strParamName.GetText(), value);
}

// In a destructor the call reaches this class's Clear, not an override in a derived class.
CGControlable::~CGControlable() { Clear(); }

CEditParams* CGControlable::QueryInterface(int32_t id) {
    return AnswerInterface(id, nEPIID_Controlable);
}

void CGControlable::Clear() {
    // The arrays hold plain pointers, so the records are deleted here; each one drops its counted
    // reference as it goes.
    for (CLink* link : m_arrLinks) delete link;
    m_arrLinks.Free();
    for (CDependentLink* dependent : m_arrDependents) delete dependent;
    m_arrDependents.Free();
}

bool CGControlable::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    if (!Record_WriteInt32(*file, kVersion) || !Record_WriteInt32(*file, m_arrLinks.GetCount())) return false;
    for (CLink* link : m_arrLinks) {
        if (!link->Write(file)) return false;
    }
    return true;
}

bool CGControlable::Read(CGFile* file) {
    if (!file || !file->IsOpen()) {
        GLog_Write(nullptr, u"CGControlable::Read: the file is not open");
        return false;
    }
    int32_t version = kVersion;
    int32_t count = 0;
    // The count is checked against 16 bytes per link, the smallest record, so a damaged count
    // fails before the loop allocates anything.
    if (!Record_ReadInt32(*file, version) || !Record_ReadCount(*file, count, kMinLinkBytes)) {
        GLog_Write(nullptr, u"CGControlable::Read: the link count is missing or does not fit the file");
        return false;
    }
    // Records gather in a local list first, so damage in the third of five leaves m_arrLinks
    // untouched.
    CGArray<CLink*> read(kGrowStep);
    bool ok = true;
    for (int32_t i = 0; ok && i < count; ++i) {
        CLink* link = new CLink();
        ok = link->Read(file) && read.Push(link);
        // A link that failed to read or to be pushed is in no list, so it is deleted here.
        if (!ok) delete link;
    }
    for (CLink* link : read) {
        // Ownership passes to m_arrLinks with each push; once one fails, that record and the rest
        // are deleted.
        if (ok) ok = m_arrLinks.Push(link);
        if (!ok) delete link;
    }
    if (!ok) GLog_Write(nullptr, u"CGControlable::Read: a link record is damaged");
    return ok;
}

void CGControlable::NotifyDependents() {
    if (m_blNotifying) {
        GLog_Write(nullptr, u"CGControlable::NotifyDependents: the dependents of \"%s\" lead back to it",
                   GetName() ? GetName() : u"");
        return;
    }
    // The flag covers only the call in progress: it stops a cycle, but a controller reachable by
    // two paths is notified twice.
    m_blNotifying = true;
    for (int32_t i = 0; i < m_arrDependents.GetCount(); ++i) {
        // The counted reference keeps the controller alive during its call, even if that call
        // removes the dependent record.
        const CGCountedRef<CGControlable> controller(m_arrDependents.GetAt(i)->m_Controller.Peek());
        if (controller) controller->NotifyDependents();
    }
    m_blNotifying = false;
}

const char16_t* CGControlable::GetName() { return nullptr; }

bool CGControlable::IsControllableParam(const char16_t*) { return false; }

bool CGControlable::AcceptsType(int32_t) { return false; }

void* CGControlable::GetParamAddress(const char16_t*) { return nullptr; }

CGControlable::ParamSetter CGControlable::GetParamSetter(const char16_t*) { return nullptr; }

bool CGControlable::IsLinked(CGControlable* target, const char16_t* name) {
    if (!target || !name) return false;
    for (const CLink* link : m_arrLinks) {
        if (link->m_Target.Peek() == target && NameMatches(link->m_strParamName, name)) return true;
    }
    return false;
}

int32_t CGControlable::GetLinkCount() { return m_arrLinks.GetCount(); }

CGControlable* CGControlable::GetLink(int32_t index, CGString* name) {
    const CLink* link = m_arrLinks.GetAt(index);
    if (!link || !link->m_Target) return nullptr;
    if (name) name->Assign(link->m_strParamName);
    return link->m_Target.Get();
}

bool CGControlable::Link(CGControlable* target, const char16_t* name) {
    if (!target || !name) return false;
    const int32_t type = target->GetPropertyType(name);
    // A refused type returns before either side has changed.
    if (!AcceptsType(type)) return false;
    CLink* link = new CLink();
    link->m_Target.Assign(target);
    link->m_strTargetName.Assign(target->GetName());
    link->m_strParamName.Assign(name);
    link->m_nParamType = type;
    // Cached so that Deliver needs no lookup by name; the address must stay valid as long as the
    // link exists.
    link->m_pParamAddress = target->GetParamAddress(name);
    link->m_pParamSetter = target->GetParamSetter(name);
    target->AddDependent(this, name);
    if (!m_arrLinks.Push(link)) {
        delete link;
        return false;
    }
    return true;
}

bool CGControlable::Unlink(CGControlable* target, const char16_t* name) {
    if (!target || !name) return false;
    // Breaking the links may drop the last references to either side.
    const CGCountedRef<CGControlable> keepTarget(target);
    const CGCountedRef<CGControlable> keepSelf(this);
    // Walks from the end, so removing entry i does not move the entries still to be visited.
    for (int32_t i = m_arrLinks.GetCount() - 1; i >= 0; --i) {
        const CLink* link = m_arrLinks.GetAt(i);
        if (!link || link->m_Target.Peek() != target || !NameMatches(link->m_strParamName, name)) continue;
        target->RemoveDependent(this, name);
        RemoveLinkAt(m_arrLinks, i, true);
    }
    return true;
}

bool CGControlable::UnlinkAll(CGControlable* target) {
    if (!target) return false;
    const CGCountedRef<CGControlable> keepTarget(target);
    const CGCountedRef<CGControlable> keepSelf(this);
    for (int32_t i = m_arrLinks.GetCount() - 1; i >= 0; --i) {
        const CLink* link = m_arrLinks.GetAt(i);
        if (!link || link->m_Target.Peek() != target) continue;
        // The dependent goes first because the name passed here belongs to the link record deleted
        // on the next line.
        target->RemoveDependent(this, link->m_strParamName.GetText());
        RemoveLinkAt(m_arrLinks, i, true);
    }
    return true;
}

bool CGControlable::AddDependent(CGControlable* controller, const char16_t* name) {
    if (!controller || !name) return false;
    CDependentLink* dependent = new CDependentLink();
    dependent->m_Controller.Assign(controller);
    dependent->m_strParamName.Assign(name);
    if (!m_arrDependents.Push(dependent)) {
        delete dependent;
        return false;
    }
    return true;
}

bool CGControlable::RemoveDependent(CGControlable* controller, const char16_t* name) {
    if (!controller || !name) return false;
    for (int32_t i = m_arrDependents.GetCount() - 1; i >= 0; --i) {
        const CDependentLink* dependent = m_arrDependents.GetAt(i);
        if (!dependent || dependent->m_Controller.Peek() != controller) continue;
        if (NameMatches(dependent->m_strParamName, name)) RemoveLinkAt(m_arrDependents, i, true);
    }
    return true;
}

int32_t CGControlable::GetDependentCount() { return m_arrDependents.GetCount(); }

CGControlable* CGControlable::GetDependent(int32_t index, CGString* name) {
    const CDependentLink* dependent = m_arrDependents.GetAt(index);
    if (!dependent || !dependent->m_Controller) return nullptr;
    if (name) name->Assign(dependent->m_strParamName);
    // Get raises the count, as in GetLink, so the caller has a reference to release.
    return dependent->m_Controller.Get();
}

bool CGControlable::SetState(int32_t stamp, float dt) {
    if (stamp == m_nPassStamp) return false;
    // Stored before the call is passed on, so a cycle or a second path with stamp 7 returns false
    // at once. As the stamp starts at -1, a first call with -1 is refused too.
    m_nPassStamp = stamp;
    for (int32_t i = 0; i < m_arrDependents.GetCount(); ++i) {
        const CGCountedRef<CGControlable> controller(m_arrDependents.GetAt(i)->m_Controller.Peek());
        if (controller) controller->SetState(stamp, dt);
    }
    return true;
}

}  // namespace KV3
