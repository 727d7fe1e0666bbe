// The picture cleaning puzzle.
#include "minigames/tilegrids/CGGameVectorCleaningLevelObject.h"

#include <cstdint>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGArray.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "render/TVFGR.h"

namespace KV3 {
namespace {

using Cleaning = CGGameVectorCleaningLevelObject;

// Commands() passes the length of this table as a literal 1, so a further row here needs that
// number raised with it.
constexpr SPuzzleCommand kVectorCleaningCommandTexts[] = {{u"skip_btn", Cleaning::kActionSkip}};

// The particle system's property flags.
constexpr int32_t kParticleClassID = 1;

// The picture's mesh, or null.
TVFG* PictureMesh(CGExpSimpleGeometryR* picture) {
    // The mesh sits two levels down, and either level may be missing. Both cases come back as one
    // null, so callers need a single test.
    TVFGR* render = picture ? picture->PeekMesh() : nullptr;
    return render ? render->PeekMesh() : nullptr;
}

// Every vertex's alpha byte, face by face (none without a mesh).
CGArray<uint8_t> VertexAlphas(CGExpSimpleGeometryR* picture) {
    CGArray<uint8_t> alphas;
    const TVFG* mesh = PictureMesh(picture);
    // Dividing INT32_MAX by 3 first keeps the count times three inside int32. Two faces give six
    // bytes. With no mesh, too many faces or a failed AddCount, the list is returned without
    // alphas copied into it.
    if (!mesh || mesh->GetFaces().GetCount() > INT32_MAX / 3 || !alphas.AddCount(mesh->GetFaces().GetCount() * 3)) {
        return alphas;
    }
    uint8_t* alpha = alphas.GetItems();
    for (const CTVFGFace_& face : mesh->GetFaces()) {
        // Alpha is the top byte of the 32-bit colour: 0x80112233 gives 0x80. The walk by face,
        // then by corner, fixes the list order that SetVertexAlphas relies on.
        for (const CVertexCT1& vertex : face.v) *alpha++ = static_cast<uint8_t>(vertex.color >> 24);
    }
    return alphas;
}

// Puts back what VertexAlphas gave; false (nothing changed) without a mesh
// or when the count is not its vertex count.
bool SetVertexAlphas(CGExpSimpleGeometryR* picture, const CGArray<uint8_t>& alphas) {
    TVFG* mesh = PictureMesh(picture);
    // Widening to 64 bits keeps the product from wrapping on a large mesh. Ten faces need exactly
    // 30 alphas; a list saved from a mesh with another face count is refused before a vertex is
    // touched.
    if (!mesh || int64_t{mesh->GetFaces().GetCount()} * 3 != alphas.GetCount()) return false;
    const uint8_t* alpha = alphas.GetItems();
    for (CTVFGFace_& face : mesh->GetFaces()) {
        // Replaces the top byte and keeps red, green and blue: 0x80112233 with alpha 0x40 becomes
        // 0x40112233.
        for (CVertexCT1& vertex : face.v) vertex.color = (vertex.color & 0x00FFFFFFu) | (uint32_t{*alpha++} << 24);
    }
    // The loop above changed the mesh's faces; the vertex buffer gets the new alphas through this
    // copy, whose result becomes the return value.
    return picture->PeekMesh()->CopyFacesToVB();
}

}  // namespace

CGGameVectorCleaningLevelObject::CGGameVectorCleaningLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"game_vector_cleaning_", kFlags, kAvailableFlags, kOriginPosition) {
    m_vPos = {100.0f, 100.0f, 100.0f};
    m_rcGame = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // No picture is held yet, so this resets the timers, counters and flags and skips the vertex
    // alphas.
    Init();
}

CGGameVectorCleaningLevelObject::~CGGameVectorCleaningLevelObject() {
    // The class is named because virtual dispatch in a destructor goes no deeper than this class;
    // the call states which CleanUp runs.
    CGGameVectorCleaningLevelObject::CleanUp();
}

int32_t CGGameVectorCleaningLevelObject::GetPropertyClassID(const char16_t* name) {
    // The null test comes before each compare, so a null name goes straight to the base class.
    if (name && Str_Compare(name, u"m_pGeom") == 0) return CGExpSimpleGeometryR::kClassID;
    if (name && Str_Compare(name, u"m_pEffectPS") == 0) return kParticleClassID;
    return CGLevelObject::GetPropertyClassID(name);
}

