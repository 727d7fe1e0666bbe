/*
 * Models one step of a sprite animation: a delay, a transform, a marker, an optional sound command
 * list and a set of layers. It is stored in two layouts, a file record through Save and Load and a
 * state record through SaveState and LoadState, and both end with the layers' own records. Nothing
 * in the stream names a field, so each reader must follow its writer's order. Sound lists and
 * layers are reference counted: whoever makes one with new hands it to its holder and then
 * releases it.
 */
#include "effects/CGSpriteAnimFrame.h"

#include "audio/CGSndCmdArray.h"
#include "effects/CGSpriteAnimFrameLayer.h"
#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// The values double as row indexes into kRows, because the switches below compare them with the
// result of kBlock.Find. A new property needs the same place in both lists: m_fAngleZ is row 4 and
// nFP_AngleZ is 4.
enum EFrameProperty : int32_t {
    nFP_Begin,
    nFP_Delay,
    nFP_Pos,
    nFP_Scale,
    nFP_AngleZ,
    nFP_MarkerID,
    nFP_MarkerPos,
    nFP_SndCmdEnable,
    nFP_SndCmd,
    nFP_End,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Sprite Animation", nEPT_GroupBegin, nullptr},
    {u"m_fDelay", nEPT_Float, u"Delay (s)"},
    {u"m_vPos", nEPT_Vector3, u"Position"},
    {u"m_vScale", nEPT_Vector3, u"Scale"},
    {u"m_fAngleZ", nEPT_Float, u"Angle Z"},
    {u"m_strMarkerID", nEPT_String, u"Marker ID"},
    {u"m_vMarkerPos", nEPT_Vector3, u"Marker Pos"},
    {u"m_arrSndCmdEnable", nEPT_Bool, u"Enable Sound Cmd"},
    {u"m_arrSndCmd", nEPT_Object, u"Sound Cmd"},
    {u"__Sprite Animation", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

}  // namespace

CGSpriteAnimFrame::CGSpriteAnimFrame() = default;

CGSpriteAnimFrame::~CGSpriteAnimFrame() { SetSndCmd(nullptr); }

void CGSpriteAnimFrame::Clear() {
    m_fDelay = 0.0f;
    m_vPos = CGVector3{};
    m_vScale = CGVector3{1.0f, 1.0f, 1.0f};
    m_fAngleZ = 0.0f;
    m_blSoundsDone = 0;
    // This acts on the list object itself, before the frame drops its reference, so other holders
    // of the same list are affected too.
    if (m_pSndCmd) m_pSndCmd->Clear();
    SetSndCmd(nullptr);
    m_arrLayers.Free();
}

// The result carries the reference from new, which the caller must release. m_blSoundsDone and
// m_blMarkerTaken are carried over too, so the copy continues in the source's condition.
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
        // The commands are duplicated rather than shared, so clearing one frame's list leaves the
        // other's alone.
        CGSndCmdArray* commands = CGSndCmdArray::CreateCopy(m_pSndCmd);
        copy->SetSndCmd(commands);
        if (commands) commands->Release();
    }
    for (CGSpriteAnimFrameLayer* layer : m_arrLayers) {
        CGSpriteAnimFrameLayer* layerCopy = layer->Clone();
        copy->AddLayer(layerCopy);
        layerCopy->Release();
    }
    return copy;
}

// Loading and SetProperty both come through here so that m_blHasMarker is recomputed with the
// text; assigning m_strMarkerID alone would leave the flag stale. A null id is replaced before
// Assign sees it.
void CGSpriteAnimFrame::SetMarkerID(const char16_t* id) {
    m_strMarkerID.Assign(id ? id : u"");
    m_blHasMarker = m_strMarkerID.IsNotEmpty() ? 1 : 0;
}

CGMatrix CGSpriteAnimFrame::BuildMatrix() const {
    CGMatrix matrix;
    matrix.SetScaleRotateZTranslate(m_vScale, m_fAngleZ, m_vPos);
    return matrix;
}

// The pointer is borrowed: no reference is added, and the caller must not release it.
CGSpriteAnimFrameLayer* CGSpriteAnimFrame::PeekLayer(int32_t index) const {
    const auto* slot = m_arrLayers.GetItemAddress(index);
    return slot ? *slot : nullptr;
}

