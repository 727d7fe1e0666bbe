// The scene object's common record, its saved state and its copy.
#include <algorithm>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelObject.h"

namespace KV3 {
namespace {

// The old UILogic bit read from a record becomes UILogicClick and UILogicDrag.
uint32_t ConvertOldUILogic(uint32_t flags) {
    // The helper works on signed integers; the casts there and back keep the bit pattern.
    return static_cast<uint32_t>(LevObjFlags_ConvertOld(static_cast<int32_t>(flags)));
}

void CopyEvents(CGCountedRef<CGEventArray>& target, const CGCountedRef<CGEventArray>& source) {
    if (!source) return;
    if (target) target->RemoveAll();
    // The target gets an array of its own made from the source, so the two objects do not share
    // one.
    target.Adopt(CGEventArray::CreateCopy(source.Peek()));
}

}  // namespace

// The fields after the version word, in stored order; a reader skips the
// fields newer than the record's version, which keep their values. Fields
// 31-32 (the wrong-drag array, version 38) come before the drag delta
// (version 32). After a failed field every later call does nothing, so the
// list ends in one check of the transfer.
bool CGLevelObject::TransferFields(CRecordTransfer& t) {
    // The same list serves reading and writing, so the two layouts cannot drift apart. A version 7
    // record, for example, ends after the two alpha limits, since From(8) and all later steps are
    // skipped.
    t.UInt32(m_nFlags);
    if (t.From(2)) t.UInt32(m_nAvailableFlags);
    if (t.From(3)) t.String(m_strMouseCur);
    if (t.From(4)) {
        t.Float(m_fFadeAlphaSpeedIn);
        t.Float(m_fFadeScaleSpeedIn);
        // Until the out-speeds are stored, the in-speeds serve both ways.
        if (t.IsReading()) {
            // A version 10 record with an alpha in-speed of 2 gives an out-speed of 2 as well.
            // From version 16 on, the stored out-speeds read further down replace these copies, so
            // this step must stay ahead of them.
            m_fFadeAlphaSpeedOut = m_fFadeAlphaSpeedIn;
            m_fFadeScaleSpeedOut = m_fFadeScaleSpeedIn;
        }
    }
    if (t.From(5)) t.Int32(m_nViewMode);
    if (t.From(6)) t.Float(m_fVibroTime);
    if (t.From(7)) {
        t.Float(m_fMinAlphaValue);
        t.Float(m_fMaxAlphaValue);
        // The current alpha is not in the record. A loaded object starts at its upper limit, so a
        // stored maximum of 0.8 gives a current alpha of 0.8.
        if (t.IsReading()) m_fCurAlpha = m_fMaxAlphaValue;
    }
    if (t.From(8)) t.Int32(m_nInventoryCategory);
    if (t.From(9)) {
        t.Vector3(m_vHintPos);
        t.Bool32(m_blHintPosEnable);
    }
    if (t.From(16)) {
        t.Float(m_fFadeAlphaSpeedOut);
        t.Float(m_fFadeScaleSpeedOut);
    }
    if (t.From(17)) t.String(m_strDisableModalDialog);
    if (t.From(18)) t.String(m_strMouseCurDisable);
    if (t.From(19)) t.String(m_strEnableModalDialog);
    if (t.From(20)) {
        t.String(m_strEnableModalDlgOnCloseVarName);
        t.String(m_strDisableModalDlgOnCloseVarName);
    }
    if (t.From(21)) {
        t.String(m_strEnableSound);
        t.String(m_strDisableSound);
    }
    if (t.From(22)) t.UInt32(m_nUserExecFlags);
    if (t.From(23)) t.Vector3(m_vInitialPos);
    if (t.From(24)) t.String(m_strInitialPosFramePath);
    if (t.From(25)) {
        EventArray_TransferOptional(t, m_pArrOnSetToCursorEvents);
        EventArray_TransferOptional(t, m_pArrOnDropFromCursorEvents);
    }
    // The place in the stream counts here, not the version number. A version 33 record skips this
    // array and goes straight to the drag delta and the click events. Sorting these lines by
    // version would misread records of version 38.
    if (t.From(38)) EventArray_TransferOptional(t, m_pArrOnWrongDragEvents);
    if (t.From(32)) t.Vector3(m_vDragPosDelta);
    if (t.From(33)) EventArray_TransferOptional(t, m_pArrOnClickEvents);
    if (t.From(34)) t.String(m_strOnIncorrectDropMsg);
    if (t.From(35)) t.String(m_strOnSetToCursorSndID);
    if (t.From(36)) t.Int32(m_nVisibilityMode);
    if (t.From(37)) t.Bool(m_blStandardScaleInOut);
    return t.Ok();
}

bool CGLevelObject::Save(CGFile* file) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    // The class id goes first because the factory reads it to choose the kind. The chain stops at
    // the first failed write.
    return t.Int32(m_nCLSID) && t.Version() && TransferFields(t);
}

// Expects the class id to have been read already, as CreateFromFile does, and begins at the
// version word. On failure the object may be partly filled; the factory then releases it.
bool CGLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool) {
    if (!IsOpen(file)) return false;
    SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!t.Version()) return false;
    // Versions above the newest are read as the newest.
    t.SetVersion(std::min(t.GetVersion(), kRecordVersion));
    if (!TransferFields(t)) return false;
    // Both masks are converted, so that the new click and drag bits in the flags are matched by
    // the same bits among the available ones.
    m_nAvailableFlags = ConvertOldUILogic(m_nAvailableFlags);
    m_nFlags = ConvertOldUILogic(m_nFlags);
    return true;
}

