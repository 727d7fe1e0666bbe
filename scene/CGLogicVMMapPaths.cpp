/*
 * Lists the frames that hold the objects bound to the left side of rules able to fire now. One
 * pass over the frame tree gathers rule and frame pairs that pass CanFireHint; a second reads
 * their letters and turns each object's home frame into a path. The caller's list is emptied
 * first, so it stays empty without a root frame.
 */
#include <vector>

#include "foundation/CGStringArray.h"
#include "foundation/StrFunctions.h"

#include "scene/CGFrameTreeWalk.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGProduction.h"
#include "scene/FrameFlags.h"

// The interactive map's list: the frames that hold objects the player could
// use now, by the hints every frame's rules could give.

namespace KV3 {

namespace {

// Inserts a copy of the path, keeping the list sorted and free of
// duplicates.
void InsertSorted(CGStringArray& list, const CGString& path) {
    // The place sought lies within low to high. For "c" in the list "a", "b", "d", the search
    // narrows to 2, just before "d".
    int32_t low = 0;
    int32_t high = list.GetCount();
    while (low < high) {
        const int32_t mid = (low + high) / 2;
        const int order = Str_Compare(list.GetAt(mid)->GetText(), path.GetText());
        if (order == 0) return;
        if (order < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    auto* copy = new CGString(path);
    // The list takes over the copy on success; a refused one still belongs to this function and is
    // deleted.
    if (!list.InsertValueAt(low, copy)) delete copy;
}

}  // namespace

int32_t CGLogicVM::CollectActiveFramePaths(CGStringArray& list, char16_t separator) {
    list.Clear();
    if (!m_pRootFrame) return 0;
    std::vector<CGProductionEntry> entries;
    CGFrameTreeWalk walk;
    walk.StartAll(m_pRootFrame.Peek());
    while (CGLevelFrame* raw = walk.Next()) {
        CGCountedRef<CGLevelFrame> frame;
        frame.Adopt(raw);
        for (int32_t i = 0; i < frame->GetProductionCount(); ++i) {
            CGProduction* production = frame->GetProduction(i);
            if (production && CanFireHint(production, frame.Peek())) entries.push_back({production, frame});
        }
    }
    // GetPath takes its separator as text, so the character gets a terminator.
    const char16_t separatorText[] = {separator, 0};
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        for (int32_t i = 0; i < it->production->GetLeftCount(); ++i) {
            CGLetter* letter = it->production->GetLeftLetter(i);
            if (!letter || !letter->IsBoundToObject()) continue;
            CGCountedRef<CGLevelFrame> home;
            home.Adopt(letter->GetBoundObject()->GetFrameRef());
            // Locked frames are left out; whether a frame has been discovered is not asked.
            if (!home || (home->m_nFlags & EGFrameFlags_LockDiscover) != 0) continue;
            CGString path;
            home->GetPath(path, separatorText);
            const int32_t length = path.GetLength();
            if (length > 0 && path.GetAt(length - 1) == separator) path.Truncate(length - 1);
            InsertSorted(list, path);
        }
    }
    return list.GetCount();
}

}  // namespace KV3
