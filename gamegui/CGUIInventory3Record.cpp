// The inventory bar's window-file record.
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "gamegui/CGUIInventory3.h"
#include "gui/CGUIPSRect3.h"
#include "gui/GUIControlParts.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {

// Reads or writes the rect behind a presence mark. When writing, the mark comes from the held
// pointer, and the body relies on it by using m_pPSRect without a test of its own.
bool CGUIInventory3::TransferPSRect(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    bool present = m_pPSRect.Peek() != nullptr;
    return t.Optional(present, [&] {
        // No kind is written here, yet the reading side takes an Int32 kind before it calls Read.
        // The rect's own Write must therefore begin with that kind, or the two sides fall out of
        // step.
        if (t.IsWriting()) return t.Check(m_pPSRect->Write(&t.File()));
        int32_t kind = 0;
        if (!t.Int32(kind)) return false;
        if (kind != GUIKind_PSRect) {
            GLog_Write(nullptr, u"CGUIInventory3::Read: particle rect of kind %d", kind);
            return t.Check(false);
        }
        // The rect is read into a local holder, so a failed read leaves the one the bar already
        // has untouched.
        CGCountedRef<CGUIPSRect3> rect;
        rect.Adopt(new CGUIPSRect3());
        rect->SetParent(this);
        if (!rect->Read(&t.File(), renderer, sound)) {
            rect->Clear();
            return t.Check(false);
        }
        // The old rect is dropped only now that the new one is complete. Assign takes a reference
        // of its own, which keeps the rect alive when the local holder goes out of scope.
        EnablePSRect(false);
        m_pPSRect.Assign(rect.Peek());
        return true;
    });
}

// The part found in records of every version. The order of the chain is the file format, so it
// can't be rearranged, and m_nSpare has to stay to keep the fields after it in place. Version
// comes first because the From tests in Transfer depend on it. Bool32 and Bool are different
// encodings and can't be swapped.
bool CGUIInventory3::TransferLayout(CRecordTransfer& t) {
    return t.Version() && t.Rect(m_rcArea) && t.Int32(m_nInventoryCategory) && GUIParts_Span(t, m_nMarginH) &&
           GUIParts_Span(t, m_nMarginW) && GUIParts_Span(t, m_nItemW) && GUIParts_Span(t, m_nItemH) &&
           GUIParts_Span(t, m_nItemMargin) && t.UInt32(m_dwInvBackColor) && t.Bool32(m_blDrawInvBack) &&
           t.UInt32(m_dwToolTipFontColor) && t.Int32(m_nSpare) && t.String(m_strToolTipFontName) &&
           t.UInt32(m_dwToolTipBorderColor) && t.UInt32(m_dwToolTipPaneColor) && t.Float(m_fToolTipDelay) &&
           t.Bool(m_blToolTipDrawPane) && GUIParts_Span(t, m_nToolTipMarginW) &&
           GUIParts_Span(t, m_nToolTipMarginH) && t.Int32(m_nToolTipPlacement);
}

// One routine serves both directions, so reading and writing can't drift apart. Each From(n) part
// exists from version n on; a version 5 record ends after the particle rect, and later fields keep
// the values they had. Versions 10 to 15 add nothing, so a version 12 record reads like a version
// 9 one. New fields go at the end under a higher number.
bool CGUIInventory3::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    if (!TransferLayout(t)) return false;
    if (t.From(2) && !(t.Bool(m_blShowSilToolTip) && t.UInt32(m_dwSilToolTipFontColor) &&
                       t.UInt32(m_dwSilToolTipBorderColor) && t.UInt32(m_dwSilToolTipPaneColor))) {
        return false;
    }
    if (t.From(3) && !(GUIParts_Geometry(t, m_pItemBackGeometry, renderer) &&
                       GUIParts_Geometry(t, m_pItemLockGeometry, renderer))) {
        return false;
    }
    if (t.From(4) && !t.Bool(m_blUseLock)) return false;
    if (t.From(5) && !TransferPSRect(t, renderer, sound)) return false;
    if (t.From(6) && !GUIParts_Messages(t, m_pOnChangeCmdMsgArray)) return false;
    if (t.From(7) && !GUIParts_Geometry(t, m_pItemSilBackGeometry, renderer)) return false;
    if (t.From(8) &&
        !(GUIParts_Messages(t, m_pOnAddElemCmdMsgArray) && GUIParts_Messages(t, m_pOnDelElemCmdMsgArray))) {
        return false;
    }
    if (t.From(9) && !(GUIParts_Messages(t, m_pOnScrollLeft_Enable_CmdMsgArray) &&
                       GUIParts_Messages(t, m_pOnScrollLeft_Disable_CmdMsgArray) &&
                       GUIParts_Messages(t, m_pOnScrollRight_Enable_CmdMsgArray) &&
                       GUIParts_Messages(t, m_pOnScrollRight_Disable_CmdMsgArray))) {
        return false;
    }
    if (t.From(16) && !t.Bool(m_blExecEventsOnlyVisible)) return false;
    if (t.From(17) && !t.Vector2(m_vToolTipDelta)) return false;
    return !t.From(18) || t.Bool(m_blObjectsZoomEnable);
}

bool CGUIInventory3::Write(CGFile* file) {
    if (!CGUIBaseInventory3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The renderer and the sound manager matter only when objects are created while reading, so
    // writing passes null for both.
    return Transfer(t, nullptr, nullptr);
}

bool CGUIInventory3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIBaseInventory3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // A failure can come midway, with the fields before it already overwritten. The font and the
    // rebuild are then skipped, so neither works from a half-read record.
    if (!Transfer(t, renderer, sound)) {
        GLog_Write(nullptr, u"CGUIInventory3::Read: damaged record");
        return false;
    }
    LoadToolTipFont();
    Rebuild();
    return true;
}

}  // namespace KV3
