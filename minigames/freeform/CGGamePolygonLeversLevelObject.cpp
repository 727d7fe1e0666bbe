// The polygon-levers puzzle.
#include "minigames/freeform/CGGamePolygonLeversLevelObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/CGSndManager.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/TElementArray.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Levers = CGGamePolygonLeversLevelObject;
using Lever = CGGamePolygonLeversLevelObject::CPolygonLeversElement;

constexpr float kPi = 3.1415927f;
// The smallest lever entry: its present word.
constexpr uint32_t kEntryBytes = 4;

}  // namespace

// ---- Levers ----

const CPropertyRowTable& Lever::GetPropertyRows() {
    static constexpr SPropertyRow kRows[] = {
        TPropertyRows<Lever>::Plain(u"m_arrDependents", nEPT_Array, u"Dependents array"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Starts or ends a move. A resting state puts the position on its own end at once; a moving state
// starts from the end being left, so kMovingOut begins at m_vInner. Any other value is stored with
// position and times untouched. The ends must already be laid out, because m_vCurrent is a copy of
// one of them.
void Lever::SetState(int32_t state, float time) {
    m_nState = state;
    if (state == kIn || state == kOut) {
        m_vCurrent = state == kIn ? m_vInner : m_vOuter;
        m_fRemaining = 0.0f;
    } else if (state == kMovingOut || state == kMovingIn) {
        m_vCurrent = state == kMovingOut ? m_vInner : m_vOuter;
        // Both times start equal, so the share left that Update works out begins at 1 and falls
        // towards 0.
        m_fMovingTime = m_fRemaining = Wait_Delay(time);
    }
}

// A resting lever reads its end directly, so new radii set by Layout show at once. Only a moving
// lever depends on m_vCurrent, which Update refreshes.
CGVector2 Lever::GetPos() const {
    if (m_nState == kIn) return m_vInner;
    if (m_nState == kOut) return m_vOuter;
    return m_vCurrent;
}

// A lever already on its way ignores the call. A dependent listed twice, or a lever that lists
// itself, therefore moves once per click instead of turning back.
void Lever::Toggle(float time) {
    if (m_nState == kIn) SetState(kMovingOut, time);
    else if (m_nState == kOut) SetState(kMovingIn, time);
}

void Lever::Update(float seconds) {
    if (!IsMoving()) return;
    // A moving time of 0 or less has arrived at once.
    const float left = m_fMovingTime > 0.0f ? m_fRemaining / m_fMovingTime : 0.0f;
    // e is the share of the way from the inner to the outer end. With a moving time of 1.0 and
    // 0.25 left, a lever moving out is at 0.75 and one moving in is at 0.25.
    const float e = m_nState == kMovingOut ? 1.0f - left : left;
    m_vCurrent = {m_vInner.x + (m_vOuter.x - m_vInner.x) * e, m_vInner.y + (m_vOuter.y - m_vInner.y) * e};
    // The time is taken off after the position is set, so the drawn position is that of the start
    // of this step. The last step does not show this, since SetState then snaps the lever to its
    // end.
    m_fRemaining -= seconds;
    if (m_fRemaining <= 0.0f || m_fMovingTime <= 0.0f) SetState(m_nState == kMovingOut ? kOut : kIn, 0.0f);
}

// Holds only what the puzzle's design needs: the initial state and the dependents' indices. The
// state in play and the times of a move travel separately through TransferPlay.
bool Lever::Transfer(CRecordTransfer& t) {
    int32_t version = 1;
    t.Int32(version);
    t.Int32(m_nInitState);
    const auto index = [&](int32_t& value) { t.Int32(value); };
    if (!GameRecord_Vector(t, m_arrDependents, 4, IElementArray::kMaxElements, index, -1)) return false;
    // Only a read resets the lever to its initial state; writing must leave a game in progress as
    // it is.
    if (t.IsReading()) RestoreInitState();
    return true;
}

// ---- The puzzle ----

CGGamePolygonLeversLevelObject::CGGamePolygonLeversLevelObject()
    : CGTurnedPuzzleLevelObject(kKind, u"mg_polygonelevers_", kFlags, kAvailableFlags) {
    // Gives the array one lever per side from the start. Their ends are placed later, by Init,
    // SetSideCount or an edit of a radius.
    ResizeElements();
}

// Also ends the temporary objects that Load and LoadState read into, after TakeRead has taken what
// it needs from them.
CGGamePolygonLeversLevelObject::~CGGamePolygonLeversLevelObject() { CGGamePolygonLeversLevelObject::CleanUp(); }

// Names the geometry class for the three look properties; other names, null included, go to the
// base class.
int32_t CGGamePolygonLeversLevelObject::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* geometry : {u"m_pGeomLeverNormal", u"m_pGeomLeverOver", u"m_pGeomTrueState"}) {
        if (name && Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

namespace {
bool IsLeverArray(const char16_t* name) { return name && Str_Compare(name, u"m_arrElements") == 0; }
}  // namespace

int32_t CGGamePolygonLeversLevelObject::GetArrayElementType(const char16_t* name) {
    return IsLeverArray(name) ? nEPT_Object : CGLevelObject::GetArrayElementType(name);
}
int32_t CGGamePolygonLeversLevelObject::GetArraySize(const char16_t* name) {
    return IsLeverArray(name) ? m_arrElements.GetCount() : CGLevelObject::GetArraySize(name);
}
// An index outside the array gives false and leaves the value as it was.
bool CGGamePolygonLeversLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsLeverArray(name)) return CGLevelObject::GetArrayElement(name, index, value);
    if (index < 0 || index >= m_arrElements.GetCount()) return false;
    value.SetObjectRef(m_arrElements.GetItems()[index]);
    return true;
}

// Empties the lever array but leaves m_nSideCount alone, so the two can differ until
// ResizeElements runs again. Code that walks the levers has to go by the array's own count.
void CGGamePolygonLeversLevelObject::CleanUp() {
    for (auto& geometry : m_pGeom) geometry.Release();
    m_pEdgeTexture.Release();
    m_arrElements.RemoveAll();
    m_strTexEdgeFilename.Clear();
    m_strSndMovingID.Clear();
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
}

// ---- Rules ----

bool CGGamePolygonLeversLevelObject::SetSideCount(int32_t count) {
    // A refused count changes nothing: the old side count, levers and layout stay.
    if (count < 0 || count > kMaxSides) {
        LogSizeRefused(count, u"sides");
        return false;
    }
    m_nSideCount = count;
    // The levers must exist before Layout can give them their ends, and every end shifts with the
    // count because the angle between neighbours changes.
    ResizeElements();
    Layout();
    return true;
}

// Adds and removes at the end only, so the remaining levers keep their index, state and
// dependents. Lists may still name a lever that was removed; the click handler skips such indices.
void CGGamePolygonLeversLevelObject::ResizeElements() {
    while (m_arrElements.GetCount() < m_nSideCount) {
        Lever* lever = new Lever();
        m_arrElements.Add(lever);
        // Gives up the reference from new, leaving the array's own to keep the lever alive.
        lever->Release();
    }
    while (m_arrElements.GetCount() > m_nSideCount && m_arrElements.GetCount() > 0) {
        m_arrElements.RemoveAt(m_arrElements.GetCount() - 1);
    }
}

// Spreads the levers evenly round a circle, with both ends of a lever on the same ray. With 4
// sides, lever 1 gets 2 * 1 * pi / 4, a quarter turn. Lever states are not touched: a resting
// lever shows its new place at once, a moving one at its next Update.
void CGGamePolygonLeversLevelObject::Layout() {
    if (m_nSideCount <= 0) return;
    for (int32_t i = 0; i < m_nSideCount && i < m_arrElements.GetCount(); ++i) {
        const float a = 2.0f * static_cast<float>(i) * kPi / static_cast<float>(m_nSideCount);
        Lever* lever = m_arrElements.GetItems()[i];
        lever->m_vInner = Turned({0.0f, m_fInnerRadius}, a);
        lever->m_vOuter = Turned({0.0f, m_fOuterRadius}, a);
    }
}

// Expects a point already turned into the puzzle's own frame. Where levers overlap, the lowest
// index wins. The test uses the normal geometry even for the hovered lever, so the hover look does
// not change the area that can be hit.
int32_t CGGamePolygonLeversLevelObject::LeverAt(float x, float y) const {
    CGExpSimpleGeometryR* geometry = m_pGeom[kLeverNormal].Peek();
    // This holds in edit mode too: the mouse handlers let edit mode through, but no lever is found
    // until the game waits again.
    if (m_nGameState != kWaiting || !geometry) return -1;
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        const CGVector2 at = m_arrElements.GetItems()[i]->GetPos();
        float z = 0.0f;
        // The geometry is tested around its own origin, so the lever's position is taken off the
        // point first.
        if (geometry->HitTest(x - at.x, y - at.y, &z)) return i;
    }
    return -1;
}

// Entering a state has effects here: kMoving plays the moving sound and kDone completes the
// puzzle. RestorePlay writes m_nGameState directly to avoid both.
void CGGamePolygonLeversLevelObject::SetGameState(int32_t state) {
    m_nGameState = state;
    if (state == kMoving && m_pSound && m_strSndMovingID.IsNotEmpty()) m_pSound->PlaySound(m_strSndMovingID.GetText());
    if (state == kDone) Complete();
}

void CGGamePolygonLeversLevelObject::SetEditMode(bool on) {
    m_blEditMode = on;
    // Leaving edit mode waits again whatever the state was, kDone included, so the next Update
    // judges the levers anew. Entering it leaves the state alone.
    if (!on) SetGameState(kWaiting);
}

// Starts a new game silently: the levers return to their initial states, get their ends and wait.
// Load and LoadState rely on it to lay out the levers they have just taken over.
void CGGamePolygonLeversLevelObject::Init() {
    for (Lever* lever : m_arrElements) lever->RestoreInitState();
    Layout();
    SetGameState(kWaiting);
}

void CGGamePolygonLeversLevelObject::ResetGame() {
    for (Lever* lever : m_arrElements) lever->RestoreInitState();
    // Passing through kMoving plays the moving sound. With no lever on its way, the next Update
    // returns to kWaiting, or finishes the game if all are in.
    SetGameState(kMoving);
}

// Does not complete the puzzle itself. It sends the levers inwards and leaves Update to finish
// once all of them are in.
void CGGamePolygonLeversLevelObject::Skip() {
    for (Lever* lever : m_arrElements) {
        // A lever already moving in starts that move again from its outer end, with the full time.
        if (lever->m_nState != Lever::kIn) lever->SetState(Lever::kMovingIn, m_fMovingTime);
    }
    SetGameState(kMoving);
}

void CGGamePolygonLeversLevelObject::SaveInitState() {
    for (Lever* lever : m_arrElements) lever->SaveInitState();
}

// ---- Mouse ----

bool CGGamePolygonLeversLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // While levers move outside edit mode, the hover index is left as it is.
    if (m_nGameState != kWaiting && !m_blEditMode) return false;
    const CGVector2 p = TurnedPoint(x, y);
    m_nHover = LeverAt(p.x, p.y);
    return false;
}

