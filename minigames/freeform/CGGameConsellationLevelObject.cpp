// The constellation puzzle.
#include "minigames/freeform/CGGameConsellationLevelObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/CGSndManager.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/MiniGameRows.h"
#include "platform/os/Random.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

using Sky = CGGameConsellationLevelObject;
using SStar = Sky::SStar;
using SEdge = Sky::SEdge;
using StarType = Sky::CStarType;

// The smallest list entry: its present word.
constexpr uint32_t kEntryBytes = 4;
// Written at the head of each star and edge entry; on reading the value lands in a local and is
// not compared with anything.
constexpr int32_t kEntryVersion = 1;

float Distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// Guards every use of a stored star index. The sign is tested first, so -1 for "no star" fails
// there and is never cast to a huge unsigned number.
bool Holds(const std::vector<SStar>& stars, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < stars.size();
}

// A star record: version, kind, x, y (a read star's wave has not started).
bool TransferStar(CRecordTransfer& t, SStar& star) {
    int32_t version = kEntryVersion;
    t.Int32(version);
    t.Int32(star.kind);
    t.Float(star.x);
    // The plain record carries no timer, so a read star gets the no-wave value here. TransferPlay
    // reads a timer right after this call, so the reset has to stay inside the star record and not
    // come later.
    if (t.IsReading()) star.timer = Sky::kNoWave;
    return t.Float(star.y);
}

// An edge record: version, first star, second star.
bool TransferEdge(CRecordTransfer& t, SEdge& edge) {
    int32_t version = kEntryVersion;
    t.Int32(version);
    t.Int32(edge.a);
    return t.Int32(edge.b);
}

// A counted list of present words and entries; absent entries are skipped
// on reading. A count beyond the bytes left or the largest list fails.
template <class T, class Entry>
bool TransferList(CRecordTransfer& t, std::vector<T>& items, Entry&& entry) {
    int32_t count = static_cast<int32_t>(items.size());
    // Both limits are tested before the list is touched or the loop starts, so a refused count
    // leaves the items as they were.
    if (!t.Count(count, kEntryBytes) || !t.Check(count <= Sky::kMaxEntries)) return false;
    if (t.IsReading()) items.clear();
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        // A writer works on the list's own element. A reader fills a fresh value that joins the
        // list only once it proved present and whole, so a failed entry is never appended.
        T read{};
        T& item = t.IsWriting() ? items[static_cast<size_t>(i)] : read;
        bool present = true;
        t.Optional(present, [&] { return entry(item); });
        // Absent entries close up: with a count of 3 and the second one absent, the list ends with
        // 2 items and the third entry sits at index 1.
        if (t.IsReading() && t.Ok() && present) items.push_back(read);
    }
    return t.Ok();
}

// Turns whatever world matrix is current and does not apply it: the caller follows with
// ApplyTransforms, and a push and pop around the call keep the turn from reaching later drawing.
void MultiplyTurn(CGERenderer* renderer, float inverseAngle) {
    CGMatrix turn;
    turn.SetRotationZInverse(inverseAngle);
    renderer->MultiplyWorldMatrix(turn);
}

// Takes the colour by value, so the caller's colour keeps its alpha. The alpha given replaces the
// old one; the two are not multiplied.
uint32_t WithAlpha(CGColor color, float alpha) {
    color.a = alpha;
    return color.ToARGB();
}

}  // namespace

// Starts with a 512 by 512 field centred on 0 and an empty look for each kind of star. Either look
// can still become null later, through clean-up or a property set to no object, so its users test
// for it.
CGGameConsellationLevelObject::CGGameConsellationLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"mg_consellation_", kFlags, kAvailableFlags, kOriginRectCentre) {
    m_rcGame = {-256.0f, -256.0f, 256.0f, 256.0f, 0.0f};
    m_pMainStarExample.Adopt(new CStarType());
    m_pSlaveStarExample.Adopt(new CStarType());
}

// The qualified name spells out that this class's own clean-up runs, as virtual dispatch inside a
// destructor would not reach a derived one.
CGGameConsellationLevelObject::~CGGameConsellationLevelObject() { CGGameConsellationLevelObject::CleanUp(); }

void CGGameConsellationLevelObject::CleanUp() {
    m_pTexEdge.Release();
    m_pTexMarker.Release();
    // Clear empties the look itself before the handle goes, so anyone else holding the same look
    // would find it emptied. Adopt has to take this into account when it takes looks over from a
    // temporary puzzle.
    for (auto* type : {&m_pMainStarExample, &m_pSlaveStarExample}) {
        if (*type) (*type)->Clear();
        type->Release();
    }
    for (auto* stars : {&m_arrStars, &m_arrFixedStars, &m_arrPlayStars, &m_arrSlaveStars}) stars->clear();
    m_arrEdges.clear();
    m_arrPlayerEdges.clear();
    CleanUpKeepingFlags();
    DropContexts();
}

const SPuzzleCommands& CGGameConsellationLevelObject::Commands() const {
    return SkipOrResetCommands<kActionInit>();
}

// The game rectangle is moved by the origin for the local frame, and by the base class's world
// position on top of that when the world frame is asked for. It succeeds in both cases.
bool CGGameConsellationLevelObject::GetRect(CGRect& out, bool world) {
    const CGVector3 origin = Origin();
    out = {m_rcGame.left + origin.x, m_rcGame.top + origin.y, m_rcGame.right + origin.x,
           m_rcGame.bottom + origin.y, m_rcGame.z + origin.z};
    if (!world) return true;
    const CGVector3 parent = CGLevelObject::GetWorldPosition();
    out = {out.left + parent.x, out.top + parent.y, out.right + parent.x, out.bottom + parent.y, out.z + parent.z};
    return true;
}

