// The four-state push button of the board puzzles.
#include "minigames/boards/CGButton.h"

#include <algorithm>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/boards/BoardPieceLooks.h"
#include "minigames/common/GeometryGameFields.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

constexpr int32_t kRecordVersion = 1;
// In the order of EState. The property rows and GetPropertyClassID both take the names from here,
// so a slot offered as a property is also recognised as a geometry.
constexpr const char16_t* kGeometryNames[CGButton::kStateCount] = {u"m_GeometryNormal", u"m_GeometryOver",
                                                                   u"m_GeometryClick", u"m_GeometryDisable"};

void LogRefused(const char16_t* what) { GLog_Write(nullptr, u"GButton: record refused: %s", what); }

// The button is moved but not turned or scaled. Render, HitTest and GetBoundRect all build their
// matrix here, so they agree on where the button stands.
CGMatrix Placed(const CGVector3& position) {
    CGMatrix matrix;
    matrix.SetTranslationV(position);
    return matrix;
}

}  // namespace

const CPropertyRowTable& CGButton::GetPropertyRows() {
    using R = TPropertyRows<CGButton>;
    using L = TBoardLookRows<CGButton>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GButton"),
        R::Field<nEPT_Vector3, &CGButton::m_vPos>(u"m_vPos", u"Position"),
        L::Geometry<&CGButton::m_Geometry, kNormal>(kGeometryNames[kNormal], u"Normal geometry"),
        L::Geometry<&CGButton::m_Geometry, kOver>(kGeometryNames[kOver], u"Over geometry"),
        L::Geometry<&CGButton::m_Geometry, kClick>(kGeometryNames[kClick], u"Click geometry"),
        L::Geometry<&CGButton::m_Geometry, kDisable>(kGeometryNames[kDisable], u"Disable geometry"),
        R::End(u"__GButton"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

CGButton::CGButton() = default;

CGButton::~CGButton() { Clear(); }

int32_t CGButton::GetPropertyClassID(const char16_t* name) {
    if (!name) return 0;
    for (const char16_t* geometry : kGeometryNames) {
        if (Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return 0;
}

bool CGButton::SetStateGeometry(int32_t index, CGExpSimpleGeometryR* geometry) {
    if (index < 0 || index >= kStateCount) return false;
    m_Geometry[index].Assign(geometry);
    return true;
}

CGExpSimpleGeometryR* CGButton::GetStateGeometry(int32_t index) const {
    if (index < 0 || index >= kStateCount) return nullptr;
    // Get raises the count for the caller; Render uses Peek, which does not.
    return m_Geometry[index].Get();
}

void CGButton::Clear() {
    for (Geometry& slot : m_Geometry) slot.Release();
    m_vPos = {};
    m_nState = kNormal;
}

// The state is not copied, so the copy starts with the normal look of the member initialiser. Both
// buttons then hold the same geometry objects, which works because Render sets the alpha before
// each draw.
CGButton* CGButton::Clone() {
    auto* copy = new CGButton();
    copy->m_vPos = m_vPos;
    copy->m_Geometry = m_Geometry;
    return copy;
}

// The look follows the hit test on a miss too: a press beside a button that shows its over look
// puts it back to normal and answers false.
bool CGButton::OnMouseDown(float x, float y, uint32_t) {
    if (m_nState == kDisable) return false;
    const bool hit = HitTest(x, y, nullptr);
    m_nState = hit ? kClick : kNormal;
    return hit;
}

bool CGButton::OnMouseUp(float x, float y, uint32_t) {
    if (m_nState == kDisable) return false;
    const bool hit = HitTest(x, y, nullptr);
    // After a release that hits, the pointer is still over the button, so the look goes to over
    // and not to normal.
    m_nState = hit ? kOver : kNormal;
    return hit;
}

bool CGButton::OnMouseLeave(float, float, uint32_t) {
    if (m_nState != kDisable) m_nState = kNormal;
    return true;
}

// The look is worked out afresh from the position and keys alone. Over the button, keys = 1 gives
// kClick even when the press began elsewhere, and keys = 0 gives kOver.
bool CGButton::OnMouseMove(float x, float y, uint32_t keys) {
    if (m_nState == kDisable) return true;
    if (!HitTest(x, y, nullptr)) {
        m_nState = kNormal;
        return true;
    }
    m_nState = (keys & 1u) ? kClick : kOver;
    return true;
}

bool CGButton::Render(CGERenderer* renderer, float alpha) {
    // These tests come before the push, so that no early return leaves a matrix on the stack. The
    // state is a public field, so its range is checked before it indexes the slots.
    if (m_nState < 0 || m_nState >= kStateCount || !renderer) return false;
    CGExpSimpleGeometryR* geometry = m_Geometry[m_nState].Peek();
    if (!geometry) return false;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(Placed(m_vPos));
    geometry->SetAlpha(alpha);
    const bool drawn = geometry->Render(renderer);
    renderer->PopWorldMatrix();
    return drawn;
}

void CGButton::OnCreateResources(CGERenderer* renderer, int32_t type) {
    for (const Geometry& slot : m_Geometry) {
        if (slot) slot->OnCreateResources(renderer, type);
    }
}

void CGButton::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    for (const Geometry& slot : m_Geometry) {
        if (slot) slot->OnReleaseResources(renderer, type);
    }
}

void CGButton::CreateVBs(CGERenderer* renderer, int32_t) {
    for (const Geometry& slot : m_Geometry) {
        if (slot) slot->CreateVB(renderer);
    }
}

// Tries the slots in order and stops at the first one hit. On a miss `depth` keeps the value the
// caller gave it.
bool CGButton::HitTest(float x, float y, float* depth) const {
    const CGMatrix placed = Placed(m_vPos);
    for (const Geometry& slot : m_Geometry) {
        if (!slot || !slot->HitTestTransformed(x, y, nullptr, placed)) continue;
        if (depth) *depth = m_vPos.z;
        return true;
    }
    return false;
}

bool CGButton::GetBoundRect(CGRect* out) const {
    if (!out) return false;
    const CGMatrix placed = Placed(m_vPos);
    bool first = true;
    for (const Geometry& slot : m_Geometry) {
        CGRect bounds;
        if (!slot || !slot->GetBoundsTransformed(bounds, placed)) continue;
        // The first bounds are copied whole, z included; later ones only widen the four sides.
        // Slots spanning 10 to 30 and 5 to 20 in x give 5 to 30.
        if (first) {
            *out = bounds;
            first = false;
            continue;
        }
        out->left = std::min(out->left, bounds.left);
        out->top = std::min(out->top, bounds.top);
        out->right = std::max(out->right, bounds.right);
        out->bottom = std::max(out->bottom, bounds.bottom);
    }
    return true;
}

// Writes on from where the caller stopped in the same file, after the version the caller wrote.
// Single results are not tested because t.Ok() reports any failure at the end.
bool CGButton::WriteSlots(CGFile& file) const {
    CRecordTransfer t = CRecordTransfer::Writer(file);
    int32_t count = kStateCount;
    t.Int32(count);
    for (const Geometry& slot : m_Geometry) {
        bool present = static_cast<bool>(slot);
        t.Bool32(present);
        if (present) t.Check(slot->SaveAsExpGeometry(&file));
    }
    return t.Ok();
}

// Fills the caller's arrays and not m_Geometry, so a block refused half way changes no slot. Load
// and LoadState copy the entries over once everything has been read.
bool CGButton::ReadSlots(CGFile& file, CGERenderer* renderer, bool createNow, Slots& read,
                         std::array<bool, kStateCount>& present) {
    CRecordTransfer t = CRecordTransfer::Reader(file);
    int32_t count = 0;
    if (!t.Count(count, sizeof(int32_t))) {
        LogRefused(u"cut or negative geometry count");
        return false;
    }
    // Tested before the loop because the count bounds the index into two arrays of four. A count
    // of 2 is accepted: entries 2 and 3 then stay marked absent and those slots keep their
    // geometry.
    if (count > kStateCount) {
        LogRefused(u"more than four geometries");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!t.Bool32(present[i])) break;
        if (!present[i]) continue;
        CGExpGeometry* record = CGExpGeometry::Read(&file);
        if (!t.Check(record != nullptr)) break;
        // The slot takes over the new drawable's reference, and the record is released once the
        // drawable was made from it. The entry stays marked present even without a drawable, so
        // the caller then empties the slot.
        read[i].Adopt(CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, createNow));
        record->Release();
    }
    if (!t.Ok()) LogRefused(u"cut or unreadable geometry");
    return t.Ok();
}

bool CGButton::Save(CGFile* file) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    t.Vector3(m_vPos);
    return t.Ok() && WriteSlots(*file);
}

