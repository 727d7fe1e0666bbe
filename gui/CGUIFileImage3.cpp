// The file image: the picture, clicks and commands that post its list,
// record, copies and properties.
#include "gui/CGUIFileImage3.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIManager3.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "gui/GUISharedTexture.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Shows one texture in m_rcImgRect and turns clicks on it, or the commands On and Off, into posts
// of the message list through OnCommand. The texture follows the file name: a new name, a finished
// read or the creation of managed resources loads it, and the release of managed resources drops
// it. Mouse handlers ask the base first and go on only if it took the event; m_blPressed carries a
// press from button down to button up. Posting can run foreign handlers, so those paths hold
// counted references while they post.
constexpr char16_t kImageFilter[] = u"Images *.png;*.jpg;*.tga\0*.png;*.jpg;*.tga\0All files *.*\0*.*\0";

}  // namespace

CGUIFileImage3::CGUIFileImage3() : CGUIControl3(GUIKind_FileImage) {
    m_strID.Assign(u"file_img_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    m_pOnCmdMsgArray.Adopt(new CGUIMessageArray());
}

CGUIFileImage3::~CGUIFileImage3() { CGUIFileImage3::Clear(); }

// The list is emptied before it is released, so whoever still holds a reference to it, such as a
// running OnCommand, is left with an empty list. Afterwards the pointer is null until CopyFrom or
// a read makes a list again, which is why its users test it.
void CGUIFileImage3::Clear() {
    if (m_pOnCmdMsgArray) m_pOnCmdMsgArray->Clear();
    m_pOnCmdMsgArray.Release();
    m_pTexture.Release();
    m_rcImgRect = {-32.0f, -32.0f, 32.0f, 32.0f, 0.0f};
    CGUIControl3::Clear();
}

// ---- Picture and commands ----

void CGUIFileImage3::OnCommand(int32_t) {
    // A message in the list can lead back to this control, so posting goes on only if the guard
    // over m_blPosting allows it. The local reference keeps the list object alive if a handler
    // releases the member meanwhile.
    CGUIPostGuard guard(*this, m_blPosting, u"CGUIFileImage3", m_strID.GetText());
    if (!guard) return;
    CGCountedRef<CGUIMessageArray> list(m_pOnCmdMsgArray.Peek());
    if (list) GUIMessageArray_PostAll(list.Peek(), this);
}

void CGUIFileImage3::LoadImage() {
    CGCountedRef<CGUIManager3> manager;
    // GetManager hands over a counted reference, so it is adopted and given back on return.
    // Without a renderer the name just stays stored, and OnCreateResources loads it later.
    manager.Adopt(GetManager());
    if (!manager || !manager->PeekRenderer()) return;
    GUITexture_LoadShared(manager->PeekRenderer(), m_strTexFilename, m_pTexture, m_fTexScaleU, m_fTexScaleV);
}

bool CGUIFileImage3::SetImageFile(const char16_t* name) {
    m_strTexFilename.Assign(name);
    LoadImage();
    return HasImage();
}

bool CGUIFileImage3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                               int32_t flags) {
    // A null or empty ID addresses every control. A message for another ID ends here and does not
    // reach the base.
    if (ctrlID && *ctrlID && CompareID(ctrlID) != 0) return false;
    if (msgID == GUIMsg_Command && (sysCmd == GUISysCmd_CommandOn || sysCmd == GUISysCmd_CommandOff)) {
        // The posted list may drop the last outside reference to this control, so one is held
        // until the call returns.
        CGCountedRef<CGUIControl3> self(this);
        OnCommand(flags);
        return true;
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

void CGUIFileImage3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    // Uses the renderer passed in, so it works without a manager. The name kept in
    // m_strTexFilename is what brings the picture back after a release.
    if (renderer && type == GUIResource_Managed) {
        GUITexture_LoadShared(renderer, m_strTexFilename, m_pTexture, m_fTexScaleU, m_fTexScaleV);
    }
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIFileImage3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    if (type == GUIResource_Managed) m_pTexture.Release();
}

// ---- Drawing and hits ----

bool CGUIFileImage3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    renderer->ApplyTransforms();
    if (m_pTexture) {
        // White leaves the picture's own colours alone and carries only the alpha. The texture
        // coordinates run from 0 to the scales stored at loading, so the scales must always belong
        // to the texture held.
        renderer->DrawTexturedRect(m_pTexture.Peek(), m_rcImgRect,
                                   ColorARGB_ScaleAlpha(0xFFFFFFFFu, GetEffectiveAlpha()), 0.0f, 0.0f, m_fTexScaleU,
                                   m_fTexScaleV);
    }
    renderer->PopWorldMatrix();
    return true;
}

bool CGUIFileImage3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    const CGVector2 p = PointToContent(x, y);
    const CGRect& a = m_rcImgRect;
    // The edges count as hits: with the rect from -32 to 32, x = 32 hits and x = 32.5 misses. A
    // rect with left above right, or top above bottom, is never hit.
    if (p.x < a.left || p.x > a.right || p.y < a.top || p.y > a.bottom) return false;
    if (depth) *depth = a.z + m_vPos.z;
    return true;
}

bool CGUIFileImage3::GetRect(CGRect& out, bool world) {
    CGMatrix transform;
    GetTransform(transform, world);
    out = m_rcImgRect;
    out.TransformBounds(transform);
    return true;
}

// ---- Mouse ----

