/*
 * Holds one animation frame's placement, marker, sound commands and layers, and moves them to and
 * from files. TransferFields handles both directions and both layouts: the state flag picks the
 * full state record, otherwise the version of the transfer decides which fields exist. It hands
 * the sound list and the layers to helpers, in the order the bytes stand. Both are counted
 * objects, so code that creates one gives it to the frame and then releases its own reference. The
 * property table at the end exposes the frame, without its layers, to an editor.
 */
#include "effects/sprites/CGSpriteAnimFrame.h"

#include "audio/CGSndCmdArray.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {
CGSpriteAnimFrame::CGSpriteAnimFrame() = default;

CGSpriteAnimFrame::~CGSpriteAnimFrame() { SetSndCmd(nullptr); }

void CGSpriteAnimFrame::Clear() {
    m_fDelay = 0.0f;
    m_vPos = CGVector3{};
    m_vScale = CGVector3{1.0f, 1.0f, 1.0f};
    m_fAngleZ = 0.0f;
    m_blSoundsDone = 0;
    if (m_pSndCmd) m_pSndCmd->Clear();
    SetSndCmd(nullptr);
    m_arrLayers.Free();
}

CGSpriteAnimFrame* CGSpriteAnimFrame::Clone() {
    auto* copy = new CGSpriteAnimFrame();
    copy->m_vPos = m_vPos;
    copy->m_vScale = m_vScale;
    copy->m_fDelay = m_fDelay;
    copy->m_fAngleZ = m_fAngleZ;
    copy->m_blMarkerTaken = m_blMarkerTaken;
    copy->m_blHasMarker = m_blHasMarker;
    copy->m_blSoundsDone = m_blSoundsDone;
    copy->m_strMarkerID.Assign(m_strMarkerID);
    copy->m_vMarkerPos = m_vMarkerPos;
    if (m_pSndCmd) {
        CGSndCmdArray* commands = CGSndCmdArray::CreateCopy(m_pSndCmd);
        copy->SetSndCmd(commands);
        if (commands) commands->Release();
    }
    for (CGSpriteAnimFrameLayer* layer : m_arrLayers) {
        CGSpriteAnimFrameLayer* layerCopy = layer->Clone();
        copy->AddLayer(layerCopy);
        // The clone comes with count 1 and AddLayer takes a reference of its own, so this leaves
        // the array as the only holder.
        layerCopy->Release();
    }
    return copy;
}

void CGSpriteAnimFrame::SetMarkerID(const char16_t* id) {
    // Null counts as an empty id, and the flag is derived here from the text. Changing
    // m_strMarkerID without this call would leave HasMarker answering for the old id.
    m_strMarkerID.Assign(id ? id : u"");
    m_blHasMarker = m_strMarkerID.IsNotEmpty() ? 1 : 0;
}

CGMatrix CGSpriteAnimFrame::BuildMatrix() const {
    CGMatrix matrix;
    matrix.SetScaleRotateZTranslate(m_vScale, m_fAngleZ, m_vPos);
    return matrix;
}

CGSpriteAnimFrameLayer* CGSpriteAnimFrame::PeekLayer(int32_t index) const {
    const auto* slot = m_arrLayers.GetItemAddress(index);
    return slot ? *slot : nullptr;
}

bool CGSpriteAnimFrame::AddLayer(CGSpriteAnimFrameLayer* layer) { return m_arrLayers.Add(layer); }

void CGSpriteAnimFrame::SetSndCmd(CGSndCmdArray* list) {
    if (list == m_pSndCmd) return;
    // The new list is raised before the old one is released, and the member already points to the
    // new list when that release runs. Setting the same list again changes no count.
    if (list) list->AddRef();
    CGSndCmdArray* old = m_pSndCmd;
    m_pSndCmd = list;
    if (old) old->Release();
}

// A reader makes the command list when the record has one and there is
// none yet.
bool CGSpriteAnimFrame::TransferSndCmd(CRecordTransfer& t) {
    bool present = m_pSndCmd != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return m_pSndCmd->Save(&t.File());
        if (!m_pSndCmd) {
            auto* list = new CGSndCmdArray();
            SetSndCmd(list);
            list->Release();
        }
        return m_pSndCmd->Load(&t.File());
    });
}

// A reader appends the layers; the file layout of a layer follows the
// animation's version.
bool CGSpriteAnimFrame::TransferLayers(CRecordTransfer& t, bool state, CGSpriteAnimation* animation) {
    using Layer = CGSpriteAnimFrameLayer;
    int32_t count = m_arrLayers.GetCount();
    // The least one layer can take: 48 bytes as a state record, 36 in the file layout.
    const uint32_t minBytes = state ? Layer::kMinStateBytes : Layer::kMinFileBytes;
    return t.List(count, minBytes, [&](int32_t i) {
        CGFile* file = &t.File();
        if (t.IsWriting()) {
            Layer* layer = m_arrLayers.GetItems()[i];
            return state ? Layer::SaveState(file, layer) : layer->Save(file);
        }
        auto* layer = new Layer();
        const bool read =
            state ? Layer::LoadState(layer, file, animation) : layer->Load(file, t.GetVersion(), animation);
        const bool kept = read && AddLayer(layer);
        // Runs on success and failure alike: a kept layer lives on through the array's reference,
        // while one that failed goes with this release. Layers appended before the failure stay in
        // the frame.
        layer->Release();
        return kept;
    });
}

