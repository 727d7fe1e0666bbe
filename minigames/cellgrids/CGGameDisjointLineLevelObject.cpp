// Disjoint lines: coloured controls moved along edges by direction buttons.
#include "minigames/cellgrids/CGGameDisjointLineLevelObject.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/CGBassSound.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "minigames/boards/CGButton.h"
#include "minigames/cellgrids/CellGridRows.h"
#include "minigames/cellgrids/CellGridRules.h"
#include "minigames/common/GameArea.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGCmdEvent.h"

namespace KV3 {
namespace {

using Game = CGGameDisjointLineLevelObject;
using Node = Game::CGGraphNode;
using Control = Game::CControl;

constexpr int32_t kNodeVersion = 1;
constexpr int32_t kDisjointLineStateVersion = 1;
// Version and id take 4 bytes each, the position 8 and the four links 16: 4 + 4 + 8 + 16 = 32. It
// must grow with Node::Transfer.
constexpr uint32_t kNodeBytes = 32;
// The smallest control state part: version, empty name, visible byte,
// three nodes, colour, two empty lines.
constexpr uint32_t kControlStateBytes = 33;
// DepthScale runs from the base 0.61 at the top edge of the game rect to 0.61 + 0.39 = 1.0 at the
// bottom edge.
constexpr float kScaleRange = 0.39f;
constexpr float kScaleBase = 0.61f;
// The link of the node across an edge that points back, per direction.
constexpr int32_t kBack[Game::kDirections] = {2, 3, 0, 1};

// A null name matches nothing, so callers can pass on what they were given without a test of their
// own.
bool NameIs(const char16_t* name, const char16_t* expected) { return name && Str_Compare(name, expected) == 0; }

// The same key for both orders of an edge's ends.
uint64_t EdgeKey(int32_t a, int32_t b) {
    // The smaller id goes into the high half: (5, 2) and (2, 5) both give 0x0000000200000005.
    // Edges have no direction, so one entry must serve both ways of asking.
    const auto x = static_cast<uint32_t>(std::min(a, b));
    const auto y = static_cast<uint32_t>(std::max(a, b));
    return uint64_t{x} << 32 | y;
}

// Expects the colour as 0xRRGGBB and ignores its top byte; opacity comes from alpha alone. For
// example 0xFF8000 gives red 1.0, green 128 / 255 = 0.502 and blue 0.
uint32_t LineColor(uint32_t rgb, float alpha) {
    const CGColor color{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                        static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
    return color.ToARGB();
}

}  // namespace

// ---- Node ----

const char16_t* Node::GetDisplaySuffix() {
    // Lists the linked ids in the order left, top, right, bottom and leaves out empty slots: links
    // {3, -1, 5, -1} give " -> 3 5 ". The text is kept in m_strSuffix because the local string is
    // gone when the caller reads the result.
    std::u16string text = u" -> ";
    for (int32_t link : m_nLink) {
        if (link == -1) continue;
        for (char c : std::to_string(link)) text.push_back(static_cast<char16_t>(c));
        text.push_back(u' ');
    }
    m_strSuffix.Assign(text.c_str());
    return m_strSuffix.GetText();
}

// One routine serves both directions, so the written and the read layout cannot drift apart.
// Failures of single fields are collected in t.Ok().
bool Node::Transfer(CRecordTransfer& t) {
    int32_t version = kNodeVersion;
    t.Int32(version);
    t.Int32(m_nID);
    t.Vector2(m_vPos);
    for (int32_t& link : m_nLink) t.Int32(link);
    return t.Ok();
}

namespace {

// The property system needs a plain function per row, so the slot is a template argument: 0 left,
// 1 top, 2 right, 3 bottom. The same numbers index m_nLink, m_pButtons, m_blAllowed and kBack.
template <int32_t Direction>
bool ReadLink(Node& o, CEditParamValue& value) {
    value.SetInt(o.m_nLink[Direction]);
    return true;
}
template <int32_t Direction>
bool WriteLink(Node& o, const CEditParamValue& value) {
    o.m_nLink[Direction] = value.m_nValue;
    return true;
}

}  // namespace

const CPropertyRowTable& Node::GetPropertyRows() {
    using R = TPropertyRows<Node>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &Node::m_nID>(u"m_nID", u"ID"),
        R::Field<nEPT_Vector2, &Node::m_vPos>(u"m_vPos", u"Pos"),
        R::Custom<nEPT_Int, &ReadLink<0>, &WriteLink<0>>(u"m_nLeftVertex", u"Left Neighbour"),
        R::Custom<nEPT_Int, &ReadLink<1>, &WriteLink<1>>(u"m_nTopVertex", u"Top Neighbour"),
        R::Custom<nEPT_Int, &ReadLink<2>, &WriteLink<2>>(u"m_nRightVertex", u"Right Neighbour"),
        R::Custom<nEPT_Int, &ReadLink<3>, &WriteLink<3>>(u"m_nBottomVertex", u"Bottom Neighbour"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGGameDisjointLineLevelObject::CGGameDisjointLineLevelObject()
    : CGMiniGameLevelObject(kKind, u"disjoint_line_", kFlags, kAvailableFlags, {}) {
    m_rcGame = {-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
    // All four buttons exist from the start, since the mouse code ignores clicks on the board
    // while one is missing.
    for (auto& button : m_pButtons) button.Adopt(new CGButton());
}

CGGameDisjointLineLevelObject::~CGGameDisjointLineLevelObject() {
    // CleanUp does not touch the selection or the controls, so both are released here after it.
    CGGameDisjointLineLevelObject::CleanUp();
    m_pSelected.Release();
    m_arrControls.Free();
}

// Empties the board's graph, sounds, texture, geometries and buttons but leaves m_arrControls
// alone; the loaders free that list themselves after a failed read. The edge list and its index
// are cleared together because the index holds positions in that list.
void CGGameDisjointLineLevelObject::CleanUp() {
    DropSound(m_pMoveSound);
    m_pTexEdge.Release();
    m_arrNodes.Free();
    m_arrEdges.clear();
    m_EdgeIndex.clear();
    m_blSolved = false;
    m_pGeomNode.Release();
    for (auto& button : m_pButtons) button.Release();
    m_pGeomCircle.Release();
    m_pHovered.Release();
    CleanUpKeepingFlags();
    DropContexts();
}

int32_t CGGameDisjointLineLevelObject::GetPropertyClassID(const char16_t* name) {
    return NameIs(name, u"m_pGeomCircle") || NameIs(name, u"m_pGeomNode") ? CGExpSimpleGeometryR::kClassID : 0;
}

bool CGGameDisjointLineLevelObject::LoadEdgeTexture() { return LoadTexture(m_pTexEdge, m_strTexEdgeFilename); }

bool CGGameDisjointLineLevelObject::LoadMoveSound() { return LoadSound(m_pMoveSound, m_strSndEffectFilename); }

// The rect is zeroed up front and again when GetBounds fails, so a half-written result is not
// kept. With a zero width PlaceButtons gives every button the offset 0.
void CGGameDisjointLineLevelObject::TakeCircleBounds() {
    m_rcCircle = {};
    if (m_pGeomCircle && !m_pGeomCircle->GetBounds(m_rcCircle)) m_rcCircle = {};
}

// ---- Graph ----

Node* CGGameDisjointLineLevelObject::NodeOf(int32_t id) const {
    // An id is used directly as the position in m_arrNodes. Links and line records hold ids, so a
    // node's m_nID has to equal its position for them to reach the right node. Ids outside the
    // list, including the -1 of an empty link, give null.
    if (id < 0 || id >= m_arrNodes.GetCount()) return nullptr;
    return m_arrNodes.GetItems()[id];
}

int32_t CGGameDisjointLineLevelObject::FindEdge(int32_t a, int32_t b) const {
    const auto found = m_EdgeIndex.find(EdgeKey(a, b));
    return found == m_EdgeIndex.end() ? -1 : found->second;
}

// The index entry is made before the push, when the size still equals the new edge's position.
// emplace keeps an existing entry, so for a pair added twice lookups go on returning the first
// edge, the one whose occupied flag the moves use.
void CGGameDisjointLineLevelObject::AddEdge(const SEdge& edge) {
    m_EdgeIndex.emplace(EdgeKey(edge.a, edge.b), static_cast<int32_t>(m_arrEdges.size()));
    m_arrEdges.push_back(edge);
}

// Derives the edge list from the nodes' links. Two neighbours normally name each other, so the
// lookup drops the second mention: node 0 linking to 1 adds the edge, and node 1 linking back to 0
// then finds it. A link in one direction is enough. Edges start unoccupied, so RebuildFromLines
// has to follow when controls already have lines.
void CGGameDisjointLineLevelObject::BuildEdges() {
    m_arrEdges.clear();
    m_EdgeIndex.clear();
    for (const Node* node : m_arrNodes) {
        for (int32_t link : node->m_nLink) {
            if (link >= 0 && FindEdge(node->m_nID, link) < 0) AddEdge({false, link, node->m_nID});
        }
    }
}

// The opposite of BuildEdges: turns edges drawn in the editor back into links. The records store
// nodes with their links and no edges, so a new edge is kept by a save only once it has become a
// link.
void CGGameDisjointLineLevelObject::UpdateNeighbors() {
    for (int32_t i = 0; i < m_arrNodes.GetCount(); ++i) {
        Node* n = m_arrNodes.GetItems()[i];
        // Old links go first, so a slot whose edge no longer exists ends up as -1. What an earlier
        // node wrote here is found again below, since the scan covers all edges of this node.
        std::fill(std::begin(n->m_nLink), std::end(n->m_nLink), -1);
        for (const SEdge& edge : m_arrEdges) {
            if (edge.a != n->m_nID && edge.b != n->m_nID) continue;
            const int32_t other = edge.a == n->m_nID ? edge.b : edge.a;
            Node* o = NodeOf(other);
            if (!o) continue;
            const float dx = std::fabs(n->m_vPos.x - o->m_vPos.x);
            const float dy = std::fabs(n->m_vPos.y - o->m_vPos.y);
            int32_t toOther = 0;
            // The longer axis decides the slot, and a tie counts as vertical; y grows downwards.
            // From (0, 0) to (100, 30) dx is 100 and dy 30, so the other node becomes the right
            // neighbour, slot 2, and gets this one as its left, slot 0. A slot holds one id, so
            // two edges leaving in the same direction overwrite each other.
            if (dx > dy) {
                toOther = n->m_vPos.x < o->m_vPos.x ? 2 : 0;
            } else {
                toOther = n->m_vPos.y < o->m_vPos.y ? 3 : 1;
            }
            n->m_nLink[toOther] = other;
            o->m_nLink[kBack[toOther]] = n->m_nID;
        }
    }
}

// Meant to be used after the board has been played to its solution: the lines of that moment
// become the paths Skip shows, and Control::Save stores them.
void CGGameDisjointLineLevelObject::SaveTruePath() {
    for (Control* control : m_arrControls) control->m_arrTruePath = control->m_arrLine;
}

// Linear in y, with the rect's height centred on the game origin. For a height of 256, y = -128
// gives 0.61, y = 0 gives 128 * 0.39 / 256 + 0.61 = 0.805 and y = 128 gives 1.0. Values beyond the
// rect continue the same slope.
float CGGameDisjointLineLevelObject::DepthScale(float y) const {
    const float h = m_rcGame.bottom - m_rcGame.top;
    return ((h * 0.5f + y) * kScaleRange) / h + kScaleBase;
}

// Takes a point in game coordinates and returns the first node closer than the radius, not the
// nearest one. The returned position doubles as the node id, and -1 means no hit.
int32_t CGGameDisjointLineLevelObject::PickNode(const CGVector2& local) const {
    for (int32_t i = 0; i < m_arrNodes.GetCount(); ++i) {
        const CGVector2& p = m_arrNodes.GetItems()[i]->m_vPos;
        if (std::sqrt((p.x - local.x) * (p.x - local.x) + (p.y - local.y) * (p.y - local.y)) < m_fNodeRadius) return i;
    }
    return -1;
}

Control* CGGameDisjointLineLevelObject::PickControl(const CGVector2& local) const {
    // Searches from the back because DrawControls draws in list order: the last control lies on
    // top and should get the click first.
    for (int32_t i = m_arrControls.GetCount() - 1; i >= 0; --i) {
        Control* control = m_arrControls.GetItems()[i];
        const Node* node = NodeOf(control->m_nCurNode);
        if (!node || !control->m_pCurrentGeometry) continue;
        CGMatrix at;
        at.SetTranslation(node->m_vPos.x, node->m_vPos.y, 0.0f);
        CGRect bounds;
        if (!control->m_pCurrentGeometry->GetBoundsTransformed(bounds, at)) continue;
        if (local.x >= bounds.left && local.x <= bounds.right && local.y >= bounds.top && local.y <= bounds.bottom) {
            return control;
        }
    }
    return nullptr;
}

// ---- Moves ----

bool CGGameDisjointLineLevelObject::CanMove(int32_t direction) const {
    // Moves start from the selected control, so without one, or when it stands on no existing
    // node, each direction is refused.
    Control* selected = m_pSelected.Peek();
    const Node* current = selected ? NodeOf(selected->m_nCurNode) : nullptr;
    if (!current) return false;
    const int32_t target = current->m_nLink[direction];
    const Node* t = NodeOf(target);
    if (!t) return false;
    const int32_t c = selected->m_nCurNode;
    const int32_t own = FindEdge(c, target);
    if (own >= 0 && m_arrEdges[static_cast<size_t>(own)].occupied && !selected->m_arrLine.empty()) {
        return selected->m_arrLine.back().Joins(c, target);
    }
    // Two controls cannot share a node, so a target where a control stands is closed.
    for (const Control* control : m_arrControls) {
        if (control->m_nCurNode == target) return false;
    }
    for (int32_t d = 0; d < kDirections; ++d) {
        // The target's other edges tell whether a line already runs through it. The slot pointing
        // back to the current node is skipped, as that edge was dealt with above.
        if (d == kBack[direction] || t->m_nLink[d] < 0) continue;
        const int32_t e = FindEdge(target, t->m_nLink[d]);
        if (e < 0 || !m_arrEdges[static_cast<size_t>(e)].occupied) continue;
        // A line may cross itself but not meet another one. If target 4 has an occupied edge to 7,
        // the move is refused unless the selected control's own line contains 4-7.
        const bool ownEdge = std::any_of(selected->m_arrLine.begin(), selected->m_arrLine.end(),
                                         [&](const SEdge& s) { return s.Joins(target, t->m_nLink[d]); });
        if (!ownEdge) return false;
    }
    return true;
}

// Refreshes both the allowed directions and the button offsets for the selected control, and has
// to run after each change of the selection, its node or the lines. Without a selection the old
// values stay, but the buttons are then not drawn.
void CGGameDisjointLineLevelObject::PlaceButtons() {
    Control* selected = m_pSelected.Peek();
    const Node* node = selected ? NodeOf(selected->m_nCurNode) : nullptr;
    if (!node) return;
    for (int32_t d = 0; d < kDirections; ++d) m_blAllowed[d] = CanMove(d);
    // The circle shrinks with depth while the buttons keep their size, so they are pulled inwards
    // by the lost width. With a circle 100 wide and a scale of 0.805, a is 19.5: left moves by
    // (9.75, 9.75), up by (0, 19.5), right by (-9.75, 9.75) and down stays.
    const float a = (m_rcCircle.right - m_rcCircle.left) * (1.0f - DepthScale(node->m_vPos.y));
    const CGVector3 offsets[kDirections] = {{a / 2, a / 2, 0.0f}, {0.0f, a, 0.0f}, {-a / 2, a / 2, 0.0f}, {}};
    for (int32_t d = 0; d < kDirections; ++d) {
        if (m_pButtons[d]) m_pButtons[d]->m_vPos = offsets[d];
    }
}

// Carries out a step without checking the rules; the caller must have asked CanMove first. An
// unselected board or an empty link does nothing.
void CGGameDisjointLineLevelObject::Move(int32_t direction) {
    Control* selected = m_pSelected.Peek();
    Node* c = selected ? NodeOf(selected->m_nCurNode) : nullptr;
    Node* t = c ? NodeOf(c->m_nLink[direction]) : nullptr;
    if (!t) return;
    const int32_t from = selected->m_nCurNode;
    const int32_t to = c->m_nLink[direction];
    auto& line = selected->m_arrLine;
    const auto held = std::find_if(line.begin(), line.end(), [&](const SEdge& e) { return e.Joins(from, to); });
    const int32_t edge = FindEdge(from, to);
    if (held != line.end()) {
        line.erase(held);
        if (edge >= 0) m_arrEdges[static_cast<size_t>(edge)].occupied = false;
    } else {
        // The record runs from the old node to the new one, so b is the node reached; Skip relies
        // on this order when it marks nodes.
        line.push_back({false, from, to});
        if (edge >= 0) m_arrEdges[static_cast<size_t>(edge)].occupied = true;
    }
    selected->m_nCurNode = to;
    // A mark of 0 means that no line covers the node, and Render draws no node geometry for it.
    // The node being left takes the line's colour, while the node reached keeps a colour it
    // already has.
    c->m_dwMark = selected->m_dwColor;
    if (t->m_dwMark == 0) t->m_dwMark = selected->m_dwColor;
    PlaySound(m_pMoveSound.Peek());
    m_blAnimating = true;
    m_fAnimation = 1.0f;
    m_blShowSelection = false;
    // The glide is stored as an offset from the target, because the control already belongs to the
    // new node. Update scales it by m_fAnimation from 1 down to 0, so the drawing starts at the
    // old node and ends at the new one.
    m_vMoveOffset = {c->m_vPos.x - t->m_vPos.x, c->m_vPos.y - t->m_vPos.y, 0.0f};
    m_vAnimatedPos = c->m_vPos;
    // When the step was a retreat, the line no longer holds this edge and the node left behind
    // loses its mark. The test has to come after the line was changed above.
    if (std::none_of(line.begin(), line.end(), [&](const SEdge& e) { return e.Joins(from, to); })) c->m_dwMark = 0;
    // The allowed directions depend on the new node and the new line, so they are worked out after
    // both are in place. CheckSolved comes last because it may drop the selection that
    // PlaceButtons needs.
    PlaceButtons();
    CheckSolved();
}

// Only the end nodes count, not the course of the lines. With no controls the answer is true.
bool CGGameDisjointLineLevelObject::BoardSolved() {
    return std::all_of(m_arrControls.begin(), m_arrControls.end(),
                       [](const Control* control) { return control->m_nCurNode == control->m_nEndNode; });
}

bool CGGameDisjointLineLevelObject::CheckSolved() {
    if (!BoardSolved()) return false;
    Complete();
    m_blSolved = true;
    // Nothing can be moved on a finished board, so the selection goes, and with it the circle and
    // the buttons. The normal look is put back because the selected control still shows its
    // selected geometry.
    m_pSelected.Release();
    m_blShowSelection = false;
    for (Control* control : m_arrControls) control->m_pCurrentGeometry = control->m_pGeomNorm.Peek();
    return true;
}

// Occupied flags and node marks are not part of any record; they follow from the controls' lines
// and are worked out again here after loading. It needs the edge list, so BuildEdges must run
// first. Records whose edge or node does not exist are passed over.
void CGGameDisjointLineLevelObject::RebuildFromLines() {
    for (SEdge& edge : m_arrEdges) edge.occupied = false;
    for (Node* node : m_arrNodes) node->m_dwMark = 0;
    for (const Control* control : m_arrControls) {
        for (const SEdge& record : control->m_arrLine) {
            const int32_t edge = FindEdge(record.a, record.b);
            if (edge >= 0) m_arrEdges[static_cast<size_t>(edge)].occupied = true;
            if (Node* a = NodeOf(record.a)) a->m_dwMark = control->m_dwColor;
            Node* b = NodeOf(record.b);
            if (b && b->m_dwMark == 0) b->m_dwMark = control->m_dwColor;
        }
    }
}

// Back to the starting position: controls on their start nodes, no lines, no occupied edges, no
// marks. These have to be reset together, because CanMove would otherwise find edges blocked by
// lines that are gone.
void CGGameDisjointLineLevelObject::Init() {
    m_blAnimating = false;
    m_blShowSelection = true;
    // The mask keeps just those wanted flags that this object also has in m_nAvailableFlags.
    SetFlags(0x60000004u & m_nAvailableFlags, 0);
    m_blSolved = false;
    for (Control* control : m_arrControls) {
        control->m_nCurNode = control->m_nStartNode;
        control->m_pCurrentGeometry = control->m_pGeomNorm.Peek();
        control->m_arrLine.clear();
    }
    for (SEdge& edge : m_arrEdges) edge.occupied = false;
    for (Node* node : m_arrNodes) node->m_dwMark = 0;
    // The selection survives a reset, so its directions are worked out again for the start node.
    PlaceButtons();
}

// Puts each control on its end node and shows the path stored by SaveTruePath. With all controls
// on their end nodes BoardSolved holds, so CheckSolved completes the game in the usual way.
void CGGameDisjointLineLevelObject::Skip() {
    for (Control* control : m_arrControls) {
        control->m_nCurNode = control->m_nEndNode;
        control->m_arrLine = control->m_arrTruePath;
        for (const SEdge& record : control->m_arrLine) {
            Node* b = NodeOf(record.b);
            if (b && b->m_dwMark == 0) b->m_dwMark = control->m_dwColor;
        }
    }
    CheckSolved();
}

// ---- Mouse ----

bool CGGameDisjointLineLevelObject::AllButtons() const {
    return std::all_of(std::begin(m_pButtons), std::end(m_pButtons), [](const auto& b) { return bool(b); });
}

// Buttons are drawn relative to the selected control's node, so the mouse point has to be moved
// into the same frame. With the game at (100, 50) and the node at (30, 20), a click at (140, 80)
// becomes (10, 10). Without a selection the point stays relative to the game.
CGVector2 CGGameDisjointLineLevelObject::ButtonPoint(float x, float y) const {
    CGVector2 point{x - m_vPos.x, y - m_vPos.y};
    const Node* node = m_pSelected ? NodeOf(m_pSelected->m_nCurNode) : nullptr;
    if (node) point = {point.x - node->m_vPos.x, point.y - node->m_vPos.y};
    return point;
}

bool CGGameDisjointLineLevelObject::OnMouseLBtnDown(float x, float y, uint32_t keys) {
    // While a control glides, or once the board is solved, clicks are swallowed, so no second move
    // can start from a node the player does not yet see the control on.
    if (m_blSolved || m_blAnimating) return true;
    const CGVector2 local{x - m_vPos.x, y - m_vPos.y};
    // Tested before the editing mode because PutCreateEdges switches both on; the other way round
    // this branch would not be reached.
    if (m_blCreateEdgeMode) {
        const int32_t picked = PickNode(local);
        // An edge takes two clicks. A first click beside the nodes leaves m_nFirstNode at -1, so
        // the next click counts as the first again.
        if (m_nFirstNode < 0) {
            m_nFirstNode = picked;
            return true;
        }
        m_nSecondNode = picked;
        // The second click must hit a different node, which rules out loops. Hit or miss, the pair
        // is then given up and the next click starts a new one.
        if (NodeOf(m_nSecondNode) && m_nSecondNode != m_nFirstNode) {
            AddEdge({false, m_nFirstNode, m_nSecondNode});
            m_nSecondNode = -1;
        }
        m_nFirstNode = -1;
        return true;
    }
    if (m_blEditingMode) {
        // The node found is dragged by OnMouseMove until the button is released; its id also stays
        // visible as the read-only "Clicked Node ID" property.
        m_nDraggedNode = PickNode(local);
        m_nClickedNodeID = m_nDraggedNode;
        return true;
    }
    if (!AllButtons()) return true;
    const CGVector2 at = ButtonPoint(x, y);
    bool pressed = false;
    for (int32_t d = 0; d < kDirections; ++d) {
        // A press does not move anything yet; the step follows in OnMouseLBtnUp. Directions that
        // are not allowed do not get the press, matching DrawControls, which leaves their buttons
        // out.
        if (m_blAllowed[d] && m_pButtons[d]->OnMouseDown(at.x, at.y, keys)) pressed = true;
    }
    if (pressed) {
        CheckSolved();
        return true;
    }
    // All looks go back to normal first, so the control selected before loses its selected
    // geometry whether the click hits another control or nothing.
    for (Control* control : m_arrControls) control->m_pCurrentGeometry = control->m_pGeomNorm.Peek();
    Control* picked = PickControl(local);
    if (picked && NodeOf(picked->m_nCurNode)) {
        m_pSelected.Assign(picked);
        picked->m_pCurrentGeometry = picked->m_pGeomSel.Peek();
        m_blShowSelection = true;
        // Allowed directions and offsets still belong to the previous selection and must be
        // renewed before the buttons are next drawn or pressed.
        PlaceButtons();
        return true;
    }
    // A click that hits neither a button nor a control cancels the selection.
    m_blShowSelection = false;
    m_pSelected.Release();
    return true;
}

bool CGGameDisjointLineLevelObject::OnMouseMove(float x, float y, uint32_t keys) {
    if (m_blSolved || m_blAnimating) return true;
    const CGVector2 local{x - m_vPos.x, y - m_vPos.y};
    if (m_blEditingMode) {
        // Without a drag m_nDraggedNode is -1 and NodeOf answers null, so moving the mouse changes
        // no node.
        if (Node* dragged = NodeOf(m_nDraggedNode)) dragged->m_vPos = local;
    }
    const CGVector2 at = ButtonPoint(x, y);
    for (auto& button : m_pButtons) {
        if (button) button->OnMouseMove(at.x, at.y, keys);
    }
    // PickControl answers null beside the controls, which clears the hover. DrawControls compares
    // against this reference to choose the over geometry.
    m_pHovered.Assign(PickControl(local));
    return true;
}

bool CGGameDisjointLineLevelObject::OnMouseLBtnUp(float x, float y, uint32_t keys) {
    if (m_blSolved || m_blAnimating) return true;
    if (AllButtons()) {
        const CGVector2 at = ButtonPoint(x, y);
        for (int32_t d = 0; d < kDirections; ++d) {
            // The first button that accepts the release decides, and the loop ends there: Move
            // changes the node and the button offsets, so the point computed above no longer fits
            // the remaining buttons. The rules are asked again right before the step.
            if (!m_pButtons[d]->OnMouseUp(at.x, at.y, keys)) continue;
            if (CanMove(d)) Move(d);
            break;
        }
    }
    m_nDraggedNode = -1;
    return true;
}

bool CGGameDisjointLineLevelObject::OnMouseLeave(float x, float y, uint32_t keys) {
    if (m_blSolved || m_blAnimating) return true;
    for (auto& button : m_pButtons) {
        if (button) button->OnMouseLeave(x - m_vPos.x, y - m_vPos.y, keys);
    }
    // Ends a node drag as well, since the release may happen outside and would not be seen here.
    m_nDraggedNode = -1;
    return true;
}

void CGGameDisjointLineLevelObject::ExecuteEvent(CGEvent* event) {
    if (!CellGrid_SkipTextsOrReset(event, [this] { Skip(); }, [this] { Reset(); })) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    auto* text = dynamic_cast<CGCmdStringEvent*>(event);
    if (!text) return;
    const bool blank = !text->m_strCmdID.IsNotEmpty();
    auto show = [&](bool visible) {
        for (Control* control : m_arrControls) {
            // A control without a name, or a command without a second text, always matches;
            // otherwise the two must be equal. With the second text "red", a control named "red"
            // and all unnamed ones change, while one named "blue" stays as it is.
            const bool matches = !control->m_strID.IsNotEmpty() || !text->m_strSecondCmdID.IsNotEmpty() ||
                                 Str_Compare(control->m_strID.GetText(), text->m_strSecondCmdID.GetText()) == 0;
            if (matches) control->m_blVisible = visible;
        }
    };
    if (blank || Str_Compare(text->m_strCmdID.GetText(), u"visible") == 0) show(true);
    if (blank || Str_Compare(text->m_strCmdID.GetText(), u"unvisible") == 0) show(false);
}

bool CGGameDisjointLineLevelObject::Update(int32_t frameId, float seconds) {
    // The base answers true for a frame it has already handled.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // The control's current node is already the target of the running move, so this is the point
    // the glide ends at.
    const Node* node = m_pSelected ? NodeOf(m_pSelected->m_nCurNode) : nullptr;
    if (m_blAnimating && node) {
        // The glide covers its one parameter unit within the longest motion.
        m_fAnimation -= seconds * Wait_MotionRate(m_fSpeedMove, 1.0f);
        // Blends from the old node to the new one. Going from (0, 0) to (100, 0) the offset is
        // (-100, 0), so m_fAnimation = 0.5 gives x = 100 - 50 = 50.
        m_vAnimatedPos = {node->m_vPos.x + m_vMoveOffset.x * m_fAnimation,
                          node->m_vPos.y + m_vMoveOffset.y * m_fAnimation};
        // A speed that cannot move ends the move at once.
        if (!(m_fAnimation > 0.0f) || !CellGrid_SpeedMoves(m_fSpeedMove)) {
            m_blAnimating = false;
            // The circle and the buttons were hidden for the glide and return at the target.
            m_blShowSelection = true;
        }
    }
    // The controls' effects keep running during a glide and on a solved board, as neither state
    // stops this loop.
    for (Control* control : m_arrControls) control->Update(frameId, seconds);
    return false;
}

// ---- Place and drawing ----

bool CGGameDisjointLineLevelObject::GetRect(CGRect& out, bool world) {
    // The rect is in game coordinates until the position is added below. It takes in the nodes
    // too, which the editor can drag beyond the game rect.
    CGRect rect = CellGrid_RectWithNodes(m_rcGame, m_arrNodes);
    rect.left += m_vPos.x;
    rect.right += m_vPos.x;
    rect.top += m_vPos.y;
    rect.bottom += m_vPos.y;
    if (world) CellGrid_MoveByParent(*this, rect);
    out = rect;
    return true;
}

bool CGGameDisjointLineLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitsOwnRect(*this, x, y, z, m_vPos.z);
}

namespace {

// The scale is applied before the shift, so an object shrinks about its own origin and still lands
// exactly on (x, y); the other order would shrink the position as well. The caller must pop the
// matrix after drawing.
void PushPlaced(CGERenderer* renderer, float x, float y, float scale) {
    renderer->PushWorldMatrix();
    CGMatrix placed;
    placed.SetScaling(scale, scale, 1.0f);
    CGMatrix move;
    move.SetTranslation(x, y, 0.0f);
    CGMatrix both;
    placed.Multiply(both, move);
    renderer->MultiplyWorldMatrix(both);
}

}  // namespace

void CGGameDisjointLineLevelObject::DrawControls(CGERenderer* renderer, float alpha) {
    std::vector<Control*>& order = m_arrDrawOrder;
    // Controls further down the board have a larger scale and must be drawn later to cover those
    // behind them. A control without an existing node sorts with scale 0, in front of the list,
    // and is skipped when drawing.
    order.assign(m_arrControls.begin(), m_arrControls.end());
    auto scaleOf = [this](const Control* c) {
        const Node* node = NodeOf(c->m_nCurNode);
        return node ? DepthScale(node->m_vPos.y) : 0.0f;
    };
    // An insertion sort: equal scales keep their array order, the order of
    // the last frame is nearly sorted, and no buffer is taken.
    for (size_t i = 1; i < order.size(); ++i) {
        Control* moved = order[i];
        const float scale = scaleOf(moved);
        size_t at = i;
        for (; at > 0 && scale < scaleOf(order[at - 1]); --at) order[at] = order[at - 1];
        order[at] = moved;
    }
    // The sorted order is written back to m_arrControls, which PickControl relies on. RemoveAll
    // gives up the list's references, so each control is held by an extra one until it has been
    // added again; otherwise a control nobody else holds would be destroyed here.
    for (Control* c : order) c->AddRef();
    m_arrControls.RemoveAll();
    for (Control* c : order) {
        m_arrControls.Add(c);
        c->Release();
    }
    order.clear();
    for (Control* control : m_arrControls) {
        const Node* node = NodeOf(control->m_nCurNode);
        if (!control->m_blVisible || !node) continue;
        // Only the selected control can be moving. It is drawn, and scaled for depth, at the
        // glide's position although it already belongs to the target node.
        const bool moving = m_blAnimating && control == m_pSelected.Peek();
        const CGVector2 at = moving ? m_vAnimatedPos : node->m_vPos;
        PushPlaced(renderer, at.x, at.y, DepthScale(at.y));
        if (CGExpSimpleGeometryR* current = control->m_pCurrentGeometry) {
            current->SetAlpha(alpha);
            CGExpSimpleGeometryR* drawn = control == m_pHovered.Peek() && control->m_pGeomOver
                                              ? control->m_pGeomOver.Peek()
                                              : current;
            drawn->Render(renderer);
            // The effect shows that a control has reached its end node. It is drawn under the same
            // matrix, so it follows the control's place and scale.
            if (control->m_nCurNode == control->m_nEndNode && control->m_pTruePosPS) {
                control->m_pTruePosPS->SetAlpha(alpha);
                control->m_pTruePosPS->Render();
            }
        }
        renderer->PopWorldMatrix();
        // Circle and buttons belong to the selected control and stay hidden while it glides. They
        // are drawn in this loop, so controls later in the list can cover them.
        if (!m_blShowSelection || !m_pGeomCircle || control != m_pSelected.Peek()) continue;
        PushPlaced(renderer, node->m_vPos.x, node->m_vPos.y, DepthScale(at.y));
        m_pGeomCircle->SetAlpha(alpha);
        m_pGeomCircle->Render(renderer);
        renderer->PopWorldMatrix();
        // The buttons get a scale of 1, so their offsets on screen equal those ButtonPoint assumes
        // for the mouse. Scaling them would shift the picture away from the clickable area.
        PushPlaced(renderer, node->m_vPos.x, node->m_vPos.y, 1.0f);
        for (int32_t d = 0; d < kDirections; ++d) {
            if (m_blAllowed[d] && m_pButtons[d]) m_pButtons[d]->Render(renderer, alpha);
        }
        renderer->PopWorldMatrix();
    }
}

// Draws from back to front: editor aids, the controls' lines, the marked nodes, then the controls.
// The first matrix moves everything to the game's position, so the rest works in game coordinates;
// each push below has its pop.
bool CGGameDisjointLineLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    renderer->PushWorldMatrix();
    CGMatrix move;
    move.SetTranslationV(m_vPos);
    renderer->MultiplyWorldMatrix(move);
    renderer->ApplyTransforms();
    const float alpha = GetEffectiveAlpha();
    const uint32_t white = CGColor{1.0f, 1.0f, 1.0f, alpha}.ToARGB();
    // The squares have sides of twice the node radius and so show roughly where PickNode reacts.
    // They and the plain edges appear in editing mode only.
    if (m_blEditingMode) {
        for (const Node* node : m_arrNodes) {
            const CGVector2& p = node->m_vPos;
            const float r = m_fNodeRadius;
            const CGRect square{p.x - r, p.y - r, p.x + r, p.y + r, 0.0f};
            renderer->DrawTexturedRect(nullptr, square, white, 0.0f, 0.0f, 1.0f, 1.0f);
        }
        for (const SEdge& edge : m_arrEdges) {
            const Node* a = NodeOf(edge.a);
            const Node* b = NodeOf(edge.b);
            if (a && b) renderer->DrawTexturedLine(m_pTexEdge.Peek(), a->m_vPos, b->m_vPos, white, m_fEdgeWidth, 1.0f);
        }
    }
    for (const Control* control : m_arrControls) {
        // Lines are drawn with the edge texture; without it none of them appear.
        if (!m_pTexEdge) break;
        for (const SEdge& record : control->m_arrLine) {
            const Node* a = NodeOf(record.a);
            const Node* b = NodeOf(record.b);
            if (!a || !b) continue;
            renderer->DrawTexturedLine(m_pTexEdge.Peek(), a->m_vPos, b->m_vPos, LineColor(control->m_dwColor, alpha),
                                       m_fEdgeWidth, 1.0f);
        }
    }
    for (const Node* node : m_arrNodes) {
        if (!m_pGeomNode || node->m_dwMark == 0) continue;
        PushPlaced(renderer, node->m_vPos.x, node->m_vPos.y, DepthScale(node->m_vPos.y));
        // One geometry serves all nodes, so its colour has to be set again before each draw.
        m_pGeomNode->SetColor(LineColor(node->m_dwMark, alpha));
        m_pGeomNode->SetAlpha(alpha);
        m_pGeomNode->Render(renderer);
        renderer->PopWorldMatrix();
    }
    DrawControls(renderer, alpha);
    renderer->PopWorldMatrix();
    return true;
}

void CGGameDisjointLineLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    // The texture belongs to the managed resources and is loaded for that type alone; the other
    // objects get each type passed on and decide themselves. OnFreeResources mirrors this.
    if (type == kManagedResources) LoadEdgeTexture();
    for (Control* control : m_arrControls) control->OnCreateResources(renderer, type);
    for (auto& button : m_pButtons) {
        if (button) button->OnCreateResources(renderer, type);
    }
    if (m_pGeomCircle) m_pGeomCircle->OnCreateResources(renderer, type);
    if (m_pGeomNode) m_pGeomNode->OnCreateResources(renderer, type);
}

void CGGameDisjointLineLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    if (type == kManagedResources) m_pTexEdge.Release();
    for (Control* control : m_arrControls) control->OnReleaseResources(renderer, type);
    for (auto& button : m_pButtons) {
        if (button) button->OnReleaseResources(renderer, type);
    }
    if (m_pGeomCircle) m_pGeomCircle->OnReleaseResources(renderer, type);
    if (m_pGeomNode) m_pGeomNode->OnReleaseResources(renderer, type);
}

void CGGameDisjointLineLevelObject::OnLoadResources() {
    LoadEdgeTexture();
    // Vertex buffers are made only now, because the loaders may be told not to create device
    // resources while they read.
    for (Control* control : m_arrControls) control->CreateVBs(m_pRenderer);
    for (auto& button : m_pButtons) {
        if (button) button->CreateVBs(m_pRenderer, 0);
    }
    if (m_pGeomCircle) m_pGeomCircle->CreateVB(m_pRenderer);
    if (m_pGeomNode) m_pGeomNode->CreateVB(m_pRenderer);
}

// ---- Records ----

bool CGGameDisjointLineLevelObject::TransferPlace(CRecordTransfer& t) {
    // Save, Load and both state routines share this field order, so a change here alters the
    // record and the saved state alike.
    return t.String(m_strName) && t.Vector3(m_vPos) && t.Float(m_fNodeRadius) && t.Float(m_fSpeedMove) &&
           t.Float(m_fEdgeWidth) && t.Rect(m_rcGame) && t.String(m_strSndEffectFilename) &&
           t.String(m_strTexEdgeFilename);
}

// The node count and records; a reader appends the nodes.
bool CGGameDisjointLineLevelObject::TransferNodes(CRecordTransfer& t) {
    int32_t count = m_arrNodes.GetCount();
    // The count is tested against the node size of 32 bytes and the list limit before any node is
    // created.
    if (!t.Count(count, kNodeBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    if (t.IsWriting()) {
        for (Node* node : m_arrNodes) node->Transfer(t);
        return t.Ok();
    }
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<Node> node;
        // Adopt takes over the reference from new, and the list takes its own in Add. When the
        // local reference ends, a listed node lives on and one whose read failed is freed.
        node.Adopt(new Node());
        if (!node->Transfer(t)) return false;
        m_arrNodes.Add(node.Peek());
    }
    return true;
}

bool CGGameDisjointLineLevelObject::TransferGeometries(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    Placement_GeometryEntry(t, m_pGeomNode, renderer, createNow);
    Placement_GeometryEntry(t, m_pGeomCircle, renderer, createNow);
    // PlaceButtons uses the circle's width, so the bounds are measured again whenever the geometry
    // may have changed.
    if (t.IsReading()) TakeCircleBounds();
    return t.Ok();
}

bool CGGameDisjointLineLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    TransferPlace(t);
    for (auto& button : m_pButtons) {
        // Each button is preceded by a word telling whether it exists, and its own record follows
        // in the same file. Load must consume both in this order or all later fields shift.
        bool present = static_cast<bool>(button);
        t.Bool32(present);
        if (present) t.Check(button->Save(file));
    }
    TransferGeometries(t, nullptr, false);
    TransferNodes(t);
    int32_t count = m_arrControls.GetCount();
    t.Int32(count);
    // A failed control is noted through t.Check, so the final t.Ok() also covers records written
    // by other objects.
    for (Control* control : m_arrControls) t.Check(control->Save(file));
    TransferSolved(t, m_blSolved);
    return t.Ok();
}

bool CGGameDisjointLineLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                         bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool read = t.Version() && TransferPlace(t);
    for (int32_t d = 0; read && d < kDirections; ++d) {
        bool present = false;
        read = t.Bool32(present);
        // A button is created even when the record has none, so that after a load all four exist
        // and AllButtons holds.
        m_pButtons[d].Adopt(new CGButton());
        if (read && present) read = t.Check(m_pButtons[d]->Load(file, renderer, sound, loadResources));
    }
    read = read && TransferGeometries(t, renderer, loadResources) && TransferNodes(t);
    int32_t count = 0;
    read = read && t.Count(count, 4) && t.Check(Placement_ListCountFits(count));
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<Control> control;
        // The control needs its owner to look up nodes, so the game passes itself in. A control
        // joins the list only after its record was read completely.
        control.Adopt(new Control(this));
        read = t.Check(control->Load(file, renderer, sound, loadResources));
        if (read) m_arrControls.Add(control.Peek());
    }
    read = read && TransferSolved(t, m_blSolved);
    // A failed read leaves an empty board instead of half of one. The controls are freed
    // separately because CleanUp does not touch them.
    if (!ReadIntact(read)) {
        CleanUp();
        m_arrControls.Free();
        return false;
    }
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    if (loadResources) LoadEdgeTexture();
    LoadMoveSound();
    // The order matters: edges come from the loaded nodes, and occupied flags and marks come from
    // those edges and the controls' lines.
    BuildEdges();
    RebuildFromLines();
    m_blSolved = TrustedSolved(m_blSolved);
    return true;
}

