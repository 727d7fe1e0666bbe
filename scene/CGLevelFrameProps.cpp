// The reflected properties of a frame.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/EventEditTables.h"
#include "scene/FrameFlags.h"

namespace KV3 {
namespace {

// Describes a frame's fields as named rows that an editor can list, read and write. One constant
// table ties each property name to its type, caption and access, and the property methods look
// names up there. Smaller constant tables supply the choices for the enum and flag properties and
// the special editors for two strings. A name that a table lacks goes on to CEditParams, except
// for captions, where the name itself is the answer.
constexpr const char16_t* kFrameTypeNames[] = {
    u"Hub",  u"FullScreenZoom", u"MiniZoom", u"HO",  u"MG",           u"Inventory",
    u"Dialog", u"Note",         u"Big",      u"Construct", u"SilhouetteHO",
};
// Pairs with the names above by position: 0 is Hub, 3 is HO, 10 is SilhouetteHO. A new type needs
// an entry in both arrays at the same place. Frame records store this number, so renumbering would
// change what saved frames mean.
constexpr int32_t kFrameTypeValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The key must match the row's property name exactly, because FindEnum searches by that string.
constexpr SEditChoices kEnums[] = {EditChoices(u"m_nFrameType", kFrameTypeNames, kFrameTypeValues)};
// The same rule holds for the key that FindFlags searches by.
constexpr SEditChoices kFlags[] = {EditChoices(u"m_nFlags", kFrameFlagNames, kFrameFlagValues)};

// String properties that need a special editor; both keys must match row names in GetPropertyRows.
constexpr SEditorKind kEditorKinds[] = {
    {u"m_strLockedDialogId", u"CGString_TemplateObjectName"},
    {u"m_strOnCloseSetActiveFramePath", u"CGString_FramePath"},
};

// The value object carries a signed integer, so the cast hands over the same 32 bits. With the top
// bit alone set, 0x80000000 goes out as -2147483648, and SetFlags turns it back into the same
// word.
bool GetFlags(CGLevelFrame& frame, CEditParamValue& value) {
    value.SetInt(static_cast<int32_t>(frame.m_nFlags));
    return true;
}

// Replaces the whole flag word, including state bits such as Locked and Discovered. A caller that
// wants to change one bit must read the word first and write it back with the rest.
bool SetFlags(CGLevelFrame& frame, const CEditParamValue& value) {
    frame.m_nFlags = static_cast<uint32_t>(value.m_nValue);
    return true;
}

// The member pointer is a template argument, so each event array gets its own plain function. The
// answer tells whether an array exists; an empty array still counts as true.
template <CGCountedRef<CGEventArray> CGLevelFrame::*Events>
bool HasEvents(CGLevelFrame& frame, CEditParamValue& value) {
    value.SetBool(static_cast<bool>(frame.*Events));
    return true;
}

// True replaces any array with a new empty one; false drops the array.
template <CGCountedRef<CGEventArray> CGLevelFrame::*Events>
bool SwitchEvents(CGLevelFrame& frame, const CEditParamValue& value) {
    // A reference to the frame's member, so the release and the new array take effect in the frame
    // itself.
    CGCountedRef<CGEventArray>& events = frame.*Events;
    events.Release();
    if (value.m_blValue) events.Adopt(new CGEventArray());
    return true;
}

// Lends the array without giving up the frame's hold on it; the reference is null while the array
// is switched off.
template <CGCountedRef<CGEventArray> CGLevelFrame::*Events>
bool GetEvents(CGLevelFrame& frame, CEditParamValue& value) {
    value.SetObjectRef((frame.*Events).Peek());
    return true;
}

// The path is worked out by GetPath at each read and has no field behind it, which is why its row
// has no setter.
bool GetFramePath(CGLevelFrame& frame, CEditParamValue& value) {
    CGString path;
    frame.GetPath(path, u"\\");
    value.SetString(path.GetText());
    return true;
}

using R = TPropertyRows<CGLevelFrame>;
using F = CGLevelFrame;

// Builds the on/off row of an event array. Reader and writer take the same member, so the switch
// shown always matches the array it creates or drops.
template <CGCountedRef<CGEventArray> CGLevelFrame::*Events>
constexpr SPropertyRow SwitchRow(const char16_t* name, const char16_t* caption) {
    return R::Custom<nEPT_Bool, HasEvents<Events>, SwitchEvents<Events>>(name, caption);
}

// Has a getter only: the array is changed through the object handed out, while its presence is
// changed by the matching SwitchRow.
template <CGCountedRef<CGEventArray> CGLevelFrame::*Events>
constexpr SPropertyRow EventsRow(const char16_t* name, const char16_t* caption) {
    return R::Custom<nEPT_Object, GetEvents<Events>>(name, caption);
}

}  // namespace

// One table serves all frames. Row order is the order GetPropertyName walks by index. The first
// string of a row is the key for lookups and need not equal the member's name, as m_pOnAciveEvents
// shows, so changing one breaks callers that use the old key.
const CPropertyRowTable& CGLevelFrame::GetPropertyRows() {
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common properties"),
        R::Field<nEPT_String, &F::m_strName>(u"m_strName", u"Frame Name"),
        R::Field<nEPT_String, &F::m_strDescription>(u"m_strDescription", u"Description"),
        EditRow_ShownAs(R::Field<nEPT_Int, &F::m_nFrameType>(u"m_nFrameType", u"Frame Type"), nEPT_Enum),
        R::Field<nEPT_String, &F::m_strBorderID>(u"m_strBorderID", u"Border ID"),
        R::Field<nEPT_Bool, &F::m_blVisible>(u"m_blVisible", u"Visible"),
        R::Field<nEPT_Bool, &F::m_blDrawWithParent>(u"m_blDrawWithParent", u"Draw with Parent"),
        R::Field<nEPT_Bool, &F::m_blOnDemandLoading>(u"m_blOnDemandLoading", u"OnDemand Loading"),
        EditRow_ShownAs(R::Custom<nEPT_Int, GetFlags, SetFlags>(u"m_nFlags", u"Flags"), nEPT_Flags),
        R::Field<nEPT_Float, &F::m_fFadeInAlphaSpeed>(u"m_fFadeInAlphaSpeed", u"FadeInAlphaSpeed"),
        R::Field<nEPT_Float, &F::m_fFadeOutAlphaSpeed>(u"m_fFadeOutAlphaSpeed", u"FadeOutAlphaSpeed"),
        R::Field<nEPT_String, &F::m_strLockedDialogId>(u"m_strLockedDialogId", u"Locked Dialog Name"),
        R::Field<nEPT_String, &F::m_strLockedDialogText>(u"m_strLockedDialogText", u"Locked Dialog Text"),
        R::Field<nEPT_String, &F::m_strOnCloseSetActiveFramePath>(u"m_strOnCloseSetActiveFramePath",
                                                                  u"OnClose SetActiveFramePath"),
        SwitchRow<&F::m_pOnActiveEvents>(u"bl_OnActiveEvents", u"Enable OnActiveEvents"),
        EventsRow<&F::m_pOnActiveEvents>(u"m_pOnAciveEvents", u"m_pOnAciveEvents"),
        SwitchRow<&F::m_pOnCloseEvents>(u"bl_OnCloseEvents", u"Enable OnCloseEvents"),
        EventsRow<&F::m_pOnCloseEvents>(u"m_pOnCloseEvents", u"m_pOnCloseEvents"),
        SwitchRow<&F::m_pRuntimeOnActiveEvents>(u"bl_RuntimeOnActiveEvents", u"Enable RuntimeOnActiveEvents"),
        EventsRow<&F::m_pRuntimeOnActiveEvents>(u"m_pRuntimeOnAciveEvents", u"RuntimeOnAciveEvents"),
        SwitchRow<&F::m_pRuntimeOnCloseEvents>(u"bl_RuntimeOnCloseEvents", u"Enable RuntimeOnCloseEvents"),
        EventsRow<&F::m_pRuntimeOnCloseEvents>(u"m_pRuntimeOnCloseEvents", u"RuntimeOnCloseEvents"),
        R::Field<nEPT_String, &F::m_strAmbientSndFrameID>(u"m_strAmbientSndFrameID", u"Ambient Snd File"),
        R::Custom<nEPT_String, GetFramePath>(u"str_frame_path", u"Frame Path [Read Only]"),
        R::End(u"__Common properties"),
    };
    // Both the rows and the table are static because the method returns a reference that must
    // outlive the call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGLevelFrame::GetPropertyCount() { return GetPropertyRows().GetCount(); }

// An index for which the table has no row gives null.
const char16_t* CGLevelFrame::GetPropertyName(int32_t index) {
    const SPropertyRow* row = GetPropertyRows().At(index);
    return row ? row->name : nullptr;
}

// A negative type means the table has no such row; only then is the base class asked.
int32_t CGLevelFrame::GetPropertyType(const char16_t* name) {
    const int32_t type = GetPropertyRows().GetType(name);
    return type < 0 ? CEditParams::GetPropertyType(name) : type;
}

// Falls back to the name rather than to the base class, so a caption is null only when the name
// is.
const char16_t* CGLevelFrame::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = GetPropertyRows().GetCaption(name);
    return caption ? caption : name;
}