bool CGGameConsellationLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitsOwnRect(*this, x, y, z, m_vPos.z);
}

// ---- Rules ----

void CGGameConsellationLevelObject::Init() {
    // Starts a new game from the designed data: the play lists are rebuilt from scratch and the
    // phase goes back to the example. The designed stars and edges are only read, so it can run
    // any number of times.
    m_blEdgeMode = false;
    m_blEditMode = false;
    m_blInitPending = false;
    m_arrPlayStars.clear();
    m_arrSlaveStars.clear();
    m_arrPlayerEdges.clear();
    // The designed stars must go in first. Designed edges name stars by their index in m_arrStars,
    // and IsComplete compares those numbers with the player's edges, which index m_arrPlayStars.
    // With 5 designed, 2 fixed and 10 random stars, indices 0 to 4 are the figure, 5 and 6 the
    // fixed stars and 7 to 16 the random ones.
    for (const auto* list : {&m_arrStars, &m_arrFixedStars}) {
        for (const SStar& star : *list) m_arrPlayStars.push_back({star.x, star.y, star.kind, kNoWave});
    }
    const float width = m_rcGame.right - m_rcGame.left;
    const float height = m_rcGame.bottom - m_rcGame.top;
    const int32_t w = Math_TruncToInt(width);
    const int32_t h = Math_TruncToInt(height);
    // Picks a random whole-number spot spread about 0. For a width of 512 a remainder of 0 gives x
    // = -256 and a remainder of 511 gives x = 255. A side that truncates to 0 skips the modulo,
    // which would otherwise divide by zero.
    auto place = [&](int32_t kind) {
        SStar star;
        star.kind = kind;
        star.y = (h == 0 ? 0.0f : static_cast<float>(plat::Random::Next() % h)) - height / 2.0f;
        star.x = (w == 0 ? 0.0f : static_cast<float>(plat::Random::Next() % w)) - width / 2.0f;
        return star;
    };
    for (int32_t i = 0; i < m_nFictivStarCount; ++i) m_arrPlayStars.push_back(place(kPlayStar));
    for (int32_t i = 0; i < m_nSlaveStarCount; ++i) m_arrSlaveStars.push_back(place(kBackgroundStar));
    // SkyClock measures the example from this 0 and switches to play once the delay has passed.
    m_fSkyTime = 0.0f;
    m_blSolved = false;
    m_nPhase = kExample;
}

void CGGameConsellationLevelObject::Skip() {
    // The flag is set directly and not through SetEdgeMode, so the phase and the other mode flags
    // stay as they are. With it on, PickStars and PickEdges turn to the designed lists.
    m_blEdgeMode = true;
    m_blSolved = true;
    SetCompleted();
}

void CGGameConsellationLevelObject::SetSolved() {
    // From here on the mouse handlers for moves and buttons return false at their first line, so
    // the finished figure can no longer be changed.
    m_blSolved = true;
    SetCompleted();
}