bool CGGameDisjointLineLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kDisjointLineStateVersion);
    t.Version();
    TransferPlace(t);
    for (auto& button : m_pButtons) {
        bool present = static_cast<bool>(button);
        // Here the presence words of all four buttons stand together; the buttons' own states
        // follow after the nodes and the control count.
        t.Bool32(present);
    }
    TransferNodes(t);
    int32_t count = m_arrControls.GetCount();
    t.Int32(count);
    TransferSolved(t, m_blSolved);
    // A second stream that is not open is passed on as null, and the controls then write their
    // play data alone.
    CGFile* resources = IsOpen(second) ? second : nullptr;
    if (resources) {
        CRecordTransfer r = CRecordTransfer::Writer(*resources, kDisjointLineStateVersion);
        r.Version();
        TransferGeometries(r, nullptr, false);
        // An error in the resource stream makes the whole save fail, as only t is asked at the
        // end.
        t.Check(r.Ok());
    }
    for (auto& button : m_pButtons) {
        if (button) t.Check(button->SaveState(state, resources));
    }
    for (Control* control : m_arrControls) t.Check(control->SaveState(state, resources));
    return t.Ok();
}

bool CGGameDisjointLineLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                              CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool read = t.Version() && TransferPlace(t);
    for (int32_t d = 0; read && d < kDirections; ++d) {
        bool present = false;
        read = t.Bool32(present);
        // A button that already exists is kept and gets its state loaded below; a new one is made
        // only where the state has one and the game does not.
        if (read && present && !m_pButtons[d]) m_pButtons[d].Adopt(new CGButton());
    }
    // TransferNodes appends, so the old nodes must go first. Selection and hover hold references
    // to old controls and would otherwise keep pointing at controls that are no longer on the
    // board.
    m_arrNodes.Free();
    m_arrControls.Free();
    m_pSelected.Release();
    m_pHovered.Release();
    read = read && TransferNodes(t);
    int32_t count = 0;
    read = read && t.Count(count, kControlStateBytes) && t.Check(Placement_ListCountFits(count));
    // The state gives the control count before the controls' own data, with the solved flag and
    // the buttons in between. So empty controls are listed first and filled further down.
    for (int32_t i = 0; read && i < count; ++i) {
        CGCountedRef<Control> control;
        control.Adopt(new Control(this));
        m_arrControls.Add(control.Peek());
    }
    read = read && TransferSolved(t, m_blSolved);
    CGFile* resources = IsOpen(second) ? second : nullptr;
    if (read && resources) {
        CRecordTransfer r = CRecordTransfer::Reader(*resources);
        read = r.Version() && TransferGeometries(r, renderer, loadResources);
    }
    for (auto& button : m_pButtons) {
        if (read && button) read = button->LoadState(state, resources, renderer, sound, loadResources);
    }
    // Buttons first, then controls in list order, as SaveState wrote them; both streams are read
    // on from where the previous object stopped. After a failure the remaining ones are left
    // unread.
    for (Control* control : m_arrControls) {
        if (read) read = control->LoadState(state, resources, renderer, sound, loadResources);
    }
    if (!ReadIntact(read)) {
        CleanUp();
        m_arrControls.Free();
        return false;
    }
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    BuildEdges();
    RebuildFromLines();
    m_blSolved = TrustedSolved(m_blSolved);
    // Without a resource stream the texture and sound already loaded stay in use. Edges and marks
    // had to be rebuilt in either case, because the nodes and lines are new.
    if (!resources) return true;
    if (loadResources) LoadEdgeTexture();
    LoadMoveSound();
    return true;
}