// Toggles the lever hit and its direct dependents, without following the dependents' own lists. If
// lever 0 lists 1 and 2, and lever 1 lists 3, a click on 0 moves 0, 1 and 2 but not 3.
bool CGGamePolygonLeversLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_nGameState != kWaiting && !m_blEditMode) return false;
    const CGVector2 p = TurnedPoint(x, y);
    const int32_t i = LeverAt(p.x, p.y);
    if (i >= 0) {
        Lever* lever = m_arrElements.GetItems()[i];
        lever->Toggle(m_fMovingTime);
        for (int32_t dependent : lever->m_arrDependents) {
            // Indices are not checked when they are read, and can outlive a lower side count, so
            // those outside the array are skipped here.
            if (dependent >= 0 && dependent < m_arrElements.GetCount()) {
                m_arrElements.GetItems()[dependent]->Toggle(m_fMovingTime);
            }
        }
        // Blocks further clicks until Update finds every lever at rest, so a move cannot be
        // crossed by another.
        SetGameState(kMoving);
    }
    // Takes the hover look off for the length of the move; the next mouse move that is let through
    // finds it again.
    m_nHover = -1;
    return false;
}

// ---- Frames ----

bool CGGamePolygonLeversLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // A finished game stops here, so Complete is not called again on each frame.
    if (m_nGameState == kDone) return false;
    bool anyMoving = false;
    bool allIn = true;
    for (Lever* lever : m_arrElements) {
        // Both flags are taken before the lever steps, so they describe the start of the frame. A
        // last lever that arrives in this call is noticed in the next one, after it has been left
        // at its end.
        anyMoving = anyMoving || lever->IsMoving();
        allIn = allIn && lever->m_nState == Lever::kIn;
        lever->Update(seconds);
    }
    // Reached from any state but kDone, so a layout whose levers all start in finishes at the
    // first update. An empty array also counts as all in. In edit mode the branch below returns
    // the game to kWaiting instead.
    if (allIn && !m_blEditMode) {
        SetGameState(kDone);
    } else if (m_nGameState == kMoving && !anyMoving) {
        SetGameState(kWaiting);
    }
    return false;
}

