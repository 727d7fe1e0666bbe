// Grouped rotating tiles: four groups of tiles around a centre button.
#include "minigames/placement/CGGameRotateRectExtLevelObject.h"

#include <algorithm>
#include <utility>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "objects/CGButtonLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using RotateRectExtGame = CGGameRotateRectExtLevelObject;

// The smallest tile record: a geometry record's kind word.
constexpr uint32_t kTileBytes = 4;
// The slot table holds tiles of at least this many (4 groups of 4).
constexpr int32_t kTableTiles = 16;

// Corners count clockwise from 1 at the top left, the numbering CornerOf returns. Corner 4, the
// bottom left, is reached through the default branch.
CGVector2 Corner(const CGRect& rect, int32_t corner) {
    switch (corner) {
        case 1: return {rect.left, rect.top};
        case 2: return {rect.right, rect.top};
        case 3: return {rect.right, rect.bottom};
        default: return {rect.left, rect.bottom};
    }
}

// The way a tile at a corner slides back toward its previous corner, in
// units of the rectangle's width and height.
CGVector2 SlideBack(int32_t corner) {
    // Each way points from a corner to the one before it in clockwise order. A tile now at corner
    // 1 came up from corner 4, so its way is one height down; one at corner 2 came from corner 1,
    // one width to the left.
    switch (corner) {
        case 1: return {0.0f, 1.0f};
        case 2: return {-1.0f, 0.0f};
        case 3: return {0.0f, -1.0f};
        default: return {1.0f, 0.0f};
    }
}

// The group is a template argument because a property row takes a plain function without an index,
// so each of the four id rows gets its own instance.
template <int32_t Group>
bool ReadGroupId(RotateRectExtGame& o, CEditParamValue& value) {
    value.SetInt(o.m_arrGroupIds[Group]);
    return true;
}
// The write goes through SetGroupId, so an edited id passes the range check and the slot table is
// laid out again.
template <int32_t Group>
bool WriteGroupId(RotateRectExtGame& o, const CEditParamValue& value) {
    o.SetGroupId(Group, value.m_nValue);
    return true;
}

}  // namespace

CGExpSimpleGeometryR* CGGameRotateRectExtLevelObject::MakeTile() { return new CGExpSimpleGeometryR(); }

// Both buttons exist from construction on, so the property rows have objects to edit in place and
// SetUpButtons has a small button to copy before any record is loaded.
CGGameRotateRectExtLevelObject::CGGameRotateRectExtLevelObject()
    : CGMiniGameLevelObject(kKind, u"rotaterectext_", kFlags, kAvailableFlags, {}) {
    m_pCenterBtn.Adopt(new CGButtonLevelObject());
    m_pSmallBtn.Adopt(new CGButtonLevelObject());
}

// The qualified call binds to this class's CleanUp without virtual dispatch, which is what a
// destructor can reach anyway.
CGGameRotateRectExtLevelObject::~CGGameRotateRectExtLevelObject() { CGGameRotateRectExtLevelObject::CleanUp(); }

// Returns the object to an empty state. The group ids, rectangles and slot table keep their
// values; a later Load, LoadState or SetSolvedTable writes the table again.
void CGGameRotateRectExtLevelObject::CleanUp() {
    DropSound(m_pEffectSound);
    CleanUpResettingFlags(kFlags, kCleanAvailableFlags);
    m_arrElements.Free();
    // The centre button gets its own CleanUp in the loop below: after SetUpButtons,
    // m_arrButtons[kCentre] refers to this same object.
    m_pCenterBtn.Release();
    if (m_pSmallBtn) m_pSmallBtn->CleanUp();
    m_pSmallBtn.Release();
    for (auto& button : m_arrButtons) {
        if (button) button->CleanUp();
        button.Release();
    }
    DropContexts();
    // Both indices point into m_arrButtons, which is empty by now, so they go back to -1 together
    // with the buttons.
    m_nHovered = -1;
    m_nTurned = -1;
    m_fTurnTimer = 0.0f;
}

void CGGameRotateRectExtLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
}

