// The hexagonal ball rotation puzzle.
#include "minigames/tilegrids/CGGameRottaBallsLevelObject.h"

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameRecordVector.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/PuzzleGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Balls = CGGameRottaBallsLevelObject;

// Bytes of one place in the records.
constexpr uint32_t kPlaceBytes = 21;
// The smallest palette entry: its four present words.
constexpr uint32_t kEntryBytes = 16;

constexpr const char16_t* kStateNames[Balls::CGBallStates::kStates] = {u"m_pNorm", u"m_pOver", u"m_pOverRotate",
                                                                       u"m_pPress"};

}  // namespace

// ---- Palette entries ----

struct BallStatesRows {
    template <int32_t State>
    static bool Get(Balls::CGBallStates& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_Geometry[State].Peek());
        return true;
    }
    template <int32_t State>
    static bool Set(Balls::CGBallStates& o, const CEditParamValue& value) {
        return GameFields_TakeGeometry(value, o.m_Geometry[State]);
    }
    template <int32_t State>
    static constexpr SPropertyRow Row(const char16_t* caption) {
        return TPropertyRows<Balls::CGBallStates>::Custom<nEPT_Object, &Get<State>, &Set<State>>(kStateNames[State],
                                                                                                   caption);
    }
};

const CPropertyRowTable& CGGameRottaBallsLevelObject::CGBallStates::GetPropertyRows() {
    static constexpr SPropertyRow kRows[] = {
        BallStatesRows::Row<kNormal>(u"Normal"),
        BallStatesRows::Row<kOver>(u"Over"),
        BallStatesRows::Row<kOverRotate>(u"Over Rotate"),
        BallStatesRows::Row<kPress>(u"Press"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

CGGameRottaBallsLevelObject::CGBallStates::~CGBallStates() = default;

int32_t CGGameRottaBallsLevelObject::CGBallStates::GetPropertyClassID(const char16_t* name) {
    return GetPropertyRows().Lookup(name) ? CGExpSimpleGeometryR::kClassID : 0;
}

// ---- The puzzle ----

CGGameRottaBallsLevelObject::CGGameRottaBallsLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mgrtballs_", kFlags, kAvailableFlags, kOriginRectCentre) {
    m_rcGame = {-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
}

CGGameRottaBallsLevelObject::~CGGameRottaBallsLevelObject() { CGGameRottaBallsLevelObject::CleanUp(); }

int32_t CGGameRottaBallsLevelObject::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pHoleGeometry") == 0) return CGExpSimpleGeometryR::kClassID;
    return CGLevelObject::GetPropertyClassID(name);
}

IElementArray* CGGameRottaBallsLevelObject::FindElementArray(const char16_t* name) {
    return m_PaletteArray.Names(name) ? &m_PaletteArray : nullptr;
}

const SPuzzleCommands& CGGameRottaBallsLevelObject::Commands() const {
    static constexpr SPuzzleCommands kCommands{kSkipOrInitButtonTexts, 4, false, true};
    return kCommands;
}

void CGGameRottaBallsLevelObject::CleanUp() {
    m_blSolved = false;
    m_arrSlots.clear();
    m_pHoleGeometry.Release();
    m_arrBallPalette.RemoveAll();
    DropSound(m_pRotateSound);
    CleanUpKeepingFlags();
    DropContexts();
    m_pGeometryRenderer = nullptr;
}

void CGGameRottaBallsLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
    ReloadSound();
}

void CGGameRottaBallsLevelObject::ReloadSound() { LoadSound(m_pRotateSound, m_strSndRotateFilename); }

bool CGGameRottaBallsLevelObject::SetCenterRowCount(int32_t count) {
    if (count > kMaxBalls) {
        GLog_Write(nullptr, u"%s \"%s\": %d balls in the middle row refused, %d kept", GetClassDisplayName(kKind),
                   GetName(), count, m_nCenterRowBallsCount);
        return false;
    }
    m_nCenterRowBallsCount = count | 1;
    if (m_nCenterRowBallsCount < kMinBalls) m_nCenterRowBallsCount = kMinBalls;
    Init();
    return true;
}

// ---- Board ----

int32_t CGGameRottaBallsLevelObject::PlaceIndex(int32_t row, int32_t column) const {
    const int32_t n = m_nCenterRowBallsCount;
    if (row < 0 || column < 0 || row >= n || column >= n) return -1;
    const int64_t index = int64_t{row} * n + column;
    return index < static_cast<int64_t>(m_arrSlots.size()) ? static_cast<int32_t>(index) : -1;
}

bool CGGameRottaBallsLevelObject::IsShiftedRow(int32_t row) const {
    return ((m_nCenterRowBallsCount / 2) % 2) != (row % 2);
}

void CGGameRottaBallsLevelObject::Layout() {
    if (m_arrSlots.empty()) return;
    const int32_t n = m_nCenterRowBallsCount;
    const float r = m_fBallRadius;
    const float m = m_fBallsMargin;
    const float pitch = 2.0f * r + m;
    const float width = static_cast<float>(n - 1) * m + 2.0f * static_cast<float>(n) * r;
    const float x0 = r - width / 2.0f;
    float y = r - (width * kRowFactor) / 2.0f;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t d = i - n / 2 < 0 ? n / 2 - i : i - n / 2;
        const float first = IsShiftedRow(i) ? x0 + (m / 2.0f + r) : x0;
        for (int32_t j = 0; j < n; ++j) {
            const int32_t index = PlaceIndex(i, j);
            if (index < 0) continue;
            CBallSlot& slot = m_arrSlots[index];
            slot.m_blOnBoard = d / 2 <= j && j < n - d + d / 2;
            slot.m_vHome = {first + static_cast<float>(j) * pitch, y};
            slot.m_vDrawn = slot.m_vHome;
            slot.m_nDisplay = kNormal;
        }
        y += pitch * kRowFactor;
    }
}

