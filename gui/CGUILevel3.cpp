/*
 * Hosts a scene level inside a GUI control: the level is loaded from the named file, stepped with
 * the control's time and drawn under its local transform. Read ends in LoadLevel, which prepares
 * the new level completely before DropLevel gives up the old one, so a failed load changes
 * nothing. The mouse handlers meet in Mouse, which lets the base test the point and passes taken
 * events to ForwardMouse when mouse input is wanted. Calls that run level code hold a counted
 * reference first, because that code may change what the control holds.
 */
#include "gui/CGUILevel3.h"

#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/DataFileName.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIManager3.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevel.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// The literal has inner zeros that separate the shown text from the pattern, so its length has to
// come from sizeof (in bytes, terminators included) and not from a string length function.
constexpr char16_t kLevelFilter[] = u"Level files (*.lvl)\0*.lvl\0";

}  // namespace

// The flags are assigned, not added, so whatever the base constructor put there is replaced.
CGUILevel3::CGUILevel3() : CGUIControl3(GUIKind_Level) {
    m_strID.Assign(u"level_");
    m_nGUICtrlFlags = GUICtrl_Visible | GUICtrl_WantTU;
}

CGUILevel3::~CGUILevel3() { CGUILevel3::Clear(); }

// The negated comparison also turns away a NaN, which would fail a plain test for 0 or less. The
// sum is kept in float like the level's own steps: 0.1 s gives 0.04, 0.08, 0.12 and so 3 steps. An
// infinite time ends at the step limit.
int32_t CGUILevel3::CountPreRunSteps(float forcedTime) {
    if (!(forcedTime > 0.0f)) return 0;
    float t = 0.0f;
    int32_t steps = 0;
    do {
        ++steps;
        t += kPreRunStep;
    } while (t < forcedTime && steps < kMaxPreRunSteps);
    return steps;
}

// Unlike DropLevel this does not call CleanUp on the level held before; it only gives up this
// control's reference.
void CGUILevel3::SetLevel(CGLevel* level) { m_pLevel.Assign(level); }

// The member is emptied before CleanUp runs, so anything that looks at this control meanwhile
// finds no level. The local reference keeps the object alive until CleanUp returns.
void CGUILevel3::DropLevel() {
    if (!m_pLevel) return;
    CGCountedRef<CGLevel> old(m_pLevel.Peek());
    m_pLevel.Release();
    old->CleanUp(nullptr);
}

bool CGUILevel3::LoadLevel() {
    if (!DataFileName_IsConfined(m_strFileName.GetText(), u"CGUILevel3::LoadLevel()")) return false;
    CGCountedRef<CGUIManager3> manager;
    // GetManager hands over a counted reference, hence Adopt. Without a manager the level is
    // created with a null renderer and sound manager.
    manager.Adopt(GetManager());
    CGERenderer* renderer = manager ? manager->PeekRenderer() : nullptr;
    CGSndManager* sound = manager ? manager->PeekSoundManager() : nullptr;
    CGCountedRef<CGLevel> level;
    level.Adopt(CGLevel::CreateFromPath(m_strFileName.GetText(), manager.Peek(), renderer, sound));
    if (!level) {
        GLog_Write(nullptr, u"CGUILevel3::LoadLevel() ->> the level \"%s\" cannot be loaded", m_strFileName.GetText());
        return false;
    }
    const int32_t steps = CountPreRunSteps(m_fForcedTime);
    if (steps == kMaxPreRunSteps) {
        GLog_Write(nullptr, u"CGUILevel3::LoadLevel() ->> the forced time of \"%s\" is cut to %i steps",
                   m_strFileName.GetText(), steps);
    }
    // The pre-run happens while the new level is held only by the local reference; until DropLevel
    // below, PeekLevel still gives the old one.
    for (int32_t i = 0; i < steps; ++i) level->OnTimeUpdate(kPreRunStep);
    DropLevel();
    m_pLevel.Assign(level.Peek());
    return true;
}

void CGUILevel3::Clear() {
    DropLevel();
    CGUIControl3::Clear();
}

// A source of another kind gives only the common part. The level is shared as it stands: the file
// name is copied, but nothing is loaded and no pre-run is made.
void CGUILevel3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* source = dynamic_cast<CGUILevel3*>(other);
    if (!source) return;
    m_blNeedMouseInput = source->m_blNeedMouseInput;
    m_rcArea = source->m_rcArea;
    m_strFileName.Assign(source->m_strFileName);
    m_fForcedTime = source->m_fForcedTime;
    m_pLevel.Assign(source->m_pLevel.Peek());
}

// ---- Time, strings and device ----

void CGUILevel3::Update(float seconds) {
    if (m_pLevel && IsVisible()) {
        // Keeps the level alive through its own update, even if something that runs there replaces
        // or drops it. A hidden control leaves its level standing still, while the base update
        // goes on.
        CGCountedRef<CGLevel> level(m_pLevel.Peek());
        level->OnTimeUpdate(seconds);
    }
    CGUIControl3::Update(seconds);
}

void CGUILevel3::OnStringsChanged() {
    if (m_pLevel) m_pLevel->OnLanguageChanged();
    CGUIControl3::OnStringsChanged();
}

void CGUILevel3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pLevel) m_pLevel->OnCreateResources(renderer, type);
    CGUIControl3::OnCreateResources(renderer, type);
}