bool CGSpriteAnimFrame::AddLayer(CGSpriteAnimFrameLayer* layer) { return m_arrLayers.Add(layer); }

// Null drops the list. The new list gains its reference first, and the old one is released only
// after m_pSndCmd has moved on, so the field never points at an object that the release destroyed.
void CGSpriteAnimFrame::SetSndCmd(CGSndCmdArray* list) {
    if (list == m_pSndCmd) return;
    if (list) list->AddRef();
    CGSndCmdArray* old = m_pSndCmd;
    m_pSndCmd = list;
    if (old) old->Release();
}

bool CGSpriteAnimFrame::ReadSndCmd(CGFile* file) {
    bool present = false;
    return Record_ReadOptional(*file, present, [this](CGFile& f) {
        if (!m_pSndCmd) {
            auto* list = new CGSndCmdArray();
            SetSndCmd(list);
            list->Release();
        }
        return m_pSndCmd->Load(&f);
    });
}

bool CGSpriteAnimFrame::WriteSndCmd(CGFile* file) const {
    return Record_WriteOptional(*file, m_pSndCmd, [](CGSndCmdArray* list, CGFile& f) { return list->Save(&f); });
}

// The state flag picks both the minimum element size given to the list reader and the layer's
// loader. The version matters only to file records, since a state layer reads a version word of
// its own.
bool CGSpriteAnimFrame::ReadLayers(CGFile* file, bool state, int32_t version, CGSpriteAnimation* animation) {
    const uint32_t minBytes = state ? CGSpriteAnimFrameLayer::kMinStateBytes : CGSpriteAnimFrameLayer::kMinFileBytes;
    return Record_ReadList(*file, minBytes, [&](CGFile& f, int32_t) {
        auto* layer = new CGSpriteAnimFrameLayer();
        const bool read = state ? CGSpriteAnimFrameLayer::LoadState(layer, &f, animation)
                                : layer->Load(&f, version, animation);
        // A layer is added only after a good read. The Release below then leaves the array as its
        // owner or, if it was not kept, destroys it.
        const bool kept = read && AddLayer(layer);
        layer->Release();
        return kept;
    });
}

// The layer count goes out just ahead of the layers because ReadLayers takes them as a counted
// list. A false return can leave a partial record behind.
bool CGSpriteAnimFrame::SaveState(CGFile* file, CGSpriteAnimFrame* frame, CGSpriteAnimation* /*animation*/) {
    if (!file || !frame) return false;
    if (!Record_WriteInt32(*file, kStateVersion) || !Record_WriteFloat(*file, frame->m_fDelay) ||
        !Record_WriteVector3(*file, frame->m_vPos) || !Record_WriteVector3(*file, frame->m_vScale) ||
        !Record_WriteFloat(*file, frame->m_fAngleZ) || !Record_WriteString(*file, frame->m_strMarkerID) ||
        !frame->WriteSndCmd(file) || !Record_WriteVector3(*file, frame->m_vMarkerPos) ||
        !Record_WriteInt32(*file, frame->GetLayerCount())) {
        return false;
    }
    for (CGSpriteAnimFrameLayer* layer : frame->m_arrLayers) {
        if (!CGSpriteAnimFrameLayer::SaveState(file, layer)) return false;
    }
    return true;
}

bool CGSpriteAnimFrame::LoadState(CGFile* file, CGSpriteAnimFrame* frame, CGSpriteAnimation* animation) {
    if (!file || !frame) return false;
    int32_t version = 0;
    CGString markerID;
    if (!Record_ReadInt32(*file, version) || !Record_ReadFloat(*file, frame->m_fDelay) ||
        !Record_ReadVector3(*file, frame->m_vPos) || !Record_ReadVector3(*file, frame->m_vScale) ||
        !Record_ReadFloat(*file, frame->m_fAngleZ) || !Record_ReadString(*file, markerID)) {
        return false;
    }
    frame->SetMarkerID(markerID.GetText());
    return frame->ReadSndCmd(file) && Record_ReadVector3(*file, frame->m_vMarkerPos) &&
           frame->ReadLayers(file, true, kStateVersion, animation);
}

