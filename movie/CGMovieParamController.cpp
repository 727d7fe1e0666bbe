/*
 * Holds what the timed controllers share: start delay, action time, clock, stored record and the
 * ways a value reaches linked parameters. ReadFromStream takes a kind id, creates the controller
 * through the kind table and lets Read fill the rest. Read and Write keep one field order and end
 * in TransferOwn, where a derived kind adds its data. SetTime places the clock and runs SetState
 * with no elapsed time, so a derived kind can work out its value for that moment and send it
 * through the link-walking write methods.
 */
#include "movie/CGMovieParamController.h"

#include <iterator>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// Indexed by kind id, so the order must follow EMovieControllerKind; entry 8, for instance,
// belongs to MovieCtrl_PSAnim.
constexpr const char16_t* kMovieParamControllerKindNames[] = {
    u"dt_float Lerp(a, b) controller", u"VECTOR Lerp(v1, v2) controller", u"SOUND play controller",
    u"VIEWPORT controller",            u"dt_float AlphaTime controller",  u"dt_float function controller",
    u"VECTOR composer controller",     u"VECTOR spline controller",       u"PS Anim controller",
    u"dt_float spline controller",
};

bool GetControllerKindNameValue(CGMovieParamController& controller, CEditParamValue& value) {
    const char16_t* name = CGMovieParamController::GetKindName(controller.m_nClassID);
    value.SetString(name ? name : u"");
    return true;
}

}  // namespace

TKindTable<CGMovieParamController>& CGMovieParamController::Kinds() {
    // Built on the first call, so registration does not depend on the order in which statics are
    // initialised.
    static TKindTable<CGMovieParamController> table(u"CGMovieParamController");
    return table;
}

const char16_t* CGMovieParamController::GetKindName(int32_t kind) {
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kMovieParamControllerKindNames))) return nullptr;
    return kMovieParamControllerKindNames[kind];
}

CGMovieParamController* CGMovieParamController::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

// On success the caller receives the new controller together with its reference and has to release
// it.
CGMovieParamController* CGMovieParamController::ReadFromStream(CGFile* file) {
    if (!file || !file->IsOpen()) return nullptr;
    // An unread id counts as one no table holds.
    int32_t kind = 11;
    Record_ReadInt32(*file, kind);
    CGMovieParamController* controller = CreateByKind(kind);
    if (!controller) {
        GLog_Write(nullptr, u"CGMovieParamController::ReadFromStream: unknown controller kind %d", kind);
        return nullptr;
    }
    if (!controller->Read(file)) {
        GLog_Write(nullptr, u"CGMovieParamController::ReadFromStream: the record of a controller of kind %d is damaged",
                   kind);
        // A damaged record may already have added links, so they are released before the reference
        // goes.
        controller->Reset();
        controller->Release();
        return nullptr;
    }
    return controller;
}

CGMovieParamController::CGMovieParamController(int32_t kind) : m_nClassID(kind) {}

const CPropertyRowTable& CGMovieParamController::GetPropertyRows() {
    using R = TPropertyRows<CGMovieParamController>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common Controller properties"),
        R::Field<nEPT_Float, &CGMovieParamController::m_fStartDelay>(u"m_fStartDelay", u"Start Delay"),
        R::Field<nEPT_Float, &CGMovieParamController::m_fActionTime>(u"m_fActionTime", u"Action time"),
        R::Custom<nEPT_String, GetControllerKindNameValue>(u"m_nClassID", u"ClassID"),
        R::Field<nEPT_String, &CGMovieParamController::m_strID>(u"m_strID", u"ObjectID"),
        R::End(u"__Common Controller properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

void CGMovieParamController::Reset() {
    m_fStartDelay = 0.0f;
    m_fActionTime = 1.0f;
    m_fRunningTime = 0.0f;
    Clear();
}

bool CGMovieParamController::TransferOwn(CRecordTransfer&) { return true; }

bool CGMovieParamController::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    // The kind id comes before the version because ReadFromStream consumes it first; Read
    // therefore starts at the version. A field added to one method needs the same place in the
    // other.
    if (!t.Int32(m_nClassID) || !t.Version()) return false;
    if (!(t.String(m_strID) && t.Float(m_fStartDelay) && t.Float(m_fActionTime))) return false;
    if (!t.Check(CGControlable::Write(file))) return false;
    return TransferOwn(t);
}

bool CGMovieParamController::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Fields are filled as they are read, so a failure midway leaves the earlier ones changed.
    if (!(t.Version() && t.String(m_strID) && t.Float(m_fStartDelay) && t.Float(m_fActionTime))) return false;
    if (!t.Check(CGControlable::Read(file))) return false;
    return TransferOwn(t);
}

void CGMovieParamController::SetTime(float t) {
    m_fLocalTime = 0.0f;
    m_fRunningTime = t;
    // Derived kinds add dt to the running time, so a dt of 0 keeps it at exactly t.
    SetState(GetPassStamp() - 1, 0.0f);
}

float CGMovieParamController::AdvanceTime(float dt) {
    m_fRunningTime += dt;
    // Negative during the delay: running time 1.5, delay 2 and dt 0.25 give a running time of 1.75
    // and a local time of -0.25.
    m_fLocalTime = m_fRunningTime - m_fStartDelay;
    return m_fLocalTime;
}

bool CGMovieParamController::TakeFirstLink(CGString& target, CGString& param) {
    CLink* link = m_arrLinks.GetAt(0);
    if (!link) return false;
    // Both names are copied out first, since the link record is removed below while the caller
    // still needs them.
    target.Assign(link->m_strTargetName);
    param.Assign(link->m_strParamName);
    // RemoveDependent may release the target's hold on this controller; the extra reference keeps
    // it alive until the link is removed.
    const CGCountedRef<CGControlable> keep(this);
    if (link->m_Target) link->m_Target->RemoveDependent(this, param.GetText());
    return RemoveLinkAt(m_arrLinks, 0, true);
}

void CGMovieParamController::WriteOut(const void* data, uint32_t size, const CEditParamValue& value) {
    const CGCountedRef<CGControlable> keep(this);
    for (int32_t i = 0; i < m_arrLinks.GetCount(); ++i) {
        CLink* link = m_arrLinks.GetAt(i);
        if (link) link->Deliver(data, size, value);
    }
}

void CGMovieParamController::WriteOutNoAddress(const void* data, const CEditParamValue& value) {
    const CGCountedRef<CGControlable> keep(this);
    for (int32_t i = 0; i < m_arrLinks.GetCount(); ++i) {
        CLink* link = m_arrLinks.GetAt(i);
        if (!link || !link->m_Target) continue;
        // A setter gets the target's edit parameters and the raw data; without one, the parameter
        // is addressed by name through SetProperty.
        if (link->m_pParamSetter) {
            link->m_pParamSetter(link->m_Target->GetEditParams(), data);
        } else {
            link->m_Target->SetProperty(link->m_strParamName.GetText(), value);
        }
    }
}

}  // namespace KV3
