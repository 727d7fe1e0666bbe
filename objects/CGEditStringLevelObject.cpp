// The edit string: an answer field filled by command strings.
#include "objects/CGEditStringLevelObject.h"

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "objects/SecondStateStream.h"
#include "objects/TextKindSupport.h"
#include "render/CGImgFontR.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

// Collects an answer from command strings and keeps the object's completion bits in step with it.
// ExecuteEvent turns a command into SetText or AppendText, and both end in TextChanged, which cuts
// the value, sizes the text rect from the font and compares the value with the expected answer.
// Loading and property edits return to the same path through RefreshText or the row callbacks,
// because fields written directly leave the rect and the bits behind. TransferOwn alone lays out
// the fields of both the record and the saved state, for reading and for writing.
constexpr uint32_t kEditStringOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
// The completion bits are available but not among the flags set at construction: an empty field
// never passes the answer check.
constexpr uint32_t kEditStringOwnAvailable = kEditStringOwnFlags | kLevObjCompletionFlags;

// A null name matches nothing, so Str_Compare is not reached with it.
bool Named(const char16_t* name, const char16_t* expected) { return name && Str_Compare(name, expected) == 0; }

}  // namespace

CGEditStringLevelObject::CGEditStringLevelObject() : CGFontLineLevelObject(EGLevObjCLSID_EditString, false) {
    m_nFlags |= kEditStringOwnFlags;
    m_nAvailableFlags |= kEditStringOwnAvailable;
    SetName(u"edit_string_");
}

CGEditStringLevelObject::~CGEditStringLevelObject() { CGEditStringLevelObject::CleanUp(); }

// Command strings are marked processed first; "cmd_clean" (exactly) or no
// text empties the field, any other text is appended whole.
void CGEditStringLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    // The kind is tested before the cast, and both must agree: an event that carries the
    // command-string kind but is of another type goes to the base class like any other event.
    auto* command = event->GetKind() == EGLEID_CmdStringEvent ? dynamic_cast<CGCmdStringEvent*>(event) : nullptr;
    if (!command) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    event->SetProcessed(true);
    const CGString& text = command->m_strCmdID;
    // The match is on the whole text, so "cmd_clean2" is not a command and is appended as it
    // stands.
    if (!text.IsNotEmpty() || Named(text.GetText(), u"cmd_clean")) {
        SetText(nullptr);
        return;
    }
    AppendText(text.GetText());
}

// Null empties the field. Callers such as RefreshText pass the field's own buffer to have the
// unchanged text measured and checked again.
void CGEditStringLevelObject::SetText(const char16_t* text) {
    // The own text is copied first: assigning a string to itself keeps it.
    const CGString copy(text ? text : u"");
    m_strValue.Assign(copy);
    TextChanged();
}

// Null adds nothing, yet the checks still run. With a maximum of 3, appending "34" to "12" gives
// "1234", which TextChanged cuts to "123".
void CGEditStringLevelObject::AppendText(const char16_t* text) {
    if (text) m_strValue.Append(text);
    TextChanged();
}

// Must run after a change of the value, the answer, the maximum or the font. The cut comes first,
// so that the rect and the answer check see the text that is kept.
void CGEditStringLevelObject::TextChanged() {
    // Zero and negative maximums, among them the default -1, mean no limit.
    if (m_nMaxStrLen > 0 && m_strValue.GetLength() > m_nMaxStrLen) m_strValue.Truncate(m_nMaxStrLen);
    if (CGImgFontR* font = m_pFont.Peek()) {
        // The rect is centred on the object's origin, in whole units: a text 101 wide and 20 high
        // gives -50 to 50 across and -10 to 10 down. Without a font the last rect stays.
        const int32_t halfWidth = font->GetTextWidth(m_strValue.GetText(), m_strValue.GetLength()) >> 1;
        const int32_t halfHeight = font->GetLineHeight() >> 1;
        m_rcText = {static_cast<float>(-halfWidth), static_cast<float>(-halfHeight), static_cast<float>(halfWidth),
                    static_cast<float>(halfHeight), 0.0f};
    }
    // An empty value fails even when no answer is set. With the answer "42", "4" fails, "42"
    // passes, and "421" fails again and takes the completion back.
    const bool passes = m_strValue.IsNotEmpty() &&
                        (!m_strTrueValue.IsNotEmpty() || Named(m_strValue.GetText(), m_strTrueValue.GetText()));
    if (passes) {
        SetFlags(kLevObjCompletionFlags, 0);
    } else {
        SetFlags(0, kLevObjCompletionFlags);
    }
}