// ---- Node and control arrays ----

int32_t CGGameDisjointLineLevelObject::GetArrayElementType(const char16_t* name) {
    if (NameIs(name, u"m_arrNodes") || NameIs(name, u"m_arrControls")) return nEPT_Object;
    return CGMiniGameLevelObject::GetArrayElementType(name);
}

int32_t CGGameDisjointLineLevelObject::GetArraySize(const char16_t* name) {
    if (NameIs(name, u"m_arrNodes")) return m_arrNodes.GetCount();
    if (NameIs(name, u"m_arrControls")) return m_arrControls.GetCount();
    return CGMiniGameLevelObject::GetArraySize(name);
}

bool CGGameDisjointLineLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    CEditParams* element = nullptr;
    if (NameIs(name, u"m_arrNodes")) {
        element = NodeOf(index);
    } else if (NameIs(name, u"m_arrControls")) {
        element = index >= 0 && index < m_arrControls.GetCount() ? m_arrControls.GetItems()[index] : nullptr;
    } else {
        return CGMiniGameLevelObject::GetArrayElement(name, index, value);
    }
    if (!element) return false;
    value.SetObjectRef(element);
    return true;
}

int32_t CGGameDisjointLineLevelObject::AddNewArrayElement(const char16_t* name) {
    if (NameIs(name, u"m_arrNodes")) {
        if (!Placement_ListCountFits(m_arrNodes.GetCount() + 1)) return 0;
        const int32_t count = m_arrNodes.GetCount();
        CGCountedRef<Node> node;
        node.Adopt(new Node());
        // The first node gets id 0 and each further one the last id plus 1. As long as the ids run
        // in step with the list, the new id equals the node's position, which NodeOf requires.
        node->m_nID = count > 0 ? m_arrNodes.GetItems()[count - 1]->m_nID + 1 : 0;
        return m_arrNodes.Add(node.Peek()) ? 1 : 0;
    }
    if (NameIs(name, u"m_arrControls")) {
        // Appending is inserting at the end, so the limit and the owner are handled in one place.
        return InsertNewArrayElement(name, m_arrControls.GetCount()) ? 1 : 0;
    }
    return CGMiniGameLevelObject::AddNewArrayElement(name);
}

