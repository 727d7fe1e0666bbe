// The lever: a scene object stepping through states of two geometries.
#include "minigames/tiles/CGLeverLevelObject.h"

#include <cmath>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/common/TGameArrayOps.h"
#include "minigames/tiles/TTransformRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"

namespace KV3 {
namespace {

// The lever keeps a list of states, each with a normal and a mouse-over geometry, its own events
// and its own placement, and m_nCurrentState picks the one that is drawn and hit. A click or
// command changes that index, then as a rule tests it against m_nTrueStateID, and in the fuller
// variants runs events last. Placement nests: a state's matrix is applied first, then the lever's,
// then the parent's. Records hold each state whole, while saved states split it, with events and
// placement in the first stream and geometries in an optional second one.
CGMatrix ScaleTurnMove(const CGVector3& scale, float angle, const CGVector3& pos) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    CGMatrix out;
    // Row-vector layout: scale, then turn, then move. With scale (2, 1, 1), a quarter turn and
    // position (10, 0, 0), the point (1, 0, 0) lands on (10, 2, 0). Entries not written here keep
    // what the CGMatrix constructor gives them.
    out.m[0][0] = scale.x * c;
    out.m[0][1] = scale.x * s;
    out.m[1][0] = -scale.y * s;
    out.m[1][1] = scale.y * c;
    out.m[2][2] = scale.z;
    out.m[3][0] = pos.x;
    out.m[3][1] = pos.y;
    out.m[3][2] = pos.z;
    out.m[3][3] = 1.0f;
    return out;
}

// The slot is not range checked; the callers below pass 0 for the normal geometry and 1 for the
// mouse-over one.
template <class Owner>
bool GetGeometry(Owner& owner, int32_t slot, CEditParamValue& value) {
    value.SetObjectRef(owner.m_Geometries[slot].Peek());
    return true;
}

// The editor sees two named properties while the state stores one array, so each name gets a
// getter and a setter bound to its slot.
bool GetNormGeometry(CGLeverState& state, CEditParamValue& value) { return GetGeometry(state, 0, value); }
bool GetOverGeometry(CGLeverState& state, CEditParamValue& value) { return GetGeometry(state, 1, value); }
bool SetNormGeometry(CGLeverState& state, const CEditParamValue& value) {
    return GameFields_TakeGeometry(value, state.m_Geometries[0]);
}
bool SetOverGeometry(CGLeverState& state, const CEditParamValue& value) {
    return GameFields_TakeGeometry(value, state.m_Geometries[1]);
}

// Has no matching setter, which makes the row read-only; the count changes only through the state
// list itself.
bool GetStateCount(CGLeverLevelObject& lever, CEditParamValue& value) {
    value.SetInt(lever.m_arrLeverStates.GetCount());
    return true;
}

bool GetHelp(CGLeverLevelObject&, CEditParamValue& value) {
    value.SetString(CGLeverLevelObject::kHelpKey);
    // Set after the string, so the value ends up typed as help text whatever type SetString
    // leaves.
    value.m_nType = nEPT_HelpText;
    return true;
}

// A null name matches nothing, so callers need no test of their own.
bool Same(const char16_t* name, const char16_t* wanted) { return name && Str_Compare(name, wanted) == 0; }

}  // namespace

// ---- States ----

CGLeverState::CGLeverState() = default;

CGLeverState::~CGLeverState() { Clear(); }

// Empties the geometries and events but keeps position, scale and angle.
void CGLeverState::Clear() {
    for (auto& geometry : m_Geometries) geometry.Release();
    m_arrEvents.RemoveAll();
}

int32_t CGLeverState::GetPropertyClassID(const char16_t* name) {
    // Both names must match the rows in GetPropertyRows; other names are left to the base.
    if (Same(name, u"m_GeometryNorm") || Same(name, u"m_GeometryOver")) return CGExpSimpleGeometryR::kClassID;
    return CEditParams::GetPropertyClassID(name);
}