// The reverse of the order in OnCreateResources: there the level comes first, here it comes last.
void CGUILevel3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    if (m_pLevel) m_pLevel->OnReleaseResources(renderer, type);
}

bool CGUILevel3::Render(CGERenderer* renderer) {
    // The result tells whether a level was drawn. The early return stands before the push, so each
    // push below has its pop.
    if (!renderer || !m_pLevel) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    m_pLevel->Render(renderer);
    renderer->PopWorldMatrix();
    return true;
}

// ---- Mouse ----

void CGUILevel3::ForwardMouse(EMouseEvent event, float x, float y, uint32_t keys) {
    // The level's own answers are dropped; Mouse reports a forwarded event as caught whatever the
    // level did with it. Only a move carries the key state on.
    CGCountedRef<CGLevel> level(m_pLevel.Peek());
    if (!level) return;
    switch (event) {
        case kLDown: level->OnMouseLBtnDown(x, y); break;
        case kLUp: level->OnMouseLBtnUp(x, y); break;
        case kRDown: level->OnMouseRBtnDown(x, y); break;
        case kRUp: level->OnMouseRBtnUp(x, y); break;
        case kMove: level->OnMouseMove(x, y, keys); break;
    }
}

// Every event first runs the base's left-press test (with its command post
// under GUI flag 0x20); a taken event goes on to the level when asked.
int32_t CGUILevel3::Mouse(EMouseEvent event, float x, float y, uint32_t keys) {
    const int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    if (!(result & GUIMouse_Took) || !m_blNeedMouseInput) return result;
    // The forwarded event may lead to the release of this control, so it holds itself until the
    // call is over.
    CGCountedRef<CGUIControl3> self(this);
    ForwardMouse(event, x, y, keys);
    return result | GUIMouse_Caught;
}

int32_t CGUILevel3::OnLButtonDown(float x, float y, uint32_t keys) { return Mouse(kLDown, x, y, keys); }
int32_t CGUILevel3::OnLButtonUp(float x, float y, uint32_t keys) { return Mouse(kLUp, x, y, keys); }
int32_t CGUILevel3::OnRButtonDown(float x, float y, uint32_t keys) { return Mouse(kRDown, x, y, keys); }
int32_t CGUILevel3::OnRButtonUp(float x, float y, uint32_t keys) { return Mouse(kRUp, x, y, keys); }
int32_t CGUILevel3::OnMouseMove(float x, float y, uint32_t keys) { return Mouse(kMove, x, y, keys); }

// ---- Area ----

void CGUILevel3::SetPart(int32_t, CEditParams* object) {
    // The part number is ignored: a geometry sets the area to its bounds, and an object of another
    // type leaves the area as it was.
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    if (geometry) geometry->GetBounds(m_rcArea);
}

bool CGUILevel3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    return m_pLevel && HitTestArea(m_rcArea, x, y, depth, visibleOnly);
}

// Succeeds even when no level is held, whereas HitTest then fails.
bool CGUILevel3::GetRect(CGRect& out, bool world) {
    TransformedArea(m_rcArea, out, world);
    return true;
}

// ---- Record ----

bool CGUILevel3::Write(CGFile* file) {
    // The field order here and in Read must stay the same. The chain stops at the first field that
    // fails.
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && t.Float(m_fForcedTime) && t.Bool(m_blNeedMouseInput) && t.Rect(m_rcArea) &&
           t.String(m_strFileName);
}

bool CGUILevel3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && t.Float(m_fForcedTime) && t.Bool(m_blNeedMouseInput) && t.Rect(m_rcArea) &&
          t.String(m_strFileName))) {
        return false;
    }
    // Comes after the last field because it needs both the file name and the forced time. Its
    // result is ignored on purpose of the record: a missing level must not make the rest of the
    // file unreadable.
    LoadLevel();
    return true;
}

// ---- Properties ----

struct CGUILevel3::Rows {
    static bool FileName(CGUILevel3& c, CEditParamValue& value) {
        value.SetFileName(c.m_strFileName.GetText(), kLevelFilter, sizeof kLevelFilter);
        return true;
    }
    // Only stores the name; the held level stays until Reload or the next LoadLevel.
    static bool SetFileName(CGUILevel3& c, const CEditParamValue& value) {
        c.m_strFileName.Assign(value.m_strValue);
        return true;
    }
    static bool Reload(CGUILevel3& c) {
        c.LoadLevel();
        return false;
    }
};

const CPropertyRowTable& CGUILevel3::GetPropertyRows() {
    using R = TPropertyRows<CGUILevel3>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Level properties"),
        R::Field<nEPT_Bool, &CGUILevel3::m_blNeedMouseInput>(u"m_blNeedMouseInput", u"Need mouse input"),
        R::Custom<nEPT_FileName, Rows::FileName, Rows::SetFileName>(u"m_strFileName", u"Level file"),
        R::Field<nEPT_Rect, &CGUILevel3::m_rcArea>(u"m_rcArea", u"Level rect"),
        R::Field<nEPT_Float, &CGUILevel3::m_fForcedTime>(u"m_fForcedTime", u"Forced time"),
        R::Command<Rows::Reload>(u"m_btnReloadLevel", u"Reload Level"),
        R::End(u"__Level properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
