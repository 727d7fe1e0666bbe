// The node board: tiles slide along one-way edges into the empty node.
#include "minigames/placement/CGGameGraphLevelObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GameArea.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "platform/os/Random.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

using GraphGame = CGGameGraphLevelObject;
using Node = CGGameGraphLevelObject::CGGraphNode;

constexpr float kTwoPi = 6.28318548f;
// The smallest node entry: version, tiles, rect, neighbour count.
constexpr uint32_t kNodeBytes = 36;
// These names must match the property rows below, because the array methods recognise their list
// by comparing the name.
constexpr const char16_t* kNodes = u"m_arrNodes";
constexpr const char16_t* kNeighbours = u"m_arrNeighbours";

// A null name matches nothing, so callers need no check of their own.
bool Names(const char16_t* name, const char16_t* expected) { return name && Str_Compare(name, expected) == 0; }

CGVector2 Centre(const CGRect& r) { return {(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f}; }

bool GetTrueID(Node& node, CEditParamValue& value) {
    value.SetInt(node.m_nTrueID);
    return true;
}
// Sets the tile along with the home, so a node edited this way stands solved. This also keeps
// homes and tiles the same set of numbers, which NodesFit demands when the record is loaded.
bool SetTrueID(Node& node, const CEditParamValue& value) {
    node.m_nTrueID = value.m_nValue;
    node.m_nTile = value.m_nValue;
    return true;
}

}  // namespace

// ---- Nodes ----

CGGameGraphLevelObject::CGGraphNode::CGGraphNode() = default;
CGGameGraphLevelObject::CGGraphNode::~CGGraphNode() = default;

// Builds the text anew in m_strSuffix, so the returned pointer holds only until the next call.
// Neighbours 3 and -2 give " -> 3 -2 ".
const char16_t* CGGameGraphLevelObject::CGGraphNode::GetDisplaySuffix() {
    m_strSuffix.Assign(u" -> ");
    for (int32_t neighbour : m_arrNeighbours) {
        if (neighbour < 0) m_strSuffix.AppendChar(u'-');
        // The sign was already appended, so the magnitude follows. Widening to 64 bits first lets
        // even the smallest int32 be negated without overflow.
        m_strSuffix.AppendInt(neighbour < 0 ? -int64_t{neighbour} : neighbour);
        m_strSuffix.AppendChar(u' ');
    }
    return m_strSuffix.GetText();
}

int32_t CGGameGraphLevelObject::CGGraphNode::GetArrayElementType(const char16_t* name) {
    return Names(name, kNeighbours) ? nEPT_Int : CEditParams::GetArrayElementType(name);
}

// Any other name gives -1 without asking the base class. The index checks in the methods below
// build on this size.
int32_t CGGameGraphLevelObject::CGGraphNode::GetArraySize(const char16_t* name) {
    return Names(name, kNeighbours) ? static_cast<int32_t>(m_arrNeighbours.size()) : -1;
}

bool CGGameGraphLevelObject::CGGraphNode::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!Names(name, kNeighbours) || index < 0 || index >= GetArraySize(name)) return false;
    value.SetInt(m_arrNeighbours[index]);
    return true;
}

bool CGGameGraphLevelObject::CGGraphNode::SetArrayElement(const char16_t* name, int32_t index,
                                                          const CEditParamValue& value) {
    // Only the type and the position are checked, not the neighbour index stored. Move,
    // ShuffleStep and HasUsableNeighbour therefore test each index with ValidNode before using it.
    if (!Names(name, kNeighbours) || index < 0 || index >= GetArraySize(name) || value.m_nType != nEPT_Int) {
        return false;
    }
    m_arrNeighbours[index] = value.m_nValue;
    return true;
}

int32_t CGGameGraphLevelObject::CGGraphNode::AddNewArrayElement(const char16_t* name) {
    // The sum is made in 64 bits so that the limit test itself cannot overflow.
    if (!Names(name, kNeighbours) || !Placement_ListCountFits(GetArraySize(name) + int64_t{1})) return -1;
    // A new entry points to node 0 until it is edited.
    m_arrNeighbours.push_back(0);
    return GetArraySize(name) - 1;
}

