/*
 * Carries a control's optional parts to and from its record, and makes, copies and drops them. In
 * the record functions the held reference supplies the present flag, and one callback either
 * writes the part or reads it, by the transfer's direction. Geometry, channel and caption are read
 * into a new object that replaces the held one only after the read succeeds, while a message list
 * is read in place. Captions get their control as parent and are cleared before being let go.
 */
#include "gui/GUIControlParts.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "gui/CGUIStaticText3.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {

bool GUIParts_Geometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& geometry, CGERenderer* renderer) {
    bool present = geometry.Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return t.Check(geometry->SaveAsExpGeometry(&t.File()));
        CGExpSimpleGeometryR* read = CGExpSimpleGeometryR::ReadFromStream(&t.File(), renderer, true);
        if (!read) return t.Check(false);
        geometry.Adopt(read);
        return true;
    });
}

CGUIMessageArray& GUIParts_Ensure(CGCountedRef<CGUIMessageArray>& list) {
    if (!list) list.Adopt(new CGUIMessageArray());
    return *list.Peek();
}

bool GUIParts_Messages(CRecordTransfer& t, CGCountedRef<CGUIMessageArray>& list) {
    bool present = list.Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return t.Check(list->Write(&t.File()));
        // A list made here stays held even when its read fails.
        return t.Check(GUIParts_Ensure(list).Read(&t.File()));
    });
}

// At the limit of 1048576, even 2047 spans add up to 2146435072, still inside int32.
bool GUIParts_Span(CRecordTransfer& t, int32_t& span) { return t.Int32In(span, -kMaxGuiSpan, kMaxGuiSpan); }

bool GUIParts_Channel(CRecordTransfer& t, CGCountedRef<CGChanelData>& channel) {
    bool present = channel.Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return t.Check(channel->Write(&t.File()));
        CGChanelData* read = CGChanelData::ReadFromFile(&t.File());
        if (!read) return t.Check(false);
        channel.Adopt(read);
        return true;
    });
}

bool GUIParts_Caption(CRecordTransfer& t, CGCountedRef<CGUIStaticText3>& caption, CGUIControl3* owner,
                      CGERenderer* renderer, CGSndManager* sound) {
    bool present = caption.Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return t.Check(caption->Write(&t.File()));
        CGCountedRef<CGUIStaticText3> read;
        read.Adopt(new CGUIStaticText3());
        read->SetParent(owner);
        int32_t kind = 0;
        // The kind is read only to move the file past it, since the caption's own Read starts
        // behind it.
        if (!Record_ReadInt32(t.File(), kind) || !read->Read(&t.File(), renderer, sound)) {
            read->Clear();
            return t.Check(false);
        }
        // The old caption goes only now, so a failed read leaves it in place. Assign, not Adopt,
        // because the local `read` gives up its own reference at the end of the scope.
        GUIParts_DropCaption(caption);
        caption.Assign(read.Peek());
        return true;
    });
}

void GUIParts_DropCaption(CGCountedRef<CGUIStaticText3>& caption) {
    // Clear comes first because releasing this reference need not destroy the text, which would
    // then still hold its parent.
    if (caption) caption->Clear();
    caption.Release();
}

CGUIStaticText3* GUIParts_EnsureCaption(CGCountedRef<CGUIStaticText3>& caption, CGUIControl3* owner) {
    // A caption already held is returned as it is, its parent not set again.
    if (!caption) {
        caption.Adopt(new CGUIStaticText3());
        caption->SetParent(owner);
    }
    return caption.Peek();
}

void GUIParts_CopyCaption(CGCountedRef<CGUIStaticText3>& caption, CGUIStaticText3* other, CGUIControl3* owner) {
    // `other` must not be the caption held here, as it would be cleared before it is cloned.
    GUIParts_DropCaption(caption);
    if (!other) return;
    caption.Adopt(other->Clone());
    caption->SetParent(owner);
}

void GUIParts_CopyChannel(CGCountedRef<CGChanelData>& channel, CGChanelData* other) {
    channel.Release();
    if (other) channel.Adopt(static_cast<CGChanelData*>(other->Clone()));
}

void GUIParts_Resources(CGUIStaticText3* caption, std::initializer_list<CGExpSimpleGeometryR*> geometries,
                        CGERenderer* renderer, int32_t type, bool create) {
    if (caption) {
        if (create) {
            caption->OnCreateResources(renderer, type);
        } else {
            caption->OnReleaseResources(renderer, type);
        }
    }
    for (CGExpSimpleGeometryR* geometry : geometries) {
        if (!geometry) continue;
        if (create) {
            geometry->OnCreateResources(renderer, type);
        } else {
            geometry->OnReleaseResources(renderer, type);
        }
    }
}

uint32_t GUIParts_StateColor(uint32_t state, uint32_t normal, uint32_t over, uint32_t pressed, uint32_t disabled) {
    // Disabled first: a control disabled while the pointer is on it (its own
    // click may disable it) keeps the mouse state it had, as a disabled
    // control takes no mouse, and must still look disabled.
    if (state & GUICtrlState_Disabled) return disabled;
    // Pressed is tested before over because both bits can be set: 0x2 | 0x4 gives the pressed
    // colour, and adding 0x8 gives the disabled one.
    if (state & GUICtrlState_MousePressed) return pressed;
    if (state & GUICtrlState_MouseOver) return over;
    return normal;
}

namespace {

// The system-command enumeration of a message, shared by every list.
CGUIMessage3CPI& SysCmdSource() {
    // Made on the first call and never deleted, so it outlasts static destruction.
    static CGUIMessage3CPI* source = new CGUIMessage3CPI();
    return *source;
}

}  // namespace

int32_t GUIParts_SysCmdCount() { return SysCmdSource().GetEnumCount(u"m_nSysCmdID"); }
const char16_t* const* GUIParts_SysCmdNames() { return SysCmdSource().GetEnumNames(u"m_nSysCmdID"); }
const int32_t* GUIParts_SysCmdValues() { return SysCmdSource().GetEnumValues(u"m_nSysCmdID"); }

// The kind's own number serves as the count, so choices numbered from 0 end just before
// kGUIMessage.
int32_t GUIParts_ChannelKindCount() { return CGChanelData::kGUIMessage; }

CGUIPostGuard::CGUIPostGuard(CRefCounter& owner, bool& busy, const char16_t* kind, const char16_t* id)
    : m_rOwner(owner), m_rBusy(busy) {
    // Taken before the busy test because the destructor releases the owner for a refused guard
    // too.
    owner.AddRef();
    // A refused guard leaves m_blEntered false, so its destructor does not clear the mark the
    // outer guard still needs.
    if (busy) {
        GLog_Write(nullptr, u"%s: \"%s\" reaches itself through its own messages; the repeat is not posted", kind,
                   id ? id : u"");
        return;
    }
    busy = true;
    m_blEntered = true;
}

}  // namespace KV3