const SPuzzleCommands& CGGameVectorCleaningLevelObject::Commands() const {
    static constexpr SPuzzleCommands kCommands{kVectorCleaningCommandTexts, 1, false, false};
    return kCommands;
}

// Lets go of the cursor, particle system, picture, running effects and rub sound before the
// contexts are dropped. Tuning values such as the pen radius and the delays are not touched here.
void CGGameVectorCleaningLevelObject::CleanUp() {
    m_blSolved = false;
    m_strCursorFilename.Free();
    m_blCursorShown = true;
    m_vCursorHotPoint = {};
    m_pCursor.Release();
    m_pEffectPS.Release();
    m_pGeom.Release();
    m_arrEffects.RemoveAll();
    DropSound(m_pRubSound);
    CleanUpResettingFlags(kCleanFlags, kCleanAvailableFlags);
    DropContexts();
}

void CGGameVectorCleaningLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
}

void CGGameVectorCleaningLevelObject::ReloadSound() { LoadSound(m_pRubSound, m_strSndFilename); }

void CGGameVectorCleaningLevelObject::LoadCursor() {
    // A cursor already held is not loaded again, only measured again, so setters and resource
    // callbacks can call this freely. When the load fails, the old rectangle and UV scale stay.
    if (!m_pCursor && !LoadTexture(m_pCursor, m_strCursorFilename)) return;
    const CGVector2 size = TextureSize(m_pCursor.Peek(), {0.0f, 0.0f});
    // Integer halves keep the rectangle on whole pixels around the origin. A 33 pixel wide image
    // gives 16, so it spans -16 to 16 and is drawn 32 wide.
    const float w = static_cast<float>(Math_TruncToInt(size.x) / 2);
    const float h = static_cast<float>(Math_TruncToInt(size.y) / 2);
    m_rcCursor = {-w, -h, w, h, 0.0f};
    m_vCursorUV = m_pCursor->GetUVScale();
}

void CGGameVectorCleaningLevelObject::ReloadCursor() {
    // The release must come first, since LoadCursor keeps a texture it already holds and a changed
    // file name would have no effect.
    m_pCursor.Release();
    LoadCursor();
}

// ---- Game ----

void CGGameVectorCleaningLevelObject::Init() {
    // Timers at zero let the first rub of a new game throw its effect and play its sound without
    // waiting.
    m_fPSTimer = m_fSndTimer = m_fRubCounter = m_fCurValue = 0.0f;
    m_blSolved = false;
    m_blCursorShown = false;
    if (m_pGeom) m_pGeom->SetVertexAlpha(1.0f);
}

// Also the normal way to win: CheckSolved calls it at the goal, so dirt left over at, say, 85
// percent vanishes and the share jumps to 1 before Solve runs.
void CGGameVectorCleaningLevelObject::Skip() {
    if (m_pGeom) m_pGeom->SetVertexAlpha(0.0f);
    m_fCurValue = 1.0f;
    Solve();
}

// Loaders set m_fCurValue before this call and restore partial progress after it, because the
// unsolved path runs Init, which zeroes the share and makes the picture fully dirty. The solved
// path sets the flag directly instead of calling Solve as Skip does.
void CGGameVectorCleaningLevelObject::Settle(bool solved) {
    if (!TrustedSolved(solved)) {
        Init();
        return;
    }
    if (m_pGeom) m_pGeom->SetVertexAlpha(0.0f);
    m_fCurValue = 1.0f;
    m_blSolved = true;
}

void CGGameVectorCleaningLevelObject::CheckSolved() {
    // The share is what is missing from the mean vertex alpha: a mean of 0.15 gives 0.85, which
    // passes the default goal of 0.8. Without a picture the share keeps its last value.
    if (m_pGeom) m_fCurValue = 1.0f - m_pGeom->GetMeanVertexAlpha();
    if (m_fCompleteValue <= m_fCurValue) Skip();
}

// ---- Mouse ----

void CGGameVectorCleaningLevelObject::Track(float x, float y) {
    m_vMouse = {x, y};
    m_blCursorShown = true;
}