void CGGamePolygonLeversLevelObject::DrawSides(CGERenderer* renderer, float alpha) {
    const int32_t count = m_arrElements.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const Lever* a = m_arrElements.GetItems()[i];
        // The modulo closes the polygon: with 3 levers the sides run 0-1, 1-2 and 2-0.
        const Lever* b = m_arrElements.GetItems()[(i + 1) % count];
        const CGVector2 from = a->GetPos();
        const CGVector2 to = b->GetPos();
        // The marker sits at the middle of a side and needs both its levers at rest inside; one
        // still moving in does not count.
        if (a->m_nState == Lever::kIn && b->m_nState == Lever::kIn) {
            DrawAt(m_pGeom[kTrueState].Peek(), renderer, {(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f}, alpha);
        }
        renderer->ApplyTransforms();
        renderer->DrawTexturedLine(m_pEdgeTexture.Peek(), from, to, m_clrEdge.ToARGB(), m_fEdgeWidth, 1.0f);
    }
}

bool CGGamePolygonLeversLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushTurnedOrigin(renderer);
    const float alpha = GetEffectiveAlpha();
    // The sides go first so that the levers cover the ends of the lines.
    DrawSides(renderer, alpha);
    for (int32_t i = 0; i < m_arrElements.GetCount(); ++i) {
        // A hover index of -1 matches no lever, so all take the normal look.
        const int32_t look = i == m_nHover ? kLeverOver : kLeverNormal;
        DrawAt(m_pGeom[look].Peek(), renderer, m_arrElements.GetItems()[i]->GetPos(), alpha);
    }
    PopOrigin(renderer);
    return true;
}