void CGUIFileImage3::ToNormal() {
    if ((m_nGUICtrlFlags & GUICtrl_WantUI) && !(m_nCtrlStateFlags & GUICtrlState_Disabled)) {
        SetStateFlags(GUICtrlState_Normal);
    }
}

int32_t CGUIFileImage3::OnMouseMove(float x, float y, uint32_t keys) {
    const int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    if (!(result & GUIMouse_Took)) {
        ToNormal();
        return result;
    }
    // Keys bit 1: the left button is held.
    SetStateFlags((keys & 1u) ? GUICtrlState_MousePressed : GUICtrlState_MouseOver);
    return result | GUIMouse_Caught;
}

int32_t CGUIFileImage3::OnLButtonDown(float x, float y, uint32_t keys) {
    const int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    if (!(result & GUIMouse_Took)) {
        m_blPressed = false;
        ToNormal();
        return result;
    }
    m_blPressed = true;
    SetStateFlags(GUICtrlState_MousePressed);
    return result | GUIMouse_Caught;
}

int32_t CGUIFileImage3::OnLButtonUp(float x, float y, uint32_t keys) {
    // Keeps the control alive through OnCommand, since members are still read and written after
    // it.
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = CGUIControl3::OnLButtonUp(x, y, keys);
    if (!(result & GUIMouse_Took)) {
        ToNormal();
        return result;
    }
    // Both tests are needed: the state alone can come from a drag that began elsewhere, while
    // m_blPressed tells that the press itself landed here.
    if ((m_nCtrlStateFlags & GUICtrlState_MousePressed) && m_blPressed) OnCommand(static_cast<int32_t>(keys));
    m_blPressed = false;
    // The list just posted may have disabled this control; that state must not be overwritten by
    // MouseOver.
    if (!(m_nCtrlStateFlags & GUICtrlState_Disabled)) SetStateFlags(GUICtrlState_MouseOver);
    return result | GUIMouse_Caught;
}

void CGUIFileImage3::OnMouseLeave(uint32_t keys) {
    CGUIControl3::OnMouseLeave(keys);
    ToNormal();
    // Forgets the press, so coming back with the button still held and releasing it does not post.
    m_blPressed = false;
}

// ---- Record and copies ----

bool CGUIFileImage3::Transfer(CRecordTransfer& t) {
    // Reading and writing share this one sequence, so its order is the stored layout. A version 1
    // record ends after the file name: From(2) is then false, the result is true and the message
    // list stays as it was.
    if (!(t.Version() && t.Rect(m_rcImgRect) && t.String(m_strTexFilename))) return false;
    return !t.From(2) || GUIParts_Messages(t, m_pOnCmdMsgArray);
}

bool CGUIFileImage3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUIFileImage3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t)) return false;
    // Loading comes last, when the name is known. A picture that cannot be loaded does not fail
    // the read.
    LoadImage();
    return true;
}

void CGUIFileImage3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* image = dynamic_cast<CGUIFileImage3*>(other);
    // A control of another kind gives only the common part copied by the base.
    if (!image) return;
    // The texture object is shared, not loaded again, so its two scales must be copied with it.
    // The message list is different: its contents go into this control's own list, which is made
    // first if Clear released it.
    m_pTexture.Assign(image->m_pTexture.Peek());
    m_strTexFilename.Assign(image->m_strTexFilename);
    m_fTexScaleU = image->m_fTexScaleU;
    m_fTexScaleV = image->m_fTexScaleV;
    m_rcImgRect = image->m_rcImgRect;
    GUIParts_Ensure(m_pOnCmdMsgArray).CopyFrom(image->m_pOnCmdMsgArray.Peek());
}

// ---- Properties ----

struct CGUIFileImage3::Rows {
    using C = CGUIFileImage3;
    static bool ImageName(C& c, CEditParamValue& value) {
        // The filter text holds zeros between its parts, so its size is passed in bytes instead of
        // being measured up to the first zero.
        value.SetFileName(c.m_strTexFilename.GetText(), kImageFilter, sizeof kImageFilter);
        return true;
    }
    // Takes only text values. True means that the name was accepted, even if no picture could be
    // loaded from it.
    static bool SetImageName(C& c, const CEditParamValue& value) {
        if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
        c.m_strTexFilename.Assign(value.m_strValue);
        c.LoadImage();
        return true;
    }
};

const CPropertyRowTable& CGUIFileImage3::GetPropertyRows() {
    using R = TPropertyRows<CGUIFileImage3>;
    using C = CGUIFileImage3;
    using List = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnCmdMsgArray>;
    // The file name has its own getter and setter because an edit must also reload the picture; a
    // plain field row would change only the text. The list row has no setter. Its name must match
    // the one compared in GetPropertyClassID.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"FileImage properties"),
        R::Field<nEPT_Rect, &C::m_rcImgRect>(u"m_rcImgRect", u"Image Rect"),
        EditRow_AnyTag(
            R::Custom<nEPT_FileName, Rows::ImageName, Rows::SetImageName>(u"m_strTexFilename", u"Image filename")),
        R::Custom<nEPT_Object, List::Get>(u"m_pOnCmdMsgArray", u"Command GUIMsg Array"),
        R::End(u"__FileImage properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIFileImage3::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pOnCmdMsgArray") == 0) {
        // A released list gives class 0.
        return m_pOnCmdMsgArray ? m_pOnCmdMsgArray->GetClassID() : 0;
    }
    return CGUIControl3::GetPropertyClassID(name);
}

}  // namespace KV3