// Visits the centre button, the small button that serves as the pattern, and its four copies.
// Empty references are skipped.
template <class Visit>
void CGGameRotateRectExtLevelObject::ForEachButton(Visit&& visit) {
    if (m_pCenterBtn) visit(*m_pCenterBtn.Peek());
    if (m_pSmallBtn) visit(*m_pSmallBtn.Peek());
    // The loop stops before kCentre because that slot shares the object of m_pCenterBtn, which
    // would otherwise be visited twice.
    for (int32_t i = 0; i < kCentre; ++i) {
        if (m_arrButtons[i]) visit(*m_arrButtons[i].Peek());
    }
}

// ---- Table ----

void CGGameRotateRectExtLevelObject::SetSolvedTable() {
    // A group with id 2 gets tiles 8, 9, 10 and 11 in slots 0 to 3. With ids in 0 .. 3 the largest
    // value is 4 * 3 + 3 = 15.
    for (int32_t g = 0; g < 4; ++g) {
        for (int32_t j = 0; j < 4; ++j) m_arrSlots[g][j] = 4 * m_arrGroupIds[g] + j;
    }
}

// Compares blocks and not exact slots, because turning a group inside its own block must not spoil
// it. A group with id 1 accepts tiles 4 to 7 in any order, while a single tile 8 in it makes the
// table unsolved.
bool CGGameRotateRectExtLevelObject::IsTableSolved() const {
    for (int32_t g = 0; g < 4; ++g) {
        const int32_t first = 4 * m_arrGroupIds[g];
        for (int32_t j = 0; j < 4; ++j) {
            if (m_arrSlots[g][j] < first || m_arrSlots[g][j] > first + 3) return false;
        }
    }
    return true;
}

// Moves each tile one slot up and the last one to slot 0, so 0, 1, 2, 3 becomes 3, 0, 1, 2.
// CornerOf puts the next slot one corner further clockwise, which makes the shift a clockwise
// turn. Four turns restore the group.
void CGGameRotateRectExtLevelObject::TurnGroup(int32_t group) {
    int32_t* slots = m_arrSlots[group];
    // Slot 3 is overwritten first, so its tile is kept aside for slot 0.
    const int32_t last = slots[3];
    slots[3] = slots[2];
    slots[2] = slots[1];
    slots[1] = slots[0];
    slots[0] = last;
}

// Slot 0 is the corner of a group that touches the centre: CornerOf gives 3, 4, 1 and 2 for groups
// 0 to 3. As the groups themselves run clockwise from the top left, handing slot 0 to the next
// group is a clockwise turn. With the default ids, solved slots 0, 4, 8, 12 become 12, 0, 4, 8.
void CGGameRotateRectExtLevelObject::TurnCentre() {
    const int32_t last = m_arrSlots[3][0];
    m_arrSlots[3][0] = m_arrSlots[2][0];
    m_arrSlots[2][0] = m_arrSlots[1][0];
    m_arrSlots[1][0] = m_arrSlots[0][0];
    m_arrSlots[0][0] = last;
}

// Starts from the solved table and applies the same turns a player can make, so the result can be
// solved by playing. Without tiles the table is left alone and just the solved flag is cleared.
void CGGameRotateRectExtLevelObject::Scramble() {
    if (m_arrElements.GetCount() > 0) {
        SetSolvedTable();
        TurnCentre();
        const int64_t turns = Placement_RandomSteps(*this, m_nGenerateTurnCount);
        for (int64_t i = 0; i < turns; ++i) {
            // Six outcomes for five buttons: 0 to 3 turn that group, while 4 and 5 both turn the
            // centre. The centre, the one turn that exchanges tiles between groups, so comes up
            // twice as often as a single group.
            const int32_t r = plat::Random::Next() % 6;
            if (r < 4) {
                TurnGroup(r);
            } else {
                TurnCentre();
            }
        }
        // The random turns can cancel out. When the four ids differ, one centre turn on a solved
        // table gives each group a tile from another block, so the game does not start finished.
        if (IsTableSolved()) TurnCentre();
    }
    m_blSolved = false;
}

void CGGameRotateRectExtLevelObject::Skip() {
    // The table is laid out before Complete runs, so IsTableSolved already holds at that point.
    SetSolvedTable();
    Complete();
    m_blSolved = true;
}