// Looks the font up again and then sends the present text through SetText, since the rect depends
// on the font. When the lookup fails, the text is neither measured nor checked.
void CGEditStringLevelObject::RefreshText() {
    if (LookUpFont(u"CGEditStringLevelObject")) SetText(m_strValue.GetText());
}

// Position, alpha, the texts and the maximum length keep their values.
void CGEditStringLevelObject::CleanUp() {
    ResetLook();
    CGLevelObject::CleanUp();
}

// The fields are assigned directly instead of through SetText, so TextChanged does not run on the
// copy here.
CGLevelObject* CGEditStringLevelObject::Duplicate() {
    auto* copy = new CGEditStringLevelObject();
    CopyLineTo(*copy);
    copy->m_strValue.Assign(m_strValue);
    copy->m_strTrueValue.Assign(m_strTrueValue);
    copy->m_nMaxStrLen = m_nMaxStrLen;
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

// The record's fields after its version word; the state always holds the
// maximum length.
bool CGEditStringLevelObject::TransferOwn(CRecordTransfer& t, bool state) {
    // The order of these calls is the stored layout, shared by reader and writer; moving one makes
    // existing records unreadable.
    t.Vector3(m_vPos);
    t.Float(m_fAlpha);
    t.String(m_strFontName);
    t.String(m_strName);
    t.String(m_strValue);
    t.String(m_strTrueValue);
    t.UInt32(m_dwFontColor);
    t.UInt32(m_dwFontTextParams);
    // A version 1 record has no such field, so reading one leaves the maximum as it was, -1 in a
    // new object.
    if (state || t.From(2)) t.Int32(m_nMaxStrLen);
    return t.Ok();
}

bool CGEditStringLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && TransferOwn(t, false);
}

bool CGEditStringLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && TransferOwn(t, false))) return false;
    // Runs last because it needs the font name, value, answer and maximum, all of which have been
    // read by now.
    RefreshText();
    return true;
}

bool CGEditStringLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    if (!(t.Version() && TransferOwn(t, true))) return false;
    return SecondState_Write(second, kStateVersion);
}

bool CGEditStringLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!(t.Version() && TransferOwn(t, true))) return false;
    // A second stream that is not open is no error; one that is open must yield its own word, or
    // the load fails.
    if (!IsOpen(second)) return true;
    if (!SecondState_Read(second)) return false;
    RefreshText();
    return true;
}

struct CGEditStringLevelObject::Rows {
    using O = CGEditStringLevelObject;
    static void Refresh(void* owner) { static_cast<O*>(owner)->RefreshText(); }
    // For edits that change the check but not the font: the present value is cut and compared
    // again without a font lookup.
    static void Recheck(void* owner) {
        auto* field = static_cast<O*>(owner);
        field->SetText(field->m_strValue.GetText());
    }
    static bool GetValue(O& o, CEditParamValue& value) {
        value.SetString(o.m_strValue.GetText());
        return true;
    }
    // Goes through SetText, so a value typed in the editor obeys the maximum length and updates
    // the completion like one built from commands.
    static bool SetValue(O& o, const CEditParamValue& value) {
        o.SetText(value.m_strValue.GetText());
        return true;
    }
    static bool Help(O&, CEditParamValue& value) {
        value.SetText(u"CGEditStringLevelObject::str_object_help");
        return true;
    }
};

const CPropertyRowTable& CGEditStringLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGEditStringLevelObject>;
    using T = TTextKindRows<CGEditStringLevelObject>;
    using O = CGEditStringLevelObject;
    // Rows that alter the look of the line refresh it, while the answer and the maximum only
    // recheck the value. Lowering the maximum from 10 to 3 therefore shortens a longer value at
    // once.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"String Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Float, &O::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Field<nEPT_String, &O::m_strFontName>(u"m_strFontName", u"Font name").Then(Rows::Refresh),
        T::Color<&O::m_dwFontColor>(u"m_dwFontColor", u"Font color"),
        T::Mask<&O::m_dwFontTextParams>(kTextAnchorsName, u"Text anchors").Then(Rows::Refresh),
        R::Custom<nEPT_String, Rows::GetValue, Rows::SetValue>(u"m_strValue", u"Value"),
        R::Field<nEPT_String, &O::m_strTrueValue>(u"m_strTrueValue", u"True Value").Then(Rows::Recheck),
        R::Field<nEPT_Int, &O::m_nMaxStrLen>(u"m_nMaxStrLen", u"Max Text Length").Then(Rows::Recheck),
        R::Custom<nEPT_HelpText, Rows::Help>(u"str_object_help", u"Help"),
        R::End(u"__String Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
