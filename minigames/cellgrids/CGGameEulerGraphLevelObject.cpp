// The one-stroke graph: draw every edge once in one continuous stroke.
#include "minigames/cellgrids/CGGameEulerGraphLevelObject.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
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

using EulerGraphGame = CGGameEulerGraphLevelObject;
using EulerNode = CGGameEulerGraphLevelObject::CGGraphNode;

// Stands at the head of each node record, apart from the version of the game record around it.
// Transfer reads it in but chooses nothing by it, so a new node layout needs both a new number
// here and a branch there.
constexpr int32_t kEulerGraphNodeVersion = 1;
// SaveState hands this number to both of its streams, while Save picks between kRecordVersion and
// kRecordVersionWithMouse. The two formats are therefore numbered independently.
constexpr int32_t kEulerGraphStateVersion = 1;
// The smallest node record: version, number, position, neighbour count.
constexpr uint32_t kEulerGraphNodeBytes = 20;
// An edge record: drawn byte, three padding bytes, two numbers.
constexpr uint32_t kEdgeBytes = 12;

// A null name matches nothing, so the property methods below can pass on whatever name they were
// given.
bool EulerNameIs(const char16_t* name, const char16_t* expected) { return name && Str_Compare(name, expected) == 0; }

// The same calls read or write, depending on the transfer's direction. The three padding calls
// bring the drawn byte up to 4 bytes, and two 4-byte numbers make the 12 of kEdgeBytes; dropping
// one would shift each later field. The chain stops at the first call that fails.
bool TransferEdge(CRecordTransfer& t, EulerGraphGame::SEdge& edge) {
    uint8_t padding = 0;
    return t.Bool(edge.drawn) && t.Bool(padding) && t.Bool(padding) && t.Bool(padding) && t.Int32(edge.a) &&
           t.Int32(edge.b);
}

// The caller owns the new node and has to adopt it into a counted reference, as TransferNodes and
// InsertNewArrayElement do.
EulerNode* MakeNode() { return new EulerNode(); }

// The same key for both orders of an edge's ends.
uint64_t EulerEdgeKey(int32_t a, int32_t b) {
    // Sorting the ends first is what makes the key independent of order: (5, 2) and (2, 5) both
    // give x = 2 and y = 5.
    const auto x = static_cast<uint32_t>(std::min(a, b));
    const auto y = static_cast<uint32_t>(std::max(a, b));
    // The smaller end fills the high 32 bits and the larger one the low 32, so 2 and 5 give
    // 0x0000000200000005. The ends went through uint32_t first, since a negative one widened
    // directly would spread its sign bits over the high half.
    return uint64_t{x} << 32 | y;
}

}  // namespace

// ---- Node ----

bool EulerNode::IsNeighbours(const char16_t* name) const { return EulerNameIs(name, u"m_arrNeighbours"); }

// Neighbours 1 and 4 give " -> 1 4 ", and a node with none gives just the arrow. The text is kept
// in m_strSuffix because the returned pointer has to outlive the local string; the next call on
// the same node replaces it.
const char16_t* EulerNode::GetDisplaySuffix() {
    std::u16string text = u" -> ";
    for (int32_t n : m_arrNeighbours) {
        // Digits and the minus sign are ASCII, so widening them one by one gives correct UTF-16.
        for (char c : std::to_string(n)) text.push_back(static_cast<char16_t>(c));
        text.push_back(u' ');
    }
    m_strSuffix.Assign(text.c_str());
    return m_strSuffix.GetText();
}

int32_t EulerNode::GetArrayElementType(const char16_t* name) {
    return IsNeighbours(name) ? nEPT_Int : CEditParams::GetArrayElementType(name);
}

// The -1 marks a name that is not an array of this node, which keeps it apart from the 0 of an
// empty neighbour list.
int32_t EulerNode::GetArraySize(const char16_t* name) {
    return IsNeighbours(name) ? static_cast<int32_t>(m_arrNeighbours.size()) : -1;
}

bool EulerNode::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsNeighbours(name) || index < 0 || static_cast<size_t>(index) >= m_arrNeighbours.size()) return false;
    value.SetInt(m_arrNeighbours[static_cast<size_t>(index)]);
    return true;
}

// Only the number is replaced, with no check that such a node exists. The game's edge list is a
// separate copy made by BuildEdges, so the change reaches play when that runs again.
bool EulerNode::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsNeighbours(name) || index < 0 || static_cast<size_t>(index) >= m_arrNeighbours.size()) return false;
    m_arrNeighbours[static_cast<size_t>(index)] = value.m_nValue;
    return true;
}

// Adding by value is not offered for any name; a new neighbour comes from AddNewArrayElement as 0
// and is then changed through SetArrayElement.
int32_t EulerNode::AddArrayValue(const char16_t*, const CEditParamValue&) { return -1; }