CGMatrix CGLeverState::LocalMatrix() const { return ScaleTurnMove(m_vScale, m_fAngleZ, m_vPos); }

// The geometries are shared with the original, since Assign takes the same object, while the
// events are cloned. A change to a shared geometry therefore shows in both states. The caller
// receives a new object.
CGLeverState* CGLeverState::Copy() const {
    auto* copy = new CGLeverState();
    for (int32_t i = 0; i < kGeometryCount; ++i) copy->m_Geometries[i].Assign(m_Geometries[i].Peek());
    GameEvents_AppendClones(copy->m_arrEvents, m_arrEvents);
    copy->m_vPos = m_vPos;
    copy->m_vScale = m_vScale;
    copy->m_fAngleZ = m_fAngleZ;
    return copy;
}

IElementArray* CGLeverState::FindElementArray(const char16_t* name) {
    return m_EventArray.Names(name) ? &m_EventArray : nullptr;
}

// A state holds two geometry slots: a record naming another count is refused
// rather than read past them or left half empty.
bool CGLeverState::TransferGeometries(CRecordTransfer& t, CGERenderer* renderer) {
    // Preset for writing, where it goes out as it is; a read replaces it with the stored count,
    // which is tested next.
    int32_t count = kGeometryCount;
    if (!t.Int32(count)) return false;
    if (count != kGeometryCount) return t.Check(false);
    for (auto& geometry : m_Geometries) {
        if (!GameFields_Geometry(t, geometry, renderer, false)) return false;
    }
    return true;
}

// Stops at the first failed field. The order position, scale, angle is shared by records and saved
// states.
bool CGLeverState::TransferPlacement(CRecordTransfer& t) {
    return t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ);
}

bool CGLeverState::Save(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    // The placement goes last because version 1 records end after the events, so a reader can
    // simply stop there.
    return t.Version() && TransferGeometries(t, nullptr) && GameEvents_Transfer(t, m_arrEvents) &&
           TransferPlacement(t);
}

bool CGLeverState::Load(CGFile* file, CGERenderer* renderer) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!t.Version() || !TransferGeometries(t, renderer) || !GameEvents_Transfer(t, m_arrEvents)) return false;
    // A version 1 record leaves the placement at its present values and still counts as read.
    return !t.From(2) || TransferPlacement(t);
}

// The half of a state that goes to the first stream. The version word is carried in the data but
// selects no fields here.
bool CGLeverState::TransferStatePart(CRecordTransfer& t) {
    int32_t version = kRecordVersion;
    return t.Int32(version) && GameEvents_Transfer(t, m_arrEvents) && TransferPlacement(t);
}

// The other half, for the second stream. It starts with its own version word, so the two halves
// must be read by their matching methods.
bool CGLeverState::TransferResourcePart(CRecordTransfer& t, CGERenderer* renderer) {
    int32_t version = kRecordVersion;
    return t.Int32(version) && TransferGeometries(t, renderer);
}

void CGLeverState::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    // The helper takes the whole array, so both geometries are handled, shown or not.
    GameFields_CreateResources(m_Geometries, renderer, type);
}

void CGLeverState::OnFreeResources(CGERenderer* renderer, int32_t type) {
    GameFields_ReleaseResources(m_Geometries, renderer, type);
}

void CGLeverState::OnLoadResources(CGERenderer* renderer) {
    GameFields_CreateVB(m_Geometries, renderer);
}