bool CGGameGraphLevelObject::CGGraphNode::InsertNewArrayElement(const char16_t* name, int32_t index) {
    // An index equal to the size is allowed and appends at the end.
    if (!Names(name, kNeighbours) || index < 0 || index > GetArraySize(name)) return false;
    if (!Placement_ListCountFits(GetArraySize(name) + int64_t{1})) return false;
    m_arrNeighbours.insert(m_arrNeighbours.begin() + index, 0);
    return true;
}

bool CGGameGraphLevelObject::CGGraphNode::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!Names(name, kNeighbours) || index < 0 || index >= GetArraySize(name)) return false;
    m_arrNeighbours.erase(m_arrNeighbours.begin() + index);
    return true;
}

bool CGGameGraphLevelObject::CGGraphNode::ClearArray(const char16_t* name) {
    if (!Names(name, kNeighbours)) return false;
    m_arrNeighbours.clear();
    return true;
}

bool CGGameGraphLevelObject::CGGraphNode::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    // For a foreign name n is -1, and the name test refuses the call before any element is
    // touched.
    const int32_t n = GetArraySize(name);
    if (!Names(name, kNeighbours) || i < 0 || j < 0 || i >= n || j >= n) return false;
    std::swap(m_arrNeighbours[i], m_arrNeighbours[j]);
    return true;
}