// Returns 1 for success rather than the new index, and -1 for a foreign name or a full list. The
// size is widened to 64 bits before the 1 is added, so the sum cannot overflow ahead of the limit
// check.
int32_t EulerNode::AddNewArrayElement(const char16_t* name) {
    if (!IsNeighbours(name) || !Placement_ListCountFits(static_cast<int64_t>(m_arrNeighbours.size()) + 1)) return -1;
    m_arrNeighbours.push_back(0);
    return 1;
}

bool EulerNode::InsertNewArrayElement(const char16_t* name, int32_t index) {
    // An index equal to the size is allowed here, unlike in the get, set and remove methods,
    // because it inserts behind the last neighbour.
    if (!IsNeighbours(name) || index < 0 || static_cast<size_t>(index) > m_arrNeighbours.size()) return false;
    if (!Placement_ListCountFits(static_cast<int64_t>(m_arrNeighbours.size()) + 1)) return false;
    m_arrNeighbours.insert(m_arrNeighbours.begin() + index, 0);
    return true;
}

bool EulerNode::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsNeighbours(name) || index < 0 || static_cast<size_t>(index) >= m_arrNeighbours.size()) return false;
    m_arrNeighbours.erase(m_arrNeighbours.begin() + index);
    return true;
}

bool EulerNode::ClearArray(const char16_t* name) {
    if (!IsNeighbours(name)) return false;
    m_arrNeighbours.clear();
    return true;
}

bool EulerNode::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    const auto n = static_cast<int32_t>(m_arrNeighbours.size());
    if (!IsNeighbours(name) || i < 0 || j < 0 || i >= n || j >= n) return false;
    std::swap(m_arrNeighbours[static_cast<size_t>(i)], m_arrNeighbours[static_cast<size_t>(j)]);
    return true;
}

// One routine serves both directions, so the field order cannot differ between saving and loading.
// When writing, count starts as the real list size; when reading, it is overwritten from the
// record and checked against the list limit before any memory is set aside for it.
bool EulerNode::Transfer(CRecordTransfer& t) {
    int32_t version = kEulerGraphNodeVersion;
    auto count = static_cast<int32_t>(m_arrNeighbours.size());
    if (!(t.Int32(version) && t.Int32(m_nID) && t.Vector2(m_vPos) && t.Count(count, 4) &&
          t.Check(Placement_ListCountFits(count)))) {
        return false;
    }
    if (t.IsWriting()) {
        for (int32_t& n : m_arrNeighbours) t.Int32(n);
        return t.Ok();
    }
    // The numbers go into a local list first, so a record that breaks off leaves m_arrNeighbours
    // as it was. On success they are appended to what the node holds, which is why TransferNodes
    // reads each record into a fresh node.
    std::vector<int32_t> read(static_cast<size_t>(count));
    for (int32_t& n : read) t.Int32(n);
    if (!t.Ok()) return false;
    m_arrNeighbours.insert(m_arrNeighbours.end(), read.begin(), read.end());
    return true;
}

const CPropertyRowTable& EulerNode::GetPropertyRows() {
    using R = TPropertyRows<EulerNode>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &EulerNode::m_nID>(u"m_nID", u"ID"),
        R::Field<nEPT_Vector2, &EulerNode::m_vPos>(u"m_vPos", u"Pos"),
        R::Plain(u"m_arrNeighbours", nEPT_Array, u"Neighbours"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGGameEulerGraphLevelObject::CGGameEulerGraphLevelObject()
    : CGMiniGameLevelObject(kKind, u"euler_graph_", kFlags, kAvailableFlags, {}) {
    // A square of 256 by 256 units centred on the object's own origin, used until a record or the
    // editor sets another.
    m_rcGame = {-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
}

// The qualified name calls this class's CleanUp directly, which is also the version a virtual call
// would reach once a derived part is gone.
CGGameEulerGraphLevelObject::~CGGameEulerGraphLevelObject() { CGGameEulerGraphLevelObject::CleanUp(); }

void CGGameEulerGraphLevelObject::CleanUp() {
    DropSound(m_pMoveSound);
    DropSound(m_pCantMoveSound);
    // Clearing has to come before the references are released below, since ForEachGeometry skips
    // empty ones and would then find nothing to clear.
    ForEachGeometry([](CGExpSimpleGeometryR& g) { g.Clear(); });
    for (auto* g : {&m_pGeomVertNormal, &m_pGeomVertOverTrue, &m_pGeomVertOverFalse, &m_pGeomVertSelected,
                    &m_pGeomMouse}) {
        g->Release();
    }
    for (auto* texture : {&m_pTexDisable, &m_pTexTrue, &m_pTexFalse, &m_pTexSelected}) texture->Release();
    m_arrNodes.Free();
    // The edge list and its index are emptied together; an index entry left behind would point
    // past the end of m_arrEdges in MarkStroke and the mouse methods.
    m_arrEdges.clear();
    m_EdgeIndex.clear();
    m_arrStroke.clear();
    m_blCompleted = false;
    m_blMouseInside = false;
    m_blLegalMove = false;
    m_nCurrentNode = -1;
    m_nHoverNode = -1;
    m_vMouse = {};
    CleanUpKeepingFlags();
    DropContexts();
}

// Visits the five pictures in a fixed order and passes over those not set, so callers need no null
// checks. A new picture field has to be added both here and to the release loop in CleanUp.
void CGGameEulerGraphLevelObject::ForEachGeometry(const std::function<void(CGExpSimpleGeometryR&)>& use) {
    for (auto* g : {&m_pGeomVertNormal, &m_pGeomVertOverTrue, &m_pGeomVertOverFalse, &m_pGeomVertSelected,
                    &m_pGeomMouse}) {
        if (*g) use(*g->Peek());
    }
}

// Tells the editor which class to create for a geometry property; 0 stands for a name that holds
// none of them.
int32_t CGGameEulerGraphLevelObject::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* geometry : {u"m_pGeomVertNormal", u"m_pGeomVertOverTrue", u"m_pGeomVertOverFalse",
                                     u"m_pGeomVertSelected", u"m_pGeomMouse"}) {
        if (EulerNameIs(name, geometry)) return CGExpSimpleGeometryR::kClassID;
    }
    return 0;
}

void CGGameEulerGraphLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
}