const CPropertyRowTable& CGLeverState::GetPropertyRows() {
    using O = CGLeverState;
    using R = TPropertyRows<O>;
    static constexpr SPropertyRow kOwnRows[] = {
        R::Custom<nEPT_Object, &GetNormGeometry, &SetNormGeometry>(u"m_GeometryNorm", u"Norm geometry"),
        R::Custom<nEPT_Object, &GetOverGeometry, &SetOverGeometry>(u"m_GeometryOver", u"Over geometry"),
        R::Plain(u"m_arrEvents", nEPT_Array, u"Events"),
        R::End(u"__Lever State Object"),
    };
    // The position, scale and angle rows come from the shared head, which the lever uses too. The
    // join happens at compile time, so each call returns the same table.
    static constexpr auto kRows = PropertyRows_Join(TransformRows_Head<O>(u"Lever State Object"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Lever ----

CGLeverLevelObject::CGLeverLevelObject() : CGMiniGameLevelObject(15, u"lever_", kFlags, kFlags, {}) {}

// Qualified because virtual dispatch does not go below this class during destruction.
CGLeverLevelObject::~CGLeverLevelObject() { CGLeverLevelObject::CleanUp(); }

void CGLeverLevelObject::CleanUp() {
    CleanUpKeepingFlags();
    m_arrLeverStates.RemoveAll();
    m_arrDefaultEvents.RemoveAll();
    m_vPos = {};
    // With the list empty, StateAt gives null for index 0, and drawing and hit testing stop there
    // until states are added.
    m_nCurrentState = 0;
    m_blMouseOver = false;
    DropContexts();
}

// The unsigned compare covers both ends in one test: -1 becomes a huge number and fails like any
// index past the end. The pointer is borrowed from the list.
CGLeverState* CGLeverLevelObject::StateAt(int32_t index) const {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_arrLeverStates.GetCount())) return nullptr;
    return m_arrLeverStates.GetItems()[index];
}

CGMatrix CGLeverLevelObject::ObjectMatrix() const { return ScaleTurnMove(m_vScale, m_fAngleZ, m_vPos); }

// The old contents of out do not matter, so a caller may pass a matrix it has already used, as
// GetRect does. Without a parent, or when the parent has no world matrix, the lever's own matrix
// is the answer.
CGMatrix* CGLeverLevelObject::GetWorldMatrix(CGMatrix& out) {
    const CGMatrix own = ObjectMatrix();
    IGLVCAPI* parent = GetParent();
    CGMatrix parentMatrix;
    if (parent && parent->GetWorldMatrix(parentMatrix)) {
        // Own matrix on the left: points go through the lever's placement first and the parent's
        // after it.
        own.Multiply(out, parentMatrix);
    } else {
        out = own;
    }
    // Gives back the reference GetParent returned; without this the parent would be kept alive.
    if (parent) parent->Release();
    return &out;
}

// Steps in a ring: three states go 0, 1, 2 and back to 0. An index past the end also returns to 0,
// and so does an empty list.
int32_t CGLeverLevelObject::NextState() const {
    const uint32_t next = static_cast<uint32_t>(m_nCurrentState) + 1;
    return next >= static_cast<uint32_t>(m_arrLeverStates.GetCount()) ? 0 : static_cast<int32_t>(next);
}

// The same ring backwards: with three states, 0 goes to 2 and 2 goes to 1. An empty list gives -1,
// for which StateAt returns null.
int32_t CGLeverLevelObject::PreviousState() const {
    // Unsigned, as the state compares are: any stored state steps back
    // without overflow.
    const uint32_t from = m_nCurrentState == 0 ? static_cast<uint32_t>(m_arrLeverStates.GetCount())
                                               : static_cast<uint32_t>(m_nCurrentState);
    return static_cast<int32_t>(from - 1u);
}

void CGLeverLevelObject::CompletionTest() {
    // -1 means that the lever has no right state, so its completion flags are left alone.
    if (m_nTrueStateID == -1) return;
    if (m_nCurrentState == m_nTrueStateID) {
        SetFlags(kGameCompletionFlags, 0);
    } else {
        // Completion is not kept: moving the lever off the right state takes the flags back.
        SetFlags(0, kGameCompletionFlags);
    }
}

// The state's own events run before the default ones. The defaults serve as a fallback for a state
// with no events or a missing state, or run every time when the switch is on.
void CGLeverLevelObject::FireStateEvents() {
    CGLeverState* state = StateAt(m_nCurrentState);
    // Counted before the events run, so that nothing they do can alter the decision about the
    // defaults.
    const int32_t own = state ? state->m_arrEvents.GetCount() : 0;
    if (state) RunEvents(state->m_arrEvents);
    if (m_blAlwaysSendDefaultEvents || own == 0) RunEvents(m_arrDefaultEvents);
}

bool CGLeverLevelObject::RunEvents(const CGRefArray<CGEvent>& events) { return GameEvents_Run(*this, events); }

// The new index and the completion flags are in place before the events run, so an event that
// looks at the lever finds the finished move.
void CGLeverLevelObject::Click() {
    m_nCurrentState = NextState();
    CompletionTest();
    FireStateEvents();
}

void CGLeverLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    // The kind is compared first, so the dynamic cast is tried only on events that claim to be
    // string commands.
    auto* command = event->GetKind() == EGLEID_CmdStringEvent ? dynamic_cast<CGCmdStringEvent*>(event) : nullptr;
    if (command) {
        const CGString& text = command->m_strCmdID;
        bool handled = true;
        if (CommandMatches(text, u"next_state_with_events")) {
            Click();
        } else if (CommandMatches(text, u"prev_state_with_events")) {
            m_nCurrentState = PreviousState();
            CompletionTest();
            FireStateEvents();
        } else if (CommandMatches(text, u"next_state")) {
            // The plain step changes the picture only: no completion test and no events. The
            // longer command names add those parts one at a time.
            m_nCurrentState = NextState();
        } else if (CommandMatches(text, u"prev_state")) {
            m_nCurrentState = PreviousState();
        } else if (CommandMatches(text, u"set_true_state")) {
            m_nCurrentState = m_nTrueStateID;
            CompletionTest();
            FireStateEvents();
        } else if (CommandMatches(text, u"set_true_state_without_events")) {
            m_nCurrentState = m_nTrueStateID;
            CompletionTest();
        } else if (CommandMatches(text, u"next_state_with_check")) {
            m_nCurrentState = NextState();
            CompletionTest();
        } else if (CommandMatches(text, u"prev_state_with_check")) {
            m_nCurrentState = PreviousState();
            CompletionTest();
        } else {
            // Any other text is tried as a state number. The start value -1 fails the unsigned
            // compare; with three states, 2 is accepted and 3 is not. A direct jump tests
            // completion but runs no events.
            int32_t number = -1;
            GameText_ReadInt(text.GetText(), number);
            handled = static_cast<uint32_t>(number) < static_cast<uint32_t>(m_arrLeverStates.GetCount());
            if (handled) {
                m_nCurrentState = number;
                CompletionTest();
            }
        }
        // Unknown commands stay unprocessed, so they are not claimed by this lever.
        if (handled) event->SetProcessed(true);
    }
    // The base sees every event, including commands already handled above.
    CGLevelObject::ExecuteEvent(event);
}

