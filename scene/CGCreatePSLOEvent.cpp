/*
 * Implements four kinds of scene event: creating a particle system, cloning a template object,
 * moving objects and relocating them to a target. Each kind passes its number, default name and
 * default address modes to the CGEvent constructor, then supplies the parts CGEvent leaves to it:
 * copying its own fields, transferring its own record and describing its properties. One
 * TransferOwn chain serves both reading and writing, so its order is the file layout. Property
 * rows and choice tables are joined only by the property's name, so a name changed in one must
 * change in the other.
 */
#include "scene/CGCreatePSLOEvent.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CEditParams.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Paired by position with kPosSrcValues: the third name belongs to EGPosSrc_LastMouseClick, 3. A
// new source needs an entry at the same place in both lists.
constexpr const char16_t* kPosSrcNames[] = {u"vPos_Coords", u"vPos_LastMousePos", u"vPos_LastMouseClick",
                                            u"vPos_ObjectCenter", u"vPos_Default"};
constexpr int32_t kPosSrcValues[] = {EGPosSrc_Coords, EGPosSrc_LastMousePos, EGPosSrc_LastMouseClick,
                                     EGPosSrc_ObjectCenter, EGPosSrc_Default};
// Both placing events below and EventPosSrc_FindEnum search this one table, so they offer the same
// sources.
constexpr SEditChoices kPosSrcEnums[] = {EditChoices(u"m_nPosSrc", kPosSrcNames, kPosSrcValues)};

constexpr const char16_t* kMoveOpNames[] = {u"Set", u"Add"};
constexpr int32_t kMoveOpValues[] = {CGMoveEvent::kOpSet, CGMoveEvent::kOpAdd};
constexpr SEditChoices kMoveEnums[] = {EditChoices(u"m_nCmdID", kMoveOpNames, kMoveOpValues)};
constexpr const char16_t* kMoveFieldNames[] = {u"Pos", u"Scale", u"AngleZ", u"Vibro Time"};
// Each value is a single bit, so fields combine in one mask: Pos with AngleZ is 1 + 4 = 5. The
// order follows kMoveFieldNames.
constexpr int32_t kMoveFieldValues[] = {CGMoveEvent::kFieldPos, CGMoveEvent::kFieldScale, CGMoveEvent::kFieldAngleZ,
                                        CGMoveEvent::kFieldVibroTime};
constexpr SEditChoices kMoveFlags[] = {EditChoices(u"m_nFieldMask", kMoveFieldNames, kMoveFieldValues)};

constexpr SEditorKind kCloneEditorKinds[] = {{u"m_strTemplateID", u"CGString_TemplateObjectName"}};
constexpr SEditorKind kRelocateEditorKinds[] = {
    {u"m_strPath", u"CGString_FramePath"},
    {u"m_strTargetLOID", u"CGString_ObjectName"},
};

// The emitter's filter list: description and pattern pairs, each text ended
// by a NUL, the list by a second NUL.
constexpr char16_t kEmitterFilter[] = u"PS Emitter *.psf2\0*.psf2\0All files *.*\0*.*\0";

bool GetEmitterRow(CGCreatePSLOEvent& event, CEditParamValue& value) {
    // The list has NULs inside it, so its size is passed along: a search for the first NUL would
    // stop after 17 characters. sizeof counts bytes and includes both closing NULs, here 44
    // characters of two bytes, 88 in all.
    value.SetFileName(event.m_strEmitterFilename.GetText(), kEmitterFilter, sizeof kEmitterFilter);
    return true;
}

// Takes a plain string or a file-name value.
bool SetEmitterRow(CGCreatePSLOEvent& event, const CEditParamValue& value) {
    // Other types are refused before the event is touched, so the old file name stays.
    if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
    event.m_strEmitterFilename.Assign(value.m_strValue);
    return true;
}