// Old textures are released before the renderer is checked, so a call without a renderer leaves
// all four empty and returns false. True means the loads were tried, not that each file was found.
bool CGGameEulerGraphLevelObject::LoadTextures() {
    for (auto* texture : {&m_pTexDisable, &m_pTexTrue, &m_pTexFalse, &m_pTexSelected}) texture->Release();
    if (!m_pRenderer) return false;
    LoadTexture(m_pTexDisable, m_strTexDisableFilename);
    LoadTexture(m_pTexTrue, m_strTexTrueFilename);
    LoadTexture(m_pTexFalse, m_strTexFalseFilename);
    LoadTexture(m_pTexSelected, m_strTexSelectedFilename);
    return true;
}

// Returns true if at least one of the two sounds loaded, so a game with only a move sound still
// counts as loaded. Both loads run before the results are combined; joining the calls with ||
// would skip the second after the first succeeded.
bool CGGameEulerGraphLevelObject::LoadSounds() {
    DropSound(m_pMoveSound);
    DropSound(m_pCantMoveSound);
    if (!m_pSound) return false;
    const bool move = LoadSound(m_pMoveSound, m_strSndEffectFilename);
    const bool cantMove = LoadSound(m_pCantMoveSound, m_strCantMoveSndEffectFilename);
    return move || cantMove;
}

// ---- Graph ----

EulerNode* CGGameEulerGraphLevelObject::NodeOf(int32_t number) const {
    // The number is used as an index into m_arrNodes, while BuildEdges names edge ends by m_nID.
    // Play relies on the two being equal: node 3 has to stand at index 3 for its edges to be found
    // and drawn. Out-of-range numbers, among them the -1 for "no node", give null.
    if (number < 0 || number >= m_arrNodes.GetCount()) return nullptr;
    return m_arrNodes.GetItems()[number];
}

// Derives the edges from the neighbour lists, all of them undrawn. A link listed from both sides
// becomes one edge: if node 0 lists 1 and node 1 lists 0 and 2, the result is 0-1 and 1-2. Drawn
// marks are lost, so a caller that keeps its stroke must run MarkStroke afterwards, as both load
// methods do.
void CGGameEulerGraphLevelObject::BuildEdges() {
    m_arrEdges.clear();
    m_EdgeIndex.clear();
    for (const CGGraphNode* node : m_arrNodes) {
        for (int32_t n : node->m_arrNeighbours) {
            if (FindEdge(node->m_nID, n) < 0) AddEdge({false, node->m_nID, n});
        }
    }
}

void CGGameEulerGraphLevelObject::AddEdge(const SEdge& edge) {
    // The index has to be taken before push_back, while the size still equals the position the
    // edge is about to get. For a pair already present, emplace keeps the older entry.
    m_EdgeIndex.emplace(EulerEdgeKey(edge.a, edge.b), static_cast<int32_t>(m_arrEdges.size()));
    m_arrEdges.push_back(edge);
}

// Gives the position in m_arrEdges whichever end is named first, or -1 when the nodes are not
// joined. Positions hold only until the next BuildEdges.
int32_t CGGameEulerGraphLevelObject::FindEdge(int32_t a, int32_t b) const {
    const auto found = m_EdgeIndex.find(EulerEdgeKey(a, b));
    return found == m_EdgeIndex.end() ? -1 : found->second;
}

