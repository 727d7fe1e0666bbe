// Event lists and number texts of the mechanism games.
#include "minigames/common/MechanismGameFields.h"

#include <limits>

#include "foundation/CRecordTransfer.h"
#include "objects/MachineSending.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"

namespace KV3 {
namespace {

// While this is null, events go to the logic machine of the owner's frame.
FGameEventRouter g_pRouter = nullptr;

// The smallest event entry: its present flag.
constexpr uint32_t kMinEventEntryBytes = 4;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

}  // namespace

void GameEvents_SetRouter(FGameEventRouter router) { g_pRouter = router; }

FGameEventRouter GameEvents_GetRouter() { return g_pRouter; }

bool GameEvents_Run(CGLevelObject& owner, const CGRefArray<CGEvent>& events) {
    // The frame reference is held while the events run and released after either branch.
    CGLevelFrame* frame = owner.GetFrameRef();
    if (!frame) return false;
    bool ran = true;
    // The pointer is read once, so a router that installs another one during the walk does not
    // change where the rest of this list goes.
    if (const FGameEventRouter router = g_pRouter) {
        // The router's answers are ignored: with a router and a frame the run counts as done, even
        // for an empty list.
        for (CGEvent* event : events) router(frame, event);
    } else {
        ran = MachineSending_Run(owner, [&](const MachineEventSender& send) {
            for (CGEvent* event : events) send(event, frame);
        });
    }
    frame->Release();
    return ran;
}

bool GameEvents_Transfer(CRecordTransfer& t, CGRefArray<CGEvent>& events) {
    int32_t count = events.GetCount();
    return t.List(count, kMinEventEntryBytes, [&](int32_t index) {
        // A writer marks each entry present. A reader that meets a zero flag appends nothing, so
        // the list can gain fewer events than the count says.
        bool present = t.IsWriting();
        return t.Optional(present, [&] {
            if (t.IsWriting()) return events.GetItems()[index]->Write(&t.File());
            CGEvent* event = CGEvent::ReadFromFile(&t.File());
            if (!event) return false;
            const bool added = events.Add(event);
            // The list keeps its own count, so the reference from reading is released whether or
            // not the event was added.
            event->Release();
            return added;
        });
    });
}

void GameEvents_AppendClones(CGRefArray<CGEvent>& to, const CGRefArray<CGEvent>& from) {
    for (CGEvent* event : from) {
        CGEvent* copy = event->Clone();
        // An event that gives no clone is passed over, so fewer events may be appended than `from`
        // holds.
        if (!copy) continue;
        to.Add(copy);
        copy->Release();
    }
}

bool GameEvents_AddOfKind(CGRefArray<CGEvent>& events, int32_t kind) {
    CGEvent* event = CGEvent::CreateByKind(kind);
    if (!event) return false;
    const bool added = events.Add(event);
    event->Release();
    return added;
}

bool GameText_ReadInt(const char16_t* text, int32_t& out) {
    if (!text) return false;
    while (IsBlank(*text)) ++text;
    bool negative = false;
    // The sign is consumed even when no digit follows; the text is then refused by the next test.
    if (*text == u'-' || *text == u'+') negative = *text++ == u'-';
    if (*text < u'0' || *text > u'9') return false;
    int64_t value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        // Growth stops once the value passes the int32 maximum, which keeps it far inside int64
        // however many digits follow; those are still walked over. "-99999999999" stops at
        // 9999999999, is negated and then clamped to -2147483648.
        if (value <= std::numeric_limits<int32_t>::max()) value = value * 10 + (*text - u'0');
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) value = std::numeric_limits<int32_t>::min();
    out = static_cast<int32_t>(value);
    return true;
}

void GameText_FormatList(const CGArray<int32_t>& values, CGString& out) {
    out.Clear();
    for (int32_t i = 0; i < values.GetCount(); ++i) {
        // The comma goes before each number but the first, so 3, 12 becomes "3,12" and an empty
        // list gives an empty text.
        if (i > 0) out.AppendChar(u',');
        out.AppendInt(values.GetItems()[i]);
    }
}

void GameText_ParseList(const char16_t* text, CGArray<int32_t>& values) {
    values.Reset();
    if (!text) return;
    const char16_t* piece = text;
    // Each round reads one piece, then skips to the next comma whatever was read. "3,,x,12abc"
    // gives 3 and 12: the empty piece and "x" hold no number, and the letters after 12 are
    // skipped.
    while (true) {
        int32_t number = 0;
        if (GameText_ReadInt(piece, number)) values.AppendValue(number);
        while (*piece && *piece != u',') ++piece;
        if (!*piece) return;
        ++piece;
    }
}

bool GameEvents_TransferArray(CRecordTransfer& t, CGCountedRef<CGEventArray>& events) {
    bool present = static_cast<bool>(events);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return events->Write(&t.File());
        // Reading goes into a new array, so a record that fails leaves the game's present events
        // in place and the partly read array is freed with this reference.
        CGCountedRef<CGEventArray> read;
        read.Adopt(new CGEventArray());
        if (!read->Read(&t.File())) return false;
        events = read;
        return true;
    });
}

}  // namespace KV3
