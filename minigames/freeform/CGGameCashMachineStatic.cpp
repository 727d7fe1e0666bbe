// The common base of the cash machine's pieces and receivers.
#include "minigames/freeform/CGGameCashMachineStatic.h"

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Static = CGGameCashMachineStatic;

// Gives money pieces and receivers what they share: a position, up to three looks, a sound and a
// palette index. The display state picks the look to draw, and the position is applied as a move
// both when drawing and when testing a point, so the two agree. The sound's file name travels
// through copies, records and states, but the sound itself does not and has to be fetched with
// LoadSound. A record keeps everything in one stream, while a state puts the plain fields in the
// first and the looks in the second.
constexpr int32_t kVersion = 1;
// How sounds are asked for: load flags and volume group.
constexpr int32_t kSoundFlags = 1;
constexpr int32_t kSoundGroup = 2;

// A null name matches nothing and gives false. The names must stay equal to those of the geometry
// rows in GetPropertyRows, or GetPropertyClassID answers 0 for a renamed one.
bool IsGeometryName(const char16_t* name) {
    for (const char16_t* own : {u"m_pNormalGeometry", u"m_pOverGeometry", u"m_pMouseGeometry"}) {
        if (name && Str_Compare(name, own) == 0) return true;
    }
    return false;
}

}  // namespace

Static::CGGameCashMachineStatic() = default;

Static::~CGGameCashMachineStatic() { ReleaseSound(); }

int32_t Static::GetPropertyClassID(const char16_t* name) {
    return IsGeometryName(name) ? CGExpSimpleGeometryR::kClassID : 0;
}

CGGameCashMachineStatic* Static::Clone() {
    auto* copy = new CGGameCashMachineStatic();
    copy->CopyFrom(*this);
    return copy;
}

// Palette index, display state, alpha and the loaded sound are not taken over. A copy that is to
// be heard needs its own LoadSound, and one that belongs to a palette entry needs its index set.
void Static::CopyFrom(const CGGameCashMachineStatic& other) {
    m_pNormalGeometry = other.m_pNormalGeometry;
    m_pOverGeometry = other.m_pOverGeometry;
    m_pMouseGeometry = other.m_pMouseGeometry;
    m_strSndFilename.Assign(other.m_strSndFilename);
    m_vPos = other.m_vPos;
}

void Static::ReleaseSound() {
    // The sound is unloaded while the pointer is still held, then the reference is given up. The
    // destructor, Clear and LoadSound all come through here.
    if (m_pSound) m_pSound->Unload();
    m_pSound.Release();
}

void Static::Clear() {
    m_pNormalGeometry.Release();
    m_pOverGeometry.Release();
    m_pMouseGeometry.Release();
    ReleaseSound();
}

void Static::LoadSound(CGSndManager* manager) {
    // The old sound goes first, so a missing manager or an emptied file name leaves the element
    // silent instead of playing the previous sound.
    ReleaseSound();
    if (!manager || !m_strSndFilename.IsNotEmpty()) return;
    m_pSound.Adopt(manager->GetSound(m_strSndFilename.GetText(), kSoundFlags, kSoundGroup));
}

void Static::CreateVB(CGERenderer* renderer) {
    // All three looks are prepared whatever the display state, since the state can change between
    // two draws; a look that is not set is skipped.
    for (CGExpSimpleGeometryR* g : {m_pNormalGeometry.Peek(), m_pOverGeometry.Peek(), m_pMouseGeometry.Peek()}) {
        if (g) g->CreateVB(renderer);
    }
}

void Static::OnCreateResources(CGERenderer* renderer, int32_t type) {
    for (CGExpSimpleGeometryR* g : {m_pNormalGeometry.Peek(), m_pOverGeometry.Peek(), m_pMouseGeometry.Peek()}) {
        if (g) g->OnCreateResources(renderer, type);
    }
}

void Static::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    for (CGExpSimpleGeometryR* g : {m_pNormalGeometry.Peek(), m_pOverGeometry.Peek(), m_pMouseGeometry.Peek()}) {
        if (g) g->OnReleaseResources(renderer, type);
    }
}

// Both the normal and the over look count, whichever is shown. If only the shown one did, a point
// covered by the normal look alone would stop hitting as soon as the over look appeared. The mouse
// look is never tested.
bool Static::HitTest(float x, float y) {
    CGMatrix move;
    move.SetTranslation(m_vPos.x, m_vPos.y, m_vPos.z);
    if (m_pNormalGeometry && m_pNormalGeometry->HitTestTransformed(x, y, nullptr, move)) return true;
    return m_pOverGeometry && m_pOverGeometry->HitTestTransformed(x, y, nullptr, move);
}

