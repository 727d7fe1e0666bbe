// The fish layer: a swarm of child objects crossing a rectangle of water.
#include "objects/CGFishLayerLevelObject.h"

#include <cmath>
#include <iterator>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/MathFunctions.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/ContainerLoadRollback.h"
#include "objects/SecondStateStream.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// Keeps the swarm as records in two lists, idle and swimming, where each record pairs a counted
// reference to a child with the data of its current run. Init makes every child idle and launches
// the first batch, LaunchFish moves random records into the water, and Update steps them, returns
// those that leave their bounds to the idle list and tops the water up from time to time. Drawing
// and mouse picking look at the swimming list alone. The records refer to the container's
// children, so the lists have to be emptied or rebuilt whenever those children are replaced, as
// the load and clean-up paths do.
constexpr uint32_t kFishLayerOwnFlags =
    EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_WantTU | EGLevObjFlags_WantUI;
// 2 pi as a float: a full turn of the phase.
constexpr float kFullTurn = 6.2831855f;
// A fish starts and ends this far (plus half its width) outside the water.
constexpr float kStartMargin = 10.0f;
// Depths closer than this sort as equal.
constexpr float kDepthBand = 0.01f;
// Both factors multiply the layer's maximums, not the fish's current values: with the defaults, 7
// * 80 adds 560 to the speed and 12 * 5 adds 60 to the acceleration.
constexpr float kGoAwaySpeedTimes = 7.0f;
constexpr float kGoAwayAccelTimes = 12.0f;

// The sign of b - a, equal within the band: larger depths sort first.
int32_t CompareBackToFront(float a, float b) {
    // For a = 0.2 and b = 0.8, d is 0.6 and the result 1, so a goes after b. Equality does not
    // chain: 0.500 ties with 0.508 and 0.508 with 0.516, yet 0.500 and 0.516 differ.
    const float d = b - a;
    if (d > -kDepthBand && d < kDepthBand) return 0;
    return d < 0.0f ? -1 : 1;
}

}  // namespace

CGFishLayerLevelObject::CGFishLayerLevelObject() {
    m_nCLSID = EGLevObjCLSID_FishLayer;
    m_strID.Assign(u"fish_layer_");
    m_nFlags = kFishLayerOwnFlags;
    m_nAvailableFlags = kFishLayerOwnFlags;
}

CGFishLayerLevelObject::~CGFishLayerLevelObject() { CGFishLayerLevelObject::CleanUp(); }

// The bounds come from data: the span is taken in double, where no pair of
// int32 values overflows, and the draw stays between them.
void CGFishLayerLevelObject::DrawTargetCount() {
    const double span = static_cast<double>(m_nMaxFishCount) - static_cast<double>(m_nMinFishCount);
    // The sum is cut, not rounded: with bounds 3 and 4 a draw of 0.5 gives 3.5 and so a target of
    // 3.
    m_nTargetCount = Math_TruncToInt(static_cast<double>(Math_Random01()) * span + m_nMinFishCount);
}

void CGFishLayerLevelObject::Init() {
    m_fTimeSinceCheck = 0.0f;
    m_fPhase = 0.0f;
    DrawTargetCount();
    // Both lists are emptied before the children are listed again, so a child that was swimming
    // cannot end up with two records.
    m_arrSwimming.clear();
    m_arrIdle.clear();
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        CFish record;
        record.fish.Adopt(GetChild(i));
        m_arrIdle.push_back(record);
    }
    LaunchFish(m_nTargetCount);
}