// Looks for each designed edge among the drawn ones, in either direction. Extra lines do no harm:
// designed {0,1} and {1,2} are met by drawn {2,1}, {3,4} and {1,0}. With no designed edges the
// result is true at once.
bool CGGameConsellationLevelObject::IsComplete() const {
    if (m_arrPlayerEdges.size() < m_arrEdges.size()) return false;
    for (const SEdge& wanted : m_arrEdges) {
        bool found = false;
        for (const SEdge& drawn : m_arrPlayerEdges) {
            if ((drawn.a == wanted.a && drawn.b == wanted.b) || (drawn.a == wanted.b && drawn.b == wanted.a)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

// The list whose indices StarAt returns. Code that takes such an index must work on the same list,
// as AddStar and RemoveStar do in the two star-placing modes.
const std::vector<SStar>& CGGameConsellationLevelObject::PickStars() const {
    if (m_blEditMode || m_blEdgeMode) return m_arrStars;
    return m_blNonRandomMode ? m_arrFixedStars : m_arrPlayStars;
}

const std::vector<SEdge>& CGGameConsellationLevelObject::PickEdges() const {
    return m_blEditMode || m_blEdgeMode ? m_arrEdges : m_arrPlayerEdges;
}

const std::vector<SStar>& CGGameConsellationLevelObject::DrawnStars() const { return DrawnList(*this); }

// Null means that no lines are to be drawn, and RenderEdges tests for it. Outside the play view
// the designed figure shows during the example, in edge mode and once the puzzle is solved.
const std::vector<SEdge>* CGGameConsellationLevelObject::DrawnEdges() const {
    if (PlayView()) return m_blNonRandomMode ? nullptr : &m_arrPlayerEdges;
    return m_blEdgeMode || m_blSolved || m_nPhase == kExample ? &m_arrEdges : nullptr;
}

// Returns the nearest star closer than kPickRadius, or -1. The comparison is strict, so a star
// exactly on the radius is missed and of two equally near stars the earlier one wins.
int32_t CGGameConsellationLevelObject::StarAt(const CGVector2& p) const {
    if (!Picking()) return -1;
    const std::vector<SStar>& stars = PickStars();
    int32_t best = -1;
    float nearest = kPickRadius;
    for (size_t i = 0; i < stars.size(); ++i) {
        const float d = Distance(p.x, p.y, stars[i].x, stars[i].y);
        if (d < nearest) {
            nearest = d;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

int32_t CGGameConsellationLevelObject::EdgeAt(const CGVector2& p) const {
    if (!Picking()) return -1;
    // Edge ends are resolved against the list they index: the designed stars in the edit and edge
    // modes, the play stars otherwise.
    const std::vector<SStar>& stars = m_blEditMode || m_blEdgeMode ? m_arrStars : m_arrPlayStars;
    const std::vector<SEdge>& edges = PickEdges();
    int32_t found = -1;
    float bound = m_fEdgeWidth;
    for (size_t i = 0; i < edges.size(); ++i) {
        // An edge whose star index lies outside the list is passed over, so the lookups below stay
        // in range.
        if (!Holds(stars, edges[i].a) || !Holds(stars, edges[i].b)) continue;
        const SStar& a = stars[static_cast<size_t>(edges[i].a)];
        const SStar& b = stars[static_cast<size_t>(edges[i].b)];
        const float length = Distance(a.x, a.y, b.x, b.y);
        // An edge from a star to itself is never near the mouse.
        if (!(length > 0.0f)) continue;
        // Distance from the point to the endless line through both stars. For a = (0,0), b =
        // (10,0) and the point (5,2) it is |10 * 2| / 10 = 2.
        const float w = std::fabs(((a.y - b.y) * p.x + (b.x - a.x) * p.y + (b.y * a.x - a.y * b.x)) / length);
        // The two end distances keep the hit near the segment itself. With stars at (0,0) and
        // (10,0), the point (12,2) is also 2 from the line but about 12.2 from the first star,
        // more than the length 10, so it misses. Narrowing the bound makes the nearest edge win.
        if (w < bound && Distance(p.x, p.y, a.x, a.y) < length && Distance(p.x, p.y, b.x, b.y) < length) {
            bound = w;
            found = static_cast<int32_t>(i);
        }
    }
    return found;
}

// The turn of the play sky: 10 seconds at a factor of 5 give 0.5. Drawing and SkyPoint both use
// this one value; if they differed, the mouse would pick beside the stars shown.
float CGGameConsellationLevelObject::PlayTurn() const { return m_fSkyTime * m_fMainStarTimeFactor / 100.0f; }

CGVector2 CGGameConsellationLevelObject::SkyPoint(float x, float y) const {
    const CGVector2 local = LocalPoint(x, y);
    // Only the playing sky turns. There the mouse point is turned back by the same angle, so it
    // can be compared with star positions, which are stored unturned.
    if (m_nPhase != kPlaying) return local;
    CGVector2 turned;
    return Vec2_Rotate(turned, local.x, local.y, -PlayTurn());
}

// The flag is a reference to one of this object's three mode members, which is why the loop
// compares addresses. Switching a mode on clears the other two; switching one off leaves the
// others alone and puts the phase to idle without starting a game, which takes an Init.
void CGGameConsellationLevelObject::EnterMode(bool& flag, bool on) {
    flag = on;
    if (!on) {
        m_nPhase = kIdle;
        return;
    }
    for (bool* other : {&m_blEditMode, &m_blEdgeMode, &m_blNonRandomMode}) {
        if (other != &flag) *other = false;
    }
    m_nPhase = kEditing;
}

void CGGameConsellationLevelObject::SetEditMode(bool on) { EnterMode(m_blEditMode, on); }
void CGGameConsellationLevelObject::SetEdgeMode(bool on) { EnterMode(m_blEdgeMode, on); }
void CGGameConsellationLevelObject::SetNonRandomMode(bool on) { EnterMode(m_blNonRandomMode, on); }

void CGGameConsellationLevelObject::ClearStars() { m_arrStars.clear(); }
void CGGameConsellationLevelObject::ClearNonRandomStars() { m_arrFixedStars.clear(); }
void CGGameConsellationLevelObject::ClearEdges() { m_arrEdges.clear(); }

void CGGameConsellationLevelObject::SetMainStarType(CStarType* type) { m_pMainStarExample.Assign(type); }
void CGGameConsellationLevelObject::SetSlaveStarType(CStarType* type) { m_pSlaveStarExample.Assign(type); }

void CGGameConsellationLevelObject::AddStar(const CGVector2& p) {
    std::vector<SStar>& stars = m_blEditMode ? m_arrStars : m_arrFixedStars;
    // A list longer than a record may hold could not be read back.
    if (stars.size() >= static_cast<size_t>(kMaxEntries)) return;
    stars.push_back({p.x, p.y, kPlayStar, kNoWave});
}

// The index must come from StarAt in the same mode: PickStars then chose the list that is edited
// here. An index outside that list is ignored.
void CGGameConsellationLevelObject::RemoveStar(int32_t index) {
    std::vector<SStar>& stars = m_blEditMode ? m_arrStars : m_arrFixedStars;
    if (!Holds(stars, index)) return;
    // Designed edges index only m_arrStars, so a fixed star can go without any renumbering.
    if (!m_blEditMode) {
        m_arrFixedStars.erase(m_arrFixedStars.begin() + index);
        return;
    }
    m_arrStars.erase(m_arrStars.begin() + index);
    // The edges of the removed star go; those naming later stars follow
    // them down the list.
    std::erase_if(m_arrEdges, [index](const SEdge& e) { return e.a == index || e.b == index; });
    // Removing star 2 drops an edge {2,3} and turns {1,4} into {1,3}. Without this step the
    // remaining edges would name the wrong stars or run past the end.
    for (SEdge& e : m_arrEdges) {
        if (e.a > index) --e.a;
        if (e.b > index) --e.b;
    }
}

void CGGameConsellationLevelObject::TestCompletion() {
    // In the edge and edit modes the figure itself is being worked on, so a match there does not
    // count as solving.
    if (IsComplete() && !m_blEdgeMode && !m_blEditMode) SetSolved();
}

// Links the selected star with star m unless that line exists in either direction or the list is
// full. The selection is dropped in each of these cases, so the next press starts a new line. The
// caller makes sure that a star is selected.
void CGGameConsellationLevelObject::Join(int32_t m) {
    std::vector<SEdge>& edges = EditedEdges();
    bool held = false;
    for (const SEdge& e : edges) held = held || (e.a == m_nSelected && e.b == m) || (e.a == m && e.b == m_nSelected);
    if (!held && edges.size() < static_cast<size_t>(kMaxEntries)) edges.push_back({m_nSelected, m});
    TestCompletion();
    m_nSelected = -1;
}

// ---- Mouse ----

bool CGGameConsellationLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_blSolved) return false;
    const CGVector2 p = SkyPoint(x, y);
    const int32_t s = StarAt(p);
    // The wave restarts only when the mouse comes onto a different star. Resting on the same star
    // lets its ring run out instead of holding it at radius 0.
    if (s != m_nHovered && Holds(m_arrPlayStars, s)) m_arrPlayStars[static_cast<size_t>(s)].timer = 0.0f;
    m_nHovered = s;
    // A star under the mouse takes precedence; edges are looked up only when there is none.
    m_nHoveredEdge = s == -1 ? EdgeAt(p) : -1;
    // Kept in the unturned sky frame, because RenderEdges draws the line to the mouse under the
    // same turn as the stars.
    m_vMouse = p;
    return true;
}

bool CGGameConsellationLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blSolved) return false;
    const CGVector2 p = SkyPoint(x, y);
    const int32_t m = StarAt(p);
    // In the two star-placing modes a press on empty sky adds a star and a press on a star removes
    // it; lines and selection are not handled there.
    if (m_blEditMode || m_blNonRandomMode) {
        if (m == -1) {
            AddStar(p);
        } else {
            RemoveStar(m);
        }
        TestCompletion();
        return true;
    }
    const int32_t v = EdgeAt(p);
    // A line is erased only when no star is selected and the last mouse move found no star. The
    // index v comes from PickEdges, so EditedEdges has to give the same list for the right line to
    // go.
    if (m_nSelected == -1 && m_nHovered == -1 && v >= 0) {
        std::vector<SEdge>& edges = EditedEdges();
        edges.erase(edges.begin() + v);
        return true;
    }
    // The first press picks the start of a line. A press on empty sky stores -1, which is simply
    // no selection.
    if (m_nSelected == -1) {
        m_nSelected = m;
        return true;
    }
    // With a start chosen, a press on empty sky gives it up.
    if (m == -1) {
        m_nSelected = -1;
        return true;
    }
    Join(m);
    return true;
}

bool CGGameConsellationLevelObject::OnMouseLBtnUp(float x, float y, uint32_t) {
    if (m_blSolved) return false;
    // Lines can be drawn by dragging as well as by two presses. Releasing over another star joins
    // at once; releasing over the same star or over empty sky keeps the selection, so that a
    // second press can finish the line.
    if (!Picking() || m_nSelected == -1) return true;
    const int32_t m = StarAt(SkyPoint(x, y));
    if (m == -1 || m == m_nSelected) return true;
    Join(m);
    return true;
}

bool CGGameConsellationLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nHovered = -1;
    return true;
}

// ---- Frames ----

void CGGameConsellationLevelObject::SkyClock(float seconds) {
    m_fSkyTime += seconds;
    // The end of the example sets the clock back to 0, so that the turn of the sky and the opening
    // burst of the background both begin at their start. Time beyond the delay is dropped.
    if (m_nPhase == kExample && m_fSkyTime >= Wait_Delay(m_fExampleDelay)) {
        m_nPhase = kPlaying;
        m_fSkyTime = 0.0f;
    }
    if (m_nPhase == kPlaying) {
        for (SStar& star : m_arrSlaveStars) {
            // A random extra in steps of a hundredth of a second, different for each star and
            // frame, makes the background stars drift out of step so that they do not twinkle
            // together.
            star.timer += seconds + static_cast<float>(plat::Random::Next() % 10) / 100.0f;
        }
    }
    // Advances the waves of the stars on show, whichever list that is at the moment.
    for (SStar& star : DrawnList(*this)) star.timer += seconds;
}

bool CGGameConsellationLevelObject::Update(int32_t frameId, float seconds) {
    // When the base class reports true, the puzzle's clock stands still for this frame.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // Adopt leaves this request after a load, and the new game starts here at the first update.
    // With a completion flag set no new game is started, so a finished puzzle stays as it was
    // loaded. The request is cleared either way.
    if (m_blInitPending) {
        m_blInitPending = false;
        if ((m_nFlags & m_nAvailableFlags & kLevObjCompletionFlags) == 0) Init();
    }
    SkyClock(seconds);
    return false;
}

void CGGameConsellationLevelObject::RenderBackground(CGERenderer* renderer, float alpha) {
    renderer->PushWorldMatrix();
    // Same formula as PlayTurn but with the background's own factor and the opposite sign, so with
    // factors of equal sign the two skies turn against each other.
    MultiplyTurn(renderer, m_fSlaveStarTimeFactor * m_fSkyTime / 100.0f);
    renderer->ApplyTransforms();
    StarType* type = m_pSlaveStarExample.Peek();
    if (m_nPhase == kPlaying && type) {
        float spread = 1.0f;
        // For the first second of play the wave image fades out while the stars spread from the
        // centre. At 0.25 seconds the image has alpha 0.75 and a star at x = 200 is drawn at x =
        // 50.
        if (m_fSkyTime < 1.0f && type->m_pTexWave) {
            CGRect square;
            CGRect::FromCenterSquare(square, {0.0f, 0.0f}, m_rcGame.right - m_rcGame.left, 0.0f);
            renderer->DrawTexturedRect(type->m_pTexWave.Peek(), square,
                                       WithAlpha(type->m_oWaveColor, 1.0f - m_fSkyTime), 0.0f, 0.0f, 1.0f, 1.0f);
        }
        if (m_fSkyTime < 1.0f) spread = m_fSkyTime;
        // Each star is its look and then its twinkle, the square about it.
        for (const SStar& star : m_arrSlaveStars) {
            if (!type->m_pGeomNorm || star.kind != kBackgroundStar) continue;
            // The cosine makes the twinkle's half size swing between plus and minus the wave
            // distance, passing through 0.
            const float half = type->m_fWaveDistance * std::cos(star.timer * type->m_fWaveSpeed);
            m_BackgroundStars.Add(spread * star.x, spread * star.y, half);
        }
        if (type->m_pGeomNorm) type->m_pGeomNorm->SetAlpha(alpha);
        m_BackgroundStars.Draw(renderer, type->m_pGeomNorm.Peek(), type->m_pTexWave.Peek(),
                               type->m_oWaveColor.ToARGB());
    }
    renderer->PopWorldMatrix();
}

void CGGameConsellationLevelObject::RenderEdges(CGERenderer* renderer) {
    renderer->PushWorldMatrix();
    renderer->ApplyTransforms();
    if (m_nPhase == kPlaying) {
        // The minus matches SkyPoint, which turns the mouse by the same angle. A change of sign
        // must be made here, in RenderStars and in SkyPoint together.
        MultiplyTurn(renderer, -PlayTurn());
        renderer->ApplyTransforms();
    }
    const std::vector<SStar>& stars = DrawnStars();
    const std::vector<SEdge>* edges = DrawnEdges();
    // Without a list or an edge texture the loop does not run. Edges naming a star outside the
    // drawn list are left out.
    for (size_t i = 0; edges && m_pTexEdge && i < edges->size(); ++i) {
        const SEdge& e = (*edges)[i];
        if (!Holds(stars, e.a) || !Holds(stars, e.b)) continue;
        const SStar& a = stars[static_cast<size_t>(e.a)];
        const SStar& b = stars[static_cast<size_t>(e.b)];
        const bool marked = static_cast<int32_t>(i) == m_nHoveredEdge && m_pTexMarker;
        m_Edges.Add(renderer, marked ? m_pTexMarker.Peek() : m_pTexEdge.Peek(), {a.x, a.y}, {b.x, b.y},
                    m_oEdgeColor.ToARGB(), m_fEdgeWidth, 1.0f);
    }
    const std::vector<SStar>& from = m_blEditMode || m_blEdgeMode ? m_arrStars : m_arrPlayStars;
    // The loose line from the selected star to the mouse, shown only in unsolved play. Holds also
    // rejects a selection of -1. Both ends are in the sky frame, so the current turn suits them
    // both.
    if (Holds(from, m_nSelected) && !m_blSolved && m_nPhase == kPlaying && m_pTexMarker) {
        const SStar& s = from[static_cast<size_t>(m_nSelected)];
        m_Edges.Add(renderer, m_pTexMarker.Peek(), {s.x, s.y}, m_vMouse, m_oMarkerColor.ToARGB(), m_fMarkerWidth, 1.0f);
    }
    // The collected lines have to be drawn before the pop, while the turned matrix is still
    // current.
    m_Edges.Draw(renderer);
    renderer->PopWorldMatrix();
}

void CGGameConsellationLevelObject::RenderStars(CGERenderer* renderer, float alpha) {
    // There is no push of its own here, so the turn stays in the world matrix until Render calls
    // PopOrigin. That is why this step has to come last.
    if (m_nPhase == kPlaying) MultiplyTurn(renderer, -PlayTurn());
    renderer->ApplyTransforms();
    StarType* type = m_pMainStarExample.Peek();
    const std::vector<SStar>& stars = DrawnStars();
    for (size_t i = 0; i < stars.size(); ++i) {
        const SStar& star = stars[i];
        if (!type || star.kind != kPlayStar) continue;
        if (type->m_pTexWave) {
            // The ring grows with the timer and fades as it grows. At a speed of 50 and a distance
            // of 100, a timer of 1 gives radius 50 and alpha 0.5; from a timer of 2 onwards the
            // alpha is 0.
            const float r = type->m_fWaveSpeed * star.timer;
            const float fade = r < type->m_fWaveDistance ? 1.0f - r / type->m_fWaveDistance : 0.0f;
            const CGRect ring{star.x - r, star.y - r, star.x + r, star.y + r, 0.0f};
            m_PlayStars.AddRect(type->m_pTexWave.Peek(), ring, WithAlpha(type->m_oWaveColor, fade));
        }
        const auto index = static_cast<int32_t>(i);
        // Selected wins over hovered, so the start of a line keeps its pressed look while the
        // mouse is on it.
        CGExpSimpleGeometryR* look = index == m_nSelected  ? type->m_pGeomPress.Peek()
                                     : index == m_nHovered ? type->m_pGeomOver.Peek()
                                                           : type->m_pGeomNorm.Peek();
        m_PlayStars.AddGeometryAt(look, star.x, star.y, alpha);
    }
    m_PlayStars.Draw(renderer);
}

bool CGGameConsellationLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, Origin(), false);
    const float alpha = GetEffectiveAlpha();
    // The order is the layering: background first, then lines, then the stars on top of the line
    // ends.
    RenderBackground(renderer, alpha);
    RenderEdges(renderer);
    RenderStars(renderer, alpha);
    PopOrigin(renderer);
    return true;
}