bool CGLeverLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_blMouseOver = false;
    return true;
}

bool CGLeverLevelObject::OnMouseMove(float, float, uint32_t) {
    // This flag alone chooses between the two geometries of the current state; OnMouseLeave clears
    // it.
    m_blMouseOver = true;
    return true;
}

bool CGLeverLevelObject::OnMouseLBtnDown(float, float, uint32_t) {
    Click();
    return true;
}

// Adds the translation row of the shown geometry's own matrix to the lever's position, so the
// result can change with the state and the hover. Without a geometry it is the lever's position
// alone.
CGVector3 CGLeverLevelObject::GetPosition() {
    CGLeverState* state = StateAt(m_nCurrentState);
    CGExpSimpleGeometryR* geometry = state ? state->Geometry(m_blMouseOver) : nullptr;
    if (!geometry) return m_vPos;
    const CGMatrix& own = geometry->m_mtrxWorld;
    return m_vPos + CGVector3{own.m[3][0], own.m[3][1], own.m[3][2]};
}

// The reverse of GetPosition: the geometry's offset is measured and taken off. With the lever at
// 100 and an offset of 20 the reported position is 120; setting 200 stores 180, which is reported
// as 200 again.
void CGLeverLevelObject::SetPosition(const CGVector3& position) {
    const CGVector3 offset = GetPosition() - m_vPos;
    m_vPos = position - offset;
}