// Carries the drawn marks from a loaded stroke over to freshly built edges. An entry whose edge is
// no longer in the graph is passed over, though it stays in the stroke and still counts in
// CheckCompleted.
void CGGameEulerGraphLevelObject::MarkStroke() {
    for (const SEdge& entry : m_arrStroke) {
        const int32_t e = FindEdge(entry.a, entry.b);
        if (e >= 0) m_arrEdges[static_cast<size_t>(e)].drawn = true;
    }
}

int32_t CGGameEulerGraphLevelObject::NodeAt(float x, float y) {
    CGMatrix world;
    BuildWorldMatrix(world);
    // A world matrix that cannot be inverted, such as one with a scale of 0, has no local point
    // for the mouse, so nothing is hit and m_vMouse keeps its last value.
    if (!world.Invert()) return -1;
    CGVector2 point{x, y};
    point.Transform(world);
    // Stored even when no node is hit, because Render draws the loose end of the stroke to this
    // local point.
    m_vMouse = point;
    for (int32_t i = 0; i < m_arrNodes.GetCount(); ++i) {
        const CGVector2 d{point.x - m_arrNodes.GetItems()[i]->m_vPos.x, point.y - m_arrNodes.GetItems()[i]->m_vPos.y};
        // The distance is measured in local units, so the radius grows and shrinks with the
        // object's scale. A point exactly on the radius misses, and where circles overlap the node
        // with the lower index wins.
        if (std::sqrt(d.x * d.x + d.y * d.y) < m_fNodeRadius) return i;
    }
    return -1;
}

// Comparing sizes is enough in play: a click refuses an edge already drawn, so no edge enters the
// stroke twice, and with 5 edges a stroke of 5 entries must hold them all. While the sizes differ,
// the current flag is returned unchanged.
bool CGGameEulerGraphLevelObject::CheckCompleted() {
    if (m_arrEdges.size() != m_arrStroke.size()) return m_blCompleted;
    // Selection and hover are cleared before Complete runs, so the finished picture shows no band
    // to the mouse and no highlighted node.
    m_nHoverNode = -1;
    m_nCurrentNode = -1;
    m_blMouseInside = false;
    m_blLegalMove = false;
    // Set ahead of Complete, so code reached from that call already sees the game as finished.
    m_blCompleted = true;
    Complete();
    return true;
}

// ---- Play ----

bool CGGameEulerGraphLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_blMouseInside = false;
    return true;
}

// Works out only what to highlight; the stroke and the current node change in OnMouseLBtnDown.
// Hover and legality are reset first, so each early return leaves them at "nothing here".
bool CGGameEulerGraphLevelObject::OnMouseMove(float x, float y, uint32_t) {
    if (m_blCompleted) return true;
    m_blMouseInside = true;
    m_blLegalMove = false;
    m_nHoverNode = -1;
    const int32_t i = NodeAt(x, y);
    if (i < 0) return true;
    m_nHoverNode = i;
    // With no stroke begun, any node may be the starting point.
    if (m_nCurrentNode < 0) {
        m_blLegalMove = true;
        return true;
    }
    const int32_t e = FindEdge(m_nCurrentNode, i);
    if (e < 0) return true;
    const SEdge& edge = m_arrEdges[static_cast<size_t>(e)];
    // The last edge of the stroke is marked drawn, yet going back over it is allowed because that
    // takes it back. After 0-1-2, hovering over 1 is legal, whereas an older drawn edge is not.
    const bool stepBack = !m_arrStroke.empty() && m_arrStroke.back().Joins(edge.a, edge.b);
    m_blLegalMove = stepBack || !edge.drawn;
    return true;
}

// The first click picks the starting node; each later one extends the stroke over a free edge or
// takes back its last edge. m_nCurrentNode is the end of the stroke throughout, so it moves
// together with every change to m_arrStroke. In editing mode clicks still work after completion.
bool CGGameEulerGraphLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (m_blCompleted && !m_blEditingMode) return true;
    m_blMouseInside = true;
    const int32_t i = NodeAt(x, y);
    if (i < 0) return true;
    if (m_nCurrentNode < 0) {
        m_nCurrentNode = i;
        PlaySound(m_pMoveSound.Peek());
        return true;
    }
    const int32_t e = FindEdge(m_nCurrentNode, i);
    if (e < 0) {
        PlaySound(m_pCantMoveSound.Peek());
        // Clicking the starting node again gives it up, so another can be chosen. Once an edge is
        // drawn this no longer applies, since the stroke would lose its end.
        if (i == m_nCurrentNode && m_arrStroke.empty()) m_nCurrentNode = -1;
    } else {
        SEdge& edge = m_arrEdges[static_cast<size_t>(e)];
        // This test has to precede the one for a free edge: the last edge is itself drawn, so the
        // other branch would not take it. An edge drawn earlier in the stroke matches neither
        // branch, and the click changes nothing.
        if (!m_arrStroke.empty() && m_arrStroke.back().Joins(edge.a, edge.b)) {
            m_arrStroke.pop_back();
            edge.drawn = false;
            PlaySound(m_pMoveSound.Peek());
            m_nCurrentNode = i;
        } else if (!edge.drawn) {
            edge.drawn = true;
            // The copy is taken after drawn is set, so a saved entry carries the mark. Its ends
            // keep the order of the edge list, not the direction of travel.
            m_arrStroke.push_back(edge);
            PlaySound(m_pMoveSound.Peek());
            m_nCurrentNode = i;
        }
    }
    CheckCompleted();
    return true;
}