// ---- Resources ----

bool CGGameConsellationLevelObject::ReloadTextures() {
    // The old textures go first, so without a renderer the puzzle is left with none and the result
    // is false. An empty name also leaves its texture null, and RenderEdges tests for that.
    m_pTexEdge.Release();
    m_pTexMarker.Release();
    for (auto* type : {&m_pMainStarExample, &m_pSlaveStarExample}) {
        if (*type) (*type)->ReloadWaveTexture();
    }
    if (!m_pRenderer) return false;
    for (auto [texture, name] : {std::pair{&m_pTexEdge, &m_strTexEdgeFilename},
                                 std::pair{&m_pTexMarker, &m_strTexMarkerFilename}}) {
        if (!name->IsNotEmpty()) continue;
        // Done again before each load, so that neither file name depends on the folder the
        // previous step left behind.
        m_pRenderer->ChangeToDataFolder();
        texture->Adopt(m_pRenderer->GetTexture(plat::gfx::Format::A8R8G8B8, 1, plat::gfx::Pool::Managed, 1, true,
                                               name->GetText(), nullptr));
    }
    return true;
}

void CGGameConsellationLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    // This loads through the stored m_pRenderer, while the looks below are given the renderer
    // passed in.
    ReloadTextures();
    for (auto* star : {&m_pMainStarExample, &m_pSlaveStarExample}) {
        if (*star) (*star)->OnCreateResources(renderer, type);
    }
}

void CGGameConsellationLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    m_pTexEdge.Release();
    m_pTexMarker.Release();
    for (auto* star : {&m_pMainStarExample, &m_pSlaveStarExample}) {
        if (*star) (*star)->OnReleaseResources(renderer, type);
    }
}

void CGGameConsellationLevelObject::OnLoadResources() {
    ReloadTextures();
    for (auto* star : {&m_pMainStarExample, &m_pSlaveStarExample}) {
        if (*star) (*star)->CreateVB(m_pRenderer);
    }
}

// ---- Records ----

bool CGGameConsellationLevelObject::TransferRecord(CRecordTransfer& t, bool state, bool (&present)[2],
                                                   CGERenderer* renderer, CGSndManager* sound, bool loadResources,
                                                   const char16_t*& why) {
    // One sequence of fields serves both writing and reading, so the order is the layout: moving,
    // adding or dropping a field makes records already written unreadable.
    t.Version();
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    t.String(m_strTexEdgeFilename);
    t.Color(m_oEdgeColor);
    t.Float(m_fEdgeWidth);
    t.String(m_strTexMarkerFilename);
    t.Color(m_oMarkerColor);
    t.Float(m_fMarkerWidth);
    CGCountedRef<CStarType>* types[2] = {&m_pMainStarExample, &m_pSlaveStarExample};
    for (int32_t i = 0; i < 2; ++i) {
        CGCountedRef<CStarType>& type = *types[i];
        present[i] = static_cast<bool>(type);
        // A state holds only a flag for each look here. The look's own values follow later in
        // SaveState and LoadState, so a reader makes an empty look now for LoadState to fill. A
        // class record instead carries the whole look in place.
        if (state) {
            t.Bool32(present[i]);
            if (t.IsReading() && present[i]) type.Adopt(new CStarType());
            continue;
        }
        t.Optional(present[i], [&] {
            if (t.IsWriting()) return type->Save(&t.File());
            type.Adopt(new CStarType());
            return type->Load(&t.File(), renderer, sound, loadResources);
        });
    }
    TransferList(t, m_arrStars, [&](SStar& star) { return TransferStar(t, star); });
    // The stars must have been transferred before the edges, because each edge is tested against
    // m_arrStars. The test runs in both directions, and the reason is kept for the log line.
    TransferList(t, m_arrEdges, [&](SEdge& edge) {
        if (!TransferEdge(t, edge)) return false;
        if (Holds(m_arrStars, edge.a) && Holds(m_arrStars, edge.b)) return true;
        why = u"a designed edge names a star past the list";
        return false;
    });
    // The range is enforced on reading only: a count of -1 or 65537 fails the whole transfer and
    // names the reason, while a cut stream returns early and leaves the reason unset.
    auto count = [&](int32_t& value) {
        if (!t.Int32(value) || t.IsWriting() || (value >= 0 && value <= kMaxEntries)) return;
        why = u"a star count below 0 or above 65536";
        t.Check(false);
    };
    count(m_nFictivStarCount);
    t.Float(m_fExampleDelay);
    t.Float(m_fMainStarTimeFactor);
    t.Float(m_fSlaveStarTimeFactor);
    count(m_nSlaveStarCount);
    return TransferList(t, m_arrFixedStars, [&](SStar& star) { return TransferStar(t, star); });
}