bool CGGamePolygonLeversLevelObject::ReloadEdgeTexture() {
    // The old texture goes first, so a call without a renderer leaves none instead of one that no
    // longer fits the filename.
    m_pEdgeTexture.Release();
    if (!m_pRenderer) return false;
    return LoadTexture(m_pEdgeTexture, m_strTexEdgeFilename);
}

void CGGamePolygonLeversLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    GeometryPass_Each(m_pGeom, &GeometryPass_Recreate, renderer, type);
    // The buffers are made after the geometries have been recreated, as they belong to the new
    // resources.
    GeometryPass_Each(m_pGeom, &GeometryPass_MakeBuffers, renderer, 0);
    ReloadEdgeTexture();
}

void CGGamePolygonLeversLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    GeometryPass_Each(m_pGeom, &GeometryPass_Free, renderer, type);
    // The filename stays, which is what lets ReloadEdgeTexture bring the texture back later.
    m_pEdgeTexture.Release();
}

void CGGamePolygonLeversLevelObject::OnLoadResources() {
    // No renderer is passed in here, so the one kept by Load or LoadState is used.
    GeometryPass_Each(m_pGeom, &GeometryPass_MakeBuffers, m_pGeometryRenderer, 0);
    ReloadEdgeTexture();
}

// ---- Records ----