// The angle is shown in degrees and kept in radians.
float GetAngleDegrees(CGMoveEvent& event) { return event.m_fAngleZ * kEditDegreesPerRadian; }
// Inverse of GetAngleDegrees: 180 entered in the editor is stored as about 3.1416. Only the
// property row converts; CopyFrom and TransferOwn handle the radians directly.
void SetAngleDegrees(CGMoveEvent& event, float degrees) { event.m_fAngleZ = degrees * kEditRadiansPerDegree; }

}  // namespace

const SEditChoices* EventPosSrc_FindEnum(const char16_t* name) { return EditChoices_Find(kPosSrcEnums, name); }

// ---- Particle-system event ----

CGCreatePSLOEvent::CGCreatePSLOEvent()
    : CGEvent(EGLEID_CreatePSLOEvent, u"create_ps_event_", EGFrameAddr_FramePath, EGEventHandler_System) {}

// The common part is taken from a source of any kind, the fields below only from another
// particle-system event. Copying from a move event, for example, changes the address and name but
// leaves the emitter and position alone.
void CGCreatePSLOEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    // The kind is compared before the cast, because static_cast itself checks nothing. The result
    // is also null for a null source and for this event itself.
    const CGCreatePSLOEvent* other = SourceOfKind<CGCreatePSLOEvent>(source, EGLEID_CreatePSLOEvent);
    if (!other) return;
    m_strCreatedLOID.Assign(other->m_strCreatedLOID);
    m_strEmitterFilename.Assign(other->m_strEmitterFilename);
    m_nPosSrc = other->m_nPosSrc;
    m_vPos = other->m_vPos;
    m_blPaused = other->m_blPaused;
    m_blSortFrameObjByZ = other->m_blSortFrameObjByZ;
}

bool CGCreatePSLOEvent::TransferOwn(CRecordTransfer& t) {
    // The && chain stops at the first field that fails. Writing sets version 2 first, so the last
    // flag is then included; a version 1 record ends after the paused flag, and
    // m_blSortFrameObjByZ keeps the value it had, false in a new event.
    return TransferVersion(t, kVersion) && t.String(m_strCreatedLOID) && t.String(m_strEmitterFilename) &&
           t.Int32(m_nPosSrc) && t.Vector3(m_vPos) && t.Bool32(m_blPaused) &&
           (!t.From(2) || t.Bool32(m_blSortFrameObjByZ));
}

const SEditChoices* CGCreatePSLOEvent::FindEnum(const char16_t* name) {
    // The kind's own table is asked first; a name it lacks goes on to the base class.
    const SEditChoices* own = EditChoices_Find(kPosSrcEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

const CPropertyRowTable& CGCreatePSLOEvent::GetPropertyRows() {
    using R = TPropertyRows<CGCreatePSLOEvent>;
    using K = CGCreatePSLOEvent;
    // m_nPosSrc is stored as an integer but shown as an enumeration, whose choices FindEnum
    // supplies under the same name. The Group and End rows bracket the block.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"CreatePSLO properties"),
        R::Field<nEPT_String, &K::m_strCreatedLOID>(u"m_strCreatedLOID", u"Created Object ID"),
        EditRow_AnyTag(R::Custom<nEPT_FileName, GetEmitterRow, SetEmitterRow>(u"m_strEmitterFilename",
                                                                              u"Emitter filename")),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nPosSrc>(u"m_nPosSrc", u"Position source"), nEPT_Enum),
        R::Field<nEPT_Vector3, &K::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Bool, &K::m_blPaused>(u"m_blPaused", u"Paused"),
        R::Field<nEPT_Bool, &K::m_blSortFrameObjByZ>(u"m_blSortFrameObjByZ", u"Resort Frame Objects By Z"),
        R::End(u"__CreatePSLO properties"),
    };
    // Static, as the caller gets a reference that must outlive this call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Clone event ----

CGCloneTemplateLOEvent::CGCloneTemplateLOEvent()
    : CGEvent(EGLEID_CloneTemplateLOEvent, u"clone_obj_event_", EGFrameAddr_FramePath, EGEventHandler_System) {}

// Clone relies on this method: a field added to the class but not copied here would have its
// default value in every clone.
void CGCloneTemplateLOEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGCloneTemplateLOEvent* other = SourceOfKind<CGCloneTemplateLOEvent>(source, EGLEID_CloneTemplateLOEvent);
    if (!other) return;
    m_strCreatedLOID.Assign(other->m_strCreatedLOID);
    m_strTemplateID.Assign(other->m_strTemplateID);
    m_nPosSrc = other->m_nPosSrc;
    m_blSortFrameObjByZ = other->m_blSortFrameObjByZ;
    m_vPos = other->m_vPos;
}