bool CGGameDisjointLineLevelObject::InsertNewArrayElement(const char16_t* name, int32_t index) {
    if (NameIs(name, u"m_arrNodes")) {
        // An index equal to the count is valid and appends. The limit is tested for the size after
        // the insertion.
        if (index < 0 || index > m_arrNodes.GetCount() || !Placement_ListCountFits(m_arrNodes.GetCount() + 1)) {
            return false;
        }
        CGCountedRef<Node> node;
        node.Adopt(new Node());
        return m_arrNodes.InsertAt(node.Peek(), index);
    }
    if (NameIs(name, u"m_arrControls")) {
        if (index < 0 || index > m_arrControls.GetCount() || !Placement_ListCountFits(m_arrControls.GetCount() + 1)) {
            return false;
        }
        CGCountedRef<Control> control;
        control.Adopt(new Control(this));
        return m_arrControls.InsertAt(control.Peek(), index);
    }
    return CGMiniGameLevelObject::InsertNewArrayElement(name, index);
}

bool CGGameDisjointLineLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (NameIs(name, u"m_arrNodes")) return m_arrNodes.RemoveAt(index);
    if (NameIs(name, u"m_arrControls")) return m_arrControls.RemoveAt(index);
    return CGMiniGameLevelObject::RemoveArrayElement(name, index);
}