// The log line names the refused id and the one kept, and a refusal leaves the table untouched.
bool CGGameRotateRectExtLevelObject::SetGroupId(int32_t group, int32_t id) {
    if (id < 0 || id > 3) {
        GLog_Write(nullptr, u"%s \"%s\": group id %d refused, %d kept", GetClassDisplayName(GetCLSID()), GetName(), id,
                   m_arrGroupIds[group]);
        return false;
    }
    m_arrGroupIds[group] = id;
    // The slots were laid out for the former ids, so they are rebuilt from the new ones. This also
    // discards any scramble; Scramble has to run again for a playable table.
    SetSolvedTable();
    return true;
}

// ---- Buttons ----

void CGGameRotateRectExtLevelObject::SetUpButtons() {
    // Old copies are dropped first, so repeated calls do not pile them up, and slots 0 to 3 stay
    // empty when there is no small button.
    for (auto& button : m_arrButtons) button.Release();
    m_arrButtons[kCentre].Assign(m_pCenterBtn.Peek());
    // Layout does not write this entry. DrawTiles reads it for the distance tiles slide on a
    // centre turn.
    m_arrGroupRects[kCentre] = m_rcCenter;
    if (m_pSmallBtn) {
        for (int32_t i = 0; i < kCentre; ++i) {
            // Each group needs a button object of its own, since position, hover and press differ
            // from group to group.
            CGLevelObject* copy = m_pSmallBtn->Duplicate();
            m_arrButtons[i].Adopt(dynamic_cast<CGButtonLevelObject*>(copy));
            // When the copy is not a button the cast gives null and the slot holds nothing, so the
            // reference from Duplicate is released here by hand.
            if (copy && !m_arrButtons[i]) copy->Release();
            m_arrGroupRects[i] = m_rcSmall;
        }
    }
    Layout();
}