bool CGGamePolygonLeversLevelObject::TransferSettings(CRecordTransfer& t, CGRefArray<Lever>& levers) {
    // One routine reads and writes, which keeps the field order the same both ways; a new field
    // must have the same place in both. The lever entries always work on m_arrElements, while the
    // levers argument only supplies the count to write.
    TransferPlacement(t);
    t.Float(m_fAngle);
    t.Int32(m_nSideCount);
    // Checked before ResizeElements, which would otherwise create a lever for each side of a
    // broken count.
    if (t.Ok() && (m_nSideCount < 0 || m_nSideCount > kMaxSides)) {
        LogRefused(u"a side count outside 0 .. 256");
        return t.Check(false);
    }
    int32_t count = levers.GetCount();
    if (t.IsReading()) {
        // Starts from fresh levers, so an entry that is missing or marked absent leaves a new
        // lever. With 6 sides and 4 entries, levers 4 and 5 stay as created.
        m_arrElements.RemoveAll();
        ResizeElements();
    }
    if (!t.Count(count, kEntryBytes)) return false;
    if (count > m_nSideCount) {
        LogRefused(u"more levers than sides");
        return t.Check(false);
    }
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        Lever* lever = m_arrElements.GetItems()[i];
        bool present = true;
        t.Optional(present, [&] { return lever->Transfer(t); });
    }
    t.Float(m_fInnerRadius);
    t.Float(m_fOuterRadius);
    t.Float(m_fMovingTime);
    t.String(m_strTexEdgeFilename);
    t.Color(m_clrEdge);
    return t.Float(m_fEdgeWidth);
}

bool CGGamePolygonLeversLevelObject::TransferLooks(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>* geometry,
                                                   CGERenderer* renderer, bool loadResources) {
    // The order is normal, over, true state, the same as the property rows. It is apart from the
    // settings because SaveState puts the looks in the second stream.
    for (int32_t i = 0; i < 3; ++i) GameFields_Geometry(t, geometry[i], renderer, loadResources);
    return t.Ok();
}

// Takes over the settings only. The edge texture, the game state and the lever ends still belong
// to the old settings, so callers must reload the texture and run Init afterwards.
void CGGamePolygonLeversLevelObject::TakeRead(CGGamePolygonLeversLevelObject& read) {
    TakePlacement(read);
    m_fAngle = read.m_fAngle;
    m_nSideCount = read.m_nSideCount;
    m_arrElements.RemoveAll();
    m_arrElements.CopyFrom(read.m_arrElements);
    m_fInnerRadius = read.m_fInnerRadius;
    m_fOuterRadius = read.m_fOuterRadius;
    m_fMovingTime = read.m_fMovingTime;
    m_strTexEdgeFilename = read.m_strTexEdgeFilename;
    m_clrEdge = read.m_clrEdge;
    m_fEdgeWidth = read.m_fEdgeWidth;
    m_strSndMovingID = read.m_strSndMovingID;
    for (int32_t i = 0; i < 3; ++i) m_pGeom[i] = read.m_pGeom[i];
}

// Chooses the version Save writes. A moving or finished game counts as under way; a waiting one
// only if some lever has left its initial state.
bool CGGamePolygonLeversLevelObject::IsUnderWay() const {
    if (m_blEditMode || m_nGameState == kUnstarted) return false;
    if (m_nGameState != kWaiting) return true;
    for (const Lever* lever : m_arrElements) {
        if (lever->m_nState != lever->m_nInitState) return true;
    }
    return false;
}

// Kept in array order, since RestorePlay matches the entries to the levers by index alone.
std::vector<CGGamePolygonLeversLevelObject::SLeverPlay> CGGamePolygonLeversLevelObject::Played() const {
    std::vector<SLeverPlay> play;
    for (const Lever* lever : m_arrElements) play.push_back({lever->m_nState, lever->m_fMovingTime, lever->m_fRemaining});
    return play;
}

bool CGGamePolygonLeversLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, IsUnderWay() ? kUnderWayVersion : kRecordVersion);
    t.Version();
    TransferSettings(t, m_arrElements);
    TransferLooks(t, m_pGeom, nullptr, false);
    t.String(m_strSndMovingID);
    // A game not under way ends with the sound name, so its record holds the puzzle's design
    // alone.
    if (!t.From(kUnderWayVersion)) return t.Ok();
    int32_t gameState = m_nGameState;
    std::vector<SLeverPlay> play = Played();
    return TransferPlay(t, gameState, play);
}

