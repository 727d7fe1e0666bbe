// The coloured tokens of the disjoint-lines game: fields, records, devices.
#include <algorithm>

#include "effects/particles/CParticleSystem.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/cellgrids/CGGameDisjointLineLevelObject.h"
#include "minigames/cellgrids/CellGridRows.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Control = CGGameDisjointLineLevelObject::CControl;
using Edge = CGGameDisjointLineLevelObject::SEdge;

// From version 2 on the record carries the control's name and visible flag between the version and
// the nodes; Load skips both for a version 1 record.
constexpr int32_t kControlVersion = 2;
constexpr int32_t kControlStateVersion = 1;
// A line record: flag byte and two node ids.
constexpr uint32_t kLineBytes = 9;

// A line: count, then per record the flag byte and both ids. A reader
// appends the records.
bool TransferLine(CRecordTransfer& t, std::vector<Edge>& line) {
    // The count passes the record-size check and the list limit before the vector below is sized
    // from it, so a damaged count cannot drive the allocation.
    auto count = static_cast<int32_t>(line.size());
    if (!t.Count(count, kLineBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    if (t.IsWriting()) {
        // The results of single writes are not looked at here: && stops a record at its first
        // failed field, and t.Ok() reports the outcome after the loop.
        for (Edge& edge : line) t.Bool(edge.occupied) && t.Int32(edge.a) && t.Int32(edge.b);
        return t.Ok();
    }
    // Records are read into a separate vector first, so a record that breaks off halfway leaves
    // the caller's line as it was.
    std::vector<Edge> read(static_cast<size_t>(count));
    for (Edge& edge : read) {
        if (!(t.Bool(edge.occupied) && t.Int32(edge.a) && t.Int32(edge.b))) return false;
    }
    line.insert(line.end(), read.begin(), read.end());
    return true;
}

// m_pCurrentGeometry is a borrowed pointer into one of the control's geometries. Replacing the
// normal geometry may free the object it points at, so it is set again at once. A selected control
// therefore shows its normal look until it is picked again.
bool TakeNormal(Control& o, const CEditParamValue& value) {
    if (!GameFields_TakeGeometry(value, o.m_pGeomNorm)) return false;
    o.m_pCurrentGeometry = o.m_pGeomNorm.Peek();
    return true;
}

}  // namespace

Control::CControl(CGGameDisjointLineLevelObject* owner) : m_pOwner(owner) {}

// The borrowed current geometry is cleared before the references that keep it alive are released.
Control::~CControl() {
    m_pCurrentGeometry = nullptr;
    m_pGeomNorm.Release();
    m_pGeomSel.Release();
    m_pGeomOver.Release();
    m_pTruePosPS.Release();
}

// Answers the geometry class for the three looks, 1 for the particle effect and 0 for other names
// or a null name.
int32_t Control::GetPropertyClassID(const char16_t* name) {
    if (!name) return 0;
    for (const char16_t* geometry : {u"m_pGeomNorm", u"m_pGeomSel", u"m_pGeomOver"}) {
        if (Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return Str_Compare(name, u"m_pTruePosPS") == 0 ? 1 : 0;
}

void Control::OnCreateResources(CGERenderer* renderer, int32_t type) {
    for (auto* g : {&m_pGeomNorm, &m_pGeomOver, &m_pGeomSel}) {
        if (*g) (*g)->OnCreateResources(renderer, type);
    }
    if (m_pTruePosPS) m_pTruePosPS->OnCreateResources(type);
}

void Control::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    for (auto* g : {&m_pGeomNorm, &m_pGeomOver, &m_pGeomSel}) {
        if (*g) (*g)->OnReleaseResources(renderer, type);
    }
    if (m_pTruePosPS) m_pTruePosPS->OnReleaseResources(type);
}

void Control::CreateVBs(CGERenderer* renderer) {
    for (auto* g : {&m_pGeomNorm, &m_pGeomOver, &m_pGeomSel}) {
        if (*g) (*g)->CreateVB(renderer);
    }
    if (m_pTruePosPS) m_pTruePosPS->CreateVBs();
}

// The effect advances only while the control stands on an existing node, wherever that node is;
// whether it is drawn is decided in DrawControls, which shows it on the end node.
bool Control::Update(int32_t, float seconds) {
    if (m_pOwner && m_pOwner->NodeOf(m_nCurNode) && m_pTruePosPS) m_pTruePosPS->Update(seconds, nullptr, nullptr);
    return true;
}

// The order normal, selected, over is the record layout, shared by Save, Load and the resource
// stream of a saved state. Changing it makes existing records unreadable.
bool Control::TransferGeometries(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    Placement_GeometryEntry(t, m_pGeomNorm, renderer, createNow);
    Placement_GeometryEntry(t, m_pGeomSel, renderer, createNow);
    Placement_GeometryEntry(t, m_pGeomOver, renderer, createNow);
    // Reading may have replaced the geometry that was current, so the control falls back to its
    // normal look and no stale pointer is left.
    if (t.IsReading()) m_pCurrentGeometry = m_pGeomNorm.Peek();
    return t.Ok();
}

bool Control::TransferParticles(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    // The effect held so far is dropped before reading, so it cannot survive into a control whose
    // record brings a different one or none.
    if (t.IsReading()) m_pTruePosPS.Release();
    return GameFields_Particles(t, m_pTruePosPS, renderer, createNow);
}

// Writes the fields in exactly the order Load reads them. Field results are not tested one by one;
// t.Ok() at the end covers the whole record.
bool Control::Save(CGFile* file) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kControlVersion);
    t.Version();
    t.String(m_strID);
    t.Bool(m_blVisible);
    t.Int32(m_nCurNode);
    t.Int32(m_nStartNode);
    t.Int32(m_nEndNode);
    t.UInt32(m_dwColor);
    TransferGeometries(t, nullptr, false);
    TransferLine(t, m_arrLine);
    TransferLine(t, m_arrTruePath);
    TransferParticles(t, nullptr, false);
    return t.Ok();
}

