// The tab container: a container showing one child chosen by name.
#include "objects/CGTabContainerLevelObject.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "objects/ContainerLoadRollback.h"
#include "objects/SecondStateStream.h"
#include "render/CGERenderer.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// Shows one child of a container at a time and switches it on commands, mouse movement and
// property edits. Each switch runs through ShowChildByName, which sets m_pShownChild; Render and
// Update then deal with that child alone. The three tab names are settings, whereas the shown
// child is found from them at run time and is not saved. The loading methods let the container
// read its children first, because a tab can be found by name only once its child exists.
constexpr uint32_t kTimedFlags = EGLevObjFlags_WantTU | CGLevelObject::kFadeFlags;

}  // namespace

CGTabContainerLevelObject::CGTabContainerLevelObject() {
    m_nCLSID = EGLevObjCLSID_TabContainer;
    m_strID.Assign(u"tabcont_");
}

CGTabContainerLevelObject::~CGTabContainerLevelObject() { CGTabContainerLevelObject::CleanUp(); }

// A null or unknown name leaves the present child showing. Adopt takes over a reference that is
// already counted, so this relies on FindChildByName returning one.
void CGTabContainerLevelObject::ShowChildByName(const char16_t* name) {
    if (!name) return;
    CGLevelObject* child = FindChildByName(name);
    if (!child) return;
    m_pShownChild.Adopt(child);
}

// Hovering changes only the shown child. m_strActiveTab keeps its value, and OnMouseLeave goes to
// the normal tab.
bool CGTabContainerLevelObject::OnMouseMove(float, float, uint32_t) {
    ShowChildByName(m_strOnMouseMoveTab.GetText());
    return true;
}

bool CGTabContainerLevelObject::OnMouseLeave(float, float, uint32_t) {
    ShowChildByName(m_strNormalTab.GetText());
    return true;
}

void CGTabContainerLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() != EGLEID_CmdEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    // The kind test above is what makes this unchecked cast valid.
    auto* command = static_cast<CGCmdEvent*>(event);
    if (command->m_nCmdID == EGCEC_SetActiveTab) {
        // The name is stored even if no child has it, so the active tab and the shown child can
        // differ. Commands with other IDs change nothing here but are marked processed too.
        m_strActiveTab.Assign(command->m_strArg1);
        ShowChildByName(m_strActiveTab.GetText());
    }
    event->SetProcessed(true);
}

// A source called "tabcont_1" gives "tabcont_1_clone". The shown child is not copied here, since
// it belongs to the source; OnLoadResources finds one by name when the copy has none.
CGLevelObject* CGTabContainerLevelObject::Duplicate() {
    auto* copy = new CGTabContainerLevelObject();
    copy->CopyTabContainerFrom(this);
    copy->m_strID.Append(u"_clone");
    return copy;
}

void CGTabContainerLevelObject::CopyTabContainerFrom(CGTabContainerLevelObject* source) {
    if (!source || source == this) return;
    CopyContainerFrom(source);
    m_strActiveTab.Assign(source->m_strActiveTab);
    m_strOnMouseMoveTab.Assign(source->m_strOnMouseMoveTab);
}

bool CGTabContainerLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix render = BuildRenderMatrix();
    const CGVector2 shake = DrawVibrationOffset();
    // The shake goes into the translation row of the matrix, so it moves the drawn child without
    // touching the stored position.
    render.m[3][0] += shake.x;
    render.m[3][1] += shake.y;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(render);
    // The local reference keeps the child alive during the call, even if m_pShownChild is changed
    // meanwhile. A child that is not shown is skipped, but the matrix is still popped to match the
    // push.
    CGCountedRef<CGLevelObject> shown(m_pShownChild.Peek());
    if (shown && shown->IsShown()) shown->Render(renderer);
    renderer->PopWorldMatrix();
    return true;
}

bool CGTabContainerLevelObject::Update(int32_t frameId, float seconds) {
    // This calls CGLevelObject and not the container class, so the children are not all updated;
    // only the shown one follows below.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    CGCountedRef<CGLevelObject> shown(m_pShownChild.Peek());
    if (!shown) return false;
    // The child is updated only if it has a reason to be: a flag from kTimedFlags, vibration time
    // left, or something attached to it.
    const bool timed = (shown->m_nFlags & kTimedFlags) != 0 || shown->m_fVibroTime > 0.0f || shown->PeekAttached();
    if (timed) shown->Update(frameId, seconds);
    return false;
}