const CPropertyRowTable& CGGameGraphLevelObject::CGGraphNode::GetPropertyRows() {
    using R = TPropertyRows<Node>;
    // The home number goes through the accessor pair so that an edit also sets the tile. The
    // neighbour row only announces the list; its entries are reached through the array methods
    // above.
    static constexpr SPropertyRow kRows[] = {
        R::Custom<nEPT_Int, &GetTrueID, &SetTrueID>(u"m_nTrueID", u"True ID"),
        R::Plain(kNeighbours, nEPT_Array, u"Neighbours"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGGameGraphLevelObject::CGGameGraphLevelObject()
    : CGMiniGameLevelObject(kKind, u"graph_", kFlags, kAvailableFlags, {}) {}

CGGameGraphLevelObject::~CGGameGraphLevelObject() { CGGameGraphLevelObject::CleanUp(); }

// The node indexes go back to -1 together with the list, since they are positions in it and would
// otherwise point at nodes that are gone. An open count of 0 makes the mouse handlers ignore the
// emptied board outside editing mode.
void CGGameGraphLevelObject::CleanUp() {
    m_pTexture.Release();
    DropSound(m_pMoveSound);
    DropSound(m_pCantMoveSound);
    CleanUpKeepingFlags();
    DropContexts();
    m_arrNodes.Free();
    m_nOpenCount = 0;
    m_nEmptyNode = -1;
    m_nHoverNode = -1;
    m_nSlidingNode = -1;
    m_fSlideTime = 0.0f;
}

void CGGameGraphLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    m_pRenderer = renderer;
    // A null sound manager keeps the one already held, whereas the renderer is replaced even by
    // null.
    if (sound) m_pSound.Assign(sound);
}

float CGGameGraphLevelObject::GetAngleDegrees() const { return m_fAngleZ * kRadiansToDegrees; }
float CGGameGraphLevelObject::GetStartAngleDegrees() const { return m_fStartAngel * kRadiansToDegrees; }

// The angle is stored in radians and edited in degrees. The nodes are laid out again at once, so
// their rects follow the edit.
void CGGameGraphLevelObject::SetStartAngleDegrees(float degrees) {
    m_fStartAngel = degrees * kDegreesToRadians;
    Layout();
}

// Spreads the nodes evenly on a circle about the local origin, in list order. With four nodes,
// radius 100 and start angle 0, node 0 is centred at (100, 0), node 1 at (0, 100) and node 2 at
// (-100, 0). The rects are overwritten, including any that came from a record; Load does not call
// this, so loaded rects stand until the next layout.
void CGGameGraphLevelObject::Layout() {
    const int32_t n = m_arrNodes.GetCount();
    // Avoids dividing by a zero count.
    if (n == 0) return;
    const float step = kTwoPi / static_cast<float>(n);
    for (int32_t i = 0; i < n; ++i) {
        const float a = step * static_cast<float>(i) + m_fStartAngel;
        const CGVector2 centre{std::cos(a) * m_fRadius, std::sin(a) * m_fRadius};
        CGRect::FromCenter(m_arrNodes.GetItems()[i]->m_rc, centre, m_vRealTileSize.x / 2.0f,
                           m_vRealTileSize.y / 2.0f, 0.0f);
    }
}

// Counts nodes, not tiles, and the empty node is compared like the others, as tile -1. One slide
// on a solved board thus opens two nodes: the one left empty and the old hole that now holds a
// tile. The board is solved when this is 0.
int32_t CGGameGraphLevelObject::CountOpen() const {
    int32_t open = 0;
    for (const CGGraphNode* node : m_arrNodes) open += node->m_nTile != node->m_nTrueID ? 1 : 0;
    return open;
}

// Homes must all differ and the tiles must be the same numbers in some order. Homes -1, 0, 1 with
// tiles 0, -1, 1 pass; tiles 0, 0, 1 fail, as no sequence of moves could ever solve them. A board
// without nodes passes.
bool CGGameGraphLevelObject::NodesFit() const {
    std::vector<int32_t> homes;
    std::vector<int32_t> tiles;
    for (const CGGraphNode* node : m_arrNodes) {
        homes.push_back(node->m_nTrueID);
        tiles.push_back(node->m_nTile);
    }
    std::sort(homes.begin(), homes.end());
    std::sort(tiles.begin(), tiles.end());
    return std::adjacent_find(homes.begin(), homes.end()) == homes.end() && homes == tiles;
}

// ---- Shuffle ----

bool CGGameGraphLevelObject::HasUsableNeighbour(int32_t node) const {
    // The list may hold negative or outdated indexes, so having entries is not enough; at least
    // one must name an existing node.
    const std::vector<int32_t>& list = m_arrNodes.GetItems()[node]->m_arrNeighbours;
    return std::any_of(list.begin(), list.end(), [&](int32_t index) { return ValidNode(index); });
}

// Moves the hole to a random entry of its own neighbour list and brings that node's tile back into
// the old hole. This runs against the edges: Move lets a tile follow the list of the node it
// stands on, and the old hole lists the new one. Each step can thus be undone by a legal move, so
// a board shuffled from the solved state stays solvable. Returns the new empty node, or the same
// one when no step was possible.
int32_t CGGameGraphLevelObject::ShuffleStep(int32_t empty, int32_t& open) {
    CGGraphNode* hole = m_arrNodes.GetItems()[empty];
    const auto k = static_cast<int32_t>(hole->m_arrNeighbours.size());
    // Without neighbours the remainder below would divide by zero.
    if (k == 0) return empty;
    const int32_t next = hole->m_arrNeighbours[plat::Random::Next() % k];
    // An unusable entry costs the step but changes nothing.
    if (!ValidNode(next)) return empty;
    CGGraphNode* from = m_arrNodes.GetItems()[next];
    const int32_t tile = from->m_nTile;
    auto open01 = [](int32_t tileOn, int32_t trueId) { return tileOn != trueId ? 1 : 0; };
    // Adds what both nodes count after the step and takes off what they counted before, so this
    // must run before the tiles are written. On a solved board a tile leaving its home gives 1 - 0
    // + 1 - 0, so open grows by 2.
    open += open01(tile, hole->m_nTrueID) - open01(hole->m_nTile, hole->m_nTrueID) + open01(-1, from->m_nTrueID) -
            open01(tile, from->m_nTrueID);
    hole->m_nTile = tile;
    from->m_nTile = -1;
    return next;
}

// Begins from the solved board and walks the hole about, rather than dealing the tiles at random,
// because only a walk along the edges is sure to be reversible.
void CGGameGraphLevelObject::Shuffle() {
    int32_t empty = -1;
    for (int32_t i = 0; i < m_arrNodes.GetCount(); ++i) {
        CGGraphNode* node = m_arrNodes.GetItems()[i];
        node->m_nTile = node->m_nTrueID;
        if (node->m_nTrueID == -1) empty = i;
    }
    // Without a node whose home is -1 there is no hole to walk, and the board stays solved.
    if (empty < 0) return;
    const int64_t steps = Placement_RandomSteps(*this, m_nGenerateShift);
    int32_t open = 0;
    for (int64_t s = 0; s < steps; ++s) empty = ShuffleStep(empty, open);
    // A walk that came home goes on the same way until the board is open.
    open = CountOpen();
    // ShuffleStep keeps open current, so the loop ends at the first open board. The step limit
    // ends it on a graph where no walk opens the board, and the neighbour test ends it where the
    // hole is stuck.
    for (int64_t s = 0; s < steps && open == 0 && HasUsableNeighbour(empty); ++s) empty = ShuffleStep(empty, open);
    m_nEmptyNode = empty;
}

// With a shift of 0 or less the tiles stay where they are, so an arrangement made by hand
// survives. The count comes last because the shuffle changes the tiles.
void CGGameGraphLevelObject::Reset() {
    Layout();
    if (m_nGenerateShift > 0) Shuffle();
    m_nOpenCount = CountOpen();
}

void CGGameGraphLevelObject::Skip() {
    for (CGGraphNode* node : m_arrNodes) node->m_nTile = node->m_nTrueID;
    Complete();
    // With no open nodes left, later clicks are ignored unless editing mode is on.
    m_nOpenCount = 0;
}

// ---- Play ----

int32_t CGGameGraphLevelObject::NodeAt(float x, float y) {
    // Node rects lie in the object's own space, so the point is taken back through the inverse of
    // the matrix Render draws with. This accounts for position, scale and rotation together.
    CGMatrix inverse;
    BuildWorldMatrix(inverse);
    // A matrix that cannot be inverted, such as one with a zero scale, leaves no node to hit.
    if (!inverse.Invert()) return -1;
    // Points are row vectors here, so the translation is read from the fourth row.
    const CGVector2 point{x * inverse.m[0][0] + y * inverse.m[1][0] + inverse.m[3][0],
                          x * inverse.m[0][1] + y * inverse.m[1][1] + inverse.m[3][1]};
    for (int32_t i = 0; i < m_arrNodes.GetCount(); ++i) {
        if (m_arrNodes.GetItems()[i]->m_rc.Contains(point)) return i;
    }
    return -1;
}

// Moves the tile of node c into an empty node that c itself lists; an edge listed only by the
// other node does not count. The tile changes nodes at once and only the drawing lags behind. The
// caller must pass a valid index, as NodeAt does.
void CGGameGraphLevelObject::Move(int32_t c) {
    CGGraphNode* from = m_arrNodes.GetItems()[c];
    int32_t target = -1;
    for (int32_t neighbour : from->m_arrNeighbours) {
        if (ValidNode(neighbour) && m_arrNodes.GetItems()[neighbour]->m_nTile == -1) {
            target = neighbour;
            break;
        }
    }
    // Covers a node with no empty neighbour in its list. Nothing but the sound happens, and the
    // open count stays.
    if (target < 0) {
        PlaySound(m_pCantMoveSound.Peek());
        return;
    }
    CGGraphNode* to = m_arrNodes.GetItems()[target];
    const int32_t tile = from->m_nTile;
    // Editing mode moves tiles without counting, so arranging a board by hand cannot complete the
    // game.
    if (!m_blEditingMode) {
        // Follows the hole: it leaves its home when the target's home is -1, and comes home when
        // the node left behind is the one with home -1. The next pair does the same for the tile.
        // The first slide on a solved board adds 1 in each pair, giving 2; sliding straight back
        // takes both off, and 0 completes the game.
        if (to->m_nTrueID == -1) {
            ++m_nOpenCount;
        } else if (from->m_nTrueID == -1) {
            --m_nOpenCount;
        }
        if (tile == from->m_nTrueID) {
            ++m_nOpenCount;
        } else if (tile == to->m_nTrueID) {
            --m_nOpenCount;
        }
        if (m_nOpenCount == 0) Complete();
    }
    to->m_nTile = tile;
    from->m_nTile = -1;
    m_nEmptyNode = c;
    m_fSlideTime = kSlideSeconds;
    // Remembers the target, not the clicked node, because that is where the tile is drawn from now
    // on.
    m_nSlidingNode = target;
    const CGVector2 a = Centre(from->m_rc);
    const CGVector2 b = Centre(to->m_rc);
    // Points from the target back to the start. Moving from centre (100, 0) to (0, 100) gives
    // (100, -100), which added to the target rect puts the tile where it came from.
    m_vSlide = {a.x - b.x, a.y - b.y};
    PlaySound(m_pMoveSound.Peek());
}

bool CGGameGraphLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    // A solved board takes no more moves, but the press still counts as handled. Editing mode
    // lifts the lock.
    if (m_nOpenCount == 0 && !m_blEditingMode) return true;
    const int32_t node = NodeAt(x, y);
    if (node >= 0) Move(node);
    return true;
}

bool CGGameGraphLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_nOpenCount == 0) return true;
    const int32_t node = NodeAt(x, y);
    if (node < 0) {
        m_nHoverNode = -1;
    } else if (node != m_nHoverNode && node != m_nSlidingNode) {
        m_nHoverNode = node;
    }
    return true;
}