bool CGGameVectorCleaningLevelObject::Rub(float x, float y) {
    // The share is measured on button release or leave, not here, so one long stroke may rub past
    // the goal before it ends. The negated compare also refuses a NaN share.
    if (!(m_fCompleteValue > m_fCurValue)) return false;
    const CGVector2 pen = LocalPoint(x, y);
    if (m_pGeom) {
        CGExpSimpleGeometryR& picture = *m_pGeom.Peek();
        const float rubbed =
            picture.LowerAlphaAtTransformed(pen.x, pen.y, picture.m_mtrxWorld, m_fPenRadius, m_fPenAlphaValue);
        // Adds up what was rubbed off since the effect timer last ran out; the sum decides how
        // large the next burst is.
        if (rubbed > 0.0f) m_fRubCounter += rubbed;
    }
    if (m_fPSTimer <= 0.0f) {
        // The timer restarts even when no effect is thrown, so rubbing a spot already clean also
        // waits out the delay.
        m_fPSTimer = m_fPSEffectDelay;
        if (m_pEffectPS && m_fRubCounter > 0.0f) {
            CGCountedRef<CParticleSystem> effect;
            // Each burst is a clone, so scaling its particle count below leaves m_pEffectPS as
            // configured.
            effect.Adopt(static_cast<CParticleSystem*>(m_pEffectPS->Clone()));
            if (effect && m_fRubCounter < 1.0f) {
                // Small rubs throw fewer particles. With a count of 40, a counter of 0.5 gives 20,
                // and 0.01 is raised to 0.05 and gives 2. From 1 upwards the full count is kept.
                const float share = m_fRubCounter < kMinRubShare ? kMinRubShare : m_fRubCounter;
                effect->SetParticleCount(Math_TruncToInt(static_cast<float>(effect->GetParticleCount()) * share));
            }
            if (effect) m_arrEffects.Add({pen.x, pen.y, 0.0f}, effect.Peek(), nullptr, false);
        }
        // Cleared whenever the timer has run out, with or without a burst, so old rubbing does not
        // enlarge a later effect.
        m_fRubCounter = 0.0f;
    }
    // The sound has its own delay and does not depend on whether alpha was actually lowered.
    if (m_fSndTimer <= 0.0f) {
        m_fSndTimer = m_fSndEffectDelay;
        if (m_pRubSound) m_pRubSound->Play(false);
    }
    return true;
}

bool CGGameVectorCleaningLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    Track(x, y);
    return Rub(x, y);
}

bool CGGameVectorCleaningLevelObject::OnMouseMove(float x, float y, uint32_t keys) {
    Track(x, y);
    // Bit 0 is the left button. Without it the move just repositions the cursor image and is
    // reported as not handled.
    if (!(keys & 1u)) return false;
    return Rub(x, y);
}

bool CGGameVectorCleaningLevelObject::OnMouseLBtnUp(float x, float y, uint32_t) {
    Track(x, y);
    // The end of a stroke is where the share is measured. A solved game is skipped so that it does
    // not complete a second time.
    if (!m_blSolved) CheckSolved();
    return true;
}

bool CGGameVectorCleaningLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_blCursorShown = false;
    // Leaving ends the stroke as a release does, as the button may come up outside the object.
    if (!m_blSolved) CheckSolved();
    return true;
}

// ---- Frames ----

bool CGGameVectorCleaningLevelObject::Update(int32_t frameId, float seconds) {
    // When the base class returns true, the effects and both timers stand still for this frame.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    m_arrEffects.Update(seconds);
    // Counts down until zero or just below; Rub tests for <= 0, so the overshoot does no harm.
    if (m_fPSTimer > 0.0f) m_fPSTimer -= seconds;
    if (m_fSndTimer > 0.0f) m_fSndTimer -= seconds;
    return false;
}