std::array<int32_t, 6> CGGameRottaBallsLevelObject::Ring(int32_t a, int32_t b) const {
    static constexpr int32_t kShifted[6][2] = {{0, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}};
    static constexpr int32_t kPlain[6][2] = {{0, -1}, {-1, -1}, {-1, 0}, {0, 1}, {1, 0}, {1, -1}};
    const auto& steps = IsShiftedRow(a) ? kShifted : kPlain;
    std::array<int32_t, 6> ring{};
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t index = PlaceIndex(a + steps[k][0], b + steps[k][1]);
        ring[k] = index >= 0 && m_arrSlots[index].m_blOnBoard ? index : -1;
    }
    return ring;
}

bool CGGameRottaBallsLevelObject::IsRotatable(int32_t row, int32_t column) const {
    for (int32_t index : Ring(row, column)) {
        if (index < 0) return false;
    }
    return true;
}

bool CGGameRottaBallsLevelObject::MarkRing(int32_t row, int32_t column) {
    if (!IsRotatable(row, column)) return false;
    for (int32_t index : Ring(row, column)) m_arrSlots[index].m_nDisplay = kOver;
    return true;
}

bool CGGameRottaBallsLevelObject::Rotate(int32_t row, int32_t column) {
    if (!IsRotatable(row, column)) return false;
    const std::array<int32_t, 6> ring = Ring(row, column);
    const int32_t last = m_arrSlots[ring[5]].m_nCurrent;
    for (int32_t k = 5; k >= 0; --k) {
        CBallSlot& to = m_arrSlots[ring[k]];
        const CBallSlot& from = m_arrSlots[ring[(k + 5) % 6]];
        to.m_nCurrent = k == 0 ? last : from.m_nCurrent;
        to.m_vMoveStart = from.m_vHome;
        to.m_fProgress = 0.0f;
        to.m_blMoving = true;
    }
    return true;
}