bool CGGameDisjointLineLevelObject::ClearArray(const char16_t* name) {
    if (NameIs(name, u"m_arrNodes")) {
        m_arrNodes.RemoveAll();
        return true;
    }
    if (NameIs(name, u"m_arrControls")) {
        m_arrControls.RemoveAll();
        return true;
    }
    return CGMiniGameLevelObject::ClearArray(name);
}

bool CGGameDisjointLineLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    // Both positions are tested before the list is asked to swap, so a negative index or one past
    // the end changes nothing.
    auto inside = [](int32_t k, int32_t n) { return k >= 0 && k < n; };
    if (NameIs(name, u"m_arrNodes")) {
        return inside(i, m_arrNodes.GetCount()) && inside(j, m_arrNodes.GetCount()) && m_arrNodes.Swap(i, j);
    }
    if (NameIs(name, u"m_arrControls")) {
        return inside(i, m_arrControls.GetCount()) && inside(j, m_arrControls.GetCount()) && m_arrControls.Swap(i, j);
    }
    return CGMiniGameLevelObject::SwapArrayElements(name, i, j);
}

// ---- Properties ----

namespace {

// These rows get no setter, so a button's own properties can be edited but the button itself
// cannot be exchanged.
template <int32_t Direction>
bool GetButton(Game& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_pButtons[Direction].Peek());
    return true;
}

