// The control base: the kind table, the common record, reading a child,
// the tooltip template file and the base data block.
#include "foundation/CGDiskFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/DataFileOpen.h"
#include "foundation/RecordIO.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIControlDataBlock.h"
#include "gui/CGUIManager3.h"
#include "gui/GUIReadScope.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

// Indexed by kind number, so the order must follow the GUIKind values. The array has a fixed size:
// a name left out at the end would compile and leave a null entry.
constexpr const char16_t* kKindNames[GUIKind_Count] = {
    u"CGUIControl3",
    u"CGUIContainer3",
    u"CGUIWnd3",
    u"CGUIStatic3",
    u"CGUIStaticText3",
    u"CGUIButton3",
    u"CGUILevel3",
    u"CGUIAnim3",
    u"CGUIPSRect3",
    u"CGUICheckBox3",
    u"CGUIHidePanel3",
    u"CGUIRangeCtrl3",
    u"CGUIEditString3",
    u"CGUIStrList3",
    u"CGUIMovie3",
    u"CGUIFillButton3",
    u"CGUIBalonMsg3",
    u"CGUITabControl3",
    u"CGUIInventory3",
    u"CGUITargetList3",
    u"CGUIISpyList3",
    u"CGUIRect3",
    u"CGUIMap3",
    u"-GUIBalonContainer3",
    u"CGUIBlackBar3",
    u"CGUICmdSender3",
    u"CGUILever3",
    u"CGUIProgressBar3",
    u"CGUIEffect3",
    u"CGUIFileImage3",
    u"CGUIMultiStrList3",
    u"CGUIMsgProxy3",
    u"CGUIInteractiveMap3",
    u"CGUICharacterBox3",
    u"CGUISilhouetteInventory3",
    u"CGUIAnimButton3",
    u"CGUIPlaceableInventory3",
};

// Parallel to kKindNames, but not a unique key: CGUILevel3, CGUIMovie3 and CGUIRect3 all have
// 0x705, so a kind cannot be recovered from its class ID. The numbers are not in rising order
// either, so look them up by index and never compute them.
constexpr int32_t kKindClassIDs[GUIKind_Count] = {
    0,     0x700, 0x701, 0x702, 0x703, 0x704, 0x705, 0x706, 0x708, 0x709, 0x70A, 0x70B, 0x70C,
    0x70D, 0x705, 0x70F, 0x710, 0x70E, 0x711, 0x713, 0x714, 0x705, 0x716, 0x717, 0x71A, 0x71B,
    0x71D, 0x71E, 0x71F, 0x720, 0x721, 0x722, 0x723, 0x724, 0x712, 0x725, 0x726,
};

// Controls being read, nested as children and tooltip balloons.
using SReadScope = TGUIReadScope<CGUIControl3>;

}  // namespace

// Built on the first call, so code that registers a kind during static initialisation finds the
// table ready whatever the order of the source files.
TKindTable<CGUIControl3>& CGUIControl3::Kinds() {
    static TKindTable<CGUIControl3> table(u"CGUIControl3");
    return table;
}

// Out-of-range kinds give null here and 0 in GetKindClassID; the latter also answers 0 for the
// plain control, so 0 does not prove a bad kind.
const char16_t* CGUIControl3::GetKindName(int32_t kind) {
    return kind >= 0 && kind < GUIKind_Count ? kKindNames[kind] : nullptr;
}

int32_t CGUIControl3::GetKindClassID(int32_t kind) {
    return kind >= 0 && kind < GUIKind_Count ? kKindClassIDs[kind] : 0;
}

// The base kind itself is refused along with negative numbers, so a record can only create one of
// the derived kinds.
CGUIControl3* CGUIControl3::CreateByKind(int32_t kind) {
    if (kind <= GUIKind_Control || kind >= GUIKind_Count) return nullptr;
    return Kinds().Create(kind);
}

// Reads the kind number, creates the control and lets it read the rest. On success the caller owns
// the reference. On null the file position is not restored, so the caller cannot simply go on with
// the next sibling.
CGUIControl3* CGUIControl3::ReadChild(CGFile* file, CGUIControl3* parent, CGERenderer* renderer,
                                      CGSndManager* sound) {
    if (!IsOpen(file)) return nullptr;
    // Counts this level for as long as the function runs, including the nested reads made by
    // control->Read, so a damaged file cannot drive the recursion without limit.
    SReadScope scope;
    if (scope.Deeper(kMaxNesting)) {
        SReadScope::Refuse(u"CGUIControl3::ReadChild: controls nested deeper than %d", kMaxNesting);
        return nullptr;
    }
    // Starts at -1 so that a failed read leaves a kind that CreateByKind refuses.
    int32_t kind = -1;
    Record_ReadInt32(*file, kind);
    CGUIControl3* control = CreateByKind(kind);
    if (!control) {
        SReadScope::Refuse(u"CGUIControl3::ReadChild: no control kind %d", kind);
        return nullptr;
    }
    // The parent is set before reading, so the control already has its place in the tree while its
    // record is loaded.
    control->SetParent(parent);
    if (control->Read(file, renderer, sound)) return control;
    SReadScope::Refuse(u"CGUIControl3::ReadChild: damaged record of a %s", GetKindName(kind));
    // A partly read control may already hold a balloon or other contents, so it is cleared before
    // its reference is dropped.
    control->Clear();
    control->Release();
    return nullptr;
}

