// The balloon container: its body from the children, the frame, clicks,
// record, copies and properties.
#include "gui/CGUIBalonContainer3.h"

#include <algorithm>

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUITileFrame.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr char16_t kTextureFilter[] =
    u"Image file *.jpg,*.bmp,*.png,*.tga\0*.jpg;*.bmp;*.png;*.tga\0All files *.*\0*.*\0";
constexpr const char16_t* kTileNames[] = {u"16 x 16", u"32 x 32", u"64 x 64", u"128 x 128"};
constexpr int32_t kTileValues[] = {16, 32, 64, 128};
constexpr const char16_t* kAppendixNames[] = {u"None",      u"Left-Top",     u"Left-Bottom",
                                              u"Right-Top", u"Right-Bottom", u"Top-Left",
                                              u"Top-Right", u"Bottom-Left",  u"Bottom-Right"};
constexpr int32_t kAppendixValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr SEditChoices kEnums[] = {
    EditChoices(u"m_nTileSize", kTileNames, kTileValues),
    EditChoices(u"m_nAppendixType", kAppendixNames, kAppendixValues),
};

}  // namespace

CGUIBalonContainer3::CGUIBalonContainer3() : CGUIContainer3(GUIKind_BalonContainer) {
    m_strID.Assign(u"blcont_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    m_pOnCmdMsgArray.Adopt(new CGUIMessageArray());
}

CGUIBalonContainer3::~CGUIBalonContainer3() { CGUIBalonContainer3::Clear(); }

CGUIBalonContainer3* CGUIBalonContainer3::Clone() {
    auto* copy = new CGUIBalonContainer3();
    copy->CopyFrom(this);
    return copy;
}

void CGUIBalonContainer3::Clear() {
    ReleaseTexture();
    m_fDelayComplete = 0.0f;
    m_vPos = {};
    m_nTileSize = 32;
    m_fBorderMarginH = 0.0f;
    m_strID.Clear();
    m_fAppendixPos = 0.5f;
    m_nAppendixType = 0;
    m_blEnableAddCorner = false;
    m_nAddCornerDX = m_nAddCornerDY = 0;
    m_blEnableTopCenter = m_blEnableBtmCenter = false;
    m_nCenterDX = m_nCenterDY = 0;
    if (m_pOnCmdMsgArray) m_pOnCmdMsgArray->Clear();
    m_pOnCmdMsgArray.Release();
    CGUIContainer3::Clear();
}

void CGUIBalonContainer3::ReleaseTexture() { m_pTexture.Release(); }

void CGUIBalonContainer3::SetAppendixPos(float position) { m_fAppendixPos = std::clamp(position, 0.0f, 1.0f); }

// ---- Body and resources ----

void CGUIBalonContainer3::RecalcChildrenRect() {
    CGUIContainer3::RecalcChildrenRect();
    const CGRect& u = GetContainerRect();
    const float w = std::max(u.right - u.left, m_fMinWidth);
    const float h = std::max(u.bottom - u.top, m_fMinHeight);
    const float cx = (u.left + u.right) / 2, cy = (u.top + u.bottom) / 2;
    SetContainerRect({cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 0.0f});
}

CGRect CGUIBalonContainer3::FrameBody() const {
    const CGRect& b = GetContainerRect();
    return {b.left - m_fBorderMarginH, b.top - m_fBorderMarginV, b.right + m_fBorderMarginH,
            b.bottom + m_fBorderMarginV, b.z};
}

void CGUIBalonContainer3::TakeTexture(CGERenderer* renderer) {
    m_pTexture.Release();
    renderer->ChangeToDataFolder();
    const auto filter = static_cast<uint32_t>(renderer->GetDefaultTexturePool());
    m_pTexture.Adopt(renderer->GetTexture(plat::gfx::Format::A8R8G8B8, filter, plat::gfx::Pool::Managed, filter, true,
                                          m_strTexName.GetText(), nullptr));
    plat::gfx::SurfaceDesc desc;
    if (!m_pTexture || !m_pTexture->GetDesc(&desc)) return;
    m_fTexWidth = static_cast<float>(desc.width);
    m_fTexHeight = static_cast<float>(desc.height);
}

void CGUIBalonContainer3::LoadResources() {
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    if (manager && manager->PeekRenderer() && m_strTexName.IsNotEmpty()) TakeTexture(manager->PeekRenderer());
    RecalcRect();
}

void CGUIBalonContainer3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (type == GUIResource_Managed) {
        ReleaseTexture();
        if (renderer && m_strTexName.IsNotEmpty()) TakeTexture(renderer);
    }
    CGUIContainer3::OnCreateResources(renderer, type);
}