bool PutNodeGeometry(Game& o, const CEditParamValue& value) {
    if (!GameFields_TakeGeometry(value, o.m_pGeomNode)) return false;
    o.LoadEdgeTexture();
    return true;
}
bool PutCircle(Game& o, const CEditParamValue& value) {
    if (!GameFields_TakeGeometry(value, o.m_pGeomCircle)) return false;
    // Does the work of TakeCircleBounds for a circle set in the editor; the new width reaches the
    // button offsets with the next PlaceButtons.
    o.m_rcCircle = {};
    if (o.m_pGeomCircle && !o.m_pGeomCircle->GetBounds(o.m_rcCircle)) o.m_rcCircle = {};
    return true;
}
bool PutCreateEdges(Game& o, const CEditParamValue& value) {
    o.m_blCreateEdgeMode = value.m_blValue;
    // Creating edges implies editing, and PutEditing ends edge creation together with editing. So
    // setting either property cannot leave the create mode on with editing off.
    if (value.m_blValue) o.m_blEditingMode = true;
    return true;
}
bool PutEditing(Game& o, const CEditParamValue& value) {
    o.m_blEditingMode = value.m_blValue;
    if (!value.m_blValue) o.m_blCreateEdgeMode = false;
    return true;
}
void ReloadSound(Game& o) { o.LoadMoveSound(); }
void ReloadTexture(Game& o) { o.LoadEdgeTexture(); }

}  // namespace