CGLevelObject* CGLeverLevelObject::Duplicate() {
    auto* copy = new CGLeverLevelObject();
    CGString name(GetName());
    name.Append(u"_clone");
    copy->SetName(name.GetText());
    copy->m_vPos = m_vPos;
    copy->m_vScale = m_vScale;
    copy->m_fAngleZ = m_fAngleZ;
    copy->m_nCurrentState = m_nCurrentState;
    copy->m_nTrueStateID = m_nTrueStateID;
    copy->m_blMouseOver = m_blMouseOver;
    copy->m_blAlwaysSendDefaultEvents = m_blAlwaysSendDefaultEvents;
    // State by state, so order and indices match and the copied m_nCurrentState and m_nTrueStateID
    // mean the same states in the clone.
    for (CGLeverState* state : m_arrLeverStates)
        TGameArrayOps<CGLeverState>::AddNew(copy->m_arrLeverStates, state->Copy());
    GameEvents_AppendClones(copy->m_arrDefaultEvents, m_arrDefaultEvents);
    copy->CopyFrom(this);
    return copy;
}

bool CGLeverLevelObject::Render(CGERenderer* renderer) {
    CGLeverState* state = StateAt(m_nCurrentState);
    CGExpSimpleGeometryR* geometry = state ? state->Geometry(m_blMouseOver) : nullptr;
    // Tested before the matrix push, so leaving early does not unbalance the renderer's stack.
    if (!renderer || !geometry) return false;
    renderer->PushWorldMatrix();
    // The lever goes in before the state, so the state's placement is nested inside the lever's,
    // as in the product that HitTest builds.
    renderer->MultiplyWorldMatrix(ObjectMatrix());
    renderer->MultiplyWorldMatrix(state->LocalMatrix());
    renderer->ApplyTransforms();
    // Set on each draw because a geometry can be shared with a duplicated lever whose alpha
    // differs.
    geometry->SetAlpha(GetEffectiveAlpha());
    const bool drawn = geometry->Render(renderer);
    renderer->PopWorldMatrix();
    // Applied again after the pop, so that what is drawn next does not use this lever's transform.
    renderer->ApplyTransforms();
    return drawn;
}

void CGLeverLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    // Every state is served, not just the current one, so a change of state finds its geometry
    // ready.
    for (CGLeverState* state : m_arrLeverStates) state->OnRecreateResources(renderer, type);
}

void CGLeverLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (CGLeverState* state : m_arrLeverStates) state->OnFreeResources(renderer, type);
}

void CGLeverLevelObject::OnLoadResources() {
    // This call brings no renderer, so the one stored by Load or LoadState is used.
    for (CGLeverState* state : m_arrLeverStates) state->OnLoadResources(m_pGeometryRenderer);
}

bool CGLeverLevelObject::HitTest(float x, float y, float* z) {
    // Written before any test, so z is set even when the point misses.
    if (z) *z = GetZ();
    CGLeverState* state = StateAt(m_nCurrentState);
    if (!state) return false;
    CGMatrix matrix;
    // The parent's matrix is left out: the point is expected in the parent's space.
    state->LocalMatrix().Multiply(matrix, ObjectMatrix());
    // Both geometries count, whichever is shown. Otherwise a mouse-over picture smaller than the
    // normal one could lose the mouse as soon as it appeared, and the two would flicker.
    for (bool over : {false, true}) {
        CGExpSimpleGeometryR* geometry = state->Geometry(over);
        float depth = 0.0f;
        if (geometry && geometry->HitTestTransformed(x, y, &depth, matrix)) return true;
    }
    return false;
}