// Takes over the designed data of a temporary puzzle that was read without error. Its lists are
// moved out, so that puzzle is good only for RestorePlay and destruction afterwards.
void CGGameConsellationLevelObject::Adopt(CGGameConsellationLevelObject& read, const bool (&present)[2]) {
    m_vPos = read.m_vPos;
    m_rcGame = read.m_rcGame;
    m_strTexEdgeFilename = read.m_strTexEdgeFilename;
    m_oEdgeColor = read.m_oEdgeColor;
    m_fEdgeWidth = read.m_fEdgeWidth;
    m_strTexMarkerFilename = read.m_strTexMarkerFilename;
    m_oMarkerColor = read.m_oMarkerColor;
    m_fMarkerWidth = read.m_fMarkerWidth;
    CGCountedRef<CStarType>* held[2] = {&m_pMainStarExample, &m_pSlaveStarExample};
    CGCountedRef<CStarType>* found[2] = {&read.m_pMainStarExample, &read.m_pSlaveStarExample};
    for (int32_t i = 0; i < 2; ++i) {
        // A look absent from the record leaves the one held here in place. Otherwise the old look
        // is emptied before its handle is replaced.
        if (!present[i]) continue;
        if (*held[i]) (*held[i])->Clear();
        held[i]->Assign(found[i]->Peek());
        // The read puzzle's clean-up must not clear the look now held here.
        found[i]->Release();
    }
    m_arrStars = std::move(read.m_arrStars);
    m_arrEdges = std::move(read.m_arrEdges);
    m_nFictivStarCount = read.m_nFictivStarCount;
    m_fExampleDelay = read.m_fExampleDelay;
    m_fMainStarTimeFactor = read.m_fMainStarTimeFactor;
    m_fSlaveStarTimeFactor = read.m_fSlaveStarTimeFactor;
    m_nSlaveStarCount = read.m_nSlaveStarCount;
    m_arrFixedStars = std::move(read.m_arrFixedStars);
    // Asks the first update for a new game. RestorePlay withdraws the request when a game under
    // way was read, so it has to run after this function.
    m_nPhase = kIdle;
    m_blInitPending = true;
}