bool CGGameGraphLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nHoverNode = -1;
    return true;
}

bool CGGameGraphLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // Nothing is sliding, so there is no time to count down.
    if (m_fSlideTime <= 0.0f) return false;
    m_fSlideTime -= seconds;
    if (m_fSlideTime > 0.0f) return false;
    // A long frame can push the time below zero, so it is set back to exactly 0. Releasing the
    // sliding node lets it be hovered again.
    m_fSlideTime = 0.0f;
    m_nSlidingNode = -1;
    return false;
}

// ---- Drawing and rects ----

bool CGGameGraphLevelObject::Render(CGERenderer* renderer) {
    if (!renderer || !m_pTexture) return false;
    renderer->PushWorldMatrix();
    CGMatrix world;
    // From here on the node rects can be drawn in local space, in line with the inverse used by
    // NodeAt.
    renderer->MultiplyWorldMatrix(BuildWorldMatrix(world));
    renderer->ApplyTransforms();
    const uint32_t color = QuadColor();
    const float w = m_vTextureSize.x;
    const float h = m_vTextureSize.y;
    const float tw = m_vTexTileSize.x;
    const float th = m_vTexTileSize.y;
    for (int32_t i = 0; i < m_arrNodes.GetCount(); ++i) {
        const CGGraphNode* node = m_arrNodes.GetItems()[i];
        // The hole is not drawn.
        if (node->m_nTile == -1) continue;
        CGRect rect = node->m_rc;
        const bool sliding = i == m_nSlidingNode;
        // The offset shrinks with the time left: full at the start of the slide, half of m_vSlide
        // at half of kSlideSeconds, nothing at the end.
        if (sliding && m_fSlideTime > 0.0f) rect.Offset({m_vSlide.x * m_fSlideTime / kSlideSeconds,
                                                         m_vSlide.y * m_fSlideTime / kSlideSeconds},
                                                        0.0f);
        // The tile number picks the column of the texture, and the row below the first holds the
        // hovered looks. With a texture 256 wide and tiles 64 wide, tile 2 spans u from 0.5 to
        // 0.75. A sliding tile keeps the plain look.
        const auto t = static_cast<float>(node->m_nTile);
        const float top = i == m_nHoverNode && !sliding ? th / h : 0.0f;
        m_Tiles.Add(rect, color, t * tw / w, top, (t + 1.0f) * tw / w, top + th / h);
    }
    // The loop only collects quads; they are drawn here in one go, which must happen before the
    // world matrix is popped.
    m_Tiles.Draw(renderer, m_pTexture.Peek());
    renderer->PopWorldMatrix();
    // Applies the restored matrix, so that later drawing does not run with this object's
    // transform.
    renderer->ApplyTransforms();
    return false;
}