// Derives everything from the centre and small rectangles. Just the size of m_rcSmall counts; its
// position is ignored. With the default sizes, half extents 100 and 50, group 0 is centred at
// (-150, -150) and spans -200 to -100 on both axes, touching the centre's corner at (-100, -100).
// The area then spans -200 to 200.
void CGGameRotateRectExtLevelObject::Layout() {
    const float h = (m_rcSmall.right - m_rcSmall.left) / 2.0f;
    const float o = (m_rcSmall.bottom - m_rcSmall.top) / 2.0f;
    const float g = (m_rcCenter.right - m_rcCenter.left) / 2.0f;
    const float m = (m_rcCenter.bottom - m_rcCenter.top) / 2.0f;
    const float cx = (m_rcCenter.left + m_rcCenter.right) / 2.0f;
    const float cy = (m_rcCenter.top + m_rcCenter.bottom) / 2.0f;
    // The order is top left, top right, bottom right, bottom left. CornerOf, TurnCentre and the
    // slide in DrawTiles rely on it, so a change here means changing them too.
    const CGVector2 centres[4] = {
        {cx - g - h, cy - m - o}, {cx + g + h, cy - m - o}, {cx + g + h, cy + m + o}, {cx - g - h, cy + m + o}};
    for (int32_t i = 0; i < 4; ++i) {
        m_arrGroupRects[i] = {centres[i].x - h, centres[i].y - o, centres[i].x + h, centres[i].y + o, 0.0f};
    }
    for (int32_t i = 0; i <= kCentre; ++i) {
        if (!m_arrButtons[i]) continue;
        const CGRect& rect = i == kCentre ? m_rcCenter : m_arrGroupRects[i];
        // Positions are relative to the game: Render shifts the origin by m_vPos and ButtonAt
        // subtracts it again.
        m_arrButtons[i]->SetPosition({(rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f, 0.0f});
    }
    // The area starts as the centre rectangle and grows around each group rectangle.
    CGRect area = m_rcCenter;
    area.z = 0.0f;
    for (int32_t i = 0; i < 4; ++i) GameArea_Enclose(area, m_arrGroupRects[i]);
    m_rcGame = area;
}

void CGGameRotateRectExtLevelObject::ButtonSetUpAndScramble() {
    SetUpButtons();
    Scramble();
}

int32_t CGGameRotateRectExtLevelObject::ButtonAt(float x, float y) {
    // The buttons are laid out around the game's own origin, so the scene point is brought into
    // that space first.
    const float lx = x - m_vPos.x;
    const float ly = y - m_vPos.y;
    // Small buttons are tested before the centre, so a group wins where both are hit, such as at a
    // shared corner.
    for (int32_t i = 0; i <= kCentre; ++i) {
        if (m_arrButtons[i] && m_arrButtons[i]->HitTest(lx, ly, nullptr)) return i;
    }
    return -1;
}

// ---- Input ----

bool CGGameRotateRectExtLevelObject::OnMouseLBtnDown(float x, float y, uint32_t keys) {
    // A click during a slide is refused, as m_nTurned and the timer can describe just one turn at
    // a time. The exact comparison with zero works because Update sets the timer to 0.0f when it
    // runs out.
    if (m_blSolved || m_fTurnTimer != 0.0f) return false;
    const int32_t i = ButtonAt(x, y);
    if (i < 0) return false;
    m_nHovered = i;
    // Kept apart from m_nHovered because the pointer may leave the button while its tiles still
    // slide, and DrawTiles must go on sliding the same group.
    m_nTurned = i;
    m_arrButtons[i]->OnMouseLBtnDown(x - m_vPos.x, y - m_vPos.y, keys);
    m_blPressed = true;
    // The table changes at once and the slide is drawn afterwards, so the solved check below sees
    // the finished turn.
    if (i < kCentre) {
        TurnGroup(i);
    } else {
        TurnCentre();
    }
    m_fTurnTimer = kSlideSeconds;
    PlaySound(m_pEffectSound.Peek());
    if (IsTableSolved()) {
        // The flag blocks further clicks, but Update does not look at it, so the last turn still
        // slides to its end.
        m_blSolved = true;
        Complete();
    }
    return true;
}

bool CGGameRotateRectExtLevelObject::OnMouseMove(float x, float y, uint32_t keys) {
    if (m_blSolved) return false;
    const int32_t i = ButtonAt(x, y);
    // Movement within the same button is reported as handled without passing it on.
    if (i >= 0 && i == m_nHovered) return true;
    // The button being left is told before the index changes, so it can drop its hover look. When
    // the pointer is over no button, i is -1 and the hover ends here.
    if (m_nHovered >= 0 && m_arrButtons[m_nHovered]) {
        m_arrButtons[m_nHovered]->OnMouseLeave(x - m_vPos.x, y - m_vPos.y, keys);
    }
    m_nHovered = i;
    if (i < 0) return false;
    m_arrButtons[i]->OnMouseMove(x - m_vPos.x, y - m_vPos.y, keys);
    return true;
}

bool CGGameRotateRectExtLevelObject::OnMouseLeave(float x, float y, uint32_t keys) {
    if (m_nHovered < 0) return false;
    if (m_arrButtons[m_nHovered]) m_arrButtons[m_nHovered]->OnMouseLeave(x - m_vPos.x, y - m_vPos.y, keys);
    m_nHovered = -1;
    return true;
}

bool CGGameRotateRectExtLevelObject::OnMouseLBtnUp(float x, float y, uint32_t keys) {
    // The release goes to the button under the pointer, and just after a click has been accepted
    // by OnMouseLBtnDown.
    if (m_nHovered < 0 || !m_blPressed || !m_arrButtons[m_nHovered]) return false;
    m_arrButtons[m_nHovered]->OnMouseLBtnUp(x, y, keys);
    return true;
}

// ---- Time and drawing ----

bool CGGameRotateRectExtLevelObject::Update(int32_t frameId, float seconds) {
    // When the base class reports the update as handled, the slide timer does not advance.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (m_fTurnTimer > 0.0f) {
        m_fTurnTimer -= seconds;
        // Clamped to exactly zero, the value OnMouseLBtnDown compares with before it accepts the
        // next click.
        if (m_fTurnTimer <= 0.0f) m_fTurnTimer = 0.0f;
    }
    return false;
}