bool Control::Load(CGFile* file, CGERenderer* renderer, CGSndManager*, bool createNow) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!t.Version()) return false;
    // In a version 1 record the current node follows the version directly. Name and visible flag
    // then keep the values the control already has.
    if (t.From(2) && !(t.String(m_strID) && t.Bool(m_blVisible))) return false;
    // The chain stops at the first field that fails, and fields read before it stay changed. Both
    // lines are appended to, so the control should be a new one, as the game's Load provides.
    return t.Int32(m_nCurNode) && t.Int32(m_nStartNode) && t.Int32(m_nEndNode) && t.UInt32(m_dwColor) &&
           TransferGeometries(t, renderer, createNow) && TransferLine(t, m_arrLine) &&
           TransferLine(t, m_arrTruePath) && TransferParticles(t, renderer, createNow);
}

// A saved state is split in two: play data (name, nodes, colour, both lines) goes to the first
// stream, geometries and the effect to the second. Each stream starts with its own version, so
// either can be read without the other.
bool Control::SaveState(CGFile* state, CGFile* resources) {
    bool written = false;
    if (IsOpen(state)) {
        CRecordTransfer t = CRecordTransfer::Writer(*state, kControlStateVersion);
        written = t.Version() && t.String(m_strID) && t.Bool(m_blVisible) && t.Int32(m_nCurNode) &&
                  t.Int32(m_nStartNode) && t.Int32(m_nEndNode) && t.UInt32(m_dwColor) &&
                  TransferLine(t, m_arrLine) && TransferLine(t, m_arrTruePath);
    }
    if (IsOpen(resources)) {
        CRecordTransfer r = CRecordTransfer::Writer(*resources, kControlStateVersion);
        written = (r.Version() && TransferGeometries(r, nullptr, false) && TransferParticles(r, nullptr, false)) ||
                  written;
    }
    return written;
}

// Mirror of SaveState. Either stream may be null, but not both. With the state stream alone the
// control keeps its present geometries and effect; with the resource stream alone it keeps its
// nodes and lines.
bool Control::LoadState(CGFile* state, CGFile* resources, CGERenderer* renderer, CGSndManager*, bool createNow) {
    if (!state && !resources) return false;
    if (state) {
        CRecordTransfer t = CRecordTransfer::Reader(*state);
        if (!(t.Version() && t.String(m_strID) && t.Bool(m_blVisible) && t.Int32(m_nCurNode) &&
              t.Int32(m_nStartNode) && t.Int32(m_nEndNode) && t.UInt32(m_dwColor) && TransferLine(t, m_arrLine) &&
              TransferLine(t, m_arrTruePath))) {
            return false;
        }
    }
    if (!resources) return true;
    CRecordTransfer r = CRecordTransfer::Reader(*resources);
    return r.Version() && TransferGeometries(r, renderer, createNow) && TransferParticles(r, renderer, createNow);
}

namespace {

bool ReadNode(Control& o, CEditParamValue& value) {
    value.SetInt(o.m_nCurNode);
    return true;
}
// Editing the node moves the start node too, because Init sends a control back to m_nStartNode.
// Writing 5 for a control on node 2 puts it on 5 now and also after each reset.
bool WriteNode(Control& o, const CEditParamValue& value) {
    o.m_nCurNode = value.m_nValue;
    o.m_nStartNode = value.m_nValue;
    return true;
}
bool ReadName(Control& o, CEditParamValue& value) {
    value.SetString(o.m_strID.GetText());
    return true;
}
bool WriteName(Control& o, const CEditParamValue& value) {
    o.m_strID.Assign(value.m_strValue);
    return true;
}

}  // namespace

const CPropertyRowTable& Control::GetPropertyRows() {
    using R = TCellGridRows<Control>;
    // The normal geometry has its own setter, TakeNormal, because the current look has to follow
    // it; the selected and over geometries use the common one. The start node has no row, since it
    // is written together with the current node.
    static constexpr SPropertyRow kRows[] = {
        R::Custom<nEPT_String, &ReadName, &WriteName>(u"m_strID", u"Control Name"),
        R::Custom<nEPT_Int, &ReadNode, &WriteNode>(u"m_nCurNode", u"Node ID"),
        R::Field<nEPT_Bool, &Control::m_blVisible>(u"m_blVisible", u"Visible"),
        R::Field<nEPT_Int, &Control::m_nEndNode>(u"m_nEndNode", u"End Node ID"),
        R::PackedColor<&Control::m_dwColor>(u"m_dwColor", u"Color"),
        R::Custom<nEPT_Object, &R::GetObject<&Control::m_pGeomNorm>, &TakeNormal>(u"m_pGeomNorm",
                                                                                   u"Geometry Normal"),
        R::Geometry<&Control::m_pGeomSel>(u"m_pGeomSel", u"Geometry Selected"),
        R::Geometry<&Control::m_pGeomOver>(u"m_pGeomOver", u"Geometry Over"),
        R::Particles<&Control::m_pTruePosPS>(u"m_pTruePosPS", u"True Pos Particle"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
