/*
 * Keeps particle effects in two layers: the templates in m_arrPS, which are edited and stored, and
 * their clones in m_Running, which are updated and drawn. InitSystems is the step from the first
 * layer to the second; it runs on a reset command, after a record is read with m_blNeedInit set,
 * and after the property calls that add, remove or clear templates. Other changes, such as
 * AddTemplate, CopyFrom or a new rect, reach the screen only at the next InitSystems. Places are
 * computed there relative to the rect's top-left corner, and Render supplies that corner as a
 * translation.
 */
#include "gui/CGUIPSRect3.h"

#include "effects/particles/CParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIPS3.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// A null name counts as some other array, so the callers pass it on to the base class.
bool IsTemplates(const char16_t* name) { return name && Str_Compare(name, u"m_arrPS") == 0; }

}  // namespace

CGUIPSRect3::CGUIPSRect3() : CGUIControl3(GUIKind_PSRect) {
    m_strID.Assign(u"psrect_");
    m_nGUICtrlFlags |= GUICtrl_WantTU;
}

CGUIPSRect3::~CGUIPSRect3() { CGUIPSRect3::Clear(); }

// An index below 0 or past the end gives null, which GetArrayElement turns into a failed call.
CGUIPS3* CGUIPSRect3::PeekTemplate(int32_t index) const {
    if (index < 0 || index >= m_arrPS.GetCount()) return nullptr;
    return m_arrPS.GetItems()[index];
}

void CGUIPSRect3::AddTemplate(CGUIPS3* entry) { m_arrPS.Add(entry); }

// Turns each template's fractions into a place within the rect: in a rect 200 wide and 100 high,
// m_vPos (0.5, 0.25) becomes (100, 25).
void CGUIPSRect3::InitSystems() {
    m_Running.Clear();
    const float width = m_rcArea.right - m_rcArea.left;
    const float height = m_rcArea.bottom - m_rcArea.top;
    for (int32_t i = 0; i < m_arrPS.GetCount(); ++i) {
        CGUIPS3* entry = m_arrPS.GetItems()[i];
        // Templates without a system are skipped, so an index into m_Running need not be the same
        // as the template's index in m_arrPS.
        if (!entry || !entry->PeekSystem()) continue;
        CGCountedRef<CParticleSystem> clone;
        // The clone comes with a reference that this code owns. Adopt takes it over when the cast
        // succeeds; when the clone is of another type, Release below gives it back.
        CEditParams* copy = entry->PeekSystem()->Clone();
        clone.Adopt(dynamic_cast<CParticleSystem*>(copy));
        if (!clone) {
            if (copy) copy->Release();
            continue;
        }
        // z stays 0 because Render adds the rect's own z through its corner matrix.
        const CGVector3 place{entry->m_vPos.x * width, entry->m_vPos.y * height, 0.0f};
        m_Running.Add(place, clone.Peek(), nullptr, entry->m_blImmortal);
    }
    // Started together once the whole list is built.
    m_Running.ResetAll();
}

void CGUIPSRect3::Clear() {
    m_Running.Clear();
    m_arrPS.Free();
    CGUIControl3::Clear();
}

void CGUIPSRect3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    // The common part is copied from a control of any kind; the rest needs another particle rect.
    CGUIControl3::CopyFrom(other);
    auto* source = dynamic_cast<CGUIPSRect3*>(other);
    if (!source) return;
    m_rcArea = source->m_rcArea;
    m_blNeedInit = source->m_blNeedInit;
    // The own list is emptied first, then takes the source's templates. They are the same objects,
    // so an edit to one shows in both rects once each runs InitSystems again.
    m_arrPS.RemoveAll();
    m_arrPS.CopyFrom(source->m_arrPS);
}

// ---- Messages and time ----

bool CGUIPSRect3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                            int32_t flags) {
    // Only commands are checked for their address here; other messages go to the base class as
    // they came.
    if (msgID == GUIMsg_Command) {
        if (ctrlID && *ctrlID && CompareID(ctrlID) != 0) return false;
        // Reset clones again rather than restarting what runs, so it also brings back systems that
        // had finished and dropped out, and picks up edits to the templates.
        if (sysCmd == GUISysCmd_Reset) {
            InitSystems();
            return true;
        }
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

void CGUIPSRect3::Update(float seconds) {
    // Only the particles stop while the rect is hidden; the base class still gets its time.
    if (IsVisible()) m_Running.Update(seconds);
    CGUIControl3::Update(seconds);
}

// ---- Device and drawing ----

void CGUIPSRect3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    // Templates and running clones are separate systems, so both layers are told.
    for (int32_t i = 0; i < m_arrPS.GetCount(); ++i) {
        CGUIPS3* entry = m_arrPS.GetItems()[i];
        if (entry && entry->PeekSystem()) entry->PeekSystem()->OnCreateResources(type);
    }
    m_Running.OnCreateResources(type);
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIPSRect3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    // The reverse of creation: the base class releases first, where it creates last.
    CGUIControl3::OnReleaseResources(renderer, type);
    for (int32_t i = 0; i < m_arrPS.GetCount(); ++i) {
        CGUIPS3* entry = m_arrPS.GetItems()[i];
        if (entry && entry->PeekSystem()) entry->PeekSystem()->OnReleaseResources(type);
    }
    m_Running.OnReleaseResources(type);
}

bool CGUIPSRect3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    CGMatrix corner;
    // Moves the origin to the rect's top-left corner, from which places are counted. With left
    // -100 and top -50, the place (100, 25) is drawn at (0, -25) in the control's own space.
    corner.SetTranslation(m_rcArea.left, m_rcArea.top, m_rcArea.z);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(corner);
    m_Running.Render(renderer, GetEffectiveAlpha());
    // One pop for each of the two pushes above, or later drawing would inherit this rect's
    // matrices.
    renderer->PopWorldMatrix();
    renderer->PopWorldMatrix();
    return true;
}

