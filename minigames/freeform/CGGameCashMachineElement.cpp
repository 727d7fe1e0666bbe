// A money piece of the cash machine.
#include "minigames/freeform/CGGameCashMachineElement.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

using Element = CGGameCashMachineElement;

Element::CGGameCashMachineElement() = default;

Element::~CGGameCashMachineElement() = default;

CGGameCashMachineElement* Element::Make() { return new CGGameCashMachineElement(); }

// This class answers for its receiver geometry alone; other names, and a null one, go on to the
// base class.
int32_t Element::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pReceiverGeometry") == 0) return CGExpSimpleGeometryR::kClassID;
    return CGGameCashMachineStatic::GetPropertyClassID(name);
}

// Goes through the default constructor and CopyAll, so a new member has to be added to CopyAll or
// a dealt piece loses its palette entry's value.
CGGameCashMachineElement* Element::Clone() {
    auto* copy = new CGGameCashMachineElement();
    copy->CopyAll(*this);
    return copy;
}

void Element::CopyAll(const CGGameCashMachineElement& other) {
    CopyFrom(other);
    m_nValue = other.m_nValue;
    m_fShiftByY = other.m_fShiftByY;
    m_nReceiverIndex = other.m_nReceiverIndex;
    m_blIsCoin = other.m_blIsCoin;
    m_blPlaced = other.m_blPlaced;
    m_nElementsCount = other.m_nElementsCount;
    m_pReceiverGeometry = other.m_pReceiverGeometry;
}

void Element::Clear() {
    CGGameCashMachineStatic::Clear();
    // Drops this piece's hold on the shared look; clones made from it keep their own.
    m_pReceiverGeometry.Release();
}

void Element::CreateVB(CGERenderer* renderer) {
    CGGameCashMachineStatic::CreateVB(renderer);
    if (m_pReceiverGeometry) m_pReceiverGeometry->CreateVB(renderer);
}

void Element::OnCreateResources(CGERenderer* renderer, int32_t type) {
    CGGameCashMachineStatic::OnCreateResources(renderer, type);
    if (m_pReceiverGeometry) m_pReceiverGeometry->OnCreateResources(renderer, type);
}

void Element::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGGameCashMachineStatic::OnReleaseResources(renderer, type);
    if (m_pReceiverGeometry) m_pReceiverGeometry->OnReleaseResources(renderer, type);
}

bool Element::Render(CGERenderer* renderer) {
    if (CGGameCashMachineStatic::Render(renderer)) return true;
    if (!renderer || m_nDisplayState != kInReceiver) return false;
    // Nothing may return between this push and the pop below, or the piece's translation would
    // stay on for whatever is drawn next.
    renderer->PushWorldMatrix();
    CGMatrix move;
    move.SetTranslation(m_vPos.x, m_vPos.y, m_vPos.z);
    renderer->MultiplyWorldMatrix(move);
    renderer->ApplyTransforms();
    bool drawn = false;
    if (m_pReceiverGeometry) {
        // Clones share one geometry object, so the alpha has to be set again right before each
        // draw; otherwise the piece drawn last would decide it.
        m_pReceiverGeometry->SetAlpha(m_fAlpha);
        drawn = m_pReceiverGeometry->Render(renderer);
    }
    renderer->PopWorldMatrix();
    return drawn;
}

bool Element::Transfer(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    if (!CGGameCashMachineStatic::Transfer(t, renderer, createNow)) return false;
    // Writing puts out kVersion. Reading replaces it with the record's own number, which then
    // decides whether an elements count follows.
    int32_t version = kVersion;
    t.Int32(version);
    t.Int32(m_nValue);
    t.Within(m_fShiftByY);
    t.Bool(m_blIsCoin);
    GameFields_Geometry(t, m_pReceiverGeometry, renderer, createNow);
    // A version 1 record leaves a newly made piece at kRandomCount, and one such palette entry
    // turns the whole deal random.
    if (version >= 2) t.Int32(m_nElementsCount);
    return t.Ok();
}

bool Element::TransferState(CRecordTransfer* state, CRecordTransfer* second, CGERenderer* renderer,
                            bool createNow) {
    if (!CGGameCashMachineStatic::TransferState(state, second, renderer, createNow)) return false;
    int32_t version = 1;
    if (state) {
        state->Int32(version);
        state->Int32(m_nValue);
        state->Within(m_fShiftByY);
        state->Bool(m_blIsCoin);
        // A failed state stream ends here, before the second stream is touched.
        if (!state->Int32(m_nElementsCount)) return false;
    }
    // The look travels in the second stream only, so without that stream m_pReceiverGeometry stays
    // as it was.
    if (!second) return true;
    version = 1;
    second->Int32(version);
    return GameFields_Geometry(*second, m_pReceiverGeometry, renderer, createNow);
}

const CPropertyRowTable& Element::GetPropertyRows() {
    using O = CGGameCashMachineElement;
    using R = TPropertyRows<O>;
    using G = TGameObjectRows<O>;
    // The row name m_pReceiverGeometry is the one GetPropertyClassID compares with, so the two
    // have to change together.
    static constexpr SPropertyRow kRows[] = {
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pReceiverGeometry>,
                  &G::template SetGeometry<&O::m_pReceiverGeometry>>(u"m_pReceiverGeometry", u"Receiver Geometry"),
        R::Field<nEPT_Int, &O::m_nValue>(u"m_nValue", u"Value"),
        R::Field<nEPT_Float, &O::m_fShiftByY>(u"m_fShiftByY", u"Shift by Y"),
        R::Field<nEPT_Bool, &O::m_blIsCoin>(u"m_blIsCoin", u"Is Coin"),
        R::Field<nEPT_Int, &O::m_nElementsCount>(u"m_nElementsCount", u"Elements Count"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
