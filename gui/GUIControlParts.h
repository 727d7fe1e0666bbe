#pragma once
#include <cstdint>
#include <initializer_list>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CGChanelData;
class CGERenderer;
class CGExpSimpleGeometryR;
class CGSndManager;
class CGUIControl3;
class CGUIMessageArray;
class CGUIStaticText3;
class CRecordTransfer;

// Parts the button-like kinds share in their records, properties and
// drawing. Every optional part is an int32 present flag and, when set, the
// part's record; a reader fails the whole record when a present part cannot
// be read (records carry no lengths to skip a part by).

// A drawable geometry as a geometry record; a stored geometry of another
// kind than the simple one fails. A reader replaces the held geometry.
bool GUIParts_Geometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& geometry, CGERenderer* renderer);
// A message list, read into the held list (made when missing).
bool GUIParts_Messages(CRecordTransfer& t, CGCountedRef<CGUIMessageArray>& list);
// A channel record (its kind first); an unknown kind fails.
bool GUIParts_Channel(CRecordTransfer& t, CGCountedRef<CGChanelData>& channel);
// A caption: the static text's whole record (its kind first, read and not
// looked at). A reader makes a new static text whose parent is `owner` and
// replaces the held caption by it (the old one cleared).
bool GUIParts_Caption(CRecordTransfer& t, CGCountedRef<CGUIStaticText3>& caption, CGUIControl3* owner,
                      CGERenderer* renderer, CGSndManager* sound);

// A size or margin in pixels that a control adds to others (an item's side,
// a margin about its rectangle): a reader fails the transfer on one beyond
// kMaxGuiSpan either way, so the sums of a few stay inside the int32 range.
constexpr int32_t kMaxGuiSpan = 1 << 20;
bool GUIParts_Span(CRecordTransfer& t, int32_t& span);

// The list, made empty when missing.
CGUIMessageArray& GUIParts_Ensure(CGCountedRef<CGUIMessageArray>& list);
// Clears and drops a caption (which holds its owner as parent).
void GUIParts_DropCaption(CGCountedRef<CGUIStaticText3>& caption);
// The caption, made with `owner` as parent when missing.
CGUIStaticText3* GUIParts_EnsureCaption(CGCountedRef<CGUIStaticText3>& caption, CGUIControl3* owner);
// A clone of the other's caption with `owner` as parent, or none.
void GUIParts_CopyCaption(CGCountedRef<CGUIStaticText3>& caption, CGUIStaticText3* other, CGUIControl3* owner);
// A clone of a channel, or none.
void GUIParts_CopyChannel(CGCountedRef<CGChanelData>& channel, CGChanelData* other);
// The caption's pass over the device resources (creating or releasing),
// then each geometry's; absent parts are skipped.
void GUIParts_Resources(CGUIStaticText3* caption, std::initializer_list<CGExpSimpleGeometryR*> geometries,
                        CGERenderer* renderer, int32_t type, bool create);

// The caption colour of a state word: disabled, else pressed, else over,
// else normal.
uint32_t GUIParts_StateColor(uint32_t state, uint32_t normal, uint32_t over, uint32_t pressed, uint32_t disabled);

// The 36 system commands as an enumeration (int values 0-35).
int32_t GUIParts_SysCmdCount();
const char16_t* const* GUIParts_SysCmdNames();
const int32_t* GUIParts_SysCmdValues();

// The channel kinds an editor offers for a channel property.
int32_t GUIParts_ChannelKindCount();

// Marks a control's posting of its own message lists. A list that reaches
// the control posting it again would post without end: the nested posting
// is refused with a log line. The guard holds the control while it lives,
// so a command that lets go of the control (a window closed by it) frees
// it only after its mark is cleared.
class CGUIPostGuard {
public:
    CGUIPostGuard(CRefCounter& owner, bool& busy, const char16_t* kind, const char16_t* id);
    ~CGUIPostGuard() {
        if (m_blEntered) m_rBusy = false;
        m_rOwner.Release();
    }
    CGUIPostGuard(const CGUIPostGuard&) = delete;
    CGUIPostGuard& operator=(const CGUIPostGuard&) = delete;
    explicit operator bool() const { return m_blEntered; }

private:
    CRefCounter& m_rOwner;
    bool& m_rBusy;
    bool m_blEntered = false;
};

}  // namespace KV3