void CGUIPSRect3::SetPart(int32_t, CEditParams* object) {
    // An object of another type, or none, leaves the rect as it was. Running systems keep the
    // places computed from the old rect until the next InitSystems.
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    if (geometry) geometry->GetBounds(m_rcArea);
}

bool CGUIPSRect3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    return HitTestArea(m_rcArea, x, y, depth, visibleOnly);
}

bool CGUIPSRect3::GetRect(CGRect& out, bool world) {
    TransformedArea(m_rcArea, out, world);
    return true;
}

// ---- Record ----

bool CGUIPSRect3::Write(CGFile* file) {
    // The common record comes first, and Read takes the parts in the same order.
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    int32_t count = m_arrPS.GetCount();
    return t.Version() && t.Rect(m_rcArea) &&
           t.List(count, CGUIPS3::kMinRecordBytes, [&](int32_t i) { return m_arrPS.GetItems()[i]->Write(file); }) &&
           t.Bool(m_blNeedInit);
}

bool CGUIPSRect3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t count = 0;
    // Reads one template. The local reference ends with the call, so an entry that fails to read
    // is dropped, and one that was added lives on through the list.
    auto readTemplate = [&](int32_t) {
        CGCountedRef<CGUIPS3> entry;
        entry.Adopt(new CGUIPS3());
        if (!entry->Read(file, renderer)) return false;
        return m_arrPS.Add(entry.Peek());
    };
    // The rect must be read before InitSystems below, which scales the places by its size.
    if (!(t.Version() && t.Rect(m_rcArea))) return false;
    if (!t.List(count, CGUIPS3::kMinRecordBytes, readTemplate)) {
        GLog_Write(nullptr, u"CGUIPSRect3::Read() ->> the particle templates of \"%s\" cannot be read",
                   m_strID.GetText());
        return false;
    }
    // A version 1 record ends before this byte, so the flag keeps the value it had, true in a new
    // control.
    if (t.From(2) && !t.Bool(m_blNeedInit)) return false;
    // With the flag off, nothing new starts until a reset command or the Init property command.
    if (m_blNeedInit) InitSystems();
    return true;
}

// ---- Properties ----

int32_t CGUIPSRect3::GetArrayElementType(const char16_t* name) {
    return IsTemplates(name) ? nEPT_Object : CGUIControl3::GetArrayElementType(name);
}

int32_t CGUIPSRect3::GetArraySize(const char16_t* name) {
    return IsTemplates(name) ? m_arrPS.GetCount() : CGUIControl3::GetArraySize(name);
}

bool CGUIPSRect3::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsTemplates(name)) return CGUIControl3::GetArrayElement(name, index, value);
    CGUIPS3* entry = PeekTemplate(index);
    if (!entry) return false;
    value.SetObjectRef(entry);
    return true;
}

int32_t CGUIPSRect3::AddNewArrayElement(const char16_t* name) {
    if (!IsTemplates(name)) return CGUIControl3::AddNewArrayElement(name);
    // -1 tells the caller that nothing was added.
    if (!GUIObjectArray_AddNew(m_arrPS)) return -1;
    // Every effect of the rect starts over, not just that of the new template.
    InitSystems();
    return m_arrPS.GetCount() - 1;
}

bool CGUIPSRect3::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsTemplates(name)) return CGUIControl3::RemoveArrayElement(name, index);
    if (!m_arrPS.RemoveAt(index)) return false;
    InitSystems();
    return true;
}

bool CGUIPSRect3::ClearArray(const char16_t* name) {
    if (!IsTemplates(name)) return CGUIControl3::ClearArray(name);
    m_arrPS.RemoveAll();
    InitSystems();
    return true;
}

bool CGUIPSRect3::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsTemplates(name)) return CGUIControl3::SwapArrayElements(name, i, j);
    // Only the templates change places; the running systems stay in their order until the next
    // InitSystems.
    return m_arrPS.Swap(i, j);
}

// Init makes new clones from the templates, while Reset restarts the clones that are still there.
struct CGUIPSRect3::Rows {
    static bool Init(CGUIPSRect3& c) {
        c.InitSystems();
        return true;
    }
    static bool Reset(CGUIPSRect3& c) {
        c.ResetSystems();
        return true;
    }
};

const CPropertyRowTable& CGUIPSRect3::GetPropertyRows() {
    using R = TPropertyRows<CGUIPSRect3>;
    // m_arrPS is a plain row without accessors, because its elements go through the array methods
    // above, which match this same name.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"PSRect properties"),
        R::Field<nEPT_Rect, &CGUIPSRect3::m_rcArea>(u"m_rcArea", u"PS Area"),
        R::Plain(u"m_arrPS", nEPT_Array, u"PS Array"),
        R::Field<nEPT_Bool, &CGUIPSRect3::m_blNeedInit>(u"m_blNeedInit", u"Init on read"),
        R::Command<Rows::Init>(u"m_cmdInit", u"Init"),
        R::Command<Rows::Reset>(u"m_cmdReset", u"Reset"),
        R::End(u"__PSRect properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
