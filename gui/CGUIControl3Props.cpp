// The control base: the property vocabulary common to every control.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIControl3.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// The same value as the CGUIBalonMsg3 entry of kKindClassIDs; the two have to change together.
constexpr int32_t kBalloonClassID = 0x710;

// Names and values are paired by position, here and in the lists below, so an entry must be added
// or moved in both arrays at once.
constexpr const char16_t* kStateNames[] = {u"Normal", u"MouseOver", u"MousePressed", u"Disabled", u"Checked"};
// The top bit does not fit a positive int32_t, and brace initialisation rejects the narrowing,
// hence the explicit cast. The entry is negative but keeps the same bit pattern.
constexpr int32_t kStateValues[] = {0x1, 0x2, 0x4, 0x8, static_cast<int32_t>(0x80000000u)};
constexpr const char16_t* kGUINames[] = {u"Visible",         u"WantTU",
                                         u"WantUI",          u"Group",
                                         u"Save Data Block", u"Convert LBtnDown to Post Cmd ",
                                         u"CatchUI"};
constexpr int32_t kGUIValues[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40};
constexpr const char16_t* kMsgEventNames[] = {u"NeedMouseClick"};
constexpr int32_t kMsgEventValues[] = {0x1};
// Move and size bits are separate and can be combined: CalcAlignedRect applies the move first and
// then lets the size bits shift single edges.
constexpr const char16_t* kAlignNames[] = {u"MoveVTop",    u"MoveVBottom", u"MoveHLeft",  u"MoveHRight",
                                           u"SizeVTop",    u"SizeVBottom", u"SizeHLeft",  u"SizeHRight"};
constexpr int32_t kAlignValues[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80};
// These are plain values of which one holds at a time, not bits to combine, so they go into the
// enum table and not the flag table.
constexpr const char16_t* kAlignTypeNames[] = {u"Not Align", u"Align By Screen", u"Align By ParentCtrl"};
constexpr int32_t kAlignTypeValues[] = {0, 1, 2};

// Each entry is keyed by the member name, which must be spelled exactly as in the matching row of
// GetPropertyRows, including "Aligment".
constexpr SEditChoices kFlagChoices[] = {
    EditChoices(u"m_nCtrlStateFlags", kStateNames, kStateValues),
    EditChoices(u"m_nGUICtrlFlags", kGUINames, kGUIValues),
    EditChoices(u"m_nMsgEventFlags", kMsgEventNames, kMsgEventValues),
    EditChoices(u"m_nCtrlAligmentFlags", kAlignNames, kAlignValues),
};
constexpr SEditChoices kEnumChoices[] = {
    EditChoices(u"m_nAligmentType", kAlignTypeNames, kAlignTypeValues),
};

}  // namespace

// Accessors for values that cannot be edited as they are stored: unsigned flags, an angle in
// radians, a queue pointer and a counted balloon. Being nested in the control, they can reach its
// non-public members.
struct CGUIControl3::Rows {
    // Turns the stored kind number into its class name. The row gets no setter, so the kind cannot
    // be changed through it.
    static bool KindName(CGUIControl3& c, CEditParamValue& value) {
        value.SetString(GetKindName(c.m_nCLSID));
        return true;
    }
    static int32_t StateFlags(CGUIControl3& c) { return static_cast<int32_t>(c.m_nCtrlStateFlags); }
    // The casts carry all 32 bits both ways. A control with the Checked bit shows a negative
    // number to the editor and gets the same bit back.
    static void SetStateFlags(CGUIControl3& c, int32_t v) { c.m_nCtrlStateFlags = static_cast<uint32_t>(v); }
    static int32_t GUIFlags(CGUIControl3& c) { return static_cast<int32_t>(c.m_nGUICtrlFlags); }
    static void SetGUIFlags(CGUIControl3& c, int32_t v) { c.m_nGUICtrlFlags = static_cast<uint32_t>(v); }
    static int32_t MsgEventFlags(CGUIControl3& c) { return static_cast<int32_t>(c.m_nMsgEventFlags); }
    static void SetMsgEventFlags(CGUIControl3& c, int32_t v) { c.m_nMsgEventFlags = static_cast<uint32_t>(v); }
    static int32_t AlignFlags(CGUIControl3& c) { return static_cast<int32_t>(c.m_nCtrlAligmentFlags); }
    static void SetAlignFlags(CGUIControl3& c, int32_t v) { c.m_nCtrlAligmentFlags = static_cast<uint32_t>(v); }
    // The control keeps radians for sin and cos, while the editor shows degrees: 90 entered is
    // stored as about 1.5708.
    static float Degrees(CGUIControl3& c) { return c.m_fAngleZ * kEditDegreesPerRadian; }
    static void SetDegrees(CGUIControl3& c, float degrees) { c.m_fAngleZ = degrees * kEditRadiansPerDegree; }
    static bool HasQueue(CGUIControl3& c) { return c.m_pMsgQueue != nullptr; }
    // The queue is edited as a yes or no, but setting it has a real effect: no deletes the queue
    // object rather than just hiding it.
    static void SetQueue(CGUIControl3& c, bool on) {
        if (on) {
            c.CreateMessageQueue();
        } else {
            c.DeleteMessageQueue();
        }
    }
    // Peek lends the pointer without giving up the control's own reference.
    static bool Balloon(CGUIControl3& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pSysToolTipBalon.Peek());
        return true;
    }
};

