// The text message: a bordered text box that completes after a delay.
#include "objects/CGTxtMsgLevelObject.h"

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "objects/SecondStateStream.h"
#include "render/CGERenderer.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

constexpr uint32_t kTxtMsgOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_Click |
                               EGLevObjFlags_WantDropObjects | EGLevObjFlags_WantTU | EGLevObjFlags_WantUI;
constexpr uint32_t kTxtMsgOwnAvailable = kTxtMsgOwnFlags | EGLevObjFlags_UILogicClick | EGLevObjFlags_UILogicDrag;
// Records before this version get WantDropObjects back.
constexpr int32_t kFirstVersionWithoutDrop = 3;

}  // namespace

CGTxtMsgLevelObject::CGTxtMsgLevelObject()
    : CGTextBoxLevelObject(EGLevObjCLSID_TextMessage, u"msg_", kTxtMsgOwnFlags, kTxtMsgOwnAvailable) {}

CGTxtMsgLevelObject::~CGTxtMsgLevelObject() { CGTxtMsgLevelObject::CleanUp(); }

void CGTxtMsgLevelObject::CleanUp() {
    CleanUpTextBox();
    CGLevelObject::CleanUp();
}

CGLevelObject* CGTxtMsgLevelObject::Duplicate() {
    auto* copy = new CGTxtMsgLevelObject();
    copy->CopyTextBox(*this);
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

bool CGTxtMsgLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix place;
    place.SetTranslationV(m_vPos);
    place.m[0][0] = m_fFadeScale;
    place.m[1][1] = m_fFadeScale;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(place);
    renderer->ApplyTransforms();
    renderer->SetZEnable(false);
    const float alpha = GetEffectiveAlpha() * m_fAlpha;
    renderer->DrawTexturedRect(nullptr, GetBodyRect(), ColorARGB_ScaleAlpha(m_dwBackColor, alpha), 0.0f, 0.0f, 1.0f,
                               1.0f);
    renderer->DrawRectFrame(ColorARGB_ScaleAlpha(m_dwBorderColor, alpha), GetBodyRect());
    DrawIcon(renderer);
    DrawText(renderer, alpha);
    renderer->PopWorldMatrix();
    return true;
}

bool CGTxtMsgLevelObject::HitTest(float x, float y, float* z) {
    if (m_blFullScreenRect) {
        if (z) *z = kFullScreenZ;
        return true;
    }
    const CGRect& body = GetBodyRect();
    if (x < body.left + m_vPos.x || x > body.right + m_vPos.x) return false;
    if (y < body.top + m_vPos.y || y > body.bottom + m_vPos.y) return false;
    if (z) *z = GetZ();
    return true;
}

void CGTxtMsgLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    if (CGLevelObject* icon = PeekIcon()) icon->OnRecreateResources(renderer, type);
}

void CGTxtMsgLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    if (CGLevelObject* icon = PeekIcon()) icon->OnFreeResources(renderer, type);
}

void CGTxtMsgLevelObject::OnLoadResources() {
    if (CGLevelObject* icon = PeekIcon()) icon->OnLoadResources();
}

bool CGTxtMsgLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, DelayUnderWay() ? kUnderWayVersion : kOwnVersion);
    return t.Version() && TransferHead(t) && TransferIconRecord(t, nullptr, nullptr, false) &&
           TransferDelay(t) && (!t.From(kUnderWayVersion) || TransferCountdown(t, true));
}

bool CGTxtMsgLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    const bool read = t.Version() && TransferHead(t) && TransferIconRecord(t, renderer, sound, loadResources) &&
                      (!t.From(2) || TransferDelay(t)) &&
                      (!t.From(kUnderWayVersion) || TransferCountdown(t, true));
    if (!read) {
        DropIcon();
        return false;
    }
    if (t.GetVersion() < kFirstVersionWithoutDrop) {
        m_nAvailableFlags |= EGLevObjFlags_WantDropObjects;
        m_nFlags |= EGLevObjFlags_WantDropObjects;
    }
    return true;
}

bool CGTxtMsgLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    int32_t present = 0;
    if (!(t.Version() && TransferHead(t) && TransferDelay(t) && TransferIconWord(t, present) &&
          TransferCountdown(t, false))) {
        return false;
    }
    if (!SecondState_Write(second, 1)) return false;
    return SaveIconState(state, second);
}

bool CGTxtMsgLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                    bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t present = 0;
    if (!(t.Version() && TransferHead(t) && TransferDelay(t) && TransferIconWord(t, present) &&
          (!t.From(kStateVersion) || TransferCountdown(t, false)))) {
        return false;
    }
    if (!SecondState_Read(second)) return false;
    return LoadIconState(present, state, second, renderer, sound, loadResources);
}

const CPropertyRowTable& CGTxtMsgLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGTxtMsgLevelObject>;
    static constexpr SPropertyRow kHead[] = {R::Group(u"TxtMsg Level Object")};
    static constexpr auto kShared = TextBoxRows<CGTxtMsgLevelObject>();
    static constexpr SPropertyRow kTail[] = {R::End(u"__TxtMsg Level Object")};
    static constexpr auto kRows = PropertyRows_Join(kHead, kShared, kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