void CGUIBalonContainer3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIContainer3::OnReleaseResources(renderer, type);
    if (type == GUIResource_Managed) ReleaseTexture();
}

// ---- Clicks and messages ----

void CGUIBalonContainer3::OnCommandClick() {
    CGUIPostGuard guard(m_blPosting, u"CGUIBalonContainer3", m_strID.GetText());
    if (!guard) return;
    CGCountedRef<CGUIControl3> self(this);
    PostMessage(m_strID.GetText(), GUIMsg_Command, GUISysCmd_None, nullptr, 0);
    CGCountedRef<CGUIMessageArray> list(m_pOnCmdMsgArray.Peek());
    if (list) GUIMessageArray_PostAll(list.Peek(), this);
}

int32_t CGUIBalonContainer3::OnLButtonDown(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = CGUIContainer3::OnLButtonUp(x, y, keys);
    if (result & GUIMouse_Took) OnCommandClick();
    return result | GUIMouse_Caught;
}

int32_t CGUIBalonContainer3::OnLButtonUp(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = CGUIContainer3::OnLButtonUp(x, y, keys);
    if (result & GUIMouse_Took) OnCommandClick();
    return result;
}

bool CGUIBalonContainer3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                                    int32_t flags) {
    if (msgID == GUIMsg_Command) {
        if (ctrlID && *ctrlID && CompareID(ctrlID) != 0) return false;
        if (sysCmd == GUISysCmd_SetFullScreenRect || sysCmd == GUISysCmd_SetNormalRect) {
            m_blFullScreenRect = sysCmd == GUISysCmd_SetFullScreenRect;
            return true;
        }
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

bool CGUIBalonContainer3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    if (!m_blFullScreenRect) return CGUIContainer3::HitTest(x, y, depth, visibleOnly);
    if (depth) *depth = m_vPos.z;
    return true;
}

bool CGUIBalonContainer3::GetRect(CGRect& out, bool world) {
    CGMatrix transform;
    if (world) {
        GetWorldTransform(transform);
    } else {
        GetLocalTransform(transform);
    }
    CGRect::TransformBoundsKeepZ(out, FrameBody(), transform);
    return true;
}

// ---- Drawing ----

bool CGUIBalonContainer3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    renderer->ApplyTransforms();
    renderer->SetZEnable(false);
    const float alpha = GetEffectiveAlpha();
    SGUIFrameLook look;
    look.texture = m_pTexture.Peek();
    look.tileSize = m_nTileSize;
    look.texWidth = m_fTexWidth;
    look.texHeight = m_fTexHeight;
    look.appendixType = m_nAppendixType;
    look.appendixPos = m_fAppendixPos;
    look.topCenter = m_blEnableTopCenter;
    look.bottomCenter = m_blEnableBtmCenter;
    look.centerDX = m_nCenterDX;
    look.centerDY = m_nCenterDY;
    look.addCorners = m_blEnableAddCorner;
    look.addCornerDX = m_nAddCornerDX;
    look.addCornerDY = m_nAddCornerDY;
    m_nLastFrameDraws = GUITile_DrawFrame(renderer, look, FrameBody(), ColorARGB_ScaleAlpha(m_dwBackColor, alpha),
                                          ColorARGB_ScaleAlpha(m_dwBorderColor, alpha));
    renderer->PopWorldMatrix();
    return CGUIContainer3::Render(renderer);
}