// Decides whether Save adds the play part. An example still at time 0 does not count, since a
// fresh Init gives the same start, and neither does a puzzle in one of the three modes.
bool CGGameConsellationLevelObject::IsUnderWay() const {
    if (m_blEditMode || m_blEdgeMode || m_blNonRandomMode) return false;
    return m_nPhase == kPlaying || (m_nPhase == kExample && m_fSkyTime > 0.0f);
}

bool CGGameConsellationLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The version is the only mark of the longer record: the play part follows exactly when the
    // later version was written.
    CRecordTransfer t = CRecordTransfer::Writer(*file, IsUnderWay() ? kUnderWayVersion : kRecordVersion);
    bool present[2];
    const char16_t* why = nullptr;
    return TransferRecord(t, false, present, nullptr, nullptr, false, why) &&
           (!t.From(kUnderWayVersion) || TransferPlay(t));
}

bool CGGameConsellationLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                         bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    // The record is read into a temporary puzzle, so a cut or refused one leaves this puzzle's
    // stars, edges and looks alone. The base class part has already been loaded by then.
    CGGameConsellationLevelObject read;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool present[2] = {false, false};
    const char16_t* why = nullptr;
    const bool ok = read.TransferRecord(t, false, present, renderer, sound, loadResources, why);
    // Asked only after TransferRecord, which transfers the version at its start.
    const bool played = t.From(kUnderWayVersion);
    if (!ok || (played && !read.TransferPlay(t))) {
        LogRefused(why ? why : u"cut or unreadable");
        return false;
    }
    Adopt(read, present);
    if (played) RestorePlay(read);
    if (loadResources) ReloadTextures();
    return true;
}

// The game under way (the tail of a state from version 2 and of a record
// from version 2): phase, sky time, solved flag, selected star, the play
// and background stars with their waves and the player's edges.
bool CGGameConsellationLevelObject::TransferPlay(CRecordTransfer& t) {
    t.Int32(m_nPhase);
    t.Float(m_fSkyTime);
    t.Bool(m_blSolved);
    t.Int32(m_nSelected);
    // TransferStar sets a read timer to no wave, and the saved timer then replaces it, so the
    // rings go on where they stopped.
    const auto star = [&](SStar& s) { return TransferStar(t, s) && t.Float(s.timer); };
    TransferList(t, m_arrPlayStars, star);
    TransferList(t, m_arrSlaveStars, star);
    return TransferList(t, m_arrPlayerEdges, [&](SEdge& edge) { return TransferEdge(t, edge); });
}

// Goes on with a game read from a state or record when it was under way
// (example or play) and its edges and selection name play stars; otherwise
// the first update starts a new game, as after a record of a game at its
// start.
void CGGameConsellationLevelObject::RestorePlay(CGGameConsellationLevelObject& read) {
    // All tests come before the first assignment. An early return therefore leaves what Adopt set
    // up, the idle phase and the pending new game, with nothing half restored.
    if (read.m_nPhase != kExample && read.m_nPhase != kPlaying) return;
    if (read.m_nSelected != -1 && !Holds(read.m_arrPlayStars, read.m_nSelected)) return;
    for (const SEdge& e : read.m_arrPlayerEdges) {
        if (!Holds(read.m_arrPlayStars, e.a) || !Holds(read.m_arrPlayStars, e.b)) return;
    }
    m_nPhase = read.m_nPhase;
    // The example counts its time up from 0 to its delay.
    m_fSkyTime = read.m_nPhase == kExample ? std::max(read.m_fSkyTime, 0.0f) : read.m_fSkyTime;
    m_nSelected = read.m_nSelected;
    m_arrPlayStars = std::move(read.m_arrPlayStars);
    m_arrSlaveStars = std::move(read.m_arrSlaveStars);
    m_arrPlayerEdges = std::move(read.m_arrPlayerEdges);
    m_blEdgeMode = false;
    m_blEditMode = false;
    m_blNonRandomMode = false;
    m_blInitPending = false;
    // The solved flag read holds as the completion bits or the edges drawn
    // back it.
    m_blSolved = TrustedSolved(read.m_blSolved);
}

bool CGGameConsellationLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    // The base class part is written before the stream is tested here; without an open first
    // stream the save fails.
    if (!IsOpen(state)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    bool present[2];
    const char16_t* why = nullptr;
    if (!TransferRecord(t, true, present, nullptr, nullptr, false, why)) return false;
    if (!WriteSecondStreamWord(second, kRecordVersion)) return false;
    // Main look first, then background look, then the play part. LoadState reads in the same
    // order, and only the looks whose flags were set in TransferRecord.
    for (auto* type : {&m_pMainStarExample, &m_pSlaveStarExample}) {
        if (*type && !(*type)->SaveState(state, second)) return false;
    }
    return TransferPlay(t);
}

