// A receiver of the cash machine.
#include "minigames/freeform/CGGameCashMachineReceiverElement.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/CGTextStringLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {

using Receiver = CGGameCashMachineReceiverElement;

// Adds to the common element an amount collected so far, a destination amount and an optional text
// line that compares the two. The amounts change from outside, and the text follows only when
// UpdateLabel is called. The label is a scene object of its own, so frame changes, font refreshes,
// drawing and resource events are passed on to it here. Records and states put the base part
// first, then the own fields, then the label. The current amount, slot and row are in neither.
Receiver::CGGameCashMachineReceiverElement() = default;

Receiver::~CGGameCashMachineReceiverElement() { DropLabel(); }

CGGameCashMachineReceiverElement* Receiver::Make() { return new CGGameCashMachineReceiverElement(); }

// "m_pLabel" is not among the names the base knows, so asking for the label's class gives 0.
int32_t Receiver::GetPropertyClassID(const char16_t* name) { return CGGameCashMachineStatic::GetPropertyClassID(name); }

CGGameCashMachineReceiverElement* Receiver::Clone() {
    auto* copy = new CGGameCashMachineReceiverElement();
    copy->CopyAll(*this);
    return copy;
}

// The current value comes along, but m_nSlotInRow and m_nRow do not: a clone starts with slot -1
// and row 0, whatever the source has collected.
void Receiver::CopyAll(const CGGameCashMachineReceiverElement& other) {
    CopyFrom(other);
    m_nFinishValue = other.m_nFinishValue;
    m_nCurrentValue = other.m_nCurrentValue;
    m_v3Margin = other.m_v3Margin;
    m_blLabel = other.m_blLabel;
    m_blUseDigitsInLabel = other.m_blUseDigitsInLabel;
    m_strCounterLOID.Assign(other.m_strCounterLOID);
    if (!other.m_pLabel) return;
    DropLabel();
    // The label is duplicated, not shared, since each receiver sets its own text on it. Adopt
    // takes over the reference that comes with the new object.
    m_pLabel.Adopt(static_cast<CGTextStringLevelObject*>(other.m_pLabel->Duplicate()));
}

void Receiver::DropLabel() {
    // CleanUp has to come while the pointer is still held; the reference is given up after it.
    if (m_pLabel) m_pLabel->CleanUp();
    m_pLabel.Release();
}

void Receiver::Clear() { DropLabel(); }

// Only exchanges the reference: unlike DropLabel it does not call CleanUp on the replaced line,
// and m_blLabel keeps its value.
void Receiver::SetLabel(CGTextStringLevelObject* label) { m_pLabel.Assign(label); }

// Setting the flag again when it is already set still replaces the label, so the text line's own
// settings are lost and it starts empty.
void Receiver::EnableLabel(bool on) {
    m_blLabel = on ? 1 : 0;
    DropLabel();
    if (on) m_pLabel.Adopt(new CGTextStringLevelObject());
}

bool Receiver::SetLabelFrame(CGLevelFrame* frame) {
    if (!m_pLabel) return true;
    if (!m_pLabel->SetFrame(frame)) return false;
    // The text is refreshed only after the frame has been accepted; on a refusal the label's text
    // is left alone.
    m_pLabel->RefreshText();
    return true;
}

void Receiver::RecreateLabelFont() {
    if (m_pLabel) m_pLabel->RefreshText();
}

CGString Receiver::LabelText() const {
    CGString text;
    if (m_blUseDigitsInLabel) text.AppendInt(m_nCurrentValue);
    // Exactly one of the three signs is added. With 12 collected of 9 the text is "12 > 9";
    // without digits only " > " remains, its spaces included.
    if (m_nCurrentValue < m_nFinishValue) text.Append(u" < ");
    if (m_nCurrentValue == m_nFinishValue) text.Append(u" = ");
    if (m_nCurrentValue > m_nFinishValue) text.Append(u" > ");
    if (m_blUseDigitsInLabel) text.AppendInt(m_nFinishValue);
    return text;
}

// Nothing in this class calls this when an amount or the digits flag changes, so whoever changes
// one must call it or the old text stays.
void Receiver::UpdateLabel() {
    if (!m_pLabel) return;
    const CGString text = LabelText();
    m_pLabel->SetText(text.GetText());
}

// The result is relative to the receiver, since m_vPos is not added. A look from (0, 0) to (100,
// 60) with margin (10, 5, 8) gives left 10, right 95, top 8, bottom 52. Nothing is clamped: with
// no look the same margins give left 10 and right -5, so a caller can meet a rectangle turned
// inside out.
CGRect Receiver::GetInnerRect() {
    CGRect bounds{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Zeroed again on failure, so that nothing a failed GetBounds may have written is used.
    if (!m_pNormalGeometry || !m_pNormalGeometry->GetBounds(bounds)) bounds = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    bounds.left += m_v3Margin.x;
    bounds.right -= m_v3Margin.y;
    bounds.top += m_v3Margin.z;
    bounds.bottom -= m_v3Margin.z;
    return bounds;
}

bool Receiver::Render(CGERenderer* renderer) {
    // The base applies the move to m_vPos only around its own look, so it is not in effect while
    // the label draws. The label's result is ignored; the return value tells about the look alone.
    if (m_pLabel && renderer) m_pLabel->Render(renderer);
    return CGGameCashMachineStatic::Render(renderer);
}

void Receiver::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pLabel) m_pLabel->OnRecreateResources(renderer, type);
    CGGameCashMachineStatic::OnCreateResources(renderer, type);
}