// ---- Tooltip balloon ----

bool CGUIControl3::CreateBalloon() {
    // Goes through the kind table, so it works only once a balloon kind has been registered and
    // otherwise returns false with the old balloon untouched. Adopt keeps the creation reference
    // without adding another.
    CGUIControl3* balloon = CreateByKind(GUIKind_BalonMsg);
    if (!balloon) return false;
    balloon->SetParent(this);
    m_pSysToolTipBalon.Adopt(balloon);
    return true;
}

void CGUIControl3::DeleteBalloon() {
    // The local reference keeps the balloon alive after the member lets go of it, so Clear runs on
    // a living object that the control no longer points to.
    CGCountedRef<CGUIControl3> balloon(m_pSysToolTipBalon.Peek());
    if (!balloon) return;
    m_pSysToolTipBalon.Release();
    balloon->Clear();
}

bool CGUIControl3::CreateBalloonCommand() {
    DeleteBalloon();
    return CreateBalloon();
}

// Fields 21-27: the tooltip's values and its balloon. A reader given a
// balloon record while no balloon kind is registered fails with a log line.
bool CGUIControl3::TransferToolTip(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound,
                                   bool clearBalloon) {
    // One function serves both directions: when writing, present states whether a balloon follows;
    // when reading, the stored value replaces it. The order of the calls is the file layout.
    bool present = m_pSysToolTipBalon.Peek() != nullptr;
    if (!(t.Bool(m_blSysToolTipEnable) && t.Float(m_fSysToolTipTimer) && t.Float(m_fSysToolTipDelay) &&
          t.Vector2(m_vSysToolTipPlacement) && t.Bool(m_blSysToolTipArmed) && t.Bool32(present))) {
        return false;
    }
    // When reading, a record without a balloon leaves an existing one in place.
    if (!present) return true;
    // The balloon's Write begins with its kind number, which the reading side below has to
    // consume.
    if (t.IsWriting()) return t.Check(m_pSysToolTipBalon->Write(&t.File()));
    SReadScope scope;
    if (scope.Deeper(kMaxNesting)) {
        SReadScope::Refuse(u"CGUIControl3::Read: tooltip balloons nested deeper than %d", kMaxNesting);
        return t.Check(false);
    }
    // An existing balloon is reused, and a new one is made only if there is none.
    if (!m_pSysToolTipBalon && !CreateBalloon()) {
        SReadScope::Refuse(u"CGUIControl3::Read: \"%s\" has a tooltip balloon, which no control kind reads",
                   m_strID.GetText());
        return t.Check(false);
    }
    int32_t ignoredKind = 0;
    // Set for templates, whose balloon replaces the old contents, and not for a common record.
    if (clearBalloon) m_pSysToolTipBalon->Clear();
    m_pSysToolTipBalon->SetParent(this);
    // The kind is read only to move past it, since the balloon object already exists and its Read
    // starts at the version.
    return t.Int32(ignoredKind) && t.Check(m_pSysToolTipBalon->Read(&t.File(), renderer, sound));
}

// ---- Common record ----

bool CGUIControl3::Write(CGFile* file) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    // The transfer calls take variables they can also read into, hence the local copies. Of the
    // queue only its existence is stored, not its messages.
    int32_t kind = m_nCLSID;
    int32_t queued = m_pMsgQueue ? 1 : 0;
    // The chain stops at the first failure. Its order must match ReadFields, and new fields belong
    // at the end with a higher kRecordVersion, or older records can no longer be read.
    return t.Int32(kind) && t.Version() && t.String(m_strID) && t.String(m_strMouseCurID) &&
           t.UInt32(m_nCtrlStateFlags) && t.UInt32(m_nGUICtrlFlags) && t.UInt32(m_nMsgEventFlags) &&
           t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) && t.Float(m_fAlpha) &&
           t.Int32(m_nFadeState) && t.Float(m_fFadeFactor) && t.Float(m_fFadeInSpeed) && t.Float(m_fFadeOutSpeed) &&
           t.UInt32(m_nSavedGUIFlags) && t.Int32(queued) && t.Float(m_fScaleFactor) && t.Float(m_fScaleInSpeed) &&
           t.Float(m_fScaleOutSpeed) && TransferToolTip(t, nullptr, nullptr, false) && t.UInt32(m_nCtrlAligmentFlags) &&
           t.Int32(m_nAligmentType) && t.Float(m_fAlignmentShiftLeft) && t.Float(m_fAlignmentShiftRight) &&
           t.Float(m_fAlignmentShiftTop) && t.Float(m_fAlignmentShiftBottom) && t.Float(m_fMinCtrlWidth) &&
           t.Float(m_fMinCtrlHeight);
}