bool CGGameVectorCleaningLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // Pairs with PopWorldMatrix at the end. A return added in between would leave the matrix stack
    // unbalanced.
    PushFadedOrigin(renderer);
    const float alpha = GetEffectiveAlpha();
    if (m_pGeom) {
        m_pGeom->SetAlpha(alpha);
        m_pGeom->Render(renderer);
    }
    m_arrEffects.Render(renderer, alpha);
    // Drawn last so that the cursor lies over the picture and the effects.
    if (m_blCursorShown && m_pCursor) {
        const float w = m_rcCursor.right - m_rcCursor.left;
        const float h = m_rcCursor.bottom - m_rcCursor.top;
        CGMatrix at;
        // The rectangle is centred on its origin, so half its size is added to put its top left
        // corner at the mouse minus the hot point. Mouse x 100, hot point 4 and width 32 give a
        // centre of 112 and a left edge of 96. m_vMouse holds the point as passed in, not the
        // LocalPoint that Rub uses.
        at.SetTranslation(m_vMouse.x - m_vCursorHotPoint.x + w / 2.0f, m_vMouse.y - m_vCursorHotPoint.y + h / 2.0f,
                          -m_vCursorHotPoint.z);
        renderer->SetWorldMatrix(at);
        renderer->ApplyTransforms();
        renderer->DrawTexturedRect(m_pCursor.Peek(), m_rcCursor, ColorARGB_ScaleAlpha(0xFFFFFFFFu, alpha), 0.0f, 0.0f,
                                   m_vCursorUV.x, m_vCursorUV.y);
    }
    renderer->PopWorldMatrix();
    renderer->ApplyTransforms();
    return true;
}

void CGGameVectorCleaningLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pEffectPS) m_pEffectPS->OnCreateResources(type);
    m_arrEffects.OnCreateResources(type);
    if (m_pGeom) m_pGeom->OnCreateResources(renderer, type);
    // Brings back the texture that OnFreeResources dropped; for other resource types the held one
    // is kept.
    LoadCursor();
}

void CGGameVectorCleaningLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    if (m_pEffectPS) m_pEffectPS->OnReleaseResources(type);
    m_arrEffects.OnReleaseResources(type);
    if (m_pGeom) m_pGeom->OnReleaseResources(renderer, type);
    if (type == kManagedResources) m_pCursor.Release();
}

void CGGameVectorCleaningLevelObject::OnLoadResources() {
    if (m_pEffectPS) m_pEffectPS->CreateVBs();
    m_arrEffects.RecreateMaterials();
    if (m_pGeom) m_pGeom->CreateVB(m_pRenderer);
    LoadCursor();
}

// ---- Records ----

bool CGGameVectorCleaningLevelObject::TransferSettings(CRecordTransfer& t) {
    // One routine serves reading and writing, so the order of these calls is the stored layout of
    // both the level record and the saved state. A new field here shifts everything after it and
    // needs a version test.
    TransferHead(t);
    t.Float(m_fSndEffectDelay);
    t.Float(m_fPSEffectDelay);
    t.String(m_strSndFilename);
    t.Float(m_fCompleteValue);
    t.Float(m_fPenRadius);
    return t.Float(m_fPenAlphaValue);
}

bool CGGameVectorCleaningLevelObject::TransferCursor(CRecordTransfer& t) {
    // Kept apart from the settings because the level record puts the particle system between the
    // two, while the saved state stores them back to back.
    t.Vector3(m_vCursorHotPoint);
    return t.String(m_strCursorFilename);
}

bool CGGameVectorCleaningLevelObject::TransferLooks(CRecordTransfer& t, CGCountedRef<CParticleSystem>& effect,
                                                    CGCountedRef<CGExpSimpleGeometryR>& picture,
                                                    CGERenderer* renderer, bool createNow) {
    // The order is fixed by the stream, and the picture is not attempted once the particle system
    // has failed.
    return GameFields_Particles(t, effect, renderer, createNow) &&
           GameFields_Geometry(t, picture, renderer, createNow);
}

bool CGGameVectorCleaningLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    TransferSettings(t);
    GameFields_Particles(t, m_pEffectPS, nullptr, false);
    TransferCursor(t);
    GameFields_Geometry(t, m_pGeom, nullptr, false);
    // An untouched game writes just the false flag. A won game has share 1 and so counts as under
    // way too.
    bool underway = m_fCurValue > 0.0f;
    float share = m_fCurValue;
    CGArray<uint8_t> alphas;
    if (underway) alphas = VertexAlphas(m_pGeom.Peek());
    TransferProgress(t, underway, share, alphas);
    bool solved = m_blSolved;
    t.Bool32(solved);
    return t.Ok();
}