// The renderer must not be null; Render checks that. Push and pop stay paired even without a
// geometry, in which case nothing is drawn and the result is false.
bool Static::DrawAt(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGVector3& at) {
    renderer->PushWorldMatrix();
    CGMatrix move;
    move.SetTranslation(at.x, at.y, at.z);
    renderer->MultiplyWorldMatrix(move);
    bool drawn = false;
    if (geometry) {
        // Set before every draw, so the geometry shows this element's current alpha and not the
        // one of an earlier draw.
        geometry->SetAlpha(m_fAlpha);
        drawn = geometry->Render(renderer);
    }
    renderer->PopWorldMatrix();
    return drawn;
}

bool Static::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Works on a copy, so centring a carried look does not shift the stored position.
    CGVector3 at = m_vPos;
    CGRect bounds;
    // A carried look is centred on m_vPos. With bounds from (0, 0) to (40, 20) and position (100,
    // 50) it is drawn at (80, 40), which brings its middle back to (100, 50). If the bounds cannot
    // be had, it is drawn at m_vPos unshifted.
    if (m_nDisplayState == kCarried && m_pMouseGeometry && m_pMouseGeometry->GetBounds(bounds)) {
        at.x -= (bounds.left + bounds.right) / 2.0f;
        at.y -= (bounds.top + bounds.bottom) / 2.0f;
    }
    // Stays null when the state's look is not set; there is no falling back to the normal look,
    // and Render returns false.
    CGExpSimpleGeometryR* look = nullptr;
    if (m_nDisplayState == kNormal) look = m_pNormalGeometry.Peek();
    if (m_nDisplayState == kOver) look = m_pOverGeometry.Peek();
    if (m_nDisplayState == kCarried) look = m_pMouseGeometry.Peek();
    return DrawAt(renderer, look, at);
}

// ---- Records ----

bool Static::Transfer(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    // The order of the calls is the record's layout for reading and writing alike, so a new field
    // can't go in between without breaking older records. The version read is not compared with
    // anything. Display state and alpha are not stored.
    int32_t version = kVersion;
    t.Int32(version);
    GameFields_Geometry(t, m_pNormalGeometry, renderer, createNow);
    GameFields_Geometry(t, m_pOverGeometry, renderer, createNow);
    GameFields_Geometry(t, m_pMouseGeometry, renderer, createNow);
    t.Vector3(m_vPos);
    t.String(m_strSndFilename);
    return t.Int32(m_nPaletteIndex);
}

// Either stream may be null, and its part is then skipped: without the second, the looks stay as
// they are.
bool Static::TransferState(CRecordTransfer* state, CRecordTransfer* second, CGERenderer* renderer,
                           bool createNow) {
    int32_t version = kVersion;
    if (state) {
        state->Int32(version);
        state->Vector3(m_vPos);
        state->String(m_strSndFilename);
        if (!state->Int32(m_nPaletteIndex)) return false;
    }
    if (!second) return true;
    // Reading the first stream may have changed the variable, so it is set again before the second
    // stream's version is written.
    version = kVersion;
    second->Int32(version);
    GameFields_Geometry(*second, m_pNormalGeometry, renderer, createNow);
    GameFields_Geometry(*second, m_pOverGeometry, renderer, createNow);
    return GameFields_Geometry(*second, m_pMouseGeometry, renderer, createNow);
}

bool Static::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    // Works on an open file and leaves opening and closing to the caller. Writing creates no
    // resources, hence the null renderer and false.
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return Transfer(t, nullptr, false);
}

bool Static::Load(CGFile* file, CGERenderer* renderer, bool createNow) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t, renderer, createNow);
}

// ---- Properties ----

const CPropertyRowTable& Static::GetPropertyRows() {
    using O = CGGameCashMachineStatic;
    using R = TPropertyRows<O>;
    using G = TGameObjectRows<O>;
    // The looks go through getter and setter functions since they are held objects, while position
    // and sound name are plain fields. Writing the sound name here does not load the sound;
    // LoadSound has to follow.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Pos"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pNormalGeometry>,
                  &G::template SetGeometry<&O::m_pNormalGeometry>>(u"m_pNormalGeometry", u"Normal Geometry"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pOverGeometry>,
                  &G::template SetGeometry<&O::m_pOverGeometry>>(u"m_pOverGeometry", u"Over Geometry"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pMouseGeometry>,
                  &G::template SetGeometry<&O::m_pMouseGeometry>>(u"m_pMouseGeometry", u"Mouse Geometry"),
        R::Field<nEPT_String, &O::m_strSndFilename>(u"m_strSndFilename", u"Sound"),
        // Listed without type or storage: reading and writing it fail.
        R::Plain(u"m_blGameOverCondition", nEPT_None, nullptr),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