// The box encloses both geometries of every state, so it does not jump when the lever moves. If no
// geometry gives bounds, out keeps the caller's value.
bool CGLeverLevelObject::GetRect(CGRect& out, bool world) {
    CGMatrix base = ObjectMatrix();
    if (world) GetWorldMatrix(base);
    bool first = true;
    for (CGLeverState* state : m_arrLeverStates) {
        CGMatrix matrix;
        state->LocalMatrix().Multiply(matrix, base);
        for (bool over : {false, true}) {
            CGExpSimpleGeometryR* geometry = state->Geometry(over);
            CGRect bounds;
            if (!geometry || !geometry->GetBoundsTransformed(bounds, matrix)) continue;
            // The first bounds are taken whole, which keeps the origin out of the box; later ones
            // only widen the four edges.
            if (first) {
                out = bounds;
                first = false;
                continue;
            }
            out.left = std::fmin(out.left, bounds.left);
            out.top = std::fmin(out.top, bounds.top);
            out.right = std::fmax(out.right, bounds.right);
            out.bottom = std::fmax(out.bottom, bounds.bottom);
        }
    }
    return true;
}

// ---- Records ----

bool CGLeverLevelObject::TransferStates(CRecordTransfer& t, CGERenderer* renderer) {
    int32_t count = m_arrLeverStates.GetCount();
    return t.List(count, sizeof(int32_t), [&](int32_t index) {
        // True for writing, where each listed state exists; for reading it is only a start value
        // that the stored mark replaces.
        bool present = t.IsWriting();
        return t.Optional(present, [&] {
            if (t.IsWriting()) return m_arrLeverStates.GetItems()[index]->Save(&t.File());
            auto* state = new CGLeverState();
            const bool read = state->Load(&t.File(), renderer);
            // The list takes its own reference, so the Release below drops just the one from
            // creation. A state that failed to read was never added, and the same Release frees
            // it.
            if (read) m_arrLeverStates.Add(state);
            state->Release();
            return read;
        });
    });
}

bool CGLeverLevelObject::TransferHead(CRecordTransfer& t, bool gated) {
    if (!t.String(m_strName) || !t.Vector3(m_vPos)) return false;
    // Records before version 2 have no scale and angle. Saved states pass gated as false because
    // their version numbers count separately and these fields are part of them.
    return (gated && !t.From(2)) || (t.Vector3(m_vScale) && t.Float(m_fAngleZ));
}

bool CGLeverLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    // The last three fields must stay in this order at the end: Load takes them up one by one as
    // the version rises.
    return t.Version() && TransferHead(t, true) && TransferStates(t, nullptr) &&
           GameEvents_Transfer(t, m_arrDefaultEvents) && t.Int32(m_nTrueStateID) && t.Int32(m_nCurrentState) &&
           t.Bool32(m_blAlwaysSendDefaultEvents);
}

bool CGLeverLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    // Kept for OnLoadResources, which is called without a renderer.
    m_pGeometryRenderer = renderer;
    // Check puts the combined result into the transfer, so the final Ok also covers a failure in
    // these nested parts.
    t.Check(TransferHead(t, true) && TransferStates(t, renderer) && GameEvents_Transfer(t, m_arrDefaultEvents));
    // A version 3 record sets the right state but leaves the current state and the default-events
    // switch as they are; version 5 has all three.
    if (t.From(3)) t.Int32(m_nTrueStateID);
    if (t.From(4)) t.Int32(m_nCurrentState);
    if (t.From(5)) t.Bool32(m_blAlwaysSendDefaultEvents);
    return ReadIntact(t.Ok());
}