bool CGGameVectorCleaningLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool) {
    if (!CGLevelObject::Load(file, renderer, sound, true)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // The objects are read into locals and handed to the members after the whole record has been
    // read; the settings and cursor fields go straight into the members.
    CGCountedRef<CParticleSystem> effect;
    CGCountedRef<CGExpSimpleGeometryR> picture;
    bool solved = false;
    bool underway = false;
    float share = 0.0f;
    CGArray<uint8_t> alphas;
    // The chain stops at the first failed read. A version 1 record has no progress part, so
    // From(2) steps over it and underway stays false.
    const bool read = t.Version() && TransferSettings(t) &&
                      GameFields_Particles(t, effect, renderer, true) && TransferCursor(t) &&
                      GameFields_Geometry(t, picture, renderer, true) &&
                      (!t.From(2) || TransferProgress(t, underway, share, alphas)) && t.Bool32(solved);
    if (!ReadIntactOrCleanUp(read)) return false;
    m_pEffectPS = effect;
    m_pGeom = picture;
    LoadCursor();
    ReloadSound();
    // Order matters: the share must be in place before Settle judges the solved flag, and
    // RestoreProgress must follow because Settle may reset the picture.
    m_fCurValue = underway ? share : 0.0f;
    Settle(solved);
    if (underway) RestoreProgress(share, alphas);
    return true;
}

// From record version 2: a game partly or wholly cleaned keeps the cleaned
// share and every vertex's alpha, which back its solved word when read; a
// game not yet touched writes false.
bool CGGameVectorCleaningLevelObject::TransferProgress(CRecordTransfer& t, bool& underway, float& share,
                                                       CGArray<uint8_t>& alphas) {
    if (!t.Bool32(underway)) return false;
    return !underway || (t.Float(share) && t.ValueList(alphas));
}

void CGGameVectorCleaningLevelObject::RestoreProgress(float share, const CGArray<uint8_t>& alphas) {
    // A solved picture is already clean and is left alone. If the alphas do not fit the mesh, the
    // dirty picture and zero share from Init stay together.
    if (!m_blSolved && SetVertexAlphas(m_pGeom.Peek(), alphas)) m_fCurValue = share;
}

bool CGGameVectorCleaningLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    t.Version();
    TransferSettings(t);
    TransferCursor(t);
    bool solved = m_blSolved;
    t.Bool32(solved);
    // Unlike the level record, the state has no under-way flag: the share and the alpha list are
    // written even for an untouched game.
    CGArray<uint8_t> alphas = VertexAlphas(m_pGeom.Peek());
    t.Float(m_fCurValue);
    t.ValueList(alphas);
    // The particle system and picture go to the second stream under the record version, not the
    // state version.
    return EndWithSecondStream(t, second, kRecordVersion,
                               [this](CRecordTransfer& r) { TransferLooks(r, m_pEffectPS, m_pGeom, nullptr, false); });
}

bool CGGameVectorCleaningLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                                CGSndManager* sound, bool) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, true)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool solved = false;
    bool read = t.Version() && TransferSettings(t) && TransferCursor(t) && t.Bool32(solved);
    // From version 2: the cleaned share and the picture's vertex alphas.
    const bool cleaned = t.From(2);
    float share = 0.0f;
    CGArray<uint8_t> alphas;
    // A version 1 state ends at the solved word, so nothing more is read from it.
    if (cleaned) read = read && t.Float(share) && t.ValueList(alphas);
    // Starting from the objects now held means they stay in use when no second stream is open.
    CGCountedRef<CParticleSystem> effect = m_pEffectPS;
    CGCountedRef<CGExpSimpleGeometryR> picture = m_pGeom;
    if (read && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferLooks(r, effect, picture, renderer, true);
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    ReloadSound();
    m_pEffectPS = effect;
    m_pGeom = picture;
    LoadCursor();
    // Same order as in Load: share, Settle, then the alphas.
    m_fCurValue = cleaned ? share : 0.0f;
    Settle(solved);
    // The picture as far as it was cleaned, when the alphas fit its mesh.
    if (cleaned) RestoreProgress(share, alphas);
    return true;
}

