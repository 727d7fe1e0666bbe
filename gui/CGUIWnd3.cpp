/*
 * Stands between a window's controls and the GUI manager: font and string requests are answered
 * through m_pManager, and sounds are tried in the window's own palette before the manager's sound
 * manager. Without a manager, fonts and strings come back null and a sound is heard only if the
 * palette plays it. Write and Read handle the same fields in the same order after the container's
 * record, so the two must change together. Clear undoes both SetManager and EnableSoundPalette.
 */
#include "gui/CGUIWnd3.h"

#include "audio/CGSndManager.h"
#include "audio/CGSoundPalette.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIManager3.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kWndFlagNames[] = {u"ModalMode", u"Topmost",        u"ShadeOther",
                                             u"ViewOnly",  u"ScreenCentered", u"SystemTopmost"};
// Pairs with the names above by position, so ScreenCentered is the top bit and SystemTopmost is
// 0x10. 0x80000000 does not fit a positive int32_t, hence the cast.
constexpr int32_t kWndFlagValues[] = {0x1, 0x2, 0x4, 0x8, static_cast<int32_t>(0x80000000u), 0x10};
constexpr SEditChoices kWndFlagChoices[] = {EditChoices(u"m_nGUIWndFlags", kWndFlagNames, kWndFlagValues)};
constexpr const char16_t* kPaletteName = u"m_pSndPalette";
constexpr uint32_t kEnterKey = 13;

}  // namespace

CGUIWnd3::CGUIWnd3() : CGUIContainer3(GUIKind_Wnd) { m_strID.Assign(u"wnd_"); }

CGUIWnd3::~CGUIWnd3() { CGUIWnd3::Clear(); }

// Dropping the manager reference breaks the mutual hold between window and manager; while it
// lasts, neither count can reach 0.
void CGUIWnd3::Clear() {
    EnableSoundPalette(false);
    m_pManager.Release();
    m_nGUIWndFlags = 0;
    CGUIContainer3::Clear();
}

void CGUIWnd3::SetManager(CGUIManager3* manager) { m_pManager.Assign(manager); }

CGUIManager3* CGUIWnd3::GetManager() { return m_pManager.Get(); }

CGImgFontR* CGUIWnd3::GetFont(const char16_t* name) { return m_pManager ? m_pManager->GetFont(name) : nullptr; }

const char16_t* CGUIWnd3::Localize(const char16_t* key) {
    return m_pManager ? m_pManager->Localize(key) : nullptr;
}

void CGUIWnd3::EnableSoundPalette(bool on) {
    if (on) {
        if (!m_pSndPalette) m_pSndPalette.Adopt(new CGSoundPalette());
        return;
    }
    // Cleared before the release, because another holder of the palette would otherwise keep its
    // contents.
    if (m_pSndPalette) m_pSndPalette->Clear();
    m_pSndPalette.Release();
}

// ---- Record ----

bool CGUIWnd3::Write(CGFile* file) {
    if (!CGUIContainer3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kWndVersion);
    bool present = m_pSndPalette.Peek() != nullptr;
    return t.Version() && t.Int32(m_nGUIWndFlags) &&
           t.Optional(present, [&] { return m_pSndPalette->Save(file); });
}

bool CGUIWnd3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIContainer3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && t.Int32(m_nGUIWndFlags))) return false;
    // A version 1 record ends after the flags and is complete without a palette.
    if (!t.From(2)) return true;
    bool present = false;
    return t.Optional(present, [&] {
        EnableSoundPalette(true);
        // EnableSoundPalette keeps a palette that is already there, so it is emptied before the
        // load.
        m_pSndPalette->Clear();
        return m_pSndPalette->Load(file, sound);
    });
}

// ---- Messages and sounds ----

CGSndManager* CGUIWnd3::PeekSoundManager() const { return m_pManager ? m_pManager->PeekSoundManager() : nullptr; }

// The answer is true even when nothing was found to play: the message counts as handled and does
// not go on to the container.
bool CGUIWnd3::PlayMusic(const char16_t* name) {
    if (m_pSndPalette && m_pSndPalette->PlayExclusive(name)) return true;
    if (CGSndManager* sound = PeekSoundManager()) sound->PlayMusicList(name);
    return true;
}