// The file layout follows the animation's version (marker id from 2, sound
// commands from 6, marker position from 7); the state record holds every
// field.
bool CGSpriteAnimFrame::TransferFields(CRecordTransfer& t, bool state, CGSpriteAnimation* animation) {
    // The chain fixes the byte order and stops at the first failure; when reading, fields before
    // that point already hold the new values.
    if (!(t.Float(m_fDelay) && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ))) return false;
    if (state || t.From(kMarkerFrom)) {
        // A copy is transferred so that a read id goes in through SetMarkerID, which sets the
        // marker flag with it.
        CGString markerID(m_strMarkerID);
        if (!t.String(markerID)) return false;
        if (t.IsReading()) SetMarkerID(markerID.GetText());
    }
    // A closed gate counts as success and leaves the field as it was. A version 6 file has the
    // marker id and the sound list, but skips the marker position and goes straight on to the
    // layers.
    return (!(state || t.From(kSoundFrom)) || TransferSndCmd(t)) &&
           (!(state || t.From(kMarkerPosFrom)) || t.Vector3(m_vMarkerPos)) && TransferLayers(t, state, animation);
}

bool CGSpriteAnimFrame::SaveState(CGFile* file, CGSpriteAnimFrame* frame, CGSpriteAnimation* animation) {
    if (!file || !frame) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kStateVersion);
    return t.Version() && frame->TransferFields(t, true, animation);
}

bool CGSpriteAnimFrame::LoadState(CGFile* file, CGSpriteAnimFrame* frame, CGSpriteAnimation* animation) {
    if (!file || !frame) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && frame->TransferFields(t, true, animation);
}

bool CGSpriteAnimFrame::Save(CGFile* file) {
    CRecordTransfer t(*file, CRecordTransfer::kWrite, CGSpriteAnimation::kFileVersion);
    // No version is written here, as the frame follows the animation's file version. Null is
    // enough for the animation because only the reading of layers uses it.
    return TransferFields(t, false, nullptr);
}

bool CGSpriteAnimFrame::Load(CGFile* file, int32_t version, CGSpriteAnimation* animation) {
    CRecordTransfer t(*file, CRecordTransfer::kRead, version);
    return TransferFields(t, false, animation);
}

struct CGSpriteAnimFrame::Rows {
    // The angle is kept in radians and edited in degrees.
    static float AngleDegrees(CGSpriteAnimFrame& f) { return f.m_fAngleZ * kEditDegreesPerRadian; }
    static void SetAngleDegrees(CGSpriteAnimFrame& f, float degrees) { f.m_fAngleZ = degrees * kEditRadiansPerDegree; }
    static CGString MarkerID(CGSpriteAnimFrame& f) { return CGString(f.m_strMarkerID.GetText()); }
    static void SetMarkerID(CGSpriteAnimFrame& f, const CGString& id) { f.SetMarkerID(id.GetText()); }
    static bool HasSndCmd(CGSpriteAnimFrame& f) { return f.m_pSndCmd != nullptr; }
    // Switching the commands on makes an empty list; switching them off
    // clears and drops the list.
    static void EnableSndCmd(CGSpriteAnimFrame& f, bool on) {
        // Switching on a frame that already has a list keeps its commands.
        if (on && !f.m_pSndCmd) {
            auto* list = new CGSndCmdArray();
            f.SetSndCmd(list);
            list->Release();
        } else if (!on && f.m_pSndCmd) {
            f.m_pSndCmd->Clear();
            f.SetSndCmd(nullptr);
        }
    }
    static bool GetSndCmd(CGSpriteAnimFrame& f, CEditParamValue& value) {
        value.SetObjectRef(f.m_pSndCmd);
        return true;
    }
};

const CPropertyRowTable& CGSpriteAnimFrame::GetPropertyRows() {
    using R = TPropertyRows<CGSpriteAnimFrame>;
    using F = CGSpriteAnimFrame;
    // Access rows go through a getter and a setter: the marker id must reach SetMarkerID to keep
    // its flag right, and the angle needs its conversion.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Sprite Animation"),
        R::Field<nEPT_Float, &F::m_fDelay>(u"m_fDelay", u"Delay (s)"),
        R::Field<nEPT_Vector3, &F::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &F::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, Rows::AngleDegrees, Rows::SetAngleDegrees>(u"m_fAngleZ", u"Angle Z"),
        R::Access<nEPT_String, Rows::MarkerID, Rows::SetMarkerID>(u"m_strMarkerID", u"Marker ID"),
        R::Field<nEPT_Vector3, &F::m_vMarkerPos>(u"m_vMarkerPos", u"Marker Pos"),
        R::Access<nEPT_Bool, Rows::HasSndCmd, Rows::EnableSndCmd>(u"m_arrSndCmdEnable", u"Enable Sound Cmd"),
        R::Custom<nEPT_Object, Rows::GetSndCmd>(u"m_arrSndCmd", u"Sound Cmd"),
        R::End(u"__Sprite Animation"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