bool CGGamePolygonLeversLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    m_pGeometryRenderer = renderer;
    // Everything is read into a separate object, so a record that breaks off halfway does not
    // leave this puzzle with half of the new settings.
    CGGamePolygonLeversLevelObject read;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    t.Version();
    read.TransferSettings(t, read.m_arrElements);
    TransferLooks(t, read.m_pGeom, renderer, loadResources);
    t.String(read.m_strSndMovingID);
    std::vector<SLeverPlay> play;
    // A record without play data leaves the list empty and the state kUnstarted, which RestorePlay
    // turns down, so the new game from Init stays.
    int32_t gameState = kUnstarted;
    if (t.From(kUnderWayVersion)) TransferPlay(t, gameState, play);
    if (!ReadIntact(t.Ok())) return false;
    TakeRead(read);
    if (loadResources) ReloadEdgeTexture();
    // Must come before RestorePlay: Init lays out the ends that SetState copies, and would undo
    // any play restored earlier.
    Init();
    RestorePlay(gameState, play);
    return true;
}

bool CGGamePolygonLeversLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    t.Version();
    TransferSettings(t, m_arrElements);
    t.String(m_strSndMovingID);
    std::vector<SLeverPlay> play = Played();
    int32_t gameState = m_nGameState;
    TransferPlay(t, gameState, play);
    // The looks are written only when the second stream is open; without it the state is complete
    // as it stands.
    if (!t.Ok() || !IsOpen(second)) return t.Ok();
    CRecordTransfer r = CRecordTransfer::Writer(*second, kStateVersion);
    r.Version();
    return TransferLooks(r, m_pGeom, nullptr, false);
}

bool CGGamePolygonLeversLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                               CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CGGamePolygonLeversLevelObject read;
    // Starts with the present geometries, so that TakeRead keeps them when there is no second
    // stream to read others from.
    for (int32_t i = 0; i < 3; ++i) read.m_pGeom[i] = m_pGeom[i];
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    t.Version();
    read.TransferSettings(t, read.m_arrElements);
    t.String(read.m_strSndMovingID);
    std::vector<SLeverPlay> play;
    int32_t gameState = kUnstarted;
    if (t.From(3)) TransferPlay(t, gameState, play);
    bool ok = t.Ok();
    if (ok && IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        ok = r.Version() && TransferLooks(r, read.m_pGeom, renderer, loadResources);
    }
    // Both streams must have been read in full before anything of the puzzle's own settings is
    // replaced.
    if (!ReadIntact(ok)) return false;
    TakeRead(read);
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    Init();
    RestorePlay(gameState, play);
    if (loadResources) ReloadEdgeTexture();
    return true;
}