// Draws each tile at its new corner, moved back along the way it came by the part of the slide
// still left.
void CGGameRotateRectExtLevelObject::DrawTiles(CGERenderer* renderer) {
    // Turns the remaining time into a share: 0.5 s left gives 1, a full step back, and 0.25 s
    // gives a half. The factor 2 is 1 / kSlideSeconds, so the two must change together.
    const float back = 2.0f * m_fTurnTimer;
    const CGRect& centre = m_arrGroupRects[kCentre];
    for (int32_t g = 0; g < 4; ++g) {
        const CGRect& rect = m_arrGroupRects[g];
        for (int32_t j = 0; j < 4; ++j) {
            const int32_t corner = CornerOf(g, j);
            CGVector2 at = Corner(rect, corner);
            if (m_fTurnTimer > 0.0f && m_nTurned == kCentre && j == 0) {
                // The inner tiles came from the previous corner of the centre.
                const CGVector2 way = SlideBack(g + 1);
                at.x += back * way.x * (centre.right - centre.left);
                at.y += back * way.y * (centre.bottom - centre.top);
            } else if (m_fTurnTimer > 0.0f && m_nTurned == g) {
                // On a small button's turn all four tiles move along the edges of the group's own
                // rectangle, so the step is that rectangle's size.
                const CGVector2 way = SlideBack(corner);
                at.x += back * way.x * (rect.right - rect.left);
                at.y += back * way.y * (rect.bottom - rect.top);
            }
            const int32_t tile = m_arrSlots[g][j];
            // The table has 16 slots however many tiles there are. With 10 tiles, slots holding 10
            // to 15 draw nothing.
            if (tile < 0 || tile >= m_arrElements.GetCount()) continue;
            CGMatrix move;
            move.SetTranslation(at.x, at.y, 0.0f);
            m_Tiles.AddPlaced(renderer, *m_arrElements.GetItems()[tile], move);
        }
    }
    m_Tiles.Draw(renderer);
}

bool CGGameRotateRectExtLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, m_vPos, true);
    // Buttons are drawn before the tiles, so the tiles lie on top of them.
    for (auto& button : m_arrButtons) {
        if (button) button->Render(renderer);
    }
    DrawTiles(renderer);
    PopOrigin(renderer);
    return true;
}

void CGGameRotateRectExtLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (CGExpSimpleGeometryR* tile : m_arrElements) tile->OnCreateResources(renderer, type);
    ForEachButton([&](CGButtonLevelObject& button) { button.OnRecreateResources(renderer, type); });
}

void CGGameRotateRectExtLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (CGExpSimpleGeometryR* tile : m_arrElements) tile->OnReleaseResources(renderer, type);
    ForEachButton([&](CGButtonLevelObject& button) { button.OnFreeResources(renderer, type); });
}

void CGGameRotateRectExtLevelObject::OnLoadResources() {
    // This call gets no renderer, so the one kept by Load or LoadState is used.
    for (CGExpSimpleGeometryR* tile : m_arrElements) tile->CreateVB(m_pGeometryRenderer);
    ForEachButton([&](CGButtonLevelObject& button) { button.OnLoadResources(); });
}

// ---- Records ----

// Group ids, group rectangles and the slot table.
bool CGGameRotateRectExtLevelObject::TransferGroups(CRecordTransfer& t) {
    // The same calls serve reading and writing, so their order is the layout: four ids, five
    // rectangles, then sixteen slots group by group.
    for (int32_t& id : m_arrGroupIds) t.Int32(id);
    for (CGRect& rect : m_arrGroupRects) t.Rect(rect);
    for (auto& group : m_arrSlots) {
        for (int32_t& slot : group) t.Int32(slot);
    }
    return t.Ok();
}

// Refuses group ids outside 0 .. 3 and slot tiles outside the table.
bool CGGameRotateRectExtLevelObject::CheckGroups(CRecordTransfer& t) {
    for (int32_t id : m_arrGroupIds) {
        if (id < 0 || id > 3) {
            LogRefused(u"group id outside 0 .. 3");
            return t.Check(false);
        }
    }
    // The limit is at least 16 because a solved table holds values up to 15 even with fewer tiles.
    // With 10 tiles slots may go up to 15, with 20 tiles up to 19. The tiles must already be in
    // m_arrElements when this runs.
    const int32_t tiles = std::max(m_arrElements.GetCount(), kTableTiles);
    for (const auto& group : m_arrSlots) {
        for (int32_t slot : group) {
            if (slot < 0 || slot >= tiles) {
                LogRefused(u"slot tile outside the tiles");
                return t.Check(false);
            }
        }
    }
    return true;
}

// The tiles: geometry records without present words; one that makes no
// drawable keeps its index as an empty tile.
bool CGGameRotateRectExtLevelObject::ReadTiles(CRecordTransfer& t, int32_t count, bool loadResources,
                                               CGRefArray<CGExpSimpleGeometryR>& tiles) {
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<CGExpSimpleGeometryR> tile;
        if (!Placement_GeometryRecord(t, tile, m_pGeometryRenderer, loadResources)) return false;
        // Slot values are indices into this array, so leaving a tile out would make later slots
        // show the wrong one.
        if (!tile) tile.Adopt(MakeTile());
        tiles.Add(tile.Peek());
    }
    return t.Ok();
}