int32_t CGGameRottaBallsLevelObject::BallAt(float x, float y, bool onBoardOnly) const {
    const CGVector2 point = LocalPoint(x, y);
    const float limit = m_fBallRadius * m_fBallRadius;
    int32_t found = -1;
    for (size_t i = 0; i < m_arrSlots.size(); ++i) {
        const CBallSlot& slot = m_arrSlots[i];
        if (onBoardOnly && !slot.m_blOnBoard) continue;
        const float dx = point.x - slot.m_vHome.x;
        const float dy = point.y - slot.m_vHome.y;
        if (dx * dx + dy * dy < limit) found = static_cast<int32_t>(i);
    }
    return found;
}

bool CGGameRottaBallsLevelObject::IsSolvedArrangement() const {
    if (m_arrSlots.empty()) return false;
    for (const CBallSlot& slot : m_arrSlots) {
        if (slot.m_blOnBoard && slot.m_nCurrent != slot.m_nSolved) return false;
    }
    return true;
}

void CGGameRottaBallsLevelObject::ResetDisplays() {
    for (CBallSlot& slot : m_arrSlots) slot.m_nDisplay = kNormal;
}

void CGGameRottaBallsLevelObject::CheckSolved() {
    if (!IsSolvedArrangement()) return;
    ResetDisplays();
    Solve();
}

bool CGGameRottaBallsLevelObject::PlaceCell(int32_t place, int32_t& row, int32_t& column) const {
    const int32_t n = m_nCenterRowBallsCount;
    row = column = -1;
    if (place < 0 || n <= 0) return false;
    row = place / n;
    column = place % n;
    return true;
}

bool CGGameRottaBallsLevelObject::MarkPlaceRing(int32_t place) {
    int32_t row = 0;
    int32_t column = 0;
    return PlaceCell(place, row, column) && MarkRing(row, column);
}

void CGGameRottaBallsLevelObject::SetSelection(int32_t place) { PlaceCell(place, m_nSelRow, m_nSelCol); }

// ---- Game ----

void CGGameRottaBallsLevelObject::Init() {
    m_blSolved = false;
    ClearCompletion();
    if (m_nCenterRowBallsCount < kMinBalls) m_nCenterRowBallsCount = kMinBalls;
    const auto places = static_cast<size_t>(m_nCenterRowBallsCount) * static_cast<size_t>(m_nCenterRowBallsCount);
    if (m_arrSlots.size() != places) {
        CBallSlot fresh;
        fresh.m_nCurrent = fresh.m_nInitial = fresh.m_nSolved = 0;
        m_arrSlots.assign(places, fresh);
    }
    Layout();
    for (CBallSlot& slot : m_arrSlots) {
        if (m_blRandomInitMode && slot.m_blOnBoard) slot.m_nInitial = slot.m_nCurrent;
        slot.m_nCurrent = slot.m_nInitial;
        slot.m_vDrawn = slot.m_vHome;
        slot.m_nDisplay = kNormal;
    }
    SetSelection(-1);
}

// A board without places has nothing to arrange: skip completes it all the
// same, so a game never stays open for good.
void CGGameRottaBallsLevelObject::Skip() {
    Solve();
    for (CBallSlot& slot : m_arrSlots) {
        if (!slot.m_blOnBoard) continue;
        slot.m_nCurrent = slot.m_nSolved;
        slot.m_vDrawn = slot.m_vHome;
        slot.m_nDisplay = kNormal;
    }
}

void CGGameRottaBallsLevelObject::SaveInitial() {
    for (CBallSlot& slot : m_arrSlots) {
        if (slot.m_blOnBoard) slot.m_nInitial = slot.m_nCurrent;
    }
}

void CGGameRottaBallsLevelObject::SaveSolved() {
    for (CBallSlot& slot : m_arrSlots) {
        if (slot.m_blOnBoard) slot.m_nSolved = slot.m_nCurrent;
    }
}

// ---- Mouse ----

void CGGameRottaBallsLevelObject::EditHover(float x, float y) {
    const CGVector2 point = LocalPoint(x, y);
    const float limit = m_fBallRadius * m_fBallRadius;
    for (CBallSlot& slot : m_arrSlots) {
        const float dx = point.x - slot.m_vHome.x;
        const float dy = point.y - slot.m_vHome.y;
        slot.m_nDisplay = dx * dx + dy * dy < limit ? kOver : kNormal;
    }
}