// Serves both the reset event and the editor's Init button. BuildEdges does double duty here,
// freeing the edges that were drawn and taking in neighbour lists edited since the last build.
void CGGameEulerGraphLevelObject::Reset() {
    m_nCurrentNode = -1;
    m_blCompleted = false;
    m_blMouseInside = true;
    m_blLegalMove = false;
    m_nHoverNode = -1;
    m_arrStroke.clear();
    BuildEdges();
}

void CGGameEulerGraphLevelObject::Skip() {
    // The copied edges stand in list order, not in the order of a real stroke. That suffices,
    // since CheckCompleted compares only the sizes and Render draws each entry on its own.
    m_arrStroke = m_arrEdges;
    CheckCompleted();
}

void CGGameEulerGraphLevelObject::ExecuteEvent(CGEvent* event) {
    if (!CellGrid_SkipTextsOrReset(event, [this] { Skip(); }, [this] { Reset(); })) CGLevelObject::ExecuteEvent(event);
}

// ---- Place and drawing ----

bool CGGameEulerGraphLevelObject::GetRect(CGRect& out, bool world) {
    CGRect rect = CellGrid_RectWithNodes(m_rcGame, m_arrNodes);
    CGMatrix matrix;
    rect.TransformBounds(BuildWorldMatrix(matrix));
    if (world) CellGrid_MoveByParent(*this, rect);
    out = rect;
    return true;
}

bool CGGameEulerGraphLevelObject::HitTest(float x, float y, float* z) {
    return GameArea_HitsOwnRect(*this, x, y, z, m_vPos.z);
}

void CGGameEulerGraphLevelObject::DrawEdge(CGERenderer* renderer, const SEdge& edge, CGERTexture* texture,
                                           uint32_t color) {
    const CGGraphNode* a = NodeOf(edge.a);
    const CGGraphNode* b = NodeOf(edge.b);
    // An edge naming a node that does not exist is left out of the picture.
    if (a && b) renderer->DrawTexturedLine(texture, a->m_vPos, b->m_vPos, color, kLineWidth, kLineRepeat);
}

// The matrix is pushed and popped around the picture, so the shift to one node does not add to the
// next. The early return for a missing picture comes before the push and keeps the two balanced.
void CGGameEulerGraphLevelObject::DrawPicture(CGERenderer* renderer, CGExpSimpleGeometryR* picture,
                                              const CGVector2& at, float alpha) {
    if (!picture) return;
    renderer->PushWorldMatrix();
    CGMatrix move;
    move.SetTranslation(at.x, at.y, 0.0f);
    renderer->MultiplyWorldMatrix(move);
    picture->SetAlpha(alpha);
    picture->Render(renderer);
    renderer->PopWorldMatrix();
}

// The order of drawing sets what covers what: all edges, then the stroke over them, then the band
// from the current node to the mouse, and the nodes last so that they hide the line ends.
bool CGGameEulerGraphLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    renderer->PushWorldMatrix();
    CGMatrix world;
    renderer->MultiplyWorldMatrix(BuildWorldMatrix(world));
    renderer->ApplyTransforms();
    const float alpha = GetEffectiveAlpha();
    const uint32_t color = CGColor{1.0f, 1.0f, 1.0f, alpha}.ToARGB();
    for (const SEdge& edge : m_arrEdges) DrawEdge(renderer, edge, m_pTexDisable.Peek(), color);
    for (const SEdge& edge : m_arrStroke) DrawEdge(renderer, edge, m_pTexSelected.Peek(), color);
    const CGGraphNode* current = NodeOf(m_nCurrentNode);
    // Resting on the current node itself is no move, so the band keeps its selected look there
    // instead of turning to the true or false one.
    const bool otherHover = m_nHoverNode >= 0 && m_nHoverNode != m_nCurrentNode;
    if (m_blMouseInside && current) {
        CGERTexture* band = m_pTexSelected.Peek();
        CGExpSimpleGeometryR* picture = m_pGeomVertSelected.Peek();
        if (otherHover) {
            band = m_blLegalMove ? m_pTexTrue.Peek() : m_pTexFalse.Peek();
            picture = m_blLegalMove ? m_pGeomVertOverTrue.Peek() : m_pGeomVertOverFalse.Peek();
        }
        renderer->DrawTexturedLine(band, m_vMouse, current->m_vPos, color, kLineWidth, kLineRepeat);
        DrawPicture(renderer, picture, m_vMouse, alpha);
    }
    for (int32_t i = 0; i < m_arrNodes.GetCount(); ++i) {
        CGExpSimpleGeometryR* picture = m_pGeomVertNormal.Peek();
        if (i == m_nCurrentNode) {
            // m_pGeomMouse is optional; without it the current node shows the selected picture.
            picture = m_pGeomMouse ? m_pGeomMouse.Peek() : m_pGeomVertSelected.Peek();
        } else if (i == m_nHoverNode) {
            picture = m_blLegalMove ? m_pGeomVertOverTrue.Peek() : m_pGeomVertOverFalse.Peek();
        }
        DrawPicture(renderer, picture, m_arrNodes.GetItems()[i]->m_vPos, alpha);
    }
    renderer->PopWorldMatrix();
    return true;
}

void CGGameEulerGraphLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ForEachGeometry([&](CGExpSimpleGeometryR& g) { g.OnCreateResources(renderer, type); });
    // Geometries are told of every resource type and sort it out themselves, while the textures
    // belong to the managed kind alone. OnFreeResources mirrors this, so they are released and
    // loaded on the same type.
    if (type == kManagedResources) LoadTextures();
}

void CGGameEulerGraphLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    ForEachGeometry([&](CGExpSimpleGeometryR& g) { g.OnReleaseResources(renderer, type); });
    if (type != kManagedResources) return;
    for (auto* texture : {&m_pTexDisable, &m_pTexTrue, &m_pTexFalse, &m_pTexSelected}) texture->Release();
}

void CGGameEulerGraphLevelObject::OnLoadResources() {
    ForEachGeometry([&](CGExpSimpleGeometryR& g) { g.CreateVB(m_pRenderer); });
    LoadTextures();
}

// ---- Records ----

bool CGGameEulerGraphLevelObject::TransferPlace(CRecordTransfer& t) {
    return t.String(m_strName) && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) &&
           t.Float(m_fNodeRadius) && t.Rect(m_rcGame);
}

bool CGGameEulerGraphLevelObject::TransferNames(CRecordTransfer& t) {
    return t.String(m_strSndEffectFilename) && t.String(m_strCantMoveSndEffectFilename) &&
           t.String(m_strTexDisableFilename) && t.String(m_strTexTrueFilename) && t.String(m_strTexFalseFilename) &&
           t.String(m_strTexSelectedFilename);
}

bool CGGameEulerGraphLevelObject::TransferGeometries(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    Placement_GeometryEntry(t, m_pGeomVertNormal, renderer, createNow);
    Placement_GeometryEntry(t, m_pGeomVertOverTrue, renderer, createNow);
    Placement_GeometryEntry(t, m_pGeomVertOverFalse, renderer, createNow);
    return Placement_GeometryEntry(t, m_pGeomVertSelected, renderer, createNow);
}

