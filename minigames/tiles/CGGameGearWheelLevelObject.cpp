// The gear train's scene object: properties, mouse, drawing, resources.
#include "minigames/tiles/CGGameGearWheelLevelObject.h"

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "foundation/CGMatrix.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/TGameArrayOps.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/EventEditTables.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Handles the mouse, drawing, resources and property rows of a gear puzzle. m_nMode decides what a
// press and a move do, and whether RenderPlay or RenderEditing draws the board. The mouse handlers
// share the held wheel, its index and the last mouse point: a press sets them, each move applies
// the difference since the previous point, and a later event lets the wheel go. Adding, removing
// or swapping wheels ends in RecalcPositions, because the layout follows the order of the list.
constexpr const char16_t* kWheelsName = u"m_arrWheels";
// How far a mouse step turns a wheel in the editor: its length over this.
constexpr float kTurnDivisor = 50.0f;

constexpr const char16_t* kModeNames[] = {u"Plaing", u"Set Axis Pos", u"Set Default Pos", u"Set Default Angle"};
// Paired by position with kModeNames, so both arrays must keep the same length and order. The
// values equal the class's kPlaying to kSetDefaultAngle.
constexpr int32_t kModeValues[] = {1, 2, 3, 4};
constexpr SEditChoices kModes[] = {EditChoices(u"m_nMode", kModeNames, kModeValues)};

// Unit scale and a turn about z alone, so the wheel stays flat on the board and keeps its size.
CGMatrix Turned(float angle, const CGVector3& at) {
    CGMatrix matrix;
    matrix.SetScaleRotateTranslate({1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, angle}, at);
    return matrix;
}

// Half a tooth of the wheel (nothing for a wheel without teeth).
float HalfTooth(const CGGearWheel& wheel) {
    // The count is taken as unsigned, so a negative one becomes a huge number and gives an offset
    // close to zero instead of a negative angle.
    const uint32_t teeth = static_cast<uint32_t>(wheel.m_nTooth);
    // A whole tooth spans 2 pi / teeth, so half of one is pi / teeth: 20 teeth give about 0.157
    // radians. The zero test keeps the division from yielding infinity.
    return teeth == 0 ? 0.0f : CGGameGearWheelLevelObject::kPi / static_cast<float>(teeth);
}

}  // namespace

CGGameGearWheelLevelObject::CGGameGearWheelLevelObject()
    : CGMiniGameLevelObject(27, u"gearwheel_", kFlags, kAvailableFlags, {}) {}

// The qualified call names this class's version outright. A base destructor could not reach it,
// since virtual calls there no longer see the derived class.
CGGameGearWheelLevelObject::~CGGameGearWheelLevelObject() { CGGameGearWheelLevelObject::CleanUp(); }

void CGGameGearWheelLevelObject::CleanUp() {
    CleanUpKeepingFlags();
    // The held wheel is a counted reference of its own, so emptying m_arrWheels alone would leave
    // that wheel alive.
    m_pHeldWheel.Release();
    m_pAxisTexture.Release();
    DropSound(m_pSndEffect);
    DropContexts();
    m_arrWheels.RemoveAll();
    m_arrAxes.Free();
}

const SEditChoices* CGGameGearWheelLevelObject::FindEnum(const char16_t* name) {
    // The mode list is looked up first; other names go on to the base class.
    const SEditChoices* own = EditChoices_Find(kModes, name);
    return own ? own : CGLevelObject::FindEnum(name);
}

bool CGGameGearWheelLevelObject::LoadAxisTexture() {
    // Fills m_vAxisUV along with the texture; DrawAxis passes both to the renderer, so they must
    // come from the same load.
    return LoadTexture(m_pAxisTexture, m_strAxisTexFilename, m_vAxisUV);
}

// ---- Mouse ----