void CGGameRottaBallsLevelObject::EditClick(float x, float y) {
    const CGVector2 point = LocalPoint(x, y);
    const float limit = m_fBallRadius * m_fBallRadius;
    const int32_t colours = m_arrBallPalette.GetCount();
    for (CBallSlot& slot : m_arrSlots) {
        const float dx = point.x - slot.m_vHome.x;
        const float dy = point.y - slot.m_vHome.y;
        if (!(dx * dx + dy * dy < limit)) continue;
        // One on, wrapping to 0 at the palette's size (no overflow for stored extremes).
        slot.m_nCurrent = slot.m_nCurrent >= colours - 1 ? 0 : slot.m_nCurrent + 1;
    }
}

bool CGGameRottaBallsLevelObject::OnMouseLeave(float, float, uint32_t) {
    ResetDisplays();
    return true;
}

bool CGGameRottaBallsLevelObject::OnMouseMove(float x, float y, uint32_t keys) {
    if (keys & 1u) return OnMouseLBtnDown(x, y, keys);
    if (m_blEditMode) {
        EditHover(x, y);
        return true;
    }
    if (m_blSolved) return false;
    ResetDisplays();
    const int32_t place = BallAt(x, y, true);
    if (MarkPlaceRing(place)) m_arrSlots[place].m_nDisplay = kOverRotate;
    return true;
}

bool CGGameRottaBallsLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blEditMode) {
        EditClick(x, y);
        return true;
    }
    if (m_blSolved) return false;
    SetSelection(-1);
    ResetDisplays();
    const int32_t place = BallAt(x, y, true);
    if (!MarkPlaceRing(place)) return false;
    SetSelection(place);
    m_arrSlots[place].m_nDisplay = kPress;
    return true;
}

bool CGGameRottaBallsLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    const int32_t place = PlaceIndex(m_nSelRow, m_nSelCol);
    const bool rotates = !m_blEditMode && !m_blSolved && place >= 0 && MarkRing(m_nSelRow, m_nSelCol);
    if (rotates) {
        m_arrSlots[place].m_nDisplay = kOverRotate;
        PlaySound(m_pRotateSound.Peek());
        Rotate(m_nSelRow, m_nSelCol);
        CheckSolved();
    }
    SetSelection(-1);
    return rotates;
}

// ---- Frames ----

bool CGGameRottaBallsLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    for (CBallSlot& slot : m_arrSlots) {
        if (!slot.m_blMoving) continue;
        slot.m_fProgress += seconds * m_fRotationSpeed;
        if (slot.m_fProgress >= 1.0f) {
            slot.m_fProgress = 1.0f;
            slot.m_blMoving = false;
        }
        const float t = slot.m_fProgress;
        slot.m_vDrawn = {(1.0f - t) * slot.m_vMoveStart.x + t * slot.m_vHome.x,
                         (1.0f - t) * slot.m_vMoveStart.y + t * slot.m_vHome.y};
    }
    return false;
}

bool CGGameRottaBallsLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, Origin(), true);
    if (CGExpSimpleGeometryR* hole = m_pHoleGeometry.Peek()) {
        for (const CBallSlot& slot : m_arrSlots) {
            if (slot.m_blOnBoard) m_Batch.AddAt(renderer, hole, slot.m_vHome.x, slot.m_vHome.y);
        }
    }
    // The balls lie over the holes.
    m_Batch.Draw(renderer);
    const int32_t colours = m_arrBallPalette.GetCount();
    for (const CBallSlot& slot : m_arrSlots) {
        if (!slot.m_blOnBoard || slot.m_nCurrent < 0 || slot.m_nCurrent >= colours) continue;
        if (slot.m_nDisplay < 0 || slot.m_nDisplay >= CGBallStates::kStates) continue;
        CGBallStates* entry = m_arrBallPalette.GetItems()[slot.m_nCurrent];
        CGExpSimpleGeometryR* look = entry ? entry->m_Geometry[slot.m_nDisplay].Peek() : nullptr;
        if (look) m_Batch.AddAt(renderer, look, slot.m_vDrawn.x, slot.m_vDrawn.y);
    }
    m_Batch.Draw(renderer);
    PopOrigin(renderer);
    return true;
}