bool CGGameGraphLevelObject::GetRect(CGRect& out, bool world) {
    CGRect box;
    // Starts from a real node, since a default rect would pull its own extent into the box.
    if (m_arrNodes.GetCount() > 0) box = m_arrNodes.GetItems()[0]->m_rc;
    for (const CGGraphNode* node : m_arrNodes) GameArea_Enclose(box, node->m_rc);
    CGMatrix matrix;
    // Turns the box into the axis-aligned bounds after scale and rotation, so a rotated board gets
    // a larger rect than its nodes cover.
    box.TransformBounds(BuildWorldMatrix(matrix));
    if (world) box.OffsetByVector3(CGLevelObject::GetWorldPosition());
    out = box;
    return true;
}

// Tests the bounds of the whole board, so the middle of the circle hits as well; NodeAt decides
// later whether a node was meant.
bool CGGameGraphLevelObject::HitTest(float x, float y, float* z) {
    CGRect rect;
    GetRect(rect, false);
    if (!rect.Contains({x, y})) return false;
    if (z) *z = m_vPos.z;
    return true;
}

// ---- Resources ----

bool CGGameGraphLevelObject::LoadTexture() {
    const bool loaded = CGMiniGameLevelObject::LoadTexture(m_pTexture, m_strTexFilename);
    // The size turns tile sizes in pixels into texture coordinates in Render. After a failed load
    // the old size stays.
    if (loaded) m_vTextureSize = TextureSize(m_pTexture.Peek(), m_vTextureSize);
    return loaded;
}