bool CGSpriteAnimFrame::Save(CGFile* file) const {
    CGString markerID(m_strMarkerID);
    if (!Record_WriteFloat(*file, m_fDelay) || !Record_WriteVector3(*file, m_vPos) ||
        !Record_WriteVector3(*file, m_vScale) || !Record_WriteFloat(*file, m_fAngleZ) ||
        !Record_WriteString(*file, markerID) || !WriteSndCmd(file) || !Record_WriteVector3(*file, m_vMarkerPos) ||
        !Record_WriteInt32(*file, GetLayerCount())) {
        return false;
    }
    for (CGSpriteAnimFrameLayer* layer : m_arrLayers) {
        if (!layer->Save(file)) return false;
    }
    return true;
}

// Older records lack some fields, so each gate skips what is absent and leaves the frame's current
// value. The marker ID starts at version 2, sound commands at 6 and the marker position at 7; a
// version 5 record therefore goes from the marker ID straight to the layers.
bool CGSpriteAnimFrame::Load(CGFile* file, int32_t version, CGSpriteAnimation* animation) {
    if (!Record_ReadFloat(*file, m_fDelay) || !Record_ReadVector3(*file, m_vPos) ||
        !Record_ReadVector3(*file, m_vScale) || !Record_ReadFloat(*file, m_fAngleZ)) {
        return false;
    }
    if (version > 1) {
        CGString markerID;
        if (!Record_ReadString(*file, markerID)) return false;
        SetMarkerID(markerID.GetText());
    }
    if (version > 5 && !ReadSndCmd(file)) return false;
    if (version > 6 && !Record_ReadVector3(*file, m_vMarkerPos)) return false;
    return ReadLayers(file, false, version, animation);
}

int32_t CGSpriteAnimFrame::GetPropertyCount() { return kBlock.GetCount(); }
const char16_t* CGSpriteAnimFrame::GetPropertyName(int32_t index) { return kBlock.GetName(index); }
int32_t CGSpriteAnimFrame::GetPropertyType(const char16_t* name) { return kBlock.GetType(name); }
const char16_t* CGSpriteAnimFrame::GetPropertyCaption(const char16_t* name) { return kBlock.GetCaption(name); }

// An unknown name, or a value whose type differs from the row's, is refused before anything
// changes. m_arrSndCmd ends in default: the list can be read by name, but is created or dropped
// through m_arrSndCmdEnable.
bool CGSpriteAnimFrame::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kBlock.Find(name);
    if (index < 0 || value.m_nType != kBlock.GetType(name)) return false;
    switch (index) {
        case nFP_Delay:
            m_fDelay = value.m_fValue;
            return true;
        case nFP_Pos:
            m_vPos = value.m_vVector3;
            return true;
        case nFP_Scale:
            m_vScale = value.m_vVector3;
            return true;
        case nFP_AngleZ:
            // The property is in degrees and the field in radians, so 90 is stored as about
            // 1.5708; GetProperty converts back.
            m_fAngleZ = value.m_fValue * kEditRadiansPerDegree;
            return true;
        case nFP_MarkerID:
            SetMarkerID(value.m_strValue.GetText());
            return true;
        case nFP_MarkerPos:
            m_vMarkerPos = value.m_vVector3;
            return true;
        case nFP_SndCmdEnable:
            // Only a change has an effect: enabling twice keeps the existing list and its
            // commands.
            if (value.m_blValue && !m_pSndCmd) {
                auto* list = new CGSndCmdArray();
                SetSndCmd(list);
                list->Release();
            } else if (!value.m_blValue && m_pSndCmd) {
                m_pSndCmd->Clear();
                SetSndCmd(nullptr);
            }
            return true;
        default:
            return false;
    }
}

bool CGSpriteAnimFrame::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nFP_Delay:
            value.SetFloat(m_fDelay);
            return true;
        case nFP_Pos:
            value.SetVector3(m_vPos);
            return true;
        case nFP_Scale:
            value.SetVector3(m_vScale);
            return true;
        case nFP_AngleZ:
            value.SetFloat(m_fAngleZ * kEditDegreesPerRadian);
            return true;
        case nFP_MarkerID:
            value.SetString(m_strMarkerID.GetText());
            return true;
        case nFP_MarkerPos:
            value.SetVector3(m_vMarkerPos);
            return true;
        case nFP_SndCmdEnable:
            value.SetBool(m_pSndCmd != nullptr);
            return true;
        case nFP_SndCmd:
            value.SetObjectRef(m_pSndCmd);
            return true;
        default:
            return false;
    }
}

}  // namespace KV3