// The levers as played (version 3 of the state and of the record of a game
// under way): the game state, then each lever's state and the time of its
// move.
bool CGGamePolygonLeversLevelObject::TransferPlay(CRecordTransfer& t, int32_t& gameState,
                                                  std::vector<SLeverPlay>& play) {
    t.Int32(gameState);
    int32_t count = static_cast<int32_t>(play.size());
    // An entry takes 12 bytes: a 4-byte state and two 4-byte floats. The count is checked before
    // the list is resized to it.
    if (!t.Count(count, 12) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    play.resize(static_cast<size_t>(count));
    for (SLeverPlay& lever : play) {
        t.Int32(lever.state);
        t.Float(lever.movingTime);
        t.Float(lever.remaining);
    }
    return t.Ok();
}

// Goes on with the levers as saved, moves included, when they fit the
// levers read; otherwise the new game Init made stays. A finished game the
// completion bits do not back waits again, and the next update judges the
// levers anew.
void CGGamePolygonLeversLevelObject::RestorePlay(int32_t gameState, const std::vector<SLeverPlay>& play) {
    if (play.size() != static_cast<size_t>(m_arrElements.GetCount())) return;
    if (gameState != kWaiting && gameState != kMoving && gameState != kDone) return;
    // All entries are checked before the first lever is changed, so one bad state or time leaves
    // the whole new game intact, not a mixture.
    for (const SLeverPlay& lever : play) {
        if (lever.state < Lever::kIn || lever.state > Lever::kMovingIn) return;
        if (!std::isfinite(lever.movingTime) || !std::isfinite(lever.remaining)) return;
    }
    for (size_t i = 0; i < play.size(); ++i) {
        Lever& lever = *m_arrElements.GetItems()[i];
        // Sets the position for the state and loads the full time of the move; the lines below
        // then put the saved times in place.
        lever.SetState(play[i].state, play[i].movingTime);
        // A lever at rest keeps the time of its last move, as it was written.
        lever.m_fMovingTime = Wait_Delay(play[i].movingTime);
        // A move read goes on for what is left of it, no longer than a move.
        if (lever.IsMoving()) lever.m_fRemaining = std::min(play[i].remaining, lever.m_fMovingTime);
    }
    // Written directly, not through SetGameState, so loading neither plays the moving sound nor
    // completes the puzzle a second time.
    m_nGameState = gameState == kDone && !ShowsCompletion() ? kWaiting : gameState;
}

// ---- Properties ----

namespace {

// Index follows the order of m_pGeom, so the rows below must pair 0, 1 and 2 with normal, over and
// true state.
template <int32_t Index>
bool GetGeometry(Levers& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_pGeom[Index].Peek());
    return true;
}
template <int32_t Index>
bool SetGeometry(Levers& o, const CEditParamValue& value) {
    return GameFields_TakeGeometry(value, o.m_pGeom[Index]);
}
bool ReloadTexture(Levers& o) { return o.ReloadEdgeTexture(); }

}  // namespace

const CPropertyRowTable& CGGamePolygonLeversLevelObject::GetPropertyRows() {
    using O = CGGamePolygonLeversLevelObject;
    using R = TMiniGameRows<O>;
    // Edits with consequences go through a method: the radii run Layout, the side count passes
    // SetSideCount's range check, and the edge filename reloads its texture. The moving time needs
    // none, since each move copies it when it starts, so an edit applies from the next move.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"PolygonLevers Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Field<nEPT_Float, &O::m_fAngle>(u"m_fAngle", u"Angle"),
        R::Plain(u"m_arrElements", nEPT_Array, u"Elements Array"),
        R::Field<nEPT_Float, &O::m_fInnerRadius>(u"m_fInnerRadius", u"Inner Radius").Then(R::Run<&O::Layout>),
        R::Field<nEPT_Float, &O::m_fOuterRadius>(u"m_fOuterRadius", u"Outer Radius").Then(R::Run<&O::Layout>),
        R::CheckedInt<&O::m_nSideCount, &O::SetSideCount>(u"m_nSideCount", u"Side Count"),
        R::Field<nEPT_Float, &O::m_fMovingTime>(u"m_fMovingTime", u"Moving Time"),
        R::ImageFile<&O::m_strTexEdgeFilename, &ReloadTexture>(u"m_strTexEdgeFilename", u"Tongue Filename"),
        R::Field<nEPT_Color, &O::m_clrEdge>(u"m_clrEdge", u"Color Tongue"),
        R::Field<nEPT_Float, &O::m_fEdgeWidth>(u"m_fEdgeWidth", u"Tongue Width"),
        R::Custom<nEPT_Object, &GetGeometry<0>, &SetGeometry<0>>(u"m_pGeomLeverNormal", u"Lever Normal Geom"),
        R::Custom<nEPT_Object, &GetGeometry<1>, &SetGeometry<1>>(u"m_pGeomLeverOver", u"Lever Over Geom"),
        R::Custom<nEPT_Object, &GetGeometry<2>, &SetGeometry<2>>(u"m_pGeomTrueState", u"True State Geom"),
        R::Access<nEPT_Bool, &O::m_blEditMode, &O::SetEditMode>(u"m_blEditMode", u"Edit Mode"),
        R::Field<nEPT_String, &O::m_strSndMovingID>(u"m_strSndMovingID", u"Moving Sound ID"),
        R::Button<&O::SaveInitState>(u"m_btnSaveInitState", u"SaveInitState"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__PolygonLevers Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
