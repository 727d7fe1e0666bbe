/*
 * Plays one sprite animation as a movie layer and steers it by commands, flags and a filter
 * setting. The animation is optional: most calls test for it first and do nothing or return false
 * without it. Property rows and commands both end in the animation's own flag word, so the layer
 * keeps no second copy of the flags, while the filter setting lives in the layer and is pushed
 * into the animation. Write and Read handle the common layer record first and then share
 * TransferOwn for the rest.
 */
#include "movie/CGAnimMovieLayer.h"

#include <iterator>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "movie/PSAnimCommands.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

constexpr int32_t kDefaultPoolResources = 17;
constexpr int32_t kManagedResources = 16;
constexpr int32_t kPaused = CGSpriteAnimation::kFlagPaused;
constexpr int32_t kReversed = CGSpriteAnimation::kFlagPlayReversed;

// Names and values are matched by position, so an entry added to one array needs its partner at
// the same index in the other.
constexpr const char16_t* kFlagNames[] = {u"Paused", u"PlayReversed", u"PlayLooping"};
constexpr int32_t kFlagValues[] = {kPaused, kReversed, CGSpriteAnimation::kFlagPlayLooping};
const SEditChoices kAnimFlags = EditChoices(u"m_nAnimFlags", kFlagNames, kFlagValues);

// Null for a null name or any other property; the three GetFlag methods then ask the base class.
const SEditChoices* FindFlags(const char16_t* name) {
    return name && Str_Compare(name, kAnimFlags.property) == 0 ? &kAnimFlags : nullptr;
}

}  // namespace

CGAnimMovieLayer::CGAnimMovieLayer() : CGPSAnimMovieLayer(MovieLayer_Anim) {}

CGAnimMovieLayer::~CGAnimMovieLayer() = default;

// Accessors for the rows that are not plain fields. As a nested struct they can reach the private
// animation.
struct CGAnimMovieLayer::Rows {
    static bool Flags(CGAnimMovieLayer& layer, CEditParamValue& value) {
        if (!layer.m_pAnimation) return false;
        value.SetInt(layer.m_pAnimation->GetFlags());
        return true;
    }
    static bool SetFlags(CGAnimMovieLayer& layer, const CEditParamValue& value) {
        // The value replaces the whole flag word, so a writer must include the bits it wants to
        // keep. Other value types are refused and leave the flags alone.
        if (!layer.m_pAnimation || (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags)) return false;
        layer.m_pAnimation->SetFlags(value.m_nValue);
        return true;
    }
    static bool DrawFiltered(CGAnimMovieLayer& layer) { return layer.m_blDrawFiltered; }
    static void SetDrawFiltered(CGAnimMovieLayer& layer, bool filtered) {
        // The layer's copy is set even with no animation, because it is the one that Clone copies
        // and TransferOwn saves.
        layer.m_blDrawFiltered = filtered;
        if (layer.m_pAnimation) layer.m_pAnimation->SetDrawFiltered(filtered);
    }
};

const CPropertyRowTable& CGAnimMovieLayer::GetPropertyRows() {
    using R = TPropertyRows<CGAnimMovieLayer>;
    // The flags row can fail in both directions while there is no animation. The command row holds
    // an int but is shown to the editor as an enum.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Anim Movie Layer"),
        R::Field<nEPT_Vector3, &CGAnimMovieLayer::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &CGAnimMovieLayer::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, VisualLayer_AngleDegrees, VisualLayer_SetAngleDegrees>(u"m_fAngleZ",
                                                                                     u"Rotation Angle Z"),
        R::Field<nEPT_Int, &CGAnimMovieLayer::m_nVisible>(u"m_nVisible", u"Visible"),
        R::Field<nEPT_Float, &CGAnimMovieLayer::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::Flags, Rows::SetFlags>(u"m_nAnimFlags", u"Animation flags")),
        R::Access<nEPT_Bool, Rows::DrawFiltered, Rows::SetDrawFiltered>(u"m_blDrawFiltered", u"Draw filtered"),
        EditRow_ShownAs(R::Custom<nEPT_Int, GetCommandValue, SetCommandValue>(u"cmdCtrlInput", u"Ctrl command"),
                        nEPT_Enum),
        R::End(u"__Anim Movie Layer"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGAnimMovieLayer::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->count : CGPSAnimMovieLayer::GetFlagCount(name);
}

const char16_t* const* CGAnimMovieLayer::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->names : CGPSAnimMovieLayer::GetFlagNames(name);
}

const int32_t* CGAnimMovieLayer::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->values : CGPSAnimMovieLayer::GetFlagValues(name);
}

// The copy gets its own clone of the animation, so playing or pausing one layer does not move the
// other. The command is copied as a value and is not applied to the copy. The new layer's
// reference belongs to the caller.
CEditParams* CGAnimMovieLayer::Clone() {
    auto* copy = new CGAnimMovieLayer();
    copy->CopyBaseFrom(this);
    copy->m_strID.Append(u"_clone");
    copy->CopyVisualFrom(*this);
    copy->m_nCtrlCommand = m_nCtrlCommand;
    copy->m_blDrawFiltered = m_blDrawFiltered;
    if (m_pAnimation) copy->m_pAnimation.Adopt(m_pAnimation->Clone());
    return copy;
}

void CGAnimMovieLayer::SetAnimation(CGSpriteAnimation* animation) { m_pAnimation.Assign(animation); }