// Reads into locals first and changes the button only after the last entry was read. Unlike
// LoadState, it also puts the look back to normal.
bool CGButton::Load(CGFile* file, CGERenderer* renderer, CGSndManager*, bool createNow) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    CGVector3 position;
    if (!(t.Version() && t.Vector3(position))) {
        LogRefused(u"cut");
        return false;
    }
    Slots read;
    std::array<bool, kStateCount> present{};
    if (!ReadSlots(*file, renderer, createNow, read, present)) return false;
    m_vPos = position;
    for (int32_t i = 0; i < kStateCount; ++i) {
        if (present[i]) m_Geometry[i] = read[i];
    }
    m_nState = kNormal;
    return true;
}

bool CGButton::SaveState(CGFile* state, CGFile* resources) {
    bool written = false;
    if (IsOpen(state)) {
        CRecordTransfer t = CRecordTransfer::Writer(*state, kRecordVersion);
        written = t.Version() && t.Vector3(m_vPos);
    }
    if (IsOpen(resources)) {
        CRecordTransfer t = CRecordTransfer::Writer(*resources, kRecordVersion);
        // The write stands left of the || so that it still runs when the state part has already
        // succeeded.
        written = (t.Version() && WriteSlots(*resources)) || written;
    }
    return written;
}

bool CGButton::LoadState(CGFile* state, CGFile* resources, CGERenderer* renderer, CGSndManager*, bool createNow) {
    if (!state && !resources) return false;
    // Starting from the current position keeps the button in place when only the resource stream
    // is given.
    CGVector3 position = m_vPos;
    if (state) {
        CRecordTransfer t = CRecordTransfer::Reader(*state);
        if (!(t.Version() && t.Vector3(position))) {
            LogRefused(u"cut state");
            return false;
        }
    }
    Slots read;
    std::array<bool, kStateCount> present{};
    if (resources) {
        CRecordTransfer t = CRecordTransfer::Reader(*resources);
        if (!t.Version()) {
            LogRefused(u"cut resources");
            return false;
        }
        if (!ReadSlots(*resources, renderer, createNow, read, present)) return false;
    }
    // Reached only when each part given was read whole. m_nState is left alone, so the button
    // keeps its present look.
    m_vPos = position;
    for (int32_t i = 0; i < kStateCount; ++i) {
        if (present[i]) m_Geometry[i] = read[i];
    }
    return true;
}

}  // namespace KV3