void CGGameRottaBallsLevelObject::ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type) {
    if (m_pHoleGeometry) pass(*m_pHoleGeometry.Peek(), renderer, type);
    for (CGBallStates* entry : m_arrBallPalette) {
        for (auto& geometry : entry->m_Geometry) {
            if (geometry) pass(*geometry.Peek(), renderer, type);
        }
    }
}

// ---- Records ----

bool CGGameRottaBallsLevelObject::TransferSettings(CRecordTransfer& t, bool withSound) {
    TransferHead(t);
    t.Float(m_fBallRadius);
    t.Float(m_fBallsMargin);
    t.Int32(m_nCenterRowBallsCount);
    t.Float(m_fRotationSpeed);
    t.Bool(m_blRandomInitMode);
    t.Int32(m_nShuffleTimes);
    if (withSound) t.String(m_strSndRotateFilename);
    if (t.Ok() && m_nCenterRowBallsCount > kMaxBalls) {
        LogRefused(u"more than 255 balls in the middle row");
        t.Check(false);
    }
    return t.Ok();
}

bool CGGameRottaBallsLevelObject::TransferPlaces(CRecordTransfer& t, std::vector<CBallSlot>& places) {
    return GameRecord_Vector(t, places, kPlaceBytes, IElementArray::kMaxElements, [&](CBallSlot& slot) {
        t.Bool(slot.m_blOnBoard);
        t.Int32(slot.m_nCurrent);
        t.Int32(slot.m_nInitial);
        t.Int32(slot.m_nSolved);
        t.Float(slot.m_vHome.x);
        t.Float(slot.m_vHome.y);
        if (t.IsReading()) slot.m_vDrawn = slot.m_vHome;
    });
}

bool CGGameRottaBallsLevelObject::TransferLooks(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& hole,
                                                CGRefArray<CGBallStates>& palette, CGERenderer* renderer,
                                                bool loadResources) {
    if (!GameFields_Geometry(t, hole, renderer, loadResources)) return false;
    int32_t count = palette.GetCount();
    if (!t.Count(count, kEntryBytes) || !t.Check(count <= IElementArray::kMaxElements)) return false;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<CGBallStates> entry;
        if (t.IsWriting()) {
            entry.Assign(palette.GetItems()[i]);
        } else {
            entry.Adopt(CGBallStates::Make());
        }
        GameFields_Geometries(t, entry->m_Geometry, renderer, loadResources);
        if (t.IsReading() && t.Ok()) palette.Add(entry.Peek());
    }
    return t.Ok();
}

bool CGGameRottaBallsLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    TransferSettings(t, true);
    TransferLooks(t, m_pHoleGeometry, m_arrBallPalette, nullptr, false);
    t.Bool(m_blSolved);
    TransferPlaces(t, m_arrSlots);
    return t.Ok();
}

bool CGGameRottaBallsLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    CGCountedRef<CGExpSimpleGeometryR> hole;
    CGRefArray<CGBallStates> palette;
    std::vector<CBallSlot> places;
    bool solved = false;
    const bool read = t.Version() && TransferSettings(t, t.From(2)) &&
                      TransferLooks(t, hole, palette, renderer, loadResources) && t.Bool(solved) &&
                      TransferPlaces(t, places);
    if (!ReadIntactOrCleanUp(read)) return false;
    TakeLooks(hole, palette);
    TakePlay(places, solved);
    ReloadSound();
    return true;
}

bool CGGameRottaBallsLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    t.Version();
    TransferSettings(t, true);
    t.Bool(m_blSolved);
    TransferPlaces(t, m_arrSlots);
    return EndWithSecondStream(t, second, kStateVersion, [this](CRecordTransfer& r) {
        TransferLooks(r, m_pHoleGeometry, m_arrBallPalette, nullptr, false);
    });
}