bool CGLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!IsOpen(state)) {
        // Only the second stream: the word LoadState reads back at m_nStatePos.
        if (IsOpen(second)) {
            CRecordTransfer t = CRecordTransfer::Writer(*second);
            int32_t one = 1;
            t.Int32(one);
        }
        return false;
    }
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    // Taken before anything is written to the state stream; -1 stands for no open second stream.
    int32_t secondPos = IsOpen(second) ? static_cast<int32_t>(second->Tell()) : -1;
    // The saved position is the one a load takes back, so that saving the
    // loaded object writes the same bytes.
    if (secondPos != -1) m_nStatePos = secondPos;
    // The position is stored twice. With the second stream at 120 both words are 120. Without one,
    // the first word keeps the earlier m_nStatePos and the second is -1.
    if (!t.Int32(m_nCLSID) || !t.Version() || !t.Int32(m_nStatePos) || !t.Int32(secondPos)) return false;
    // The header carries the state version, but From() in TransferFields has to compare against
    // record versions. Without this switch the wrong set of fields would be written. LoadState
    // makes the same switch, and the two must agree.
    t.SetVersion(kRecordVersion);
    return TransferFields(t);
}

// As with Load, the class id must have been read before the call. The stream then holds the
// version, the two positions and the common fields.
bool CGLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound, bool) {
    if (!IsOpen(state)) {
        if (IsOpen(second)) {
            second->Seek(m_nStatePos, FILE_BEGIN);
            CRecordTransfer t = CRecordTransfer::Reader(*second);
            int32_t word = 0;
            t.Int32(word);
        }
        return false;
    }
    SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t secondPos = -1;
    if (!t.Version() || !t.Int32(m_nStatePos) || !t.Int32(secondPos)) return false;
    // A real second position wins over the first word; -1 leaves the value just read. After words
    // 120 and -1, m_nStatePos is 120.
    if (secondPos != -1) m_nStatePos = secondPos;
    t.SetVersion(kRecordVersion);
    return TransferFields(t);
}

void CGLevelObject::CopyFrom(CGLevelObject* source) {
    // A null source or the object itself leaves everything as it is. The test for itself matters
    // because CopyEvents empties the target's array before it reads the source's.
    if (!source || source == this) return;
    m_nFlags = source->m_nFlags;
    m_nAvailableFlags = source->m_nAvailableFlags;
    // Running fade values such as the current alpha and scale are copied too, so the copy takes up
    // the source's present look and not only its settings.
    m_fCurAlpha = source->m_fCurAlpha;
    m_fFadeAlphaSpeedIn = source->m_fFadeAlphaSpeedIn;
    m_fFadeAlphaSpeedOut = source->m_fFadeAlphaSpeedOut;
    m_fFadeScale = source->m_fFadeScale;
    m_fFadeScaleSpeedIn = source->m_fFadeScaleSpeedIn;
    m_fFadeScaleSpeedOut = source->m_fFadeScaleSpeedOut;
    m_nScalePulseCount = source->m_nScalePulseCount;
    m_fMaxAlphaValue = source->m_fMaxAlphaValue;
    m_fMinAlphaValue = source->m_fMinAlphaValue;
    m_fVibroTime = source->m_fVibroTime;
    m_nInventoryCategory = source->m_nInventoryCategory;
    m_strMouseCur.Assign(source->m_strMouseCur);
    m_strMouseCurDisable.Assign(source->m_strMouseCurDisable);
    m_strDisableModalDialog.Assign(source->m_strDisableModalDialog);
    m_strEnableModalDialog.Assign(source->m_strEnableModalDialog);
    m_strEnableModalDlgOnCloseVarName.Assign(source->m_strEnableModalDlgOnCloseVarName);
    m_strDisableModalDlgOnCloseVarName.Assign(source->m_strDisableModalDlgOnCloseVarName);
    m_strEnableSound.Assign(source->m_strEnableSound);
    m_strDisableSound.Assign(source->m_strDisableSound);
    m_nViewMode = source->m_nViewMode;
    m_vHintPos = source->m_vHintPos;
    m_blHintPosEnable = source->m_blHintPosEnable;
    m_vDragPosDelta = source->m_vDragPosDelta;
    m_vInitialPos = source->m_vInitialPos;
    m_strInitialPosFramePath.Assign(source->m_strInitialPosFramePath);
    m_nVisibilityMode = source->m_nVisibilityMode;
    m_blStandardScaleInOut = source->m_blStandardScaleInOut;
    // Done through CopyEvents and not by assigning the references, which would leave both objects
    // editing one array.
    CopyEvents(m_pArrOnClickEvents, source->m_pArrOnClickEvents);
    CopyEvents(m_pArrOnSetToCursorEvents, source->m_pArrOnSetToCursorEvents);
    CopyEvents(m_pArrOnDropFromCursorEvents, source->m_pArrOnDropFromCursorEvents);
    CopyEvents(m_pArrOnWrongDragEvents, source->m_pArrOnWrongDragEvents);
}

}  // namespace KV3