bool CGGameGearWheelLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    // A solved board refuses clicks in play, while the editing modes go on working on it.
    if (m_blSolved && m_nMode == kPlaying) return false;
    CGGearWheel* held = m_pHeldWheel.Peek();
    if (!held) {
        // Seeds the point OnMouseMove subtracts from, so the first move after a pick-up doesn't
        // make the wheel jump. Raw mouse coordinates will do, since just differences are used.
        m_vLastMouse = {x, y, 0.0f};
        const CGVector2 point = BoardPoint(x, y);
        int32_t index = -1;
        CGGearWheel* wheel = FindWheelAt(point.x, point.y, index);
        if (!wheel) return false;
        // In play a wheel without m_blDrag takes the click but stays where it is; the editing
        // modes can grab any wheel.
        if (m_nMode != kPlaying || wheel->m_blDrag) {
            HoldWheel(wheel);
            m_nHeldWheel = index;
            // The lifted wheel may have been a link of the train, so the chain is marked again at
            // once.
            CheckChain();
        }
        return true;
    }
    // From here a wheel is already in hand. In play this second click is the drop; in the editing
    // modes OnMouseLBtnUp does the dropping.
    if (m_nMode != kPlaying) return false;
    if (TryHookWheel(*held)) {
        PlaySound(m_pSndEffect.Peek());
    } else {
        // No free axis was near enough, so the wheel goes back to its resting place.
        held->m_vCurPos = held->m_vDefPos;
    }
    ReleaseHeldWheel();
    return true;
}

bool CGGameGearWheelLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // For points stored by these handlers z is 0, so the wheel keeps its depth while it is
    // carried.
    const CGVector3 delta{x - m_vLastMouse.x, y - m_vLastMouse.y, 0.0f - m_vLastMouse.z};
    m_vLastMouse = {x, y, 0.0f};
    CGGearWheel* held = m_pHeldWheel.Peek();
    if (!held) return true;
    switch (m_nMode) {
        case kPlaying: held->m_vCurPos = held->m_vCurPos + delta; break;
        case kSetAxisPos:
        case kSetDefaultAngle: {
            // The distance moved sets the amount and the horizontal direction sets the sign. A
            // move of (3, 4) has length 5 and gives a step of 0.1; (-3, 4) gives -0.1, and so does
            // a straight vertical move of 5.
            const float length = delta.Length() / kTurnDivisor;
            RotateWheel(m_nHeldWheel, delta.x > 0.0f ? length : -length);
            // The angle is read back after RotateWheel, so the default matches what the wheel now
            // shows.
            held->m_fDefAngle = held->m_fCurAngle;
            break;
        }
        case kSetDefaultPos:
            held->m_vDefPos = held->m_vDefPos + delta;
            // Keeps the wheel's current position on the default one while the latter is being
            // dragged.
            held->m_vCurPos = held->m_vDefPos;
            break;
        default: break;
    }
    return true;
}

bool CGGameGearWheelLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    // Play carries a wheel from click to click, so letting the button go must not drop it. Editing
    // drags with the button down and ends here.
    if (m_nMode != kPlaying) ReleaseHeldWheel();
    return true;
}

bool CGGameGearWheelLevelObject::OnMouseLeave(float, float, uint32_t) {
    CGGearWheel* held = m_pHeldWheel.Peek();
    // TryHookWheel also does the snapping, so the order of the tests matters: it must run just in
    // play and with a wheel in hand. Leaving the area thus settles a carried wheel as a drop
    // would.
    if (m_nMode == kPlaying && held && !TryHookWheel(*held)) held->m_vCurPos = held->m_vDefPos;
    ReleaseHeldWheel();
    return true;
}

bool CGGameGearWheelLevelObject::Update(int32_t frameId, float seconds) {
    const bool done = CGLevelObject::Update(frameId, seconds);
    // The driver stands still on a frame where the base update reports true.
    if (!done) RotateDriver(seconds);
    return done;
}

// ---- Drawing ----

void CGGameGearWheelLevelObject::DrawAxis(CGERenderer* renderer, const CGGearAxis& axis, uint32_t color) {
    // m_rcAxis is relative to the axis point, so one rect serves every axis.
    CGRect rect = m_rcAxis;
    rect.OffsetByVector3(axis.m_vAxis);
    renderer->ApplyTransforms();
    renderer->DrawTexturedRect(m_pAxisTexture.Peek(), rect, color, 0.0f, 0.0f, m_vAxisUV.x, m_vAxisUV.y);
}