// The node count and records; a reader appends the nodes.
bool CGGameEulerGraphLevelObject::TransferNodes(CRecordTransfer& t) {
    int32_t count = m_arrNodes.GetCount();
    if (!t.Count(count, kEulerGraphNodeBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    if (t.IsWriting()) {
        for (CGGraphNode* node : m_arrNodes) node->Transfer(t);
        return t.Ok();
    }
    // Each node is read whole before it joins the array. If a record fails, the counted reference
    // drops that node, and the ones already added stay until the caller cleans up.
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGGraphNode> node;
        node.Adopt(MakeNode());
        if (!node->Transfer(t)) return false;
        m_arrNodes.Add(node.Peek());
    }
    return true;
}

// The stroke count and edge records; a count of 0 leaves the stroke.
bool CGGameEulerGraphLevelObject::TransferStroke(CRecordTransfer& t) {
    auto count = static_cast<int32_t>(m_arrStroke.size());
    if (!t.Count(count, kEdgeBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    if (t.IsWriting()) {
        for (SEdge& edge : m_arrStroke) TransferEdge(t, edge);
        return t.Ok();
    }
    if (count == 0) return true;
    // Read into a local list and moved over at the end, so a failure halfway does not leave a
    // mixture of old and new entries in the stroke.
    std::vector<SEdge> read(static_cast<size_t>(count));
    for (SEdge& edge : read) {
        if (!TransferEdge(t, edge)) return false;
    }
    m_arrStroke = std::move(read);
    return true;
}

bool CGGameEulerGraphLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The version follows the content: only a game that has a mouse picture writes the newer
    // record with that entry at its end.
    const bool withMouse = static_cast<bool>(m_pGeomMouse);
    CRecordTransfer t = CRecordTransfer::Writer(*file, withMouse ? kRecordVersionWithMouse : kRecordVersion);
    t.Version();
    TransferPlace(t);
    TransferNames(t);
    TransferGeometries(t, nullptr, false);
    TransferNodes(t);
    TransferSolved(t, m_blCompleted);
    TransferStroke(t);
    t.Int32(m_nCurrentNode);
    if (withMouse) Placement_GeometryEntry(t, m_pGeomMouse, nullptr, false);
    return t.Ok();
}

bool CGGameEulerGraphLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // The order has to match Save field by field, and the && chain stops at the first failure, so
    // later fields are not read from the wrong place.
    bool read = t.Version() && TransferPlace(t) && TransferNames(t) &&
                TransferGeometries(t, renderer, loadResources) && TransferNodes(t) &&
                TransferSolved(t, m_blCompleted) && TransferStroke(t) && t.Int32(m_nCurrentNode);
    if (read && (t.GetVersion() == 2 || t.From(kRecordVersionWithMouse))) {
        read = Placement_GeometryEntry(t, m_pGeomMouse, renderer, loadResources);
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    // The renderer and sound manager have to be in place before LoadTextures and LoadSounds, which
    // return early without them.
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    if (loadResources) LoadTextures();
    LoadSounds();
    // Edges are not part of the record; they are derived from the loaded nodes, and only then can
    // MarkStroke find the ones the stroke has drawn.
    BuildEdges();
    MarkStroke();
    m_blCompleted = TrustedSolved(m_blCompleted);
    return true;
}

// Splits the record in two: place, names, nodes and progress go to the state stream, the four
// vertex pictures to the second one.
bool CGGameEulerGraphLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kEulerGraphStateVersion);
    t.Version();
    TransferPlace(t);
    TransferNames(t);
    TransferNodes(t);
    TransferSolved(t, m_blCompleted);
    TransferStroke(t);
    t.Int32(m_nCurrentNode);
    return EndWithSecondStream(t, second, kEulerGraphStateVersion,
                               [this](CRecordTransfer& r) { TransferGeometries(r, nullptr, false); });
}

bool CGGameEulerGraphLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                            CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    // TransferNodes appends, so the nodes held so far have to go first or the graph would hold
    // both sets.
    m_arrNodes.Free();
    bool read = t.Version() && TransferPlace(t) && TransferNames(t) && TransferNodes(t) &&
                TransferSolved(t, m_blCompleted) && TransferStroke(t) && t.Int32(m_nCurrentNode);
    const bool resources = IsOpen(second);
    if (read && resources) {
        CRecordTransfer r = CRecordTransfer::Reader(*second);
        read = r.Version() && TransferGeometries(r, renderer, loadResources);
    }
    if (!ReadIntactOrCleanUp(read)) return false;
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    BuildEdges();
    MarkStroke();
    m_blCompleted = TrustedSolved(m_blCompleted);
    // Without a second stream the pictures were not read, and textures and sounds are left as they
    // are.
    if (!resources) return true;
    if (loadResources) LoadTextures();
    LoadSounds();
    return true;
}

// ---- Node array ----

bool CGGameEulerGraphLevelObject::IsNodes(const char16_t* name) const { return EulerNameIs(name, u"m_arrNodes"); }

int32_t CGGameEulerGraphLevelObject::GetArrayElementType(const char16_t* name) {
    return IsNodes(name) ? nEPT_Object : CGMiniGameLevelObject::GetArrayElementType(name);
}

int32_t CGGameEulerGraphLevelObject::GetArraySize(const char16_t* name) {
    return IsNodes(name) ? m_arrNodes.GetCount() : CGMiniGameLevelObject::GetArraySize(name);
}

bool CGGameEulerGraphLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsNodes(name)) return CGMiniGameLevelObject::GetArrayElement(name, index, value);
    CGGraphNode* node = NodeOf(index);
    if (!node) return false;
    value.SetObjectRef(node);
    return true;
}

int32_t CGGameEulerGraphLevelObject::AddNewArrayElement(const char16_t* name) {
    if (!IsNodes(name)) return CGMiniGameLevelObject::AddNewArrayElement(name);
    // Turns the insert's result into the 1 or 0 this call answers with; the new node goes behind
    // the last one.
    return InsertNewArrayElement(name, m_arrNodes.GetCount()) ? 1 : 0;
}

bool CGGameEulerGraphLevelObject::InsertNewArrayElement(const char16_t* name, int32_t index) {
    if (!IsNodes(name)) return CGMiniGameLevelObject::InsertNewArrayElement(name, index);
    // An index equal to the count is valid and appends. The new node has no neighbours, and edges
    // are not rebuilt here; Init does that once the nodes are filled in.
    if (index < 0 || index > m_arrNodes.GetCount() || !Placement_ListCountFits(m_arrNodes.GetCount() + 1)) return false;
    CGCountedRef<CGGraphNode> node;
    node.Adopt(MakeNode());
    return m_arrNodes.InsertAt(node.Peek(), index);
}