void Receiver::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    if (m_pLabel) m_pLabel->OnFreeResources(renderer, type);
    CGGameCashMachineStatic::OnReleaseResources(renderer, type);
}

// ---- Records ----

bool Receiver::TransferLabel(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    // When writing, the word follows the label actually held, not the m_blLabel flag, because the
    // label's record comes after it only if there is one to save.
    bool present = static_cast<bool>(m_pLabel);
    // One exit for two cases: a failed transfer returns false, a label marked absent returns true.
    if (!t.Bool32(present) || !present) return t.Ok();
    if (t.IsWriting()) return t.Check(m_pLabel->Save(&t.File()));
    int32_t classId = 0;
    // The class id is taken off the stream here, before Load reads the rest; any class but the
    // text line ends the reading with false.
    if (!t.Int32(classId) || !t.Check(classId == EGLevObjCLSID_TextString)) return false;
    CGCountedRef<CGTextStringLevelObject> label;
    label.Adopt(new CGTextStringLevelObject());
    if (!t.Check(label->Load(&t.File(), renderer, nullptr, createNow))) return false;
    // The local reference ends with this function, so the label lives on through the one SetLabel
    // takes.
    SetLabel(label.Peek());
    return true;
}

bool Receiver::Transfer(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    if (!CGGameCashMachineStatic::Transfer(t, renderer, createNow)) return false;
    int32_t version = kVersion;
    t.Int32(version);
    t.Int32(m_nFinishValue);
    t.Vector3(m_v3Margin);
    t.Bool(m_blLabel);
    if (!TransferLabel(t, renderer, createNow)) return false;
    // A version 1 record ends with the label. The counter name and digits flag then keep what they
    // had, which for a new receiver is an empty name and digits on.
    if (version < 2) return true;
    t.String(m_strCounterLOID);
    return t.Bool(m_blUseDigitsInLabel);
}

// Needs a first stream, and when writing also a held label; TransferState makes sure of both
// before calling. The second stream may be null and is then passed on as null.
bool Receiver::TransferLabelState(CRecordTransfer* state, CRecordTransfer* second, CGERenderer* renderer,
                                  bool createNow) {
    CGFile* secondFile = second ? &second->File() : nullptr;
    if (state->IsWriting()) return state->Check(m_pLabel->SaveState(&state->File(), secondFile));
    int32_t classId = 0;
    if (!state->Int32(classId) || !state->Check(classId == EGLevObjCLSID_TextString)) return false;
    CGCountedRef<CGTextStringLevelObject> label;
    label.Adopt(new CGTextStringLevelObject());
    if (!state->Check(label->LoadState(&state->File(), secondFile, renderer, nullptr, createNow))) return false;
    SetLabel(label.Peek());
    return true;
}

bool Receiver::TransferState(CRecordTransfer* state, CRecordTransfer* second, CGERenderer* renderer,
                             bool createNow) {
    if (!CGGameCashMachineStatic::TransferState(state, second, renderer, createNow)) return false;
    // Starts from the held label for writing; reading replaces it with the stored word, which then
    // decides whether a label state follows.
    bool present = static_cast<bool>(m_pLabel);
    int32_t version = 1;
    if (state) {
        state->Int32(version);
        state->Int32(m_nFinishValue);
        state->Vector3(m_v3Margin);
        state->Bool(m_blLabel);
        state->Bool32(present);
        state->String(m_strCounterLOID);
        if (!state->Bool(m_blUseDigitsInLabel)) return false;
    }
    // Set again because reading the first stream may have changed it, while writing must put 1 in
    // both streams.
    version = 1;
    if (second && !second->Int32(version)) return false;
    // The text line's state begins with its class id in the first stream.
    if (!state || !present) return true;
    return TransferLabelState(state, second, renderer, createNow);
}

// ---- Properties ----

namespace {

bool GetLabel(Receiver& o, CEditParamValue& value) {
    value.SetObjectRef(o.PeekLabel());
    return true;
}
bool SetLabelObject(Receiver& o, const CEditParamValue& value) {
    CEditParams* object = value.GetObjectRef();
    auto* label = dynamic_cast<CGTextStringLevelObject*>(object);
    // The cast gives null both for no object and for an object of another class. No object is
    // accepted and clears the label; another class is refused and the label stays.
    const bool accepted = label || !object;
    if (accepted) o.SetLabel(label);
    // The reference obtained from the value is given back in both cases, and only after SetLabel
    // has taken its own.
    if (object) object->Release();
    return accepted;
}

}  // namespace

const CPropertyRowTable& Receiver::GetPropertyRows() {
    using O = CGGameCashMachineReceiverElement;
    using R = TPropertyRows<O>;
    // Writing m_blLabel goes through EnableLabel, which replaces the label. A label object must
    // therefore be written after the flag, as the rows are ordered, or it is dropped again.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &O::m_nFinishValue>(u"m_nFinishValue", u"Destanation Value"),
        R::Field<nEPT_Vector3, &O::m_v3Margin>(u"m_v3Margin", u"Margin Left,Right,Bottom"),
        R::Access<nEPT_Bool, &O::m_blLabel, &O::EnableLabel>(u"m_blLabel", u"Enable Text"),
        R::Custom<nEPT_Object, &GetLabel, &SetLabelObject>(u"m_pLabel", u"Label"),
        R::Field<nEPT_String, &O::m_strCounterLOID>(u"m_strCounterLOID", u"Counter LOID"),
        R::Field<nEPT_Bool, &O::m_blUseDigitsInLabel>(u"m_blUseDigitsInLabel", u"Use Digits In Label"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