bool CGGameConsellationLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                              CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    if (!IsOpen(state)) return false;
    CGGameConsellationLevelObject read;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool present[2] = {false, false};
    const char16_t* why = nullptr;
    bool ok = read.TransferRecord(t, true, present, renderer, sound, loadResources, why);
    // The second stream may be missing. Its leading word is then not asked for, and the looks are
    // still loaded from the first stream.
    ok = ok && (!IsOpen(second) || ReadSecondStreamWord(*second));
    CGCountedRef<CStarType>* types[2] = {&read.m_pMainStarExample, &read.m_pSlaveStarExample};
    for (int32_t i = 0; i < 2 && ok; ++i) {
        if (present[i]) ok = (*types[i])->LoadState(state, second, renderer, sound, loadResources);
    }
    // States before version 2 end after the looks. For them the play part is skipped, and the
    // first update starts a new game unless the puzzle is already completed.
    const bool played = t.From(2);
    if (ok && played) ok = read.TransferPlay(t);
    if (!ok) {
        LogRefused(why ? why : u"cut or unreadable");
        return false;
    }
    Adopt(read, present);
    if (played) RestorePlay(read);
    // Has to come before ReloadTextures, which loads through the stored renderer.
    SetResourceContext(renderer, sound);
    if (loadResources) ReloadTextures();
    return true;
}

// ---- Properties ----

namespace {

template <CGCountedRef<StarType> Sky::*Field>
bool GetStarType(Sky& o, CEditParamValue& value) {
    value.SetObjectRef((o.*Field).Peek());
    return true;
}
// Holds a star look (or none); objects of another class are refused.
template <CGCountedRef<StarType> Sky::*Field>
bool SetStarType(Sky& o, const CEditParamValue& value) {
    CEditParams* object = value.GetObjectRef();
    auto* type = dynamic_cast<StarType*>(object);
    const bool accepted = type || !object;
    // No object at all is accepted and empties the field. The look is assigned before the
    // reference from the value is released, and that release happens on refusal too, so no
    // reference is left over.
    if (accepted) (o.*Field).Assign(type);
    if (object) object->Release();
    return accepted;
}

template <int32_t Sky::*Field>
bool GetCount(Sky& o, CEditParamValue& value) {
    value.SetInt(o.*Field);
    return true;
}
// A star count from 0 to 65536; others are refused.
template <int32_t Sky::*Field>
bool SetCount(Sky& o, const CEditParamValue& value) {
    // The same limits that TransferRecord applies on reading, so a count set here can be read back
    // from a record.
    if (value.m_nValue < 0 || value.m_nValue > Sky::kMaxEntries) return false;
    o.*Field = value.m_nValue;
    return true;
}

}  // namespace

// The table is built at compile time and shared by all objects of the class. The mode rows go
// through their setters, so switching one mode on clears the others, and the texture name rows are
// tied to ReloadTextures.
const CPropertyRowTable& CGGameConsellationLevelObject::GetPropertyRows() {
    using O = CGGameConsellationLevelObject;
    using R = TMiniGameRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Consellation Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::ImageLoadedOnRead<&O::m_strTexEdgeFilename, &O::ReloadTextures>(u"m_strTexEdgeFilename", u"Edge Texture"),
        R::Field<nEPT_Color, &O::m_oEdgeColor>(u"m_oEdgeColor", u"Edge Color"),
        R::Field<nEPT_Float, &O::m_fEdgeWidth>(u"m_fEdgeWidth", u"Edge width"),
        R::ImageLoadedOnRead<&O::m_strTexMarkerFilename, &O::ReloadTextures>(u"m_strTexMarkerFilename",
                                                                             u"Marker Texture"),
        R::Field<nEPT_Color, &O::m_oMarkerColor>(u"m_oMarkerColor", u"Marker Color"),
        R::Field<nEPT_Float, &O::m_fMarkerWidth>(u"m_fMarkerWidth", u"Marker width")
            .Then(R::Run<&O::ReloadTextures>),
        R::Custom<nEPT_Object, &GetStarType<&O::m_pMainStarExample>, &SetStarType<&O::m_pMainStarExample>>(
            u"m_pMainStarExample", u"Main Star Example"),
        R::Custom<nEPT_Object, &GetStarType<&O::m_pSlaveStarExample>, &SetStarType<&O::m_pSlaveStarExample>>(
            u"m_pSlaveStarExample", u"Slave Star Example"),
        R::Custom<nEPT_Int, &GetCount<&O::m_nFictivStarCount>, &SetCount<&O::m_nFictivStarCount>>(
            u"m_nFictivStarCount", u"Fictiv Star Cnt"),
        R::Custom<nEPT_Int, &GetCount<&O::m_nSlaveStarCount>, &SetCount<&O::m_nSlaveStarCount>>(
            u"m_nSlaveStarCount", u"Slave Star Cnt"),
        R::Field<nEPT_Float, &O::m_fExampleDelay>(u"m_fExampleDelay", u"Show Example Delay"),
        R::Field<nEPT_Float, &O::m_fMainStarTimeFactor>(u"m_fMainStarTimeFactor", u"Main Star TimeFactor"),
        R::Field<nEPT_Float, &O::m_fSlaveStarTimeFactor>(u"m_fSlaveStarTimeFactor", u"Slave Star TimeFactor"),
        R::Access<nEPT_Bool, &O::m_blEditMode, &O::SetEditMode>(u"m_blEditMode", u"Edit Mode"),
        R::Access<nEPT_Bool, &O::m_blEdgeMode, &O::SetEdgeMode>(u"m_blEdgeMode", u"Edge Mode"),
        R::Access<nEPT_Bool, &O::m_blNonRandomMode, &O::SetNonRandomMode>(u"m_blNonRandomMode",
                                                                          u"Non Random Stars Mode"),
        R::Button<&O::Init>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::Button<&O::ClearStars>(u"m_btnClearStars", u"ClearStars"),
        R::Button<&O::ClearNonRandomStars>(u"m_btnClearNonRandom", u"ClearNonRandomStars"),
        R::Button<&O::ClearEdges>(u"m_btnClearEdges", u"ClearEdges"),
        R::End(u"__Conselattion Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
