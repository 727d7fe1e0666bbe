/*
 * Gives scene objects their shared behaviour: switching flags, starting fades, combining position,
 * matrix and alpha with the parent's, and cleaning up. SetFlags and SetCompleted store the new
 * bits first and then pass the changed ones to OnFlagsChanged, where a change of Visible prepares
 * the fade state that Update works on. World position, world matrix and effective alpha go through
 * GetParent, whose counted reference each caller here releases after use. CleanUp drops the links
 * and event arrays and may run more than once, since the destructor runs it again.
 */
#include "scene/CGLevelObject.h"

#include <cmath>

#include "foundation/CGMatrix.h"
#include "foundation/CGStringArray.h"
#include "foundation/StrFunctions.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"

namespace KV3 {
namespace {

// Depths closer than this count as equal.
constexpr float kDepthBand = 0.00001f;
constexpr const char16_t* kSetToCursorVarPrefix = u"OnSetObjToCursor_";
constexpr const char16_t* kPathSeparator = u"\\";

// Sign of a difference of depths, 0 inside the band (and for NaN, so the
// order stays consistent for a sort).
int32_t DepthSign(float difference) {
    if (!(std::fabs(difference) >= kDepthBand)) return 0;
    return difference > 0.0f ? 1 : -1;
}

// Empties the array before letting go of it, so other holders of the same array also see it
// without events.
void DropEvents(CGCountedRef<CGEventArray>& events) {
    if (events) events->RemoveAll();
    events.Release();
}

}  // namespace

// Out of line: the counted links' holders need the complete classes.
CGLevelObject::CGLevelObject() = default;

CGLevelObject::CGLevelObject(int32_t clsid) : m_nCLSID(clsid) {}

// The qualified call runs this class's CleanUp alone; by now a derived kind's part is already
// destroyed.
CGLevelObject::~CGLevelObject() { CGLevelObject::CleanUp(); }

// Bits outside m_nAvailableFlags are ignored, and a bit in both masks ends cleared: with old 2,
// set 4 and clear 6, all available, the stored result is 0.
uint32_t CGLevelObject::SetFlags(uint32_t set, uint32_t clear) {
    const uint32_t old = m_nFlags;
    const uint32_t on = set & m_nAvailableFlags;
    const uint32_t off = clear & m_nAvailableFlags;
    m_nFlags = (old | on) & ~off;
    OnFlagsChanged(on & ~old, off & old);
    // Read again instead of kept from above, because OnFlagsChanged may have added or removed fade
    // bits.
    return m_nFlags;
}

void CGLevelObject::SetCompleted() {
    const uint32_t old = m_nFlags;
    const uint32_t completion = m_nAvailableFlags & kLevObjCompletionFlags;
    m_nFlags |= completion;
    OnFlagsChanged(completion & ~old, 0);
}

void CGLevelObject::OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) {
    const bool shown = newlySet & EGLevObjFlags_Visible;
    const bool hidden = newlyCleared & EGLevObjFlags_Visible;
    if (!shown && !hidden) return;
    if (shown) {
        if (m_nAvailableFlags & EGLevObjFlags_AlphaFadeIn) {
            m_nFlags |= EGLevObjFlags_AlphaFadeIn;
            // The fade-in starts at the minimum alpha; without that fade the object gets its
            // maximum alpha at once.
            m_fCurAlpha = m_fMinAlphaValue;
        } else {
            m_fCurAlpha = m_fMaxAlphaValue;
        }
        m_nFlags &= ~EGLevObjFlags_AlphaFadeOut;
        if (m_nAvailableFlags & EGLevObjFlags_ScaleFadeIn) {
            m_nFlags = (m_nFlags & ~EGLevObjFlags_ScaleFadeOut) | EGLevObjFlags_ScaleFadeIn;
            // The standard fade grows from 0, while the pulse variant starts at full size with a
            // count of 6.
            m_fFadeScale = m_blStandardScaleInOut ? 0.0f : 1.0f;
            if (!m_blStandardScaleInOut) m_nScalePulseCount = 6;
        }
    }
    if (hidden) {
        // Hiding restarts from the maximum alpha, even if a fade-in was only partly done.
        m_fCurAlpha = m_fMaxAlphaValue;
        if (m_nAvailableFlags & EGLevObjFlags_AlphaFadeOut) m_nFlags |= EGLevObjFlags_AlphaFadeOut;
        m_nFlags &= ~EGLevObjFlags_AlphaFadeIn;
        if (m_nAvailableFlags & EGLevObjFlags_ScaleFadeOut) {
            m_nFlags = (m_nFlags & ~EGLevObjFlags_ScaleFadeIn) | EGLevObjFlags_ScaleFadeOut;
            // In the standard mode the scale is left alone, so shrinking goes on from its current
            // value.
            if (!m_blStandardScaleInOut) {
                m_fFadeScale = 1.0f;
                m_nScalePulseCount = 6;
            }
        }
    }
    // A frame id other than the last one and no time: the fades take effect now.
    Update(m_nLastUpdateID - 2, 0.0f);
}