bool CGUIWnd3::PlayFx(const char16_t* name) {
    if (m_pSndPalette && m_pSndPalette->Play(name)) return true;
    if (CGSndManager* sound = PeekSoundManager()) sound->PlaySound(name);
    return true;
}

bool CGUIWnd3::StopSound(const char16_t* name) {
    const bool stopped = m_pSndPalette && m_pSndPalette->Stop(name);
    // A named sound stopped in the palette ends the search. A null name goes on to the sound
    // manager as well, whatever the palette answered.
    if (stopped && name) return true;
    if (CGSndManager* sound = PeekSoundManager()) sound->StopSound(name);
    return true;
}

bool CGUIWnd3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                         int32_t flags) {
    // A null or empty ctrlID addresses any window, and a window with no ID of its own takes
    // messages for every ID.
    if (ctrlID && *ctrlID && m_strID.IsNotEmpty() && CompareID(ctrlID) != 0) return false;
    // Handling a message can lead to the window's release; this reference keeps the object alive
    // until the return.
    CGCountedRef<CGUIControl3> self(this);
    const char16_t* name = userCmd && *userCmd ? userCmd : nullptr;
    switch (msgID) {
        case GUIMsg_PlayMusic: return PlayMusic(name);
        case GUIMsg_PlayFx: return PlayFx(name);
        case GUIMsg_StopSound: return StopSound(name);
        default: return CGUIContainer3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
    }
}

bool CGUIWnd3::OnKeyDown(uint32_t key, int32_t repeat, uint32_t keyData) {
    CGCountedRef<CGUIControl3> self(this);
    if (key == kEnterKey && !PostsKeyReturn()) {
        PostMessage(nullptr, GUIMsg_KeyReturn, GUISysCmd_None, nullptr, static_cast<int32_t>(keyData));
    }
    return CGUIContainer3::OnKeyDown(key, repeat, keyData);
}

void CGUIWnd3::Activate() {
    CGUIContainer3::Activate();
    SetFocus();
}

// The reverse order of Activate: the focus is given up before the container is deactivated.
void CGUIWnd3::Deactivate() {
    KillFocus();
    CGUIContainer3::Deactivate();
}

// ---- Properties ----

struct CGUIWnd3::Rows {
    static int32_t Flags(CGUIWnd3& w) { return w.m_nGUIWndFlags; }
    static void SetFlags(CGUIWnd3& w, int32_t flags) { w.m_nGUIWndFlags = flags; }
    static bool HasPalette(CGUIWnd3& w) { return w.m_pSndPalette.Peek() != nullptr; }
    static void SetPalette(CGUIWnd3& w, bool on) { w.EnableSoundPalette(on); }
    static bool Palette(CGUIWnd3& w, CEditParamValue& value) {
        value.SetObjectRef(w.m_pSndPalette.Peek());
        return true;
    }
};

const CPropertyRowTable& CGUIWnd3::GetPropertyRows() {
    using R = TPropertyRows<CGUIWnd3>;
    // The row name m_nGUIWndFlags is also the name under which kWndFlagChoices lists the flags, so
    // the two must stay equal.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Wnd properties"),
        EditRow_ShownAs(R::Access<nEPT_Int, Rows::Flags, Rows::SetFlags>(u"m_nGUIWndFlags", u"Window Flags"),
                        nEPT_Flags),
        R::Access<nEPT_Bool, Rows::HasPalette, Rows::SetPalette>(u"m_pSndPalette_ENABLE", u"Sound Palette ON"),
        R::Custom<nEPT_Object, Rows::Palette>(kPaletteName, u"Sound Palette"),
        R::End(u"__Wnd properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIWnd3::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, kPaletteName) == 0) return CGSoundPalette::kClassID;
    return CGUIContainer3::GetPropertyClassID(name);
}

KV3_CONTROL_FLAG_DEFINITIONS(CGUIWnd3, CGUIContainer3, kWndFlagChoices)

}  // namespace KV3