bool CGCloneTemplateLOEvent::TransferOwn(CRecordTransfer& t) {
    // The re-sort flag takes one byte here but an int32 in the particle-system event. The two
    // calls can't be swapped, since a wrong width would shift everything read after it.
    return TransferVersion(t, kVersion) && t.String(m_strCreatedLOID) && t.String(m_strTemplateID) &&
           t.Int32(m_nPosSrc) && t.Vector3(m_vPos) && (!t.From(2) || t.Bool(m_blSortFrameObjByZ));
}

const char16_t* CGCloneTemplateLOEvent::GetEditorKind(const char16_t* name) {
    return EditorKind_Find(kCloneEditorKinds, name);
}

const SEditChoices* CGCloneTemplateLOEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kPosSrcEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

const CPropertyRowTable& CGCloneTemplateLOEvent::GetPropertyRows() {
    using R = TPropertyRows<CGCloneTemplateLOEvent>;
    using K = CGCloneTemplateLOEvent;
    // The first text of a row is the key used for lookups, the second only the caption. Changing a
    // caption is harmless to the choice tables, changing a key is not.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"CloneTemplateObj properties"),
        R::Field<nEPT_String, &K::m_strCreatedLOID>(u"m_strCreatedLOID", u"Created Object ID"),
        R::Field<nEPT_String, &K::m_strTemplateID>(u"m_strTemplateID", u"Template Object ID"),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nPosSrc>(u"m_nPosSrc", u"Position source"), nEPT_Enum),
        R::Field<nEPT_Vector3, &K::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Bool, &K::m_blSortFrameObjByZ>(u"m_blSortFrameObjByZ", u"Resort Frame Objects By Z"),
        R::End(u"__CloneTemplateObj properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Move event ----

CGMoveEvent::CGMoveEvent()
    : CGEvent(EGLEID_MoveEvent, u"move_event_", EGFrameAddr_FramePath, EGEventHandler_LOID) {}

// The angle is copied in radians, without the rounding that a trip through the degree accessors
// could add.
void CGMoveEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGMoveEvent* other = SourceOfKind<CGMoveEvent>(source, EGLEID_MoveEvent);
    if (!other) return;
    m_nCmdID = other->m_nCmdID;
    m_nFieldMask = other->m_nFieldMask;
    m_vPos = other->m_vPos;
    m_vScale = other->m_vScale;
    m_fAngleZ = other->m_fAngleZ;
    m_fVibroTime = other->m_fVibroTime;
    m_blSortByZ = other->m_blSortByZ;
}

bool CGMoveEvent::TransferOwn(CRecordTransfer& t) {
    // Later fields sit at the end, each behind its version test, so older records still read. With
    // a version 2 record, From(2) holds and the vibration time is read, while From(3) fails and
    // m_blSortByZ is left alone. A further field would need a higher kVersion and its own test
    // after these.
    return TransferVersion(t, kVersion) && t.Int32(m_nCmdID) && t.Int32(m_nFieldMask) && t.Vector3(m_vPos) &&
           t.Vector3(m_vScale) && t.Float(m_fAngleZ) && (!t.From(2) || t.Float(m_fVibroTime)) &&
           (!t.From(3) || t.Bool(m_blSortByZ));
}