// Sets bits first and clears afterwards, so a bit named in both ends up clear. Flags 5 with set 2
// and clear 1 give (5 | 2) & ~1 = 6. The animation must be present; ApplyCommand tests that before
// it calls here.
void CGAnimMovieLayer::ChangeFlags(int32_t set, int32_t clear) {
    m_pAnimation->SetFlags((m_pAnimation->GetFlags() | set) & ~clear);
}

// The command is remembered before the test for an animation, so it stays readable even when the
// result is false. An unknown command is stored too, changes nothing and still returns true.
bool CGAnimMovieLayer::ApplyCommand(int32_t command) {
    m_nCtrlCommand = command;
    if (!m_pAnimation) return false;
    switch (command) {
        // Play does not rewind: after a pause it goes on from the same place, and after a stop
        // from the start, because stop has already rewound.
        case MovieCmd_Play: ChangeFlags(0, kPaused); break;
        case MovieCmd_Stop:
            m_pAnimation->Rewind();
            ChangeFlags(kPaused, 0);
            break;
        case MovieCmd_Pause: ChangeFlags(kPaused, 0); break;
        case MovieCmd_Reverse: ChangeFlags(kReversed, 0); break;
        case MovieCmd_Forward: ChangeFlags(0, kReversed); break;
        case MovieCmd_Reset: m_pAnimation->Rewind(); break;
        default: break;
    }
    return true;
}

void CGAnimMovieLayer::SetHostColor(uint32_t color) {
    if (m_pAnimation) m_pAnimation->SetColor(color);
}

void CGAnimMovieLayer::Update(float dt) {
    if (m_pAnimation) m_pAnimation->Update(dt, nullptr, nullptr);
}

// Needs an animation, as nothing is tested here; HasEffect tells whether there is one. The alpha
// passed in replaces the animation's alpha at every draw.
bool CGAnimMovieLayer::DrawEffect(CGERenderer* renderer, float alpha) {
    m_pAnimation->SetAlpha(alpha);
    return m_pAnimation->Render(renderer);
}

void CGAnimMovieLayer::ClearContent() { m_pAnimation.Release(); }

void CGAnimMovieLayer::Detach() {
    ClearContent();
    CGPSAnimMovieLayer::Detach();
}

// One routine for both directions, so the field order cannot differ between saving and loading.
// The && chain stops at the first failure, and t.Check hands the result on to the outer transfer.
bool CGAnimMovieLayer::TransferOwn(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* soundManager) {
    CRecordTransfer own = t.Sub(kVersion);
    bool present = static_cast<bool>(m_pAnimation);
    bool ok = own.Version() && TransferVisual(own) && own.Optional(present, [&] {
        if (own.IsWriting()) return CGSpriteAnimation::Save(&own.File(), m_pAnimation.Peek());
        // Loaded into a local reference and assigned only on success, so a failed load leaves the
        // member as it was. Assign takes its own count, and the local one ends with the lambda.
        CGCountedRef<CGSpriteAnimation> read;
        read.Adopt(new CGSpriteAnimation());
        if (!CGSpriteAnimation::Load(&own.File(), read.Peek(), renderer, soundManager, false)) return false;
        m_pAnimation.Assign(read.Peek());
        return true;
    });
    // A version 1 record has no such byte: From(2) is false, nothing is read, and a fresh layer
    // keeps false.
    ok = ok && (!own.From(2) || own.Bool(m_blDrawFiltered));
    // Has to wait until both the animation and the setting are read, since the setting follows the
    // animation in the record.
    if (ok && own.IsReading() && m_pAnimation) m_pAnimation->SetDrawFiltered(m_blDrawFiltered);
    return t.Check(ok);
}

// The null renderer and sound manager are not used when writing; only the loading branch of
// TransferOwn passes them on.
bool CGAnimMovieLayer::Write(CGFile* file) {
    if (!CGMovieLayer::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return TransferOwn(t, nullptr, nullptr);
}

bool CGAnimMovieLayer::Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) {
    if (!CGMovieLayer::Read(file, chunk, renderer, soundManager)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return TransferOwn(t, renderer, soundManager);
}

// The point is expected in the parent's space: a container takes its own position off x and y
// before it asks its children.
bool CGAnimMovieLayer::HitTest(float x, float y, float* depth) {
    if (!m_pAnimation) return false;
    CGMatrix shift;
    shift.SetTranslationV(m_vPos);
    return m_pAnimation->HitTest(x, y, depth, shift);
}

bool CGAnimMovieLayer::GetBoundRect(CGRect& out) {
    if (!m_pAnimation) return false;
    CGMatrix world;
    GetWorldMatrix(world);
    return m_pAnimation->GetBoundRectTransformed(world, &out);
}

// Creates both resource types at once, where OnCreateResources handles the one type it is given.
// The rewind comes last, so playback begins at the start.
bool CGAnimMovieLayer::LoadResources(CGERenderer* renderer) {
    if (!m_pAnimation) return false;
    m_pAnimation->CreateVBs(renderer);
    m_pAnimation->OnCreateResources(renderer, kDefaultPoolResources);
    m_pAnimation->OnCreateResources(renderer, kManagedResources);
    m_pAnimation->Rewind();
    return true;
}

void CGAnimMovieLayer::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pAnimation) m_pAnimation->OnCreateResources(renderer, type);
}

void CGAnimMovieLayer::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    if (m_pAnimation) m_pAnimation->OnReleaseResources(renderer, type);
}

}  // namespace KV3