// Stops early when the idle list runs out, so n may exceed what is there; zero or a negative n
// launches nothing.
void CGFishLayerLevelObject::LaunchFish(int32_t n) {
    for (int32_t i = 0; i < n && !m_arrIdle.empty(); ++i) {
        // With 4 idle fish a draw of 0.6 gives 2.4 and picks index 2.
        const auto pick = static_cast<size_t>(Math_Random01() * static_cast<float>(m_arrIdle.size()));
        CFish record = m_arrIdle[pick];
        record.Start(*this);
        m_arrSwimming.push_back(record);
        m_arrIdle.erase(m_arrIdle.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    // One sort per launch is enough: the heading that Start gives has no depth part, so steps
    // leave the depths alone, and erasing a fish keeps the order of the rest.
    SortSwimming();
}

// An insertion sort, back to front: it keeps fish of equal depth (within
// the band) in their order, which a sort needing a strict order could not
// promise with the band.
void CGFishLayerLevelObject::SortSwimming() {
    for (size_t i = 1; i < m_arrSwimming.size(); ++i) {
        // Copied out because the shifts below overwrite its slot. For depths 0.8, 0.3, 0.5 the
        // last fish passes 0.3 and stops at 0.8, giving 0.8, 0.5, 0.3.
        CFish moving = m_arrSwimming[i];
        const float z = moving.fish ? moving.fish->GetPosition().z : 0.0f;
        size_t j = i;
        while (j > 0) {
            const CFish& before = m_arrSwimming[j - 1];
            const float zBefore = before.fish ? before.fish->GetPosition().z : 0.0f;
            // Stopping on a tie as well is what keeps equal fish in their order.
            if (CompareBackToFront(zBefore, z) <= 0) break;
            m_arrSwimming[j] = before;
            --j;
        }
        m_arrSwimming[j] = moving;
    }
}

// Overwrites every run value of the record, so one coming back from the idle list carries nothing
// over from its last crossing.
void CGFishLayerLevelObject::CFish::Start(const CGFishLayerLevelObject& layer) {
    CGLevelObject* object = fish.Peek();
    if (!object) return;
    CGRect own;
    object->GetRect(own, false);
    const float w = own.right - own.left;
    const float h = own.bottom - own.top;
    // For water from 0 to 800 and a fish 100 wide, the run goes from -60 to 860, so the fish
    // enters and leaves out of sight of the water. Vertically the fish stays wholly inside, which
    // needs water at least as high as the fish; otherwise minY exceeds maxY and the first step
    // ends the run.
    minX = layer.m_rcGame.left - w / 2.0f - kStartMargin;
    maxX = layer.m_rcGame.right + w / 2.0f + kStartMargin;
    minY = layer.m_rcGame.top + h / 2.0f;
    maxY = layer.m_rcGame.bottom - h / 2.0f;
    const bool fromLeft = Math_Random01() > 0.5f;
    const float x = fromLeft ? minX : maxX;
    // A positive x scale belongs to a fish heading left, so one that enters from the left is
    // flipped.
    const float mirror = fromLeft ? -layer.m_fScaleFactor : layer.m_fScaleFactor;
    object->SetScale({mirror, layer.m_fScaleFactor, layer.m_fScaleFactor});
    const float y = minY + (maxY - minY) * Math_Random01();
    const float z = Math_Random01();
    object->SetPosition({x, y, z});
    // The vector to the middle of the water gives just the side: from -60 it is 460 and normalizes
    // to 1, from 860 it is -460 and becomes -1.
    direction = {(layer.m_rcGame.left + layer.m_rcGame.right) / 2.0f - x, 0.0f, 0.0f};
    direction.Normalize();
    // The maximum scales the draw and the minimum is added on top: with the defaults a draw of 0.5
    // gives a speed of 0.5 * 80 + 15 = 55.
    speed = Math_Random01() * layer.m_fFishMaxSpeed + layer.m_fFishMinSpeed;
    accel = Math_Random01() * layer.m_fFishMaxAccel + layer.m_fFishMinAccel;
}

bool CGFishLayerLevelObject::CFish::Step(const CGFishLayerLevelObject& layer, int32_t frameId, float seconds) {
    CGLevelObject* object = fish.Peek();
    if (!object) return false;
    const CGVector3 at = object->GetPosition();
    // The move uses the speed from before this step's acceleration: at speed 100 and acceleration
    // 5, a step of 0.1 s moves 10 units and leaves the speed at 100.5.
    const float move = speed * seconds;
    const CGVector3 moved{at.x + direction.x * move, at.y + direction.y * move,
                          at.z + direction.z * move};
    object->SetPosition(moved);
    speed += accel * seconds;
    // The fish's own animation runs faster the faster it swims.
    if (layer.m_fFishSpeedOne != 0.0f) object->Update(frameId, seconds * speed / layer.m_fFishSpeedOne);
    // The comparisons are strict because a fish starts exactly on minX or maxX and must not count
    // as gone there.
    return moved.x < minX || moved.x > maxX || moved.y < minY || moved.y > maxY;
}

bool CGFishLayerLevelObject::Update(int32_t frameId, float seconds) {
    // A true result from the container ends the update here, and the swarm, its timer and its
    // phase stand still for that tick.
    if (CGContainerLevelObject::Update(frameId, seconds)) return true;
    m_fTimeSinceCheck += seconds;
    m_fPhase += seconds * m_fTimeFactor;
    // Runs from the end so that erasing a record does not shift those still to be stepped.
    for (size_t i = m_arrSwimming.size(); i-- > 0;) {
        if (!m_arrSwimming[i].Step(*this, frameId, seconds)) continue;
        m_arrIdle.push_back(m_arrSwimming[i]);
        m_arrSwimming.erase(m_arrSwimming.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (m_fPhase > kFullTurn) {
        // Subtracting a turn instead of setting zero keeps the overshoot, so the wave stays even.
        // At the default rate of 0.25 a turn, and with it a target count, lasts about 25 seconds.
        m_fPhase -= kFullTurn;
        DrawTargetCount();
    }
    if (m_fUpdatePriod < m_fTimeSinceCheck) {
        m_fTimeSinceCheck = 0.0f;
        // With a target of 3 this wants 2 fish at phase 0, 5 at the crest (1.9 * 3 = 5.7) and 0 in
        // the trough. Surplus fish are not removed; the number falls only as they swim out.
        const int32_t desired = Math_TruncToInt((Math_SinF(m_fPhase) + 0.9f) * static_cast<float>(m_nTargetCount));
        const auto swimming = static_cast<int32_t>(m_arrSwimming.size());
        if (swimming < desired) LaunchFish(desired - swimming);
    }
    return false;
}

void CGFishLayerLevelObject::GoAway() {
    for (CFish& record : m_arrSwimming) {
        if (!record.fish) continue;
        const float x = record.fish->GetPosition().x;
        // The product is positive when the fish heads for the line: at x = 300 going right it is
        // 100 * 1, so the fish turns, while at x = 500 going right it is -100 and the fish keeps
        // its way.
        if ((kGoAwayLineX - x) * record.direction.x >= 0.0f) record.direction.x = -record.direction.x;
        record.speed += kGoAwaySpeedTimes * m_fFishMaxSpeed;
        record.accel += kGoAwayAccelTimes * m_fFishMaxAccel;
    }
}

void CGFishLayerLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    auto* command = event->GetKind() == EGLEID_CmdStringEvent ? dynamic_cast<CGCmdStringEvent*>(event) : nullptr;
    if (!command) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    const CGString& text = command->m_strCmdID;
    if (!text.IsNotEmpty() || Str_Compare(text.GetText(), u"feed") == 0) {
        // The count is taken before launching: 3 swimming fish call for 3 more, and an empty water
        // stays empty.
        LaunchFish(static_cast<int32_t>(m_arrSwimming.size()));
    } else if (Str_Compare(text.GetText(), u"go_away") == 0) {
        GoAway();
    }
    event->SetProcessed(true);
}

CGFishLayerLevelObject::CFish* CGFishLayerLevelObject::FishAt(float x, float y) {
    CFish* winner = nullptr;
    float nearest = 0.0f;
    for (CFish& record : m_arrSwimming) {
        if (!record.fish) continue;
        CGRect r;
        if (!record.fish->GetRect(r, true)) continue;
        if (x < r.left || x > r.right || y < r.top || y > r.bottom) continue;
        const float z = record.fish->GetZ();
        // A smaller depth is nearer, matching the back-to-front drawing order. The pointer
        // returned leads into the swimming list and holds only until that list changes.
        if (winner && z >= nearest) continue;
        winner = &record;
        nearest = z;
    }
    return winner;
}

bool CGFishLayerLevelObject::OnMouseMove(float x, float y, uint32_t) {
    CFish* record = FishAt(x, y);
    if (!record) return false;
    // The boost is added on every move event over the fish and stays for the rest of its run.
    record->speed += m_fFishMinSpeed;
    record->accel += m_fFishMaxAccel;
    return true;
}

bool CGFishLayerLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    // Cleared first, so a press that misses does not leave the mark of an earlier hit for
    // CapturesMouse.
    m_blClicked = false;
    CFish* record = FishAt(x, y);
    if (!record) return false;
    record->direction.x = -record->direction.x;
    CGVector3 scale = record->fish->GetScale();
    scale.x = -scale.x;
    record->fish->SetScale(scale);
    m_blClicked = true;
    return true;
}

bool CGFishLayerLevelObject::CapturesMouse() {
    const bool clicked = m_blClicked;
    m_blClicked = false;
    return clicked;
}

bool CGFishLayerLevelObject::Render(CGERenderer* renderer) {
    // By index, each fish held while it draws.
    for (size_t i = 0; i < m_arrSwimming.size(); ++i) {
        // The copied reference keeps the object alive should drawing change the list, and the
        // index is checked against the current size each round.
        const CGCountedRef<CGLevelObject> fish = m_arrSwimming[i].fish;
        if (fish) fish->Render(renderer);
    }
    return true;
}

bool CGFishLayerLevelObject::HitTest(float x, float y, float* z) {
    const bool inside = x >= m_vPos.x + m_rcGame.left && x <= m_vPos.x + m_rcGame.right &&
                        y >= m_vPos.y + m_rcGame.top && y <= m_vPos.y + m_rcGame.bottom;
    // The depth is written on a miss too, so callers must go by the return value.
    if (z) *z = m_vPos.z;
    return inside;
}

bool CGFishLayerLevelObject::GetRect(CGRect& out, bool world) {
    // Even the non-world rect is moved by the layer's own position; the world one uses the world
    // position instead.
    const CGVector3 by = world ? GetWorldPosition() : m_vPos;
    out = {m_rcGame.left + by.x, m_rcGame.top + by.y, m_rcGame.right + by.x, m_rcGame.bottom + by.y,
           m_rcGame.z + by.z};
    return true;
}

void CGFishLayerLevelObject::CleanUp() {
    // The records go first, so the layer holds no references of its own when the container cleans
    // up its children.
    m_arrSwimming.clear();
    m_arrIdle.clear();
    CGContainerLevelObject::CleanUp();
}

void CGFishLayerLevelObject::OnLoadResources() {
    CGContainerLevelObject::OnLoadResources();
    // Start measures each fish's rect when it is launched, so the swarm is rebuilt after the
    // container's part of the resource loading.
    Init();
}

// ---- records ----

bool CGFishLayerLevelObject::TransferOwn(CRecordTransfer& t) {
    // One list serves reading and writing, so its order is the record's layout; the chain stops at
    // the first field that fails.
    return t.Rect(m_rcGame) && t.Int32(m_nMinFishCount) && t.Int32(m_nMaxFishCount) && t.Float(m_fFishMinSpeed) &&
           t.Float(m_fFishMaxSpeed) && t.Float(m_fFishMinAccel) && t.Float(m_fFishMaxAccel) &&
           t.Float(m_fFishSpeedOne) && t.Float(m_fTimeFactor) && t.Float(m_fUpdatePriod) && t.Float(m_fScaleFactor);
}

bool CGFishLayerLevelObject::Save(CGFile* file) {
    if (!CGContainerLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && TransferOwn(t);
}

bool CGFishLayerLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // Marks where this load's children begin: with 2 present beforehand, a failed own record drops
    // children from index 2 on.
    const int32_t before = GetChildCount();
    if (!CGContainerLevelObject::Load(file, renderer, sound, loadResources)) return false;
    if (!LoadOwn(*file)) {
        ContainerLoad_DropChildrenFrom(*this, before);
        return false;
    }
    // Has to follow LoadOwn, since the launch depends on the water rect, counts and speeds just
    // read.
    Init();
    return true;
}

// A cut record leaves the fields as they were.
bool CGFishLayerLevelObject::LoadOwn(CGFile& file) {
    const CGRect rect = m_rcGame;
    const int32_t counts[] = {m_nMinFishCount, m_nMaxFishCount};
    // Pointers let one list drive both saving and restoring. TransferOwn writes straight into the
    // fields, so a field added there must be kept here as well.
    float* const floats[] = {&m_fFishMinSpeed, &m_fFishMaxSpeed, &m_fFishMinAccel, &m_fFishMaxAccel,
                             &m_fFishSpeedOne, &m_fTimeFactor,   &m_fUpdatePriod,  &m_fScaleFactor};
    float kept[std::size(floats)];
    for (size_t i = 0; i < std::size(floats); ++i) kept[i] = *floats[i];
    CRecordTransfer t = CRecordTransfer::Reader(file);
    if (t.Version() && TransferOwn(t)) return true;
    m_rcGame = rect;
    m_nMinFishCount = counts[0];
    m_nMaxFishCount = counts[1];
    for (size_t i = 0; i < std::size(floats); ++i) *floats[i] = kept[i];
    return false;
}

bool CGFishLayerLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGContainerLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    if (!(t.Version() && TransferOwn(t))) return false;
    return SecondState_Write(second, 1);
}

bool CGFishLayerLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    const int32_t before = GetChildCount();
    if (!CGContainerLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    if (LoadOwnState(*state, second)) return true;
    ContainerLoad_DropChildrenFrom(*this, before);
    return false;
}

bool CGFishLayerLevelObject::LoadOwnState(CGFile& state, CGFile* second) {
    if (!LoadOwn(state)) return false;
    // Without an open second stream the read counts as complete once the fields are in.
    if (!IsOpen(second)) return true;
    if (!SecondState_Read(second)) return false;
    Init();
    return true;
}

// ---- properties ----

struct CGFishLayerLevelObject::Rows {
    static bool DoInit(CGFishLayerLevelObject& o) {
        o.Init();
        return true;
    }
};

const CPropertyRowTable& CGFishLayerLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGFishLayerLevelObject>;
    using O = CGFishLayerLevelObject;
    // The rows name members, not values, so one constant table serves every layer object.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Fish Layer Level Object"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Fish Layer Rect"),
        R::Field<nEPT_Int, &O::m_nMinFishCount>(u"m_nMinFishCount", u"Min Fish Count"),
        R::Field<nEPT_Int, &O::m_nMaxFishCount>(u"m_nMaxFishCount", u"Max Fish Count"),
        R::Field<nEPT_Float, &O::m_fFishMinSpeed>(u"m_fFishMinSpeed", u"Fish Min Speed"),
        R::Field<nEPT_Float, &O::m_fFishMaxSpeed>(u"m_fFishMaxSpeed", u"Fish Max Speed"),
        R::Field<nEPT_Float, &O::m_fFishMinAccel>(u"m_fFishMinAccel", u"Fish Min Accel"),
        R::Field<nEPT_Float, &O::m_fFishMaxAccel>(u"m_fFishMaxAccel", u"Fish Max Accel"),
        R::Field<nEPT_Float, &O::m_fFishSpeedOne>(u"m_fFishSpeedOne", u"Fish Speed One"),
        R::Field<nEPT_Float, &O::m_fTimeFactor>(u"m_fTimeFactor", u"Time Factor"),
        R::Field<nEPT_Float, &O::m_fUpdatePriod>(u"m_fUpdatePriod", u"Update Priod"),
        R::Field<nEPT_Float, &O::m_fScaleFactor>(u"m_fScaleFactor", u"Scale Factor"),
        R::Command<Rows::DoInit>(u"m_btnInit", u"Init"),
        R::End(u"__Fish Layer Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