bool CGLevelObject::IsShown() {
    // The fade bits count too, so an object whose Visible bit is already cleared stays shown while
    // it fades out.
    if (!(m_nFlags & kShownFlags) || (m_nFlags & EGLevObjFlags_Replaced)) return false;
    return MatchesVisibilityMode();
}

bool CGLevelObject::MatchesVisibilityMode() {
    int32_t mode = 0;
    if (!m_pFrame || !m_pFrame->GetLevelGameMode(mode)) return true;
    // In mode 2 an object with value 1 is hidden and one with value 2 is shown; without a frame or
    // a known mode every object matches.
    return m_nVisibilityMode >= mode;
}

CGLevelFrame* CGLevelObject::GetFrameRef() { return m_pFrame.Get(); }

CGLogicVM* CGLevelObject::GetLogicVMRef() { return m_pFrame ? m_pFrame->GetLogicVMRef() : nullptr; }

bool CGLevelObject::SetFrame(CGLevelFrame* frame) {
    m_pFrame.Assign(frame);
    return frame != nullptr;
}

bool CGLevelObject::SetParentContainer(IGLVCAPI* container) {
    m_pParent.Assign(container);
    return container != nullptr;
}

void CGLevelObject::SetInventoryCategory(int32_t category) {
    m_nInventoryCategory = category;
    if (category != EGLevObjInventoryCategory_InitialPlaceItems &&
        category != EGLevObjInventoryCategory_CharacterItems)
        return;
    // Cleared first, so without a frame no path from an earlier category remains.
    m_strInitialPosFramePath.Assign(u"");
    if (m_pFrame) m_pFrame->GetPath(m_strInitialPosFramePath, kPathSeparator);
    m_vInitialPos = GetPosition();
}

void CGLevelObject::MoveToInitialPos() { SetPosition(m_vInitialPos); }

CGMatrix& CGLevelObject::BuildWorldMatrix(CGMatrix& out) {
    const CGVector3 pos = GetPosition();
    const CGVector3 scale = GetScale();
    const float angle = GetAngle();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Rows 0 to 2 hold the scaled, turned axes and row 3 the position. With scale (2, 1, 1) and a
    // quarter turn, row 0 is (0, 2, 0) and row 1 is (-1, 0, 0), so the point (1, 0, 0) lands at
    // pos + (0, 2, 0).
    out.SetZero();
    out.m[0][0] = scale.x * c;
    out.m[0][1] = scale.x * s;
    out.m[1][0] = -scale.y * s;
    out.m[1][1] = scale.y * c;
    out.m[2][2] = scale.z;
    out.m[3][0] = pos.x;
    out.m[3][1] = pos.y;
    out.m[3][2] = pos.z;
    out.m[3][3] = 1.0f;
    return out;
}

void CGLevelObject::SetName(const char16_t*) {}

bool CGLevelObject::CollectEventNames(CGStringArray& names) {
    CGString* name = new CGString(kSetToCursorVarPrefix);
    name->Append(GetName());
    // A refused string still belongs to this method and is deleted here. The answer also counts
    // names that were in the array before the call.
    if (!names.Push(name)) delete name;
    return names.GetCount() > 0;
}