bool CGGameEulerGraphLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsNodes(name)) return CGMiniGameLevelObject::RemoveArrayElement(name, index);
    return m_arrNodes.RemoveAt(index);
}

bool CGGameEulerGraphLevelObject::ClearArray(const char16_t* name) {
    if (!IsNodes(name)) return CGMiniGameLevelObject::ClearArray(name);
    // Only the nodes go; the edge list and the stroke are rebuilt or cleared by Init.
    m_arrNodes.RemoveAll();
    return true;
}

bool CGGameEulerGraphLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsNodes(name)) return CGMiniGameLevelObject::SwapArrayElements(name, i, j);
    // NodeOf doubles as the range check for both indexes. The swap changes positions but not the
    // m_nID of either node, and edges are named by that number.
    if (!NodeOf(i) || !NodeOf(j)) return false;
    return m_arrNodes.Swap(i, j);
}

// ---- Properties ----

namespace {

// The angle is held in radians and shown in degrees, so a quarter turn, about 1.571, reads as 90.
// WriteAngle does the reverse, and the two have to stay a pair.
bool ReadAngle(EulerGraphGame& o, CEditParamValue& value) {
    value.SetFloat(o.m_fAngleZ * kRadiansToDegrees);
    return true;
}
bool WriteAngle(EulerGraphGame& o, const CEditParamValue& value) {
    o.m_fAngleZ = value.m_fValue * kDegreesToRadians;
    return true;
}

// Run by the file name rows in GetPropertyRows, so a newly chosen file takes effect at once. All
// files of the kind are loaded again, not just the one that changed.
void ReloadSounds(EulerGraphGame& o) { o.LoadSounds(); }
void ReloadTextures(EulerGraphGame& o) { o.LoadTextures(); }

}  // namespace

const SEditChoices* CGGameEulerGraphLevelObject::FindEnum(const char16_t*) { return nullptr; }

const CPropertyRowTable& CGGameEulerGraphLevelObject::GetPropertyRows() {
    using O = CGGameEulerGraphLevelObject;
    using R = TCellGridRows<O>;
    // The rows are static because kTable is built over them and is returned by reference, so both
    // must outlive the call. The name strings have to match those compared in IsNodes and
    // GetPropertyClassID, which are looked up by text.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameEulerGraph LevelObject"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &O::m_vScale>(u"m_vScale", u"Scale"),
        R::Custom<nEPT_Float, &ReadAngle, &WriteAngle>(u"m_fAngleZ", u"Angel"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Field<nEPT_Float, &O::m_fNodeRadius>(u"m_fNodeRadius", u"Node Radius"),
        R::SoundFile<&O::m_strSndEffectFilename, &ReloadSounds>(u"m_strSndEffectFilename", u"Move sound"),
        R::SoundFile<&O::m_strCantMoveSndEffectFilename, &ReloadSounds>(u"m_strCantMoveSndEffectFilename",
                                                                         u"Can't move sound"),
        R::ImageFile<&O::m_strTexTrueFilename, &ReloadTextures>(u"m_strTexTrueFilename", u"True Edge Filename"),
        R::ImageFile<&O::m_strTexFalseFilename, &ReloadTextures>(u"m_strTexFalseFilename", u"False Edge Filename"),
        R::ImageFile<&O::m_strTexDisableFilename, &ReloadTextures>(u"m_strTexDisableFilename", u"Back Edge Filename"),
        R::ImageFile<&O::m_strTexSelectedFilename, &ReloadTextures>(u"m_strTexSelectedFilename",
                                                                     u"Selected Edge Filename"),
        R::Geometry<&O::m_pGeomVertNormal>(u"m_pGeomVertNormal", u"Geom Vertex Normal"),
        R::Geometry<&O::m_pGeomVertOverTrue>(u"m_pGeomVertOverTrue", u"Geom Vertex OverTrue"),
        R::Geometry<&O::m_pGeomVertOverFalse>(u"m_pGeomVertOverFalse", u"Geom Vertex OverFalse"),
        R::Geometry<&O::m_pGeomVertSelected>(u"m_pGeomVertSelected", u"Geom Vertex Selected"),
        R::Plain(u"m_arrNodes", nEPT_Array, u"Nodes"),
        R::Field<nEPT_Bool, &O::m_blEditingMode>(u"m_blEditingMode", u"Editing Mode"),
        R::Button<&O::Reset>(u"m_btnInit", u"Init"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip"),
        R::End(u"__GameEulerGraph LevelObject"),
        R::Geometry<&O::m_pGeomMouse>(u"m_pGeomMouse", u"Geom Mouse").Unlisted(),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