void CGGameGraphLevelObject::ReloadSounds() {
    LoadSound(m_pMoveSound, m_strSndEffectFilename);
    LoadSound(m_pCantMoveSound, m_strCantMoveSndEffectFilename);
}

void CGGameGraphLevelObject::OnRecreateResources(CGERenderer*, int32_t type) {
    // Pairs with OnFreeResources, which drops the texture but keeps its name for this reload.
    if (type == kManagedResources) LoadTexture();
}

void CGGameGraphLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) m_pTexture.Release();
}

// ---- Node array ----

bool CGGameGraphLevelObject::IsNames(const char16_t* name) const { return Names(name, kNodes); }

int32_t CGGameGraphLevelObject::GetArrayElementType(const char16_t* name) {
    return IsNames(name) ? nEPT_Object : CGLevelObject::GetArrayElementType(name);
}

int32_t CGGameGraphLevelObject::GetArraySize(const char16_t* name) {
    return IsNames(name) ? m_arrNodes.GetCount() : -1;
}

bool CGGameGraphLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    // Unlike the size query, names other than the node list are passed to the base class here.
    if (!IsNames(name)) return CGLevelObject::GetArrayElement(name, index, value);
    if (!ValidNode(index)) return false;
    value.SetObjectRef(m_arrNodes.GetItems()[index]);
    return true;
}

int32_t CGGameGraphLevelObject::AddNewArrayElement(const char16_t* name) {
    if (!IsNames(name)) return CGLevelObject::AddNewArrayElement(name);
    if (m_arrNodes.GetCount() >= kMaxListEntries) return -1;
    CGCountedRef<CGGraphNode> node;
    node.Adopt(new CGGraphNode());
    m_arrNodes.Add(node.Peek());
    // One more node narrows the angle between all of them, from 120 to 90 degrees when a fourth is
    // added, so every rect is computed again.
    Layout();
    return 1;
}