void CGTabContainerLevelObject::OnLoadResources() {
    CGContainerLevelObject::OnLoadResources();
    // A child already chosen by LoadOwn is kept. The active tab is only the choice when nothing is
    // shown yet.
    if (!m_pShownChild) ShowChildByName(m_strActiveTab.GetText());
}

void CGTabContainerLevelObject::CleanUp() {
    // The field holds its own reference, which would keep the child alive after the container has
    // let its children go.
    m_pShownChild.Release();
    CGContainerLevelObject::CleanUp();
}

bool CGTabContainerLevelObject::Save(CGFile* file) {
    if (!CGContainerLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && t.String(m_strActiveTab) && t.String(m_strNormalTab) && t.String(m_strOnMouseMoveTab);
}

bool CGTabContainerLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // The count marks where the new children begin. With 3 children before and 2 read from the
    // record, a failure in LoadOwn drops those from index 3 on and keeps the first 3. LoadState
    // does the same.
    const int32_t before = GetChildCount();
    if (!CGContainerLevelObject::Load(file, renderer, sound, loadResources)) return false;
    if (LoadOwn(*file)) return true;
    ContainerLoad_DropChildrenFrom(*this, before);
    return false;
}

bool CGTabContainerLevelObject::LoadOwn(CGFile& file) {
    CRecordTransfer t = CRecordTransfer::Reader(file);
    // The names are read into locals first, so a record that breaks off leaves the fields
    // unchanged. A version 1 record has only the active tab, and the other two names become empty.
    CGString active;
    CGString normal;
    CGString over;
    if (!(t.Version() && t.String(active) && (!t.From(2) || (t.String(normal) && t.String(over))))) return false;
    m_strActiveTab.Assign(active);
    m_strNormalTab.Assign(normal);
    m_strOnMouseMoveTab.Assign(over);
    // The normal tab goes first, then the active one. With both empty, null is passed and the
    // shown child stays as it is.
    ShowChildByName(m_strNormalTab.GetLength() ? m_strNormalTab.GetText()
                                               : (m_strActiveTab.GetLength() ? m_strActiveTab.GetText() : nullptr));
    return true;
}

bool CGTabContainerLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGContainerLevelObject::SaveState(state, second)) return false;
    // The state has its own version number, apart from kOwnVersion, and holds all three names
    // already at version 1.
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    if (!(t.Version() && t.String(m_strActiveTab) && t.String(m_strNormalTab) && t.String(m_strOnMouseMoveTab))) {
        return false;
    }
    return SecondState_Write(second, 1);
}

bool CGTabContainerLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                          CGSndManager* sound, bool loadResources) {
    const int32_t before = GetChildCount();
    if (!CGContainerLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    if (LoadOwnState(*state, second)) return true;
    ContainerLoad_DropChildrenFrom(*this, before);
    return false;
}

// This restores only the names and does not choose a child.
bool CGTabContainerLevelObject::LoadOwnState(CGFile& state, CGFile* second) {
    CRecordTransfer t = CRecordTransfer::Reader(state);
    if (!(t.Version() && t.String(m_strActiveTab) && t.String(m_strNormalTab) && t.String(m_strOnMouseMoveTab))) {
        return false;
    }
    return SecondState_Read(second);
}

struct CGTabContainerLevelObject::Rows {
    static const CGString& Active(CGTabContainerLevelObject& o) { return o.m_strActiveTab; }
    // Editing the active tab acts like the command event: the name is stored and the child
    // switched at once. The other two names are plain fields, first used at the next mouse event
    // or load.
    static void SetActive(CGTabContainerLevelObject& o, const CGString& name) {
        o.m_strActiveTab.Assign(name);
        o.ShowChildByName(o.m_strActiveTab.GetText());
    }
};

const CPropertyRowTable& CGTabContainerLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGTabContainerLevelObject>;
    using O = CGTabContainerLevelObject;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"TabContainer Level Object"),
        R::Access<nEPT_String, Rows::Active, Rows::SetActive>(u"m_strActiveTab", u"ActiveTab"),
        R::Field<nEPT_String, &O::m_strNormalTab>(u"m_strNormalTab", u"NormalTab"),
        R::Field<nEPT_String, &O::m_strOnMouseMoveTab>(u"m_strOnMouseMoveTab", u"OnMouseMoveTab"),
        R::End(u"__TabContainer Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
