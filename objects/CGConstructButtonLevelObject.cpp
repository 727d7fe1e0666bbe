// The construct button: a button that also inverts a construct frame.
#include "objects/CGConstructButtonLevelObject.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/SecondStateStream.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
// Turns a button press into a command event: the button owns one CGCmdEvent, made in the
// constructor and sent again on each accepted press. The frame path is kept twice, in
// m_strFramePath for records and the editor and in the command's m_strFrameID for sending, and
// SetFramePath writes both. Load, LoadState, Duplicate and the property row therefore go through
// it. Records and states put the base button's data first, then a version and the path.
CGConstructButtonLevelObject::CGConstructButtonLevelObject() : CGButtonLevelObject(EGLevObjCLSID_ConstructButton) {
    // Adopt takes over the reference that CreateByKind returns. The cast relies on EGLEID_CmdEvent
    // yielding a CGCmdEvent, and the next lines use it at once.
    m_pCommand.Adopt(static_cast<CGCmdEvent*>(CGEvent::CreateByKind(EGLEID_CmdEvent)));
    m_pCommand->m_nCmdID = EGCEC_InvertConstructFrame;
    m_pCommand->SetAddress(EGFrameAddr_System, EGEventHandler_System, nullptr);
}

// Defaulted here, where CGCmdEvent is a complete type; the header only forward-declares it, and
// releasing m_pCommand needs the full class.
CGConstructButtonLevelObject::~CGConstructButtonLevelObject() = default;

void CGConstructButtonLevelObject::SetFramePath(const char16_t* path) {
    m_strFramePath.Assign(path);
    m_pCommand->m_strFrameID.Assign(path);
}

bool CGConstructButtonLevelObject::OnMouseLBtnDown(float x, float y, uint32_t keys) {
    // A press the base button refuses sends nothing; otherwise the base has done its own work
    // before the command goes out.
    if (!CGButtonLevelObject::OnMouseLBtnDown(x, y, keys)) return false;
    CGRefArray<CGEvent> command(1);
    command.Add(m_pCommand.Peek());
    SendList(command);
    return true;
}

CGLevelObject* CGConstructButtonLevelObject::Duplicate() {
    auto* copy = new CGConstructButtonLevelObject();
    copy->CopyFrom(this);
    copy->SetFramePath(m_strFramePath.GetText());
    return copy;
}

bool CGConstructButtonLevelObject::Save(CGFile* file) {
    if (!CGButtonLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, 1);
    return t.Version() && t.String(m_strFramePath);
}

bool CGConstructButtonLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGButtonLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Read into a local, so a failed read leaves both copies of the path as they were.
    CGString path;
    if (!(t.Version() && t.String(path))) return false;
    SetFramePath(path.GetText());
    return true;
}

bool CGConstructButtonLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGButtonLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    if (!(t.Version() && t.String(m_strFramePath))) return false;
    return SecondState_Write(second, 1);
}

bool CGConstructButtonLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                             CGSndManager* sound, bool loadResources) {
    if (!CGButtonLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    CGString path;
    if (!(t.Version() && t.String(path))) return false;
    SetFramePath(path.GetText());
    return SecondState_Read(second);
}

const char16_t* CGConstructButtonLevelObject::GetEditorKind(const char16_t* name) {
    if (name && Str_Compare(name, u"m_strFramePath") == 0) return u"CGString_FramePath";
    return CGButtonLevelObject::GetEditorKind(name);
}

// The setter goes through SetFramePath; a plain field row would change the saved path but leave
// the command aimed at the old frame.
struct CGConstructButtonLevelObject::Rows {
    static const CGString& Path(CGConstructButtonLevelObject& o) { return o.m_strFramePath; }
    static void SetPath(CGConstructButtonLevelObject& o, const CGString& path) { o.SetFramePath(path.GetText()); }
};

const CPropertyRowTable& CGConstructButtonLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGConstructButtonLevelObject>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"ConstructButton Level Object"),
        R::Access<nEPT_String, Rows::Path, Rows::SetPath>(u"m_strFramePath", u"FramePath"),
        R::End(u"__ConstructButton Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