bool CGGameGraphLevelObject::InsertNewArrayElement(const char16_t* name, int32_t index) {
    if (!IsNames(name)) return CGLevelObject::InsertNewArrayElement(name, index);
    if (index < 0 || index > m_arrNodes.GetCount() || m_arrNodes.GetCount() >= kMaxListEntries) return false;
    CGCountedRef<CGGraphNode> node;
    node.Adopt(new CGGraphNode());
    // The list is tried first and the layout runs only on success. On refusal the local reference
    // lets go of the new node.
    if (!m_arrNodes.InsertAt(node.Peek(), index)) return false;
    Layout();
    return true;
}

// Neighbour entries are positions in this list, so removing, inserting or swapping nodes changes
// which node an entry stands for. The rects of the remaining nodes stay until the next layout.
bool CGGameGraphLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsNames(name)) return CGLevelObject::RemoveArrayElement(name, index);
    return ValidNode(index) && m_arrNodes.RemoveAt(index);
}

bool CGGameGraphLevelObject::ClearArray(const char16_t* name) {
    if (!IsNames(name)) return CGLevelObject::ClearArray(name);
    m_arrNodes.RemoveAll();
    return true;
}

bool CGGameGraphLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsNames(name)) return CGLevelObject::SwapArrayElements(name, i, j);
    return ValidNode(i) && ValidNode(j) && m_arrNodes.Swap(i, j);
}

// ---- Records ----

bool CGGameGraphLevelObject::TransferScalars(CRecordTransfer& t) {
    // The order of these calls is the record format for both reading and writing. Fields added
    // later sit in the middle, each behind its version test, so they must not be moved.
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Vector3(m_vScale);
    t.Float(m_fAngleZ);
    t.String(m_strTexFilename);
    t.String(m_strSndEffectFilename);
    if (t.From(3)) t.String(m_strCantMoveSndEffectFilename);
    t.Vector2(m_vTexTileSize);
    t.Vector2(m_vRealTileSize);
    t.Float(m_fRadius);
    t.Int32(m_nGenerateShift);
    t.Int32(m_nEmptyNode);
    // Kept for the format only as far as reading goes: Load and LoadState count the open nodes
    // again and overwrite it.
    t.Int32(m_nOpenCount);
    if (t.From(2)) t.Float(m_fStartAngel);
    return t.Ok();
}

// The node list; a reader replaces the nodes only when all were read.
bool CGGameGraphLevelObject::TransferNodes(CRecordTransfer& t) {
    int32_t count = m_arrNodes.GetCount();
    // The smallest entry size lets the count be held against the data before anything is created.
    // It is made up of 4 bytes of version, 8 of tiles, 20 of rect and 4 of neighbour count, 36 in
    // all.
    if (!t.Count(count, kNodeBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    auto entry = [&](CGGraphNode& node) {
        // Written as 1; on reading the value is taken in and not looked at.
        int32_t version = 1;
        t.Int32(version);
        t.Int32(node.m_nTile);
        t.Int32(node.m_nTrueID);
        t.Rect(node.m_rc);
        auto neighbours = static_cast<int32_t>(node.m_arrNeighbours.size());
        if (!t.Count(neighbours, 4) || !t.Check(Placement_ListCountFits(neighbours))) return;
        // A reader needs the list at its full length first, because the loop below fills existing
        // elements in place.
        if (t.IsReading()) node.m_arrNeighbours.assign(static_cast<size_t>(neighbours), 0);
        for (int32_t& neighbour : node.m_arrNeighbours) t.Int32(neighbour);
    };
    if (t.IsWriting()) {
        for (CGGraphNode* node : m_arrNodes) entry(*node);
        return t.Ok();
    }
    CGRefArray<CGGraphNode> read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<CGGraphNode> node;
        node.Adopt(new CGGraphNode());
        entry(*node.Peek());
        read.Add(node.Peek());
    }
    // Up to here the game's own nodes are untouched, so a broken list leaves them as they were;
    // the callers decide about the clean-up.
    if (!t.Ok()) return false;
    m_arrNodes.Free();
    for (CGGraphNode* node : read) m_arrNodes.Add(node);
    return true;
}

bool CGGameGraphLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && TransferScalars(t) && TransferNodes(t);
}