// The table's answer has three outcomes: negative for an unknown name, 0 for a failed write, any
// other number for success. Only an unknown name goes to the base class, so a failed write is not
// tried a second time there.
bool CGLevelFrame::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Set(this, name, value);
    return done < 0 ? CEditParams::SetProperty(name, value) : done != 0;
}

// Reads the same three outcomes as SetProperty.
bool CGLevelFrame::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Get(this, name, value);
    return done < 0 ? CEditParams::GetProperty(name, value) : done != 0;
}

const char16_t* CGLevelFrame::GetEditorKind(const char16_t* name) {
    const char16_t* kind = EditorKind_Find(kEditorKinds, name);
    return kind ? kind : CEditParams::GetEditorKind(name);
}

// Null means the name is no enum of this frame, which sends each enum query below to the base
// class.
const SEditChoices* CGLevelFrame::FindEnum(const char16_t* name) { return EditChoices_Find(kEnums, name); }

const SEditChoices* CGLevelFrame::FindFlags(const char16_t* name) { return EditChoices_Find(kFlags, name); }

int32_t CGLevelFrame::GetEnumCount(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->count : CEditParams::GetEnumCount(name);
}

// Frame Type is stored as an integer, so its choices are integers too.
int32_t CGLevelFrame::GetEnumValueType(const char16_t* name) {
    return FindEnum(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

// The array belongs to the constant table, is not to be freed, and holds GetEnumCount entries.
const char16_t* const* CGLevelFrame::GetEnumNames(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->names : CEditParams::GetEnumNames(name);
}

// Entry i is the value of name i from GetEnumNames.
const int32_t* CGLevelFrame::GetEnumValues(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->values : CEditParams::GetEnumValues(name);
}

int32_t CGLevelFrame::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->count : CEditParams::GetFlagCount(name);
}

// Entry i names the bit or bits in entry i of GetFlagValues; both hold GetFlagCount entries.
const char16_t* const* CGLevelFrame::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->names : CEditParams::GetFlagNames(name);
}

const int32_t* CGLevelFrame::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->values : CEditParams::GetFlagValues(name);
}

}  // namespace KV3