// ---- Record and copies ----

bool CGUIBalonContainer3::Transfer(CRecordTransfer& t) {
    if (!(t.Version() && t.Float(m_fAlpha) && t.UInt32(m_dwBackColor) && t.UInt32(m_dwBorderColor) &&
          t.Float(m_fBorderMarginH) && t.Float(m_fBorderMarginV) && t.Bool(m_blFullScreenRect) &&
          t.Float(m_fDelayComplete) && t.Int32(m_nTileSize) && t.String(m_strTexName) &&
          t.Bool32(m_blEnableAddCorner) && t.Int32(m_nAddCornerDX) && t.Int32(m_nAddCornerDY))) {
        return false;
    }
    if (t.From(2) && !(t.Int32(m_nAppendixType) && t.Float(m_fAppendixPos))) return false;
    if (t.From(3) && !(t.Bool(m_blEnableTopCenter) && t.Bool(m_blEnableBtmCenter) && t.Int32(m_nCenterDX) &&
                       t.Int32(m_nCenterDY))) {
        return false;
    }
    if (t.From(4) && !GUIParts_Messages(t, m_pOnCmdMsgArray)) return false;
    return !t.From(5) || (t.Float(m_fMinWidth) && t.Float(m_fMinHeight));
}

bool CGUIBalonContainer3::Write(CGFile* file) {
    if (!CGUIContainer3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUIBalonContainer3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIContainer3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t)) return false;
    if (!GUITile_IsValidSize(m_nTileSize)) {
        GLog_Write(nullptr, u"CGUIBalonContainer3::Read: \"%s\" has the tile size %d; 32 is used",
                   m_strID.GetText(), m_nTileSize);
        m_nTileSize = 32;
    }
    LoadResources();
    return true;
}

void CGUIBalonContainer3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIContainer3::CopyFrom(other);
    auto* c = dynamic_cast<CGUIBalonContainer3*>(other);
    if (!c) return;
    m_fAlpha = c->m_fAlpha;
    m_fDelayComplete = c->m_fDelayComplete;
    m_nTileSize = c->m_nTileSize;
    m_pTexture.Assign(c->m_pTexture.Peek());
    m_strTexName.Assign(c->m_strTexName);
    m_fTexWidth = c->m_fTexWidth;
    m_fTexHeight = c->m_fTexHeight;
    m_dwBackColor = c->m_dwBackColor;
    m_dwBorderColor = c->m_dwBorderColor;
    m_fBorderMarginH = c->m_fBorderMarginH;
    m_fBorderMarginV = c->m_fBorderMarginV;
    m_blEnableAddCorner = c->m_blEnableAddCorner;
    m_nAddCornerDX = c->m_nAddCornerDX;
    m_nAddCornerDY = c->m_nAddCornerDY;
    m_blFullScreenRect = c->m_blFullScreenRect;
    m_nAppendixType = c->m_nAppendixType;
    m_fAppendixPos = c->m_fAppendixPos;
    m_blEnableTopCenter = c->m_blEnableTopCenter;
    m_blEnableBtmCenter = c->m_blEnableBtmCenter;
    m_nCenterDX = c->m_nCenterDX;
    m_nCenterDY = c->m_nCenterDY;
    GUIParts_Ensure(m_pOnCmdMsgArray).CopyFrom(c->m_pOnCmdMsgArray.Peek());
    m_fMinWidth = c->m_fMinWidth;
    m_fMinHeight = c->m_fMinHeight;
}

// ---- Properties ----

struct CGUIBalonContainer3::Rows {
    using C = CGUIBalonContainer3;
    static void Recalc(void* owner) { static_cast<C*>(owner)->RecalcRect(); }
    static bool TextureName(C& c, CEditParamValue& value) {
        value.SetFileName(c.m_strTexName.GetText(), kTextureFilter, sizeof kTextureFilter);
        return true;
    }
    static bool SetTextureName(C& c, const CEditParamValue& value) {
        if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
        c.m_strTexName.Assign(value.m_strValue);
        c.LoadResources();
        return true;
    }
    static float AppendixPos(C& c) { return c.m_fAppendixPos; }
    static void SetAppendixPos(C& c, float position) { c.SetAppendixPos(position); }
    static bool RecalcCommand(C& c) {
        c.RecalcRect();
        return false;
    }
};