bool CGGameGraphLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // NodesFit comes last because it needs both numbers of all nodes. A board that reads well but
    // could not be solved is refused like a damaged record.
    if (!ReadIntactOrCleanUp(t.Version() && TransferScalars(t) && TransferNodes(t) && NodesFit())) return false;
    // Taken from the tiles, so a stored number that disagrees with them cannot lock the board or
    // keep it from completing.
    m_nOpenCount = CountOpen();
    SetResourceContext(renderer, sound);
    if (loadResources) LoadTexture();
    // Must follow SetResourceContext, which supplies the sound manager. The sounds are loaded
    // whatever loadResources says.
    ReloadSounds();
    return true;
}

bool CGGameGraphLevelObject::SaveState(CGFile* state, CGFile* second) {
    // The word 1 leads the state, while the fields use the full layout of kRecordVersion.
    return SaveStateWithWord(state, second, 1, kRecordVersion,
                             [this](CRecordTransfer& t) { return TransferScalars(t) && TransferNodes(t); });
}

bool CGGameGraphLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    t.Version();
    // Every field is there whatever the state's version word says.
    t.SetVersion(kRecordVersion);
    // Read through the same two methods as the level record, so a new field there enters the saved
    // state too.
    bool read = TransferScalars(t) && TransferNodes(t);
    // The second stream is optional; when it is open, its word must be readable or the whole state
    // is refused.
    if (read && IsOpen(second)) read = ReadSecondStreamWord(*second);
    if (!ReadIntactOrCleanUp(read && NodesFit())) return false;
    m_nOpenCount = CountOpen();
    SetResourceContext(renderer, sound);
    ReloadSounds();
    // The texture is loaded only when the second stream came along, unlike in Load, where
    // loadResources alone decides.
    if (IsOpen(second) && loadResources) LoadTexture();
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameGraphLevelObject::GetPropertyRows() {
    using O = CGGameGraphLevelObject;
    using R = TMiniGameRows<O>;
    // Both angle rows go through accessors that show degrees, and the start angle also lays out
    // the nodes. Radius and real tile size are plain fields, so the node rects follow them only at
    // the next layout, for example through the Init button, which runs Reset and shuffles when the
    // shift is above 0.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameGraph Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &O::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, &O::GetAngleDegrees, &O::SetAngleDegrees>(u"m_fAngleZ", u"Angel"),
        R::ImageFile<&O::m_strTexFilename, &O::LoadTexture>(u"m_strTexFilename", u"Texture Filename"),
        R::Field<nEPT_Vector2, &O::m_vTexTileSize>(u"m_vTexTileSize", u"Tex Tile Size"),
        R::Field<nEPT_Vector2, &O::m_vRealTileSize>(u"m_vRealTileSize", u"Real Tile Size"),
        R::Field<nEPT_Float, &O::m_fRadius>(u"m_fRadius", u"Radius"),
        R::Access<nEPT_Float, &O::GetStartAngleDegrees, &O::SetStartAngleDegrees>(u"m_fStartAngel", u"Start Angel"),
        R::SoundFile<&O::m_strSndEffectFilename, &O::ReloadSounds>(u"m_strSndEffectFilename", u"Move sound"),
        R::SoundFile<&O::m_strCantMoveSndEffectFilename, &O::ReloadSounds>(u"m_strCantMoveSndEffectFilename",
                                                                           u"San't move sound"),
        R::Field<nEPT_Int, &O::m_nGenerateShift>(u"m_nGenerateShift", u"Generate Shift"),
        R::Plain(kNodes, nEPT_Array, u"Nodes"),
        R::Field<nEPT_Bool, &O::m_blEditingMode>(u"m_blEditingMode", u"Editing Mode"),
        R::Button<&O::Reset>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__GameGraph Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