// The rows are built at compile time and hold no control, so one table serves every instance; the
// accessors receive the control to work on.
const CPropertyRowTable& CGUIControl3::GetPropertyRows() {
    using R = TPropertyRows<CGUIControl3>;
    using C = CGUIControl3;
    // Attached to the alignment flags and the four shifts, so that editing one of them also runs
    // the realign hook instead of only storing the number.
    constexpr auto realign = R::Run<&C::RealignHook>;
    // The order here is the order of the rows. Groups nest, so SysToolTip must be closed before
    // Common properties, and each Group needs its End. Flag and enum rows are read and written as
    // Int and only presented as Flags or Enum, which is why they are wrapped in EditRow_ShownAs.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common properties"),
        R::Custom<nEPT_String, Rows::KindName>(u"m_nCLSID", u"Class ID"),
        R::Field<nEPT_String, &C::m_strID>(u"m_strID", u"ID"),
        EditRow_ShownAs(R::Access<nEPT_Int, Rows::StateFlags, Rows::SetStateFlags>(u"m_nCtrlStateFlags",
                                                                                    u"CtrlStateFlags"),
                        nEPT_Flags),
        EditRow_ShownAs(R::Access<nEPT_Int, Rows::GUIFlags, Rows::SetGUIFlags>(u"m_nGUICtrlFlags", u"GUICtrlFlags"),
                        nEPT_Flags),
        EditRow_ShownAs(
            R::Access<nEPT_Int, Rows::MsgEventFlags, Rows::SetMsgEventFlags>(u"m_nMsgEventFlags", u"MsgEventFlags"),
            nEPT_Flags),
        R::Field<nEPT_Vector3, &C::m_vPos>(u"m_vPos", u"vPos"),
        R::Field<nEPT_Vector3, &C::m_vScale>(u"m_vScale", u"vScale"),
        R::Access<nEPT_Float, Rows::Degrees, Rows::SetDegrees>(u"m_fAngleZ", u"AngleZ"),
        R::Field<nEPT_Float, &C::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Access<nEPT_Bool, Rows::HasQueue, Rows::SetQueue>(u"m_pMsgQueue", u"Message queue"),
        R::Field<nEPT_String, &C::m_strMouseCurID>(u"m_strMouseCurID", u"Mouse CursorID"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nAligmentType>(u"m_nAligmentType", u"AligmentType"), nEPT_Enum),
        EditRow_ShownAs(
            R::Access<nEPT_Int, Rows::AlignFlags, Rows::SetAlignFlags>(u"m_nCtrlAligmentFlags", u"AligmentFlags"),
            nEPT_Flags)
            .Then(realign),
        R::Field<nEPT_Float, &C::m_fAlignmentShiftLeft>(u"m_fAlignmentShiftLeft", u"AlignmentShiftLeft")
            .Then(realign),
        R::Field<nEPT_Float, &C::m_fAlignmentShiftRight>(u"m_fAlignmentShiftRight", u"AlignmentShiftRight")
            .Then(realign),
        R::Field<nEPT_Float, &C::m_fAlignmentShiftTop>(u"m_fAlignmentShiftTop", u"AlignmentShiftTop").Then(realign),
        R::Field<nEPT_Float, &C::m_fAlignmentShiftBottom>(u"m_fAlignmentShiftBottom", u"AlignmentShiftBottom")
            .Then(realign),
        R::Command<&C::InitAlignmentShiftCommand>(u"cmd_init_aligment_shift", u"Init Aligment Shift"),
        R::Field<nEPT_Float, &C::m_fMinCtrlWidth>(u"m_fMinCtrlWidth", u"MinCtrlWidth"),
        R::Field<nEPT_Float, &C::m_fMinCtrlHeight>(u"m_fMinCtrlHeight", u"MinCtrlHeight"),
        R::Group(u"SysToolTip"),
        R::Command<&C::LoadToolTipCommand>(u"SysToolTip_Load", u"Load from file"),
        R::Command<&C::SaveToolTipCommand>(u"SysToolTip_Save", u"Save to file"),
        R::Field<nEPT_Bool, &C::m_blSysToolTipEnable>(u"m_blSysToolTipEnable", u"Enable"),
        R::Field<nEPT_Float, &C::m_fSysToolTipDelay>(u"m_fSysToolTipDelay", u"Show Delay"),
        R::Field<nEPT_Vector2, &C::m_vSysToolTipPlacement>(u"m_vSysToolTipPlacement", u"ToolTip Pos"),
        R::Custom<nEPT_Object, Rows::Balloon>(u"m_pSysToolTipBalon", u"Balon"),
        R::Command<&C::CreateBalloonCommand>(u"btn_create_balon", u"Crate Balon"),
        R::Command<&C::DeleteBalloonCommand>(u"btn_delete_balon", u"Delete Balon"),
        R::End(u"__SysToolTip"),
        R::End(u"__Common properties"),
    };
    // Static, because a reference to it is returned and it refers to kRows, so both must outlive
    // the call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The balloon is the one object property added at this level. Other names, and a null name, go on
// to CEditParams.
int32_t CGUIControl3::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pSysToolTipBalon") == 0) return kBalloonClassID;
    return CEditParams::GetPropertyClassID(name);
}

// Both macros take the class, its base and a choice table. A new enum or flag row therefore needs
// an entry in kEnumChoices or kFlagChoices as well as its line in GetPropertyRows.
KV3_CONTROL_ENUM_DEFINITIONS(CGUIControl3, CEditParams, kEnumChoices)

KV3_CONTROL_FLAG_DEFINITIONS(CGUIControl3, CEditParams, kFlagChoices)

}  // namespace KV3