// Serves m_nCmdID, which holds exactly one of its choices. The field mask is not found here, as
// its values are bits to combine; FindFlags has it.
const SEditChoices* CGMoveEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kMoveEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

// Serves m_nFieldMask, where several of the listed values may be set at once.
const SEditChoices* CGMoveEvent::FindFlags(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kMoveFlags, name);
    return own ? own : CGEvent::FindFlags(name);
}

// The block keeps the marker names of the logic-variable event's block.
const CPropertyRowTable& CGMoveEvent::GetPropertyRows() {
    using R = TPropertyRows<CGMoveEvent>;
    using K = CGMoveEvent;
    // The operation is shown as an enumeration and the mask as flags, which decides whether
    // FindEnum or FindFlags must know the name. AngleZ goes through accessors instead of a plain
    // field, so that the editor sees degrees.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"LogicVar properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nCmdID>(u"m_nCmdID", u"Operation"), nEPT_Enum),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nFieldMask>(u"m_nFieldMask", u"Field Mask"), nEPT_Flags),
        R::Field<nEPT_Vector3, &K::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &K::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, GetAngleDegrees, SetAngleDegrees>(u"m_fAngleZ", u"AngleZ"),
        R::Field<nEPT_Float, &K::m_fVibroTime>(u"m_fVibroTime", u"Vibro Time"),
        R::Field<nEPT_Bool, &K::m_blSortByZ>(u"m_blSortByZ", u"Sort By Z"),
        R::End(u"__LogicVar properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Relocate event ----

CGRelocateToObjectEvent::CGRelocateToObjectEvent()
    : CGEvent(EGLEID_RelocateToObjectEvent, u"", EGFrameAddr_FramePath, EGEventHandler_LOID) {}

void CGRelocateToObjectEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    // For a source of another kind only the common part has been copied, and the path, target,
    // flag and offset stay as they are.
    const CGRelocateToObjectEvent* other =
        SourceOfKind<CGRelocateToObjectEvent>(source, EGLEID_RelocateToObjectEvent);
    if (!other) return;
    m_strPath.Assign(other->m_strPath);
    m_strTargetLOID.Assign(other->m_strTargetLOID);
    m_blGUICtrl = other->m_blGUICtrl;
    m_vDeltaPos = other->m_vDeltaPos;
}

bool CGRelocateToObjectEvent::TransferOwn(CRecordTransfer& t) {
    // The target's name comes last because version 1 records end after the offset. Reading such a
    // record into a new event leaves m_strTargetLOID empty.
    return TransferVersion(t, kVersion) && t.String(m_strPath) && t.Bool(m_blGUICtrl) && t.Vector3(m_vDeltaPos) &&
           (!t.From(2) || t.String(m_strTargetLOID));
}

// Gives the path and the target their own editors; other names, such as those of the common part,
// are passed to the base class.
const char16_t* CGRelocateToObjectEvent::GetEditorKind(const char16_t* name) {
    const char16_t* kind = EditorKind_Find(kRelocateEditorKinds, name);
    return kind ? kind : CGEvent::GetEditorKind(name);
}

const CPropertyRowTable& CGRelocateToObjectEvent::GetPropertyRows() {
    using R = TPropertyRows<CGRelocateToObjectEvent>;
    using K = CGRelocateToObjectEvent;
    // The rows are in display order, not record order: the target is listed second here but is
    // transferred last. Reordering them doesn't affect files.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"RelocateToObjectEvent properties"),
        R::Field<nEPT_String, &K::m_strPath>(u"m_strPath", u"Object Path"),
        R::Field<nEPT_String, &K::m_strTargetLOID>(u"m_strTargetLOID", u"LevelObjectID"),
        R::Field<nEPT_Bool, &K::m_blGUICtrl>(u"m_blGUICtrl", u"GUI"),
        R::Field<nEPT_Vector3, &K::m_vDeltaPos>(u"m_vDeltaPos", u"DeltaPos"),
        R::End(u"__RelocateToObjectEvent properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