bool CGGameRotateRectExtLevelObject::TakeButton(CGFile& file, CGCountedRef<CGButtonLevelObject>& button) {
    CRecordTransfer t = CRecordTransfer::Reader(file);
    int32_t kind = 0;
    if (!t.Int32(kind)) return false;
    // The kind word is taken from the file here, ahead of the button's own Load or LoadState,
    // which continues after it.
    if (kind != kButtonKind) {
        LogRefused(u"embedded button of another kind");
        return false;
    }
    // A button already held is reused and loaded over.
    if (!button) button.Adopt(new CGButtonLevelObject());
    return true;
}

bool CGGameRotateRectExtLevelObject::ReadButton(CGFile& file, bool present, CGCountedRef<CGButtonLevelObject>& button,
                                                CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // An absent button is no failure, and whatever the reference already holds stays in place.
    if (!present) return true;
    return TakeButton(file, button) && button->Load(&file, renderer, sound, loadResources);
}

bool CGGameRotateRectExtLevelObject::ReadButtonState(CGFile& state, CGFile* second, bool present,
                                                     CGCountedRef<CGButtonLevelObject>& button, CGERenderer* renderer,
                                                     CGSndManager* sound, bool loadResources) {
    if (!present) return true;
    return TakeButton(state, button) && button->LoadState(&state, second, renderer, sound, loadResources);
}

bool CGGameRotateRectExtLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Rect(m_rcCenter);
    t.Rect(m_rcSmall);
    int32_t count = m_arrElements.GetCount();
    t.Int32(count);
    // Tiles write straight to the file, in between the fields sent through t, so Load has to
    // follow exactly this order.
    for (CGExpSimpleGeometryR* tile : m_arrElements) t.Check(tile->SaveAsExpGeometry(file));
    for (CGButtonLevelObject* button : {m_pCenterBtn.Peek(), m_pSmallBtn.Peek()}) {
        bool present = button != nullptr;
        t.Bool32(present);
        // After an earlier failure no further button is written.
        if (present && t.Ok()) t.Check(button->Save(file));
    }
    TransferGroups(t);
    t.String(m_strSndFilename);
    t.Int32(m_nGenerateTurnCount);
    return TransferSolved(t, m_blSolved);
}

bool CGGameRotateRectExtLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    // Stored before the tiles are read, because ReadTiles builds their geometry with it.
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t count = 0;
    // Tiles are gathered in a local array, so m_arrElements is replaced just when the whole record
    // could be read.
    CGRefArray<CGExpSimpleGeometryR> tiles;
    bool read = t.Version() && t.String(m_strName) && t.Vector3(m_vPos) && t.Rect(m_rcCenter) &&
                t.Rect(m_rcSmall) && t.Count(count, kTileBytes) && t.Check(Placement_ListCountFits(count)) &&
                ReadTiles(t, count, loadResources, tiles);
    for (CGCountedRef<CGButtonLevelObject>* button : {&m_pCenterBtn, &m_pSmallBtn}) {
        bool present = false;
        read = read && t.Bool32(present) && ReadButton(*file, present, *button, renderer, sound, loadResources);
    }
    read = read && TransferGroups(t) && t.String(m_strSndFilename) && t.Int32(m_nGenerateTurnCount) &&
           TransferSolved(t, m_blSolved);
    if (read) {
        // The move comes before CheckGroups, which measures the slot values against the number of
        // tiles in m_arrElements.
        m_arrElements = std::move(tiles);
        read = CheckGroups(t);
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    SetResourceContext(renderer, sound);
    ReloadSound();
    m_nHovered = -1;
    // Comes after both buttons are loaded, so the copies carry their content. It also recomputes
    // all five group rectangles, replacing those read from the record.
    SetUpButtons();
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

bool CGGameRotateRectExtLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    t.Version();
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Rect(m_rcCenter);
    t.Rect(m_rcSmall);
    TransferGroups(t);
    t.String(m_strSndFilename);
    t.Int32(m_nGenerateTurnCount);
    TransferSolved(t, m_blSolved);
    // Both present words precede any button state here, unlike in Save, where each stands directly
    // before its button.
    bool centre = static_cast<bool>(m_pCenterBtn);
    bool small = static_cast<bool>(m_pSmallBtn);
    t.Bool32(centre);
    t.Bool32(small);
    if (!t.Ok()) return false;
    // The tiles go out when a second stream is open; without one the state holds just the first
    // stream's fields and the buttons' states.
    if (IsOpen(second)) {
        CRecordTransfer r = CRecordTransfer::Writer(*second, 1);
        r.Version();
        int32_t count = m_arrElements.GetCount();
        r.Int32(count);
        for (CGExpSimpleGeometryR* tile : m_arrElements) r.Check(tile->SaveAsExpGeometry(second));
        if (!r.Ok()) return false;
    }
    // The buttons follow the game's own data in both streams, and LoadState reads them in the same
    // order.
    for (CGButtonLevelObject* button : {m_pCenterBtn.Peek(), m_pSmallBtn.Peek()}) {
        if (button && !button->SaveState(state, second)) return false;
    }
    return true;
}