IGLVCAPI* CGLevelObject::GetParent() {
    if (m_pParent) return m_pParent.Get();
    return m_pFrame.Get();
}

// The base has no place of its own and answers with its parent's, or zero without one.
CGVector3 CGLevelObject::GetWorldPosition() {
    IGLVCAPI* parent = GetParent();
    if (!parent) return {};
    const CGVector3 position = parent->GetWorldPosition();
    parent->Release();
    return position;
}

CGMatrix* CGLevelObject::GetWorldMatrix(CGMatrix& out) {
    IGLVCAPI* parent = GetParent();
    if (!parent) return nullptr;
    CGMatrix* result = parent->GetWorldMatrix(out);
    parent->Release();
    return result ? &out : nullptr;
}

CGMatrix* CGLevelObject::ApplyParentWorld(CGMatrix& local) {
    IGLVCAPI* parent = GetParent();
    if (!parent) return &local;
    CGMatrix parentWorld;
    // When the parent gives no matrix, local stays as it was and is still returned.
    if (parent->GetWorldMatrix(parentWorld)) local.MultiplyInPlace(parentWorld);
    parent->Release();
    return &local;
}

CGLevelObject* CGLevelObject::FindByPath(const char16_t* path) {
    const char16_t* name = GetName();
    if (!path || !name || Str_Compare(name, path) != 0) return nullptr;
    // The caller receives its own reference and must release it.
    AddRef();
    return this;
}

float CGLevelObject::GetEffectiveAlpha() {
    // For example, a multiplier of 0.5 and a current alpha of 0.8 give 0.4, and a parent at 0.5
    // brings that to 0.2.
    const float own = m_fAlphaMul * m_fCurAlpha;
    if (m_nFlags & EGLevObjFlags_Replaced) return own;
    IGLVCAPI* parent = GetParent();
    if (!parent) return own;
    const float alpha = own * parent->GetEffectiveAlpha();
    parent->Release();
    return alpha;
}

void CGLevelObject::AttachObject(CGLevelObject* object) {
    // Runs before the null check, so attaching null simply detaches.
    DetachObject();
    if (!object) return;
    object->SetFrame(m_pFrame.Peek());
    // Both objects now hold a counted reference to each other, until DetachObject or CleanUp drops
    // the one kept here.
    object->SetParentContainer(this);
    m_pAttached.Assign(object);
}

void CGLevelObject::DetachObject() { m_pAttached.Release(); }

void CGLevelObject::CleanUp() {
    DropEvents(m_pArrOnClickEvents);
    DropEvents(m_pArrOnSetToCursorEvents);
    DropEvents(m_pArrOnDropFromCursorEvents);
    DropEvents(m_pArrOnWrongDragEvents);
    m_pParent.Release();
    m_pFrame.Release();
    m_pAttached.Release();
    m_strInitialPosFramePath.Assign(u"");
    m_vDragPosDelta = {};
    m_vInitialPos = {kNoInitialPos, kNoInitialPos, 0.0f};
    m_nInventoryCategory = EGLevObjInventoryCategory_Default;
    m_fMinAlphaValue = 0.0f;
    // Written directly, without OnFlagsChanged, so cleaning a visible object starts no fade.
    m_nFlags = 0;
    m_fMaxAlphaValue = 1.0f;
    m_fVibroTime = 0.0f;
    m_vHintPos = {};
    m_blHintPosEnable = false;
    m_nAvailableFlags = kCleanAvailableFlags;
}

int32_t LevelObj_CompareByDepthAsc(CGLevelObject* a, CGLevelObject* b) {
    if (!a || !b) return 0;
    // Depths 2 and 5 give -1 here and 1 in the descending order.
    return DepthSign(a->GetDepth() - b->GetDepth());
}

int32_t LevelObj_CompareByDepthDesc(CGLevelObject* a, CGLevelObject* b) {
    if (!a || !b) return 0;
    return DepthSign(b->GetDepth() - a->GetDepth());
}

}  // namespace KV3