const CPropertyRowTable& CGUIBalonContainer3::GetPropertyRows() {
    using R = TPropertyRows<CGUIBalonContainer3>;
    using C = CGUIBalonContainer3;
    using BackColor = TGUIColorRow<C, &C::m_dwBackColor>;
    using BorderColor = TGUIColorRow<C, &C::m_dwBorderColor>;
    using List = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnCmdMsgArray>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Balon Container"),
        R::Field<nEPT_Float, &C::m_fMinWidth>(u"m_fMinWidth", u"Min Width"),
        R::Field<nEPT_Float, &C::m_fMinHeight>(u"m_fMinHeight", u"Min Height"),
        R::Field<nEPT_Float, &C::m_fDelayComplete>(u"m_fDelayComplete", u"Delay Complete"),
        R::Access<nEPT_Color, BackColor::Get, BackColor::Set>(u"m_dwBackColor", u"Back color"),
        R::Access<nEPT_Color, BorderColor::Get, BorderColor::Set>(u"m_dwBorderColor", u"Border color"),
        R::Field<nEPT_Float, &C::m_fBorderMarginH>(u"m_fBorderMarginH", u"Horisontal margin").Then(Rows::Recalc),
        R::Field<nEPT_Float, &C::m_fBorderMarginV>(u"m_fBorderMarginV", u"Verical margin").Then(Rows::Recalc),
        R::Field<nEPT_Bool, &C::m_blFullScreenRect>(u"m_blFullScreenRect", u"Fullscreen rect"),
        EditRow_AnyTag(R::Custom<nEPT_FileName, Rows::TextureName, Rows::SetTextureName>(u"m_strTexName",
                                                                                        u"Tiles texture")),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nTileSize>(u"m_nTileSize", u"TexTile size"), nEPT_Enum),
        R::Field<nEPT_Bool, &C::m_blEnableAddCorner>(u"m_blEnableAddCorner", u"Enable Add Corners"),
        R::Field<nEPT_Int, &C::m_nAddCornerDX>(u"m_nAddCornerDX", u"Add Corner DX"),
        R::Field<nEPT_Int, &C::m_nAddCornerDY>(u"m_nAddCornerDY", u"Add Corner DY"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nAppendixType>(u"m_nAppendixType", u"Appendix type"), nEPT_Enum),
        R::Access<nEPT_Float, Rows::AppendixPos, Rows::SetAppendixPos>(u"m_fAppendixPos", u"Appendix pos [0, 1]"),
        R::Field<nEPT_Bool, &C::m_blEnableTopCenter>(u"m_blEnableTopCenter", u"Enable Top Center"),
        R::Field<nEPT_Bool, &C::m_blEnableBtmCenter>(u"m_blEnableBtmCenter", u"Enable Bottom Center"),
        R::Field<nEPT_Int, &C::m_nCenterDX>(u"m_nCenterDX", u"Center DX"),
        R::Field<nEPT_Int, &C::m_nCenterDY>(u"m_nCenterDY", u"Center DY"),
        R::Custom<nEPT_Object, List::Get>(u"m_pOnCmdMsgArray", u"Command GUIMsg Array"),
        R::Command<Rows::RecalcCommand>(u"cmd_recalc_layout", u"Recalc Rect"),
        R::End(u"__Balon Container"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIBalonContainer3::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pOnCmdMsgArray") == 0) {
        return m_pOnCmdMsgArray ? m_pOnCmdMsgArray->GetClassID() : 0;
    }
    return CGUIContainer3::GetPropertyClassID(name);
}

KV3_CONTROL_ENUM_DEFINITIONS(CGUIBalonContainer3, CGUIContainer3, kEnums)

}  // namespace KV3