// ---- Properties ----

namespace {

template <float Cleaning::*Field>
bool GetPercent(Cleaning& o, CEditParamValue& value) {
    // Stored as a fraction and shown as a percentage: 0.8 appears as 80.
    value.SetFloat(o.*Field * 100.0f);
    return true;
}
bool SetComplete(Cleaning& o, const CEditParamValue& value) {
    // Turns the percentage back into a fraction without clamping. At 0 the goal counts as reached
    // from the start, and Rub then refuses to work.
    o.m_fCompleteValue = value.m_fValue * 0.01f;
    o.LoadCursor();
    return true;
}
template <float Cleaning::*Field>
bool GetFloat(Cleaning& o, CEditParamValue& value) {
    value.SetFloat(o.*Field);
    return true;
}
template <float Cleaning::*Field>
bool SetDelay(Cleaning& o, const CEditParamValue& value) {
    o.*Field = value.m_fValue;
    // Gives a cursor image that is still missing another chance to load; one already held is just
    // measured again.
    o.LoadCursor();
    return true;
}
template <CGString Cleaning::*Field>
bool GetFileField(Cleaning& o, CEditParamValue& value) {
    value.SetFileName((o.*Field).GetText(), nullptr, 0);
    return true;
}
bool SetSound(Cleaning& o, const CEditParamValue& value) {
    o.m_strSndFilename.Assign(value.m_strValue);
    o.ReloadSound();
    return true;
}
bool SetCursor(Cleaning& o, const CEditParamValue& value) {
    o.m_strCursorFilename.Assign(value.m_strValue);
    // The plain LoadCursor would keep the image of the old name.
    o.ReloadCursor();
    return true;
}

}  // namespace

const CPropertyRowTable& CGGameVectorCleaningLevelObject::GetPropertyRows() {
    using O = CGGameVectorCleaningLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // m_fCurValue is given a getter but no setter, since play and loading determine it. Fields
    // whose change needs a reload, such as the file names, use custom setters in place of plain
    // field rows.
    static constexpr SPropertyRow kOwnRows[] = {
        R::Custom<nEPT_Float, &GetPercent<&O::m_fCompleteValue>, &SetComplete>(u"m_fCompleteValue", u"Complete %"),
        R::Custom<nEPT_Float, &GetPercent<&O::m_fCurValue>>(u"m_fCurValue", u"Current %"),
        R::Field<nEPT_Vector3, &O::m_vCursorHotPoint>(u"m_vCursorHotPoint", u"Cursor HotPoint"),
        R::Custom<nEPT_FileName, &GetFileField<&O::m_strCursorFilename>, &SetCursor>(u"m_strCursorFilename",
                                                                               u"Cursor filename"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pGeom>, &G::template SetGeometry<&O::m_pGeom>>(
            u"m_pGeom", u"Geometry"),
        R::Custom<nEPT_Float, &GetFloat<&O::m_fPSEffectDelay>, &SetDelay<&O::m_fPSEffectDelay>>(
            u"m_fPSEffectDelay", u"PS Effect delay"),
        R::Custom<nEPT_Float, &GetFloat<&O::m_fSndEffectDelay>,
                  &SetDelay<&O::m_fSndEffectDelay>>(u"m_fSndEffectDelay", u"Sound Effect delay"),
        R::Custom<nEPT_FileName, &GetFileField<&O::m_strSndFilename>, &SetSound>(u"m_strSndFilename", u"Effect sound"),
        R::Field<nEPT_Float, &O::m_fPenRadius>(u"m_fPenRadius", u"Pen radius"),
        R::Field<nEPT_Float, &O::m_fPenAlphaValue>(u"m_fPenAlphaValue", u"Pen alpha"),
        R::Custom<nEPT_Object, &G::template GetObject<&O::m_pEffectPS>, &G::template SetParticles<&O::m_pEffectPS>>(
            u"m_pEffectPS", u"Effect PS"),
    };
    static constexpr auto kRows = PropertyRows_Join(PuzzleRows_Head<O>(u"GameCleaning Level Object"), kOwnRows,
                                                    PuzzleRows_Tail<O>(u"__GameCleaning Level Object", u"Init Game"));
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