void CGGameGearWheelLevelObject::RenderPlay(CGERenderer* renderer) {
    const float alpha = GetEffectiveAlpha();
    const uint32_t color = QuadColor();
    // All axes go down first, so free ones lie beneath the wheels.
    if (m_pAxisTexture) {
        for (const CGGearAxis& axis : m_arrAxes) DrawAxis(renderer, axis, color);
    }
    for (CGGearWheel* wheel : m_arrWheels) {
        if (!wheel->m_pGeometry) continue;
        const CGGearAxis* axis = AxisAt(wheel->m_nAxis);
        renderer->PushWorldMatrix();
        if (axis) {
            // A mounted wheel adds its axis's own angle to its running one. On odd axes half a
            // tooth is added as well, so its teeth fall into the neighbour's gaps: with 12 teeth
            // that is about 0.262 radians.
            float angle = wheel->m_fCurAngle + axis->m_fDefAngle;
            if (wheel->m_nAxis % 2 != 0) angle += HalfTooth(*wheel);
            renderer->MultiplyWorldMatrix(Turned(angle, wheel->m_vCurPos));
        } else {
            // Off its axis a wheel is drawn unturned, whatever m_fCurAngle holds.
            renderer->MultiplyWorldMatrix(Translation(wheel->m_vCurPos));
        }
        wheel->m_pGeometry->SetAlpha(alpha);
        wheel->m_pGeometry->Render(renderer);
        renderer->PopWorldMatrix();
        // Drawn again so the axis shows on top of its wheel. The wheel's matrix must be popped by
        // now, because the rect already holds the board position and must not turn with the wheel.
        if (axis && m_pAxisTexture) DrawAxis(renderer, *axis, color);
    }
}

void CGGameGearWheelLevelObject::RenderEditing(CGERenderer* renderer) {
    for (int32_t i = 0; i < m_arrWheels.GetCount(); ++i) {
        CGGearWheel* wheel = m_arrWheels.GetItems()[i];
        if (!wheel->m_pGeometry) continue;
        renderer->PushWorldMatrix();
        if (m_nMode == kSetDefaultPos) {
            renderer->MultiplyWorldMatrix(Translation(wheel->m_vDefPos));
        } else {
            // Here each wheel is shown at its own m_vAxisPos, so the half tooth goes by the place
            // in the list and not by m_nAxis as in play.
            const float angle = wheel->m_fCurAngle + (i % 2 != 0 ? HalfTooth(*wheel) : 0.0f);
            renderer->MultiplyWorldMatrix(Turned(angle, wheel->m_vAxisPos));
        }
        wheel->m_pGeometry->Render(renderer);
        renderer->PopWorldMatrix();
    }
}

bool CGGameGearWheelLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, BoardOrigin(), true);
    // A mode outside 1 to 4 draws nothing, yet the origin is still pushed and popped in balance.
    if (m_nMode == kPlaying) {
        RenderPlay(renderer);
    } else if (m_nMode >= kSetAxisPos && m_nMode <= kSetDefaultAngle) {
        RenderEditing(renderer);
    }
    PopOrigin(renderer);
    return true;
}

// ---- Resources ----

void CGGameGearWheelLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (CGGearWheel* wheel : m_arrWheels) {
        if (wheel->m_pGeometry) wheel->m_pGeometry->OnCreateResources(renderer, type);
    }
    // Matches the release in OnFreeResources: the texture goes and comes back with this one
    // resource type.
    if (type == kManagedResources) LoadAxisTexture();
}

void CGGameGearWheelLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (CGGearWheel* wheel : m_arrWheels) {
        if (wheel->m_pGeometry) wheel->m_pGeometry->OnReleaseResources(renderer, type);
    }
    if (type == kManagedResources) m_pAxisTexture.Release();
}

void CGGameGearWheelLevelObject::OnLoadResources() {
    for (CGGearWheel* wheel : m_arrWheels) {
        if (wheel->m_pGeometry) wheel->m_pGeometry->CreateVB(m_pRenderer);
    }
}