bool CGUIControl3::ReadFields(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    // The kind number has already been consumed by the caller, so reading starts at the version.
    // The file is used unchecked here; Read tests it first.
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && t.String(m_strID) && t.String(m_strMouseCurID) && t.UInt32(m_nCtrlStateFlags) &&
          t.UInt32(m_nGUICtrlFlags) && t.UInt32(m_nMsgEventFlags) && t.Vector3(m_vPos) && t.Vector3(m_vScale) &&
          t.Float(m_fAngleZ) && t.Float(m_fAlpha) && t.Int32(m_nFadeState) && t.Float(m_fFadeFactor) &&
          t.Float(m_fFadeInSpeed) && t.Float(m_fFadeOutSpeed) && t.UInt32(m_nSavedGUIFlags))) {
        return false;
    }
    // A stored transition never resumes.
    m_fFadeFactor = 1.0f;
    m_nFadeState = kFadeNone;
    // Each From step covers the fields added in that version. A version 3 record holds the queue
    // and scale fields but no tooltip or alignment, so those members keep the values they had.
    if (t.From(2)) {
        int32_t queued = 0;
        if (!t.Int32(queued)) return false;
        // A stored 0 does not remove a queue the control already has.
        if (queued) CreateMessageQueue();
    }
    if (t.From(3) && !(t.Float(m_fScaleFactor) && t.Float(m_fScaleInSpeed) && t.Float(m_fScaleOutSpeed))) {
        return false;
    }
    if (t.From(4) && !TransferToolTip(t, renderer, sound, false)) return false;
    if (t.From(5)) {
        // The value of the chain is not needed: the transfer remembers a failure, and Ok below
        // reports it.
        t.UInt32(m_nCtrlAligmentFlags) && t.Int32(m_nAligmentType) && t.Float(m_fAlignmentShiftLeft) &&
            t.Float(m_fAlignmentShiftRight) && t.Float(m_fAlignmentShiftTop) && t.Float(m_fAlignmentShiftBottom) &&
            t.Float(m_fMinCtrlWidth) && t.Float(m_fMinCtrlHeight);
    }
    return t.Ok();
}

bool CGUIControl3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!IsOpen(file)) return false;
    return ReadFields(file, renderer, sound);
}

// ---- Tooltip template ----

bool CGUIControl3::SaveToolTip(const char16_t* fileName) {
    if (!fileName || !*fileName) return false;
    CGUIManager3* manager = GetManager();
    if (manager) {
        // The folder is changed before the file is created, so that a relative name is resolved
        // from the data folder.
        if (CGERenderer* renderer = manager->PeekRenderer()) renderer->ChangeToDataFolder();
        manager->Release();
    }
    CGDiskFile file;
    if (!file.Create(fileName, GENERIC_WRITE)) return false;
    // No kind or version is written, so a template holds just the tooltip fields and LoadToolTip
    // reads them from the first byte. A change to these fields alters both templates and common
    // records.
    CRecordTransfer t = CRecordTransfer::Writer(file);
    TransferToolTip(t, nullptr, nullptr, false);
    return true;
}

bool CGUIControl3::LoadToolTip(const char16_t* fileName) {
    if (!fileName || !*fileName) return false;
    CGCountedRef<CGUIManager3> manager;
    // Held until the function returns, because the renderer and sound manager are only borrowed
    // from it and are still used while the balloon is read.
    manager.Adopt(GetManager());
    CGERenderer* renderer = manager ? manager->PeekRenderer() : nullptr;
    CGSndManager* sound = manager ? manager->PeekSoundManager() : nullptr;
    if (renderer) renderer->ChangeToDataFolder();
    CGDiskFile file;
    DataFileOpenOptions options;
    options.confine = false;
    options.disguised = false;
    if (!DataFile_Open(file, u"CGUIControl3::LoadToolTip", fileName, options)) return false;
    // A stored balloon replaces the contents of the present one.
    SReadScope scope;
    CRecordTransfer t = CRecordTransfer::Reader(file);
    if (!TransferToolTip(t, renderer, sound, true)) {
        SReadScope::Refuse(u"CGUIControl3::LoadToolTip: damaged tooltip template \"%s\"", fileName);
        return false;
    }
    // Set only after a complete read, so a refused template leaves the control's flags as they
    // were.
    m_nGUICtrlFlags |= GUICtrl_WantTU;
    return true;
}

// ---- Data block ----

CGUIControlDataBlock* CGUIControl3::CreateDataBlock() {
    // The new block belongs to the caller.
    auto* block = new CGUIControlDataBlock();
    FillDataBlock(block);
    return block;
}

bool CGUIControl3::FillDataBlock(CGUIControlDataBlock* block) {
    if (!block) return false;
    // The base block carries just the flags and the ID.
    block->m_nGUIFlags = m_nGUICtrlFlags;
    block->m_strCtrlID.Assign(m_strID);
    return true;
}

bool CGUIControl3::ApplyDataBlock(CGUIControlDataBlock* block) {
    if (!block) return false;
    // Replaces the whole flag word instead of merging bits. The block's ID is not compared here,
    // so the caller has to match the block to the control.
    m_nGUICtrlFlags = block->m_nGUIFlags;
    return true;
}

}  // namespace KV3