bool CGLeverLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kRecordVersion);
    // Written as an ordinary word, since a saved state starts with its own version number and not
    // the record's.
    int32_t version = kStateVersion;
    int32_t count = m_arrLeverStates.GetCount();
    const bool written = t.Int32(version) && TransferHead(t, false) && GameEvents_Transfer(t, m_arrDefaultEvents) &&
                         t.Int32(m_nTrueStateID) && t.Int32(m_nCurrentState) &&
                         t.Bool32(m_blAlwaysSendDefaultEvents) &&
                         t.List(count, sizeof(int32_t), [&](int32_t index) {
                             bool present = true;
                             return t.Optional(present, [&] {
                                 return m_arrLeverStates.GetItems()[index]->TransferStatePart(t);
                             });
                         });
    // The second stream is optional; without it the result of the first one stands.
    if (!written || !IsOpen(second)) return written;
    CRecordTransfer s = CRecordTransfer::Writer(*second);
    if (!s.Int32(version)) return false;
    // No count is written here. The reader walks the states it built from the first stream, so
    // both streams must keep the same order.
    for (CGLeverState* each : m_arrLeverStates) {
        if (!each->TransferResourcePart(s, nullptr)) return false;
    }
    return true;
}

bool CGLeverLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                   bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (StateVersionRefused(t, kStateVersion)) return false;
    m_pGeometryRenderer = renderer;
    int32_t count = 0;
    const bool read = TransferHead(t, false) && GameEvents_Transfer(t, m_arrDefaultEvents) &&
                      t.Int32(m_nTrueStateID) && t.Int32(m_nCurrentState) && t.Bool32(m_blAlwaysSendDefaultEvents) &&
                      t.List(count, sizeof(int32_t), [&](int32_t) {
            bool present = false;
            return t.Optional(present, [&] {
                auto* read = new CGLeverState();
                const bool ok = read->TransferStatePart(t);
                // The same ownership as in TransferStates: the list holds its own reference, and
                // the Release after it ends the creator's.
                if (ok) m_arrLeverStates.Add(read);
                read->Release();
                return ok;
            });
        });
    if (!ReadIntact(read)) return false;
    // Without a second stream the load succeeds, and the states have events and placement but no
    // geometries from this call.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Reader(*second);
    int32_t word = 0;
    if (!s.Int32(word)) return false;
    // Relies on the list filled above: each state takes the next block of geometries, so the first
    // stream has to be read completely before this one.
    for (CGLeverState* each : m_arrLeverStates) {
        if (!each->TransferResourcePart(s, renderer)) {
            LogRefused(u"the geometries of a state cannot be read");
            return false;
        }
    }
    return true;
}

// ---- Properties ----

IElementArray* CGLeverLevelObject::FindElementArray(const char16_t* name) {
    // The state list is asked first, then the default events; a name that fits neither gives null.
    if (m_StateArray.Names(name)) return &m_StateArray;
    return m_DefaultEventArray.Names(name) ? &m_DefaultEventArray : nullptr;
}

const CPropertyRowTable& CGLeverLevelObject::GetPropertyRows() {
    using O = CGLeverLevelObject;
    using R = TPropertyRows<O>;
    // The array rows carry names only, and FindElementArray finds the lists by name. The count and
    // help rows have a getter but no setter, so they cannot be edited.
    static constexpr SPropertyRow kOwnRows[] = {
        R::Plain(u"m_arrLeverStates", nEPT_Array, u"States"),
        R::Field<nEPT_Bool, &O::m_blAlwaysSendDefaultEvents>(u"m_blAlwaysSendDefaultEvents",
                                                             u"Always Send Default Events"),
        R::Plain(u"m_arrDefaultEvents", nEPT_Array, u"Default Events"),
        R::Field<nEPT_Int, &O::m_nTrueStateID>(u"m_nTrueStateID", u"True State ID"),
        R::Custom<nEPT_Int, &GetStateCount>(u"m_nNumStates[ReadOnly]", u"Num States[ReadOnly]"),
        R::Custom<nEPT_HelpText, &GetHelp>(u"btnHelp", u"Help info"),
        R::End(u"__Lever Level Object"),
    };
    // Joined at compile time with the same transform rows as the states, under the lever's own
    // group title.
    static constexpr auto kRows = PropertyRows_Join(TransformRows_Head<O>(u"Lever Level Object"), kOwnRows);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