// ---- Properties ----

bool CGGameGearWheelLevelObject::IsWheelsArray(const char16_t* name) const {
    // A null name is no match, so the array methods below hand it to the base class.
    return name && Str_Compare(name, kWheelsName) == 0;
}

int32_t CGGameGearWheelLevelObject::GetArrayElementType(const char16_t* name) {
    return IsWheelsArray(name) ? nEPT_Object : CGLevelObject::GetArrayElementType(name);
}

int32_t CGGameGearWheelLevelObject::GetArraySize(const char16_t* name) {
    return IsWheelsArray(name) ? m_arrWheels.GetCount() : CGLevelObject::GetArraySize(name);
}

bool CGGameGearWheelLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsWheelsArray(name)) return CGLevelObject::GetArrayElement(name, index, value);
    return TGameArrayOps<CGGearWheel>::Element(m_arrWheels, index, value);
}

int32_t CGGameGearWheelLevelObject::AddNewArrayElement(const char16_t* name) {
    if (!IsWheelsArray(name)) return CGLevelObject::AddNewArrayElement(name);
    const int32_t index = TGameArrayOps<CGGearWheel>::AddNew(m_arrWheels, new CGGearWheel());
    // A failed add leaves the list as it was, so the layout needs no new pass.
    if (index < 0) return -1;
    RecalcPositions();
    return index;
}

bool CGGameGearWheelLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsWheelsArray(name)) return CGLevelObject::RemoveArrayElement(name, index);
    if (!m_arrWheels.RemoveAt(index)) return false;
    RecalcPositions();
    return true;
}

bool CGGameGearWheelLevelObject::ClearArray(const char16_t* name) {
    // No layout pass follows, as no wheels are left to place.
    return IsWheelsArray(name) ? TGameArrayOps<CGGearWheel>::Clear(m_arrWheels) : CGLevelObject::ClearArray(name);
}

bool CGGameGearWheelLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsWheelsArray(name)) return CGLevelObject::SwapArrayElements(name, i, j);
    if (!m_arrWheels.Swap(i, j)) return false;
    RecalcPositions();
    return true;
}

namespace {

using Gears = CGGameGearWheelLevelObject;

bool GetMode(Gears& o, CEditParamValue& value) {
    value.SetInt(o.m_nMode);
    return true;
}

bool SetModeRow(Gears& o, const CEditParamValue& value) {
    // Goes through SetMode instead of writing m_nMode, so a change made in the editor takes the
    // same path as one made in code.
    o.SetMode(value.m_nValue);
    return true;
}

}  // namespace

const CPropertyRowTable& CGGameGearWheelLevelObject::GetPropertyRows() {
    using O = CGGameGearWheelLevelObject;
    using R = TMiniGameRows<O>;
    // Static because kTable is built from it and outlives the call; the rows are listed in the
    // order given here.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GearWheel Level Object"),
        EditRow_ShownAs(R::Custom<nEPT_Int, &GetMode, &SetModeRow>(u"m_nMode", u"Editing Mode"), nEPT_Enum),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Field<nEPT_Float, &O::m_fModule>(u"m_fModule", u"Module"),
        R::ImageFile<&O::m_strAxisTexFilename, &O::LoadAxisTexture>(u"m_strAxisTexFilename",
                                                                     u"Axis Texture Filename"),
        R::Field<nEPT_Rect, &O::m_rcAxis>(u"m_rcAxis", u"Game Axis"),
        R::Plain(kWheelsName, nEPT_Array, u"Gear Wheels"),
        R::Field<nEPT_Float, &O::m_fPosEpsilon>(u"m_fPosEpsilon", u"Pos Epsilon"),
        R::Field<nEPT_Float, &O::m_fHookEpsilon>(u"m_fHookEpsilon", u"Hook Epsilon"),
        R::SoundFile<&O::m_strSndFilename, &O::LoadSounds>(u"m_strSndFilename", u"Effect sound"),
        R::Button<&O::RecalcPositions>(u"m_btnRecalcPos", u"Recalc Positions"),
        R::Button<&O::Init>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip Game"),
        R::End(u"__GearWheel Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