bool CGGameRotateRectExtLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                               CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pGeometryRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool centre = false;
    bool small = false;
    bool read = t.Version() && t.String(m_strName) && t.Vector3(m_vPos) && t.Rect(m_rcCenter) &&
                t.Rect(m_rcSmall) && TransferGroups(t) && t.String(m_strSndFilename) &&
                t.Int32(m_nGenerateTurnCount) && TransferSolved(t, m_blSolved) && t.Bool32(centre) && t.Bool32(small);
    const bool resources = IsOpen(second);
    // Without a second stream the tiles already held are kept, and CheckGroups measures the slots
    // against those.
    if (read && resources) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        int32_t count = 0;
        CGRefArray<CGExpSimpleGeometryR> tiles;
        read = r.Version() && r.Count(count, kTileBytes) && r.Check(Placement_ListCountFits(count)) &&
               ReadTiles(r, count, loadResources, tiles);
        if (read) m_arrElements = std::move(tiles);
    }
    read = read && ReadButtonState(*state, second, centre, m_pCenterBtn, renderer, sound, loadResources) &&
           ReadButtonState(*state, second, small, m_pSmallBtn, renderer, sound, loadResources) && CheckGroups(t);
    if (!ReadIntactOrCleanUp(read)) return false;
    SetResourceContext(renderer, sound);
    ReloadSound();
    m_nHovered = -1;
    // New copies are made when the second stream was read; otherwise the button slots stay as they
    // were.
    if (resources) SetUpButtons();
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameRotateRectExtLevelObject::GetPropertyRows() {
    using O = CGGameRotateRectExtLevelObject;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    // Editing either rectangle runs Layout again, and the four id rows go through WriteGroupId,
    // which lays the table out solved.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameRotateRectExt Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcCenter>(u"m_rcCenter", u"Center Rect").Then(R::template Run<&O::Layout>),
        R::Field<nEPT_Rect, &O::m_rcSmall>(u"m_rcSmall", u"Small Rect").Then(R::template Run<&O::Layout>),
        G::InPlace<&O::m_pCenterBtn>(u"m_pCenterBtn", u"Center Btn"),
        G::InPlace<&O::m_pSmallBtn>(u"m_pSmallBtn", u"Small Btn"),
        R::Plain(u"m_arrElements", nEPT_Array, u"Elements"),
        R::SoundFile<&O::m_strSndFilename, &O::ReloadSound>(u"m_strSndFilename", u"Snd Filename"),
        R::Field<nEPT_Int, &O::m_nGenerateTurnCount>(u"m_nGenerateTurnCount", u"GenerateTurnCount"),
        R::Custom<nEPT_Int, &ReadGroupId<0>, &WriteGroupId<0>>(u"m_nLTGroupId", u"LTGroupId"),
        R::Custom<nEPT_Int, &ReadGroupId<1>, &WriteGroupId<1>>(u"m_nRTGroupId", u"RTGroupId"),
        R::Custom<nEPT_Int, &ReadGroupId<2>, &WriteGroupId<2>>(u"m_nRBGroupId", u"RBGroupId"),
        R::Custom<nEPT_Int, &ReadGroupId<3>, &WriteGroupId<3>>(u"m_nLBGroupId", u"LBGroupId"),
        R::Button<&O::ButtonSetUpAndScramble>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__GameRotateRectExt Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