bool CGGameRottaBallsLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                            CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    std::vector<CBallSlot> places;
    bool solved = false;
    bool read = t.Version() && TransferSettings(t, true) && t.Bool(solved) && TransferPlaces(t, places);
    CGCountedRef<CGExpSimpleGeometryR> hole = m_pHoleGeometry;
    CGRefArray<CGBallStates> palette;
    const bool looks = read && IsOpen(second);
    if (looks) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferLooks(r, hole, palette, renderer, loadResources);
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    ReloadSound();
    if (looks) TakeLooks(hole, palette);
    TakePlay(places, solved);
    return true;
}

void CGGameRottaBallsLevelObject::TakeLooks(CGCountedRef<CGExpSimpleGeometryR>& hole,
                                            CGRefArray<CGBallStates>& palette) {
    m_pHoleGeometry = hole;
    m_arrBallPalette.RemoveAll();
    m_arrBallPalette.CopyFrom(palette);
}

void CGGameRottaBallsLevelObject::TakePlay(std::vector<CBallSlot>& places, bool solved) {
    m_arrSlots = std::move(places);
    m_blSolved = TrustedSolved(solved);
    m_blEditMode = false;
    SetSelection(-1);
}

// ---- Properties ----

namespace {

bool GetEdit(Balls& o, CEditParamValue& value) {
    value.SetBool(o.m_blEditMode);
    return true;
}
bool SetEdit(Balls& o, const CEditParamValue& value) {
    o.m_blEditMode = value.m_blValue;
    o.m_blSolved = false;
    return true;
}

}  // namespace

const CPropertyRowTable& CGGameRottaBallsLevelObject::GetPropertyRows() {
    using O = CGGameRottaBallsLevelObject;
    using R = TMiniGameRows<O>;
    static constexpr SPropertyRow kOwnRows[] = {
        R::SoundFile<&O::m_strSndRotateFilename, &O::ReloadSound>(u"m_strSndRotateFilename", u"Rotation sound"),
        R::CheckedInt<&O::GetCenterRowCount, &O::SetCenterRowCount>(u"m_nCenterRowBallsCount",
                                                                    u"CenterRow Balls Count"),
        R::Field<nEPT_Float, &O::m_fBallRadius>(u"m_fBallRadius", u"Ball Radius").Then(R::Run<&O::Layout>),
        R::Field<nEPT_Float, &O::m_fBallsMargin>(u"m_fBallsMargin", u"Ball's Margin").Then(R::Run<&O::Layout>),
        R::Field<nEPT_Float, &O::m_fRotationSpeed>(u"m_fRotationSpeed", u"Rotation Speed"),
        R::Field<nEPT_Bool, &O::m_blRandomInitMode>(u"m_blRandomInitMode", u"Random Init Mode"),
        R::Field<nEPT_Int, &O::m_nShuffleTimes>(u"m_nShuffleTimes", u"Shuffle Times"),
        TGameObjectRows<O>::Geometry<&O::m_pHoleGeometry>(u"m_pHoleGeometry", u"Hole Geometry"),
        R::Plain(u"m_arrBallPalette", nEPT_Array, u"Balls palette"),
        R::Custom<nEPT_Bool, &GetEdit, &SetEdit>(u"m_blEditMode", u"EDIT MODE"),
        R::Button<&O::Init>(u"m_btnInit", u"Init Game"),
        R::Button<&O::SaveInitial>(u"m_btnSaveInit", u"Save Init Matrix"),
        R::Button<&O::SaveSolved>(u"m_btnSaveTrue", u"Save TRUE Matrix"),
        R::Button<&O::SaveInitial>(u"m_btnShuffle", u"Shuffle"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__RottaBalls Level Object"),
    };
    static constexpr auto kRows = PropertyRows_Join(PuzzleRows_Head<O>(u"RottaBalls Level Object"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
