// The active rect: a rectangle of the scene that takes the mouse.
#include "objects/CGActiveRectLevelObject.h"

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "render/CGERenderer.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// Set in the constructor both as current and as available flags.
constexpr uint32_t kActiveRectOwnFlags =
    EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_UILogicClick | EGLevObjFlags_UILogicDrag;
// ARGB with full alpha; Render scales the alpha byte of both colours before drawing.
constexpr uint32_t kInnerColor = 0xFFFFFFFFu;
constexpr uint32_t kOuterColor = 0xFF000000u;

}  // namespace

CGActiveRectLevelObject::CGActiveRectLevelObject() : CGLevelObject(EGLevObjCLSID_ActiveRect), m_strID(u"rc_") {
    m_nFlags |= kActiveRectOwnFlags;
    m_nAvailableFlags |= kActiveRectOwnFlags;
}

CGActiveRectLevelObject::~CGActiveRectLevelObject() { CGActiveRectLevelObject::CleanUp(); }

CGVector3 CGActiveRectLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

// Puts position and rectangle back to their defaults but leaves the name and drawing flag. The
// destructor runs it too.
void CGActiveRectLevelObject::CleanUp() {
    m_vPos = {};
    m_rcActiveRect = kDefaultRect;
    CGLevelObject::CleanUp();
}

// The name can be set before CopyFrom because this class's part of CopyFrom does not touch
// m_strID. An object still named "rc_" yields "rc__clone".
CGLevelObject* CGActiveRectLevelObject::Duplicate() {
    auto* copy = new CGActiveRectLevelObject();
    CGString name(m_strID);
    name.Append(u"_clone");
    copy->SetName(name.GetText());
    copy->CopyFrom(this);
    return copy;
}

// Returning before the push keeps push and pop paired.
bool CGActiveRectLevelObject::Render(CGERenderer* renderer) {
    if (!renderer || !m_blEnableDrawing) return false;
    renderer->PushWorldMatrix();
    CGMatrix move;
    // The own position alone: it is multiplied onto the world matrix already current.
    move.SetTranslationV(m_vPos);
    renderer->MultiplyWorldMatrix(move);
    renderer->ApplyTransforms();
    // The object's alpha fades both frame colours together, unlike the active mesh, whose outline
    // colour is fixed.
    const float alpha = GetEffectiveAlpha();
    renderer->DrawRectFrameOutlined(m_rcActiveRect, ColorARGB_ScaleAlpha(kInnerColor, alpha),
                                    ColorARGB_ScaleAlpha(kOuterColor, alpha));
    renderer->PopWorldMatrix();
    return true;
}

// All four edges count as inside. With m_vPos.x 100, left 0 and right 20, x = 120 hits and x =
// 120.5 misses. The point is compared with m_vPos, not the world position, so it must be relative
// to the parent. A rectangle whose left exceeds its right cannot be hit.
bool CGActiveRectLevelObject::HitTest(float x, float y, float* z) {
    const CGRect& r = m_rcActiveRect;
    if (x < m_vPos.x + r.left || x > m_vPos.x + r.right) return false;
    if (y < m_vPos.y + r.top || y > m_vPos.y + r.bottom) return false;
    // z may be null, and it is written on a hit only, so a miss leaves the caller's value alone.
    if (z) *z = r.z + m_vPos.z;
    return true;
}

// Shifts the rectangle, z included, by the chosen position. With left 5, m_vPos.x 100 and a base
// world x of 10, out.left is 105 locally and 115 in world space.
bool CGActiveRectLevelObject::GetRect(CGRect& out, bool world) {
    const CGVector3 at = world ? GetWorldPosition() : m_vPos;
    out = {m_rcActiveRect.left + at.x, m_rcActiveRect.top + at.y, m_rcActiveRect.right + at.x,
           m_rcActiveRect.bottom + at.y, m_rcActiveRect.z + at.z};
    return true;
}

// One field list serves reading and writing, with the direction held by t, so the two cannot drift
// apart. Save, Load, SaveState and LoadState all use it: adding or moving a field changes both the
// file record and the saved state.
bool CGActiveRectLevelObject::TransferOwn(CRecordTransfer& t) {
    // Written as kOwnVersion. When reading, the stream's value lands in this local and is dropped
    // without a comparison.
    int32_t version = kOwnVersion;
    t.Int32(version);
    t.String(m_strID);
    t.Vector3(m_vPos);
    t.Rect(m_rcActiveRect);
    t.Bool32(m_blEnableDrawing);
    return t.Ok();
}

// The common record goes first and Load reads it first; if it fails, nothing of the own record is
// written.
bool CGActiveRectLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return TransferOwn(t);
}

bool CGActiveRectLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return TransferOwn(t);
}

bool CGActiveRectLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state);
    if (!TransferOwn(t)) return false;
    // A second stream that is not open is no failure, since the whole own state is already in the
    // first.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Writer(*second);
    // The second stream carries just this number for a rect, with no data after it. LoadState must
    // read it back so that whatever follows in that stream stays aligned.
    int32_t one = 1;
    return s.Int32(one);
}

bool CGActiveRectLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!TransferOwn(t)) return false;
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Reader(*second);
    // Read to move past the number and then ignored; only a failed read makes the load fail.
    int32_t word = 0;
    return s.Int32(word);
}

// The own fields are taken only from another active rect. A null source, another class or the
// object itself skips them, yet the base copy still runs. The name is left out, which Duplicate
// relies on.
void CGActiveRectLevelObject::CopyFrom(CGLevelObject* source) {
    auto* rect = dynamic_cast<CGActiveRectLevelObject*>(source);
    if (rect && rect != this) {
        m_vPos = rect->m_vPos;
        m_rcActiveRect = rect->m_rcActiveRect;
        m_blEnableDrawing = rect->m_blEnableDrawing;
    }
    CGLevelObject::CopyFrom(source);
}

// The name has no row in this table. The fields are bound by member pointer, so renaming a member
// means changing its row, while the quoted name is separate text.
const CPropertyRowTable& CGActiveRectLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGActiveRectLevelObject>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"ActiveRect Object"),
        R::Field<nEPT_Vector3, &CGActiveRectLevelObject::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &CGActiveRectLevelObject::m_rcActiveRect>(u"m_rcActiveRect", u"ActiveRect"),
        R::Field<nEPT_Bool, &CGActiveRectLevelObject::m_blEnableDrawing>(u"m_blEnableDrawing", u"EnableDrawing"),
        R::End(u"__ActiveRect Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