// No property of this game offers a list of choices.
const SEditChoices* CGGameDisjointLineLevelObject::FindEnum(const char16_t*) { return nullptr; }

const CPropertyRowTable& CGGameDisjointLineLevelObject::GetPropertyRows() {
    using O = CGGameDisjointLineLevelObject;
    using R = TCellGridRows<O>;
    // The four button rows follow the direction numbers 0 left, 1 up, 2 right, 3 down. Nodes and
    // controls are plain array rows, served by the array methods above. To build a board, edges
    // are drawn in the create mode, "Update Neighbors" turns them into links, and "Save True Path"
    // stores the played solution.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameDisjointLine LevelObject"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Field<nEPT_Float, &O::m_fNodeRadius>(u"m_fNodeRadius", u"Node Radius"),
        R::Field<nEPT_Float, &O::m_fEdgeWidth>(u"m_fEdgeWidth", u"Edge Widht"),
        R::SoundFile<&O::m_strSndEffectFilename, &ReloadSound>(u"m_strSndEffectFilename", u"Move sound"),
        R::ImageFile<&O::m_strTexEdgeFilename, &ReloadTexture>(u"m_strTexEdgeFilename", u"Edge Texture Filename"),
        R::Custom<nEPT_Object, &R::GetObject<&O::m_pGeomNode>, &PutNodeGeometry>(u"m_pGeomNode", u"Geometry Node"),
        R::Plain(u"m_arrNodes", nEPT_Array, u"Nodes"),
        R::Plain(u"m_arrControls", nEPT_Array, u"Controls"),
        R::Custom<nEPT_Object, &GetButton<0>>(u"m_pBtnToLeft", u"To Left Arrow Button"),
        R::Custom<nEPT_Object, &GetButton<1>>(u"m_pBtnUp", u"Up Arrow Button"),
        R::Custom<nEPT_Object, &GetButton<2>>(u"m_pBtnToRight", u"To Right Arrow Button"),
        R::Custom<nEPT_Object, &GetButton<3>>(u"m_pBtnDown", u"Down Arrow Button"),
        R::Custom<nEPT_Object, &R::GetObject<&O::m_pGeomCircle>, &PutCircle>(u"m_pGeomCircle", u"Geometry Circle"),
        R::Custom<nEPT_Bool, &R::GetFlag<&O::m_blCreateEdgeMode>, &PutCreateEdges>(u"m_blCreateEdgeMode",
                                                                                   u"Create Edges Mode"),
        R::Custom<nEPT_Bool, &R::GetFlag<&O::m_blEditingMode>, &PutEditing>(u"m_blEditingMode", u"Editing Mode"),
        R::Button<&O::Init>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip Game"),
        R::Button<&O::UpdateNeighbors>(u"m_btnUpdateNeighbors", u"Update Neighbors"),
        R::Button<&O::SaveTruePath>(u"m_btnSaveTruePath", u"Save True Path"),
        R::Field<nEPT_Float, &O::m_fSpeedMove>(u"m_fSpeedMove", u"Speed Move"),
        R::ReadOnly<nEPT_Int, &O::m_nClickedNodeID>(u"m_nClickedNodeID", u"Clicked Node ID"),
        R::End(u"__GameDisjointLine LevelObject"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
