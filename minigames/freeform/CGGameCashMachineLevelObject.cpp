// The cash machine: pick money pieces up and drop them into receivers.
#include "minigames/freeform/CGGameCashMachineLevelObject.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/MathFunctions.h"
#include "minigames/common/MiniGameRows.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGLogicVM.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

using Cash = CGGameCashMachineLevelObject;
using Element = CGGameCashMachineElement;
using Receiver = CGGameCashMachineReceiverElement;

// RunAction handles the reset itself and passes the skip on to the base class.
constexpr SPuzzleCommand kCommandTexts[] = {
    {u"skip_btn", Cash::kActionSkip},
    {u"reset", Cash::kActionResetPlay},
};

// Names and values pair up by position, so both arrays have to keep the same order and length.
constexpr const char16_t* kSortingNames[] = {u"Random", u"By Three"};
constexpr int32_t kSortingValues[] = {Cash::kSortRandom, Cash::kSortByThree};
constexpr SEditChoices kEnums[] = {EditChoices(u"m_nSortingMode", kSortingNames, kSortingValues)};

// The event kind of counter events.
constexpr int32_t kCounterEventKind = 6;
// Pieces and receivers at this y or below are never picked.
constexpr float kPickBound = 10000.0f;
// Depth steps of rows and slots inside a receiver (the floats nearest to
// 0.03 and 0.01, widened), and the depth of coins in rows of three.
constexpr double kRowDepth = static_cast<double>(0.03f);
constexpr double kSlotDepth = static_cast<double>(0.01f);
// Subtracted from the game's own depth. SortByDepth puts smaller z later in the list and Render
// draws in list order, so coins come out in front of the notes.
constexpr float kCoinDepth = 1000.0f;
// The dealt pieces grow in large steps: a deal adds up to 65,536 at once.
constexpr int32_t kDealGrowStep = 1024;

// The index list 0 .. n - 1 from which a random deal draws: taking the
// entry at a position removes it and keeps the others in order. A counting
// tree finds the n-th remaining entry in log time.
class CIndexList {
public:
    // Slot 0 of the tree stays unused because the tree counts from 1. A negative n gives an empty
    // list.
    explicit CIndexList(int32_t n) : m_Tree(static_cast<size_t>(std::max(n, 0)) + 1, 0), m_nLeft(std::max(n, 0)) {
        // Slot i counts the remaining entries in the i & -i places that end at i, and at the start
        // they are all there. For n = 6 the slots hold 1, 2, 1, 4, 1, 2 and m_nTop becomes 4.
        for (int32_t i = 1; i <= m_nLeft; ++i) m_Tree[static_cast<size_t>(i)] = i & -i;
        while (m_nTop * 2 <= m_nLeft) m_nTop *= 2;
    }
    int32_t Length() const { return m_nLeft; }
    // Removes and answers the entry at `position` (below Length()).
    int32_t Take(int32_t position) {
        // Walks down by halving steps to the last slot whose running total is still below position
        // + 1; the entry sought is the one after it. With n = 6 and entry 2 already taken, slots 1
        // to 6 hold 1, 2, 0, 3, 1, 2. Take(2) then refuses slot 4 (3 is not below 3), moves to
        // slot 2 with rest 1, passes the empty slot 3, and answers 3, the third of 0, 1, 3, 4, 5.
        int32_t at = 0;
        int32_t rest = position + 1;
        for (int32_t step = m_nTop; step > 0; step /= 2) {
            const int32_t next = at + step;
            // The bound is needed when n is not a power of two: with n = 6 the walk can reach slot
            // 6 and then try 7.
            if (next < static_cast<int32_t>(m_Tree.size()) && m_Tree[static_cast<size_t>(next)] < rest) {
                at = next;
                rest -= m_Tree[static_cast<size_t>(next)];
            }
        }
        // Entry `at` lives in slot at + 1. Each slot that covers it loses one, so that later walks
        // skip it.
        for (int32_t i = at + 1; i < static_cast<int32_t>(m_Tree.size()); i += i & -i) {
            --m_Tree[static_cast<size_t>(i)];
        }
        --m_nLeft;
        return at;
    }

private:
    std::vector<int32_t> m_Tree;
    int32_t m_nLeft;
    int32_t m_nTop = 1;
};

// Amounts add as the counter objects add them: wrapping around.
int32_t AddAmount(int32_t a, int32_t b) {
    // The sum is taken unsigned because signed overflow is undefined: 2147483647 + 1 gives
    // -2147483648 here.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// rand() mod span, 0 for a span of 0.
int32_t RandomOffset(int32_t span) { return span == 0 ? 0 : plat::Random::Next() % span; }

// Lowers `best` on a hit, so a caller that passes the same variable along ends with the smallest y
// under the point.
bool HitsOf(CGGameCashMachineStatic& piece, float x, float y, float& best) {
    if (!piece.HitTest(x, y) || !(piece.m_vPos.y < best)) return false;
    best = piece.m_vPos.y;
    return true;
}

// The item with the smallest y wins, whatever its depth. Going from last to first with a strict
// comparison lets the higher index win a tie, which is the one Render draws later: of hits at y
// 100, 80 and 80 the third is found. Answers -1 when nothing is hit.
template <class T>
int32_t TopmostAt(const CGRefArray<T>& items, float x, float y) {
    float best = kPickBound;
    int32_t found = -1;
    for (int32_t i = items.GetCount() - 1; i >= 0; --i) {
        if (HitsOf(*items.GetItems()[i], x, y, best)) found = i;
    }
    return found;
}

}  // namespace

// The lists a record or a state brings, taken over only once read whole.
struct CGGameCashMachineLevelObject::SRead {
    CGString name;
    CGVector3 pos;
    CGRect game;
    int32_t elementsCount = kDefaultElementsCount;
    int32_t sortingMode = kSortRandom;
    CGRefArray<Element> palette;
    CGRefArray<Receiver> receivers;
    CGRefArray<Element> dealt;
    CGArray<int32_t> dealCounts{8};
};

CGGameCashMachineLevelObject::CGGameCashMachineLevelObject()
    : CGPuzzleGameLevelObject(kKind, u"gamecashmachine_", kFlags, kAvailableFlags, kOriginPosition) {}

CGGameCashMachineLevelObject::~CGGameCashMachineLevelObject() { CGGameCashMachineLevelObject::CleanUp(); }

IElementArray* CGGameCashMachineLevelObject::FindElementArray(const char16_t* name) {
    if (m_PaletteArray.Names(name)) return &m_PaletteArray;
    return m_ReceiverArray.Names(name) ? &m_ReceiverArray : nullptr;
}

const SPuzzleCommands& CGGameCashMachineLevelObject::Commands() const {
    // The 2 matches the number of entries in kCommandTexts.
    static constexpr SPuzzleCommands kCommands{kCommandTexts, 2, false, false};
    return kCommands;
}

void CGGameCashMachineLevelObject::RunAction(int32_t action) {
    if (action == kActionResetPlay) {
        ResetPlay();
        return;
    }
    CGPuzzleGameLevelObject::RunAction(action);
}

const SEditChoices* CGGameCashMachineLevelObject::FindEnum(const char16_t* name) {
    // Choices declared here come before those of the base class.
    const SEditChoices* own = EditChoices_Find(kEnums, name);
    return own ? own : CGLevelObject::FindEnum(name);
}

void CGGameCashMachineLevelObject::CleanUp() {
    // Has to come first: it needs the frame and the held renderer, which the end of this method
    // lets go, and it enables cursor switching again if a hovered piece had turned it off.
    ShowCursor(u"default", false);
    m_arrDealt.RemoveAll();
    m_arrElementsPalette.RemoveAll();
    m_arrReceiverElements.RemoveAll();
    m_arrDealCounts.Reset();
    m_nNoteCount = 0;
    CleanUpKeepingFlags();
    DropContexts();
    m_pHeldRenderer.Release();
}

void CGGameCashMachineLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    m_pHeldRenderer.Assign(renderer);
    // Walks the current palette, so a load has to put its new palette in place before it calls
    // SetResourceContext.
    LoadPaletteSounds();
}

void CGGameCashMachineLevelObject::LoadPaletteSounds() {
    if (!m_pSound) return;
    for (Element* entry : m_arrElementsPalette) entry->LoadSound(m_pSound.Peek());
}

bool CGGameCashMachineLevelObject::SetFrame(CGLevelFrame* frame) {
    // The loop goes on after a refusal, so each receiver hears of the new frame. A refusal counts
    // only for a real frame: with null the call still reaches the base class, and the object can
    // be detached.
    bool refused = false;
    for (Receiver* receiver : m_arrReceiverElements) {
        if (!receiver->SetLabelFrame(frame)) refused = true;
    }
    if (refused && frame) return false;
    return CGLevelObject::SetFrame(frame);
}

void CGGameCashMachineLevelObject::RefreshLabels() {
    for (Receiver* receiver : m_arrReceiverElements) {
        receiver->RefreshLabelFont();
        receiver->UpdateLabel();
    }
}

// The mouse code keeps -1 for "no piece"; it comes back as null here, so callers need to test the
// pointer alone.
Element* CGGameCashMachineLevelObject::PieceOrNull(int32_t index) const {
    return index >= 0 && index < m_arrDealt.GetCount() ? m_arrDealt.GetItems()[index] : nullptr;
}

// ---- Counters and cursors ----

void CGGameCashMachineLevelObject::SendCounter(const Receiver& receiver, int32_t opCode, int32_t value) {
    CGCountedRef<CGLevelFrame> frame;
    // Without a frame or a logic machine no event goes out, while the receiver's own amount still
    // changes in the caller.
    frame.Adopt(GetFrameRef());
    if (!frame) return;
    CGCountedRef<CGLogicVM> machine;
    machine.Adopt(GetLogicVMRef());
    if (!machine) return;
    CGCountedRef<CGEvent> event;
    event.Adopt(CGEvent::CreateByKind(kCounterEventKind));
    // The event is made from a kind number, so its type is checked before the counter fields are
    // filled in.
    auto* counter = dynamic_cast<CGCounterEvent*>(event.Peek());
    if (!counter) return;
    // Drop sends kOpAdd with the value of one piece. Resets and loads send kOpSet with the whole
    // amount, which brings the counter back in line whatever it held.
    counter->m_nOpCode = opCode;
    counter->m_nValue = value;
    counter->m_strLOID.Assign(receiver.m_strCounterLOID);
    CGString path;
    frame->GetPath(path, u"\\");
    counter->m_strFrameID.Assign(path);
    machine->SendEvent(counter, frame.Peek());
}

void CGGameCashMachineLevelObject::ShowCursor(const char16_t* name, bool hold) {
    CGERenderer* renderer = m_pHeldRenderer.Peek();
    // An earlier call with `hold` may have left switching disabled, so it is enabled before the
    // new cursor is set. With `hold` it is disabled again afterwards, and the cursor stays until
    // the next ShowCursor.
    if (renderer) renderer->SetCursorSwitchEnabled(true);
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    if (frame) frame->SetCursor(name);
    if (hold && renderer) renderer->SetCursorSwitchEnabled(false);
}

// ---- The deal ----

void CGGameCashMachineLevelObject::Deal() {
    m_arrDealt.RemoveAll();
    m_arrDealt.SetGrowStep(kDealGrowStep);
    m_arrDealCounts.Reset();
    m_nNoteCount = 0;
    bool random = false;
    // One palette entry with kRandomCount makes the whole deal random; the fixed counts of the
    // other entries are then ignored.
    for (Element* entry : m_arrElementsPalette) random = random || entry->m_nElementsCount == Element::kRandomCount;
    const int32_t entries = m_arrElementsPalette.GetCount();
    int32_t left = m_nElementsCount;
    bool full = false;
    for (int32_t e = 0; e < entries; ++e) {
        Element* entry = m_arrElementsPalette.GetItems()[e];
        int32_t count = entry->m_nElementsCount;
        if (random) {
            // Each entry but the last gets an even share of what is left, changed by -3 to +2; the
            // last takes the rest. With 20 pieces and 3 entries the first gets 20 / 3 = 6, so 3 to
            // 8. If that is 8, 12 are left and the second gets 6 - 3 to 6 + 2. If that is 4, the
            // last gets 8.
            count = e + 1 < entries ? plat::Random::Next() % 6 + left / (entries - e) - 3 : left;
            left -= count;
        }
        // Added even when the deal is already full, so that the list holds a count for each
        // palette entry. Layout sizes its stacks by this list.
        m_arrDealCounts.AppendValue(count);
        for (int32_t i = 0; i < count && !full; ++i) {
            full = m_arrDealt.GetCount() >= kMaxPieces;
            if (full) break;
            CGCountedRef<Element> piece;
            piece.Adopt(entry->Clone());
            // Ties the piece to its stack: Layout finds the entry's position and shift through
            // this index.
            piece->m_nPaletteIndex = e;
            m_arrDealt.Add(piece.Peek());
            if (!piece->IsCoin()) ++m_nNoteCount;
        }
    }
    if (full) GLog_Write(nullptr, u"Game CashMashine \"%s\": the deal stops at %d pieces", GetName(), kMaxPieces);
    // Destinations are sums over dealt pieces, so they can be drawn only after the deal. A fixed
    // deal keeps the finish values the receivers already have. DrawDestinations divides by the
    // number of receivers, hence the test for at least one.
    if (random && m_arrReceiverElements.GetCount() > 0) {
        DrawDestinations();
    } else {
        for (Receiver* receiver : m_arrReceiverElements) {
            receiver->m_nCurrentValue = 0;
            receiver->m_nSlotInRow = -1;
            receiver->m_nRow = -1;
            receiver->UpdateLabel();
        }
    }
    Layout(false, false);
}

void CGGameCashMachineLevelObject::DrawDestinations() {
    const int32_t receivers = m_arrReceiverElements.GetCount();
    // Whole division: 20 pieces for 3 receivers give 6 each, and 2 pieces count for nobody.
    const int32_t each = m_nElementsCount / receivers;
    if (m_nElementsCount < receivers) {
        GLog_Write(nullptr, u"Game CashMashine \"%s\": %d pieces for %d receivers: destinations of 0", GetName(),
                   m_nElementsCount, receivers);
    }
    // One list serves all receivers and each index leaves it when drawn, so no piece is counted
    // towards two destinations and the sums can be reached side by side.
    CIndexList indexes(m_nElementsCount);
    for (Receiver* receiver : m_arrReceiverElements) {
        int32_t sum = 0;
        for (int32_t i = 0; i < each && indexes.Length() > 0; ++i) {
            // An index beyond the dealt pieces gives null and adds nothing to the sum.
            const Element* piece = PieceOrNull(indexes.Take(plat::Random::Next() % indexes.Length()));
            if (piece) sum = AddAmount(sum, piece->m_nValue);
        }
        receiver->m_nFinishValue = sum;
        receiver->m_nCurrentValue = 0;
        receiver->m_nSlotInRow = -1;
        receiver->m_nRow = -1;
        receiver->UpdateLabel();
    }
}

// Keeps the dealt pieces and the destinations, and takes back only what the player did.
void CGGameCashMachineLevelObject::ResetPlay() {
    for (Element* piece : m_arrDealt) {
        // The normal state has to be set before Layout, which moves just the pieces that count as
        // lying on a stack.
        piece->SetDisplayState(Element::kNormal);
        piece->m_blPlaced = 0;
        piece->m_nReceiverIndex = -1;
    }
    for (Receiver* receiver : m_arrReceiverElements) {
        receiver->m_nCurrentValue = 0;
        receiver->m_nSlotInRow = -1;
        receiver->m_nRow = -1;
        receiver->UpdateLabel();
        SendCounter(*receiver, CGCounterEvent::kOpSet, 0);
    }
    Layout(false, false);
}

void CGGameCashMachineLevelObject::SkipGame() {
    m_arrDealt.RemoveAll();
    // Makes the amounts equal to the destinations, so IsSolved answers true from here on.
    for (Receiver* receiver : m_arrReceiverElements) receiver->m_nCurrentValue = receiver->m_nFinishValue;
    SetCompleted();
}

// The amounts have to match exactly: 70 in a receiver that wants 50 does not count as solved.
// Without receivers the answer is true.
bool CGGameCashMachineLevelObject::IsSolved() const {
    for (const Receiver* receiver : m_arrReceiverElements) {
        if (receiver->m_nCurrentValue != receiver->m_nFinishValue) return false;
    }
    return true;
}

// The number of notes is not part of a record, so a load counts them again; Deal counts them as it
// adds them.
void CGGameCashMachineLevelObject::CountNotes() {
    m_nNoteCount = 0;
    for (const Element* piece : m_arrDealt) {
        if (!piece->IsCoin()) ++m_nNoteCount;
    }
}

// ---- Layout ----

void CGGameCashMachineLevelObject::Layout(bool returnCarried, bool placeNew) {
    // Counts, for each palette entry, the pieces already laid on its stack in this pass.
    std::vector<int32_t> stacks(static_cast<size_t>(m_arrDealCounts.GetCount()), 0);
    for (Element* piece : m_arrDealt) {
        const int32_t state = piece->m_nDisplayState;
        // A carried piece follows the mouse and leaves no gap in its stack, unless returnCarried
        // asks for it to be laid back.
        const bool stacked =
            state == Element::kNormal || state == Element::kOver || (state == Element::kCarried && returnCarried);
        const int32_t e = piece->m_nPaletteIndex;
        if (stacked && e >= 0 && e < m_arrElementsPalette.GetCount() && e < static_cast<int32_t>(stacks.size())) {
            const Element* entry = m_arrElementsPalette.GetItems()[e];
            int32_t& above = stacks[static_cast<size_t>(e)];
            // The first piece lies on the palette entry and each further one a shift away: with
            // the entry at y 400 and a shift of -5, the third lies at 400 - 5 * 2 = 390.
            piece->m_vPos = {entry->m_vPos.x, entry->m_vPos.y + entry->m_fShiftByY * static_cast<float>(above),
                             entry->m_vPos.z};
            ++above;
        }
        // The placed flag lets a piece be placed once. Without it each later drop would roll new
        // random offsets and make the pieces already lying in receivers jump.
        if (state == Element::kInReceiver && placeNew && !piece->m_blPlaced) {
            PlaceInReceiver(*piece);
            piece->m_blPlaced = 1;
        }
    }
    SortByDepth();
}

void CGGameCashMachineLevelObject::SortByDepth() {
    Element** items = m_arrDealt.GetItems();
    // Larger z comes first and is drawn first, so smaller z ends up on top. The sort has to be
    // stable because the pieces of a stack share one z, and Layout hands out stack places in list
    // order.
    std::stable_sort(items, items + m_arrDealt.GetCount(),
                     [](const Element* a, const Element* b) { return a->m_vPos.z > b->m_vPos.z; });
}

void CGGameCashMachineLevelObject::PlaceInReceiver(Element& piece) {
    // Any other sorting mode leaves the piece where it was dropped.
    if (m_nSortingMode != kSortRandom && m_nSortingMode != kSortByThree) return;
    const int32_t index = piece.m_nReceiverIndex;
    if (index < 0 || index >= m_arrReceiverElements.GetCount() || !piece.m_pReceiverGeometry) return;
    Receiver& receiver = *m_arrReceiverElements.GetItems()[index];
    CGRect look{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Without bounds the look counts as a point, and the whole inner rectangle is free for its
    // corner.
    if (!piece.m_pReceiverGeometry->GetBounds(look)) look = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const float w = look.right - look.left;
    const float h = look.bottom - look.top;
    const CGRect area = receiver.GetInnerRect();
    // The room left for the look's top left corner inside the receiver, in whole units.
    const int32_t spanX = Math_TruncToInt(area.right - area.left - w);
    const int32_t spanY = Math_TruncToInt(area.bottom - area.top - h);
    const int32_t slot = receiver.m_nSlotInRow;
    const int32_t row = receiver.m_nRow;
    // Drop has already moved the slot on, so the values 0, 1 and -1 stand for the first, second
    // and third note of a row and give the steps 1, 2 and 3.
    const int32_t slotStep = slot >= 0 ? slot + 1 : 3;
    // Later notes get a larger z and so lie behind earlier ones: the third note of row 0 is 0.03
    // behind the game's depth, the first of row 1 is 0.03 + 0.01 = 0.04 behind.
    const double depth = static_cast<double>(m_vPos.z) + kRowDepth * row + kSlotDepth * slotStep;
    // In random mode, and for coins in either mode, the piece lands anywhere across the width and
    // 0 to 9 units above the bottom.
    if (m_nSortingMode == kSortRandom || piece.IsCoin()) {
        const int32_t dx = RandomOffset(spanX);
        const int32_t dy = plat::Random::Next() % 10;
        piece.m_vPos.x = area.left + static_cast<float>(dx);
        piece.m_vPos.y = (area.bottom - h) - static_cast<float>(dy);
        piece.m_vPos.z = m_nSortingMode == kSortRandom ? static_cast<float>(depth) : m_vPos.z - kCoinDepth;
        return;
    }
    const int64_t notes = m_nNoteCount;
    // The first note of a row goes to the middle, the second to the right and the third to the
    // left: with spanX 100 that is 50, 100 and 0. The product is taken in 64 bits so that it
    // cannot overflow.
    const int64_t across = int64_t{spanX} * (slot + 1) / 2;
    // Rows share the free height evenly, as many rows as all dealt notes would fill; the slot adds
    // a smaller rise of its own. With 9 notes and spanY 90, the second note of row 1 rises 90 * 1
    // / 3 = 30 for the row and 90 * 2 / 9 = 20 for the slot, 50 in all. The test for 0 notes
    // avoids a division by zero.
    const float rowRise =
        notes != 0 ? static_cast<float>(int64_t{spanY} * row) / Math_CeilF(static_cast<float>(notes) / 3.0f) : 0.0f;
    const int64_t slotRise = notes != 0 ? int64_t{spanY} * slotStep / notes : 0;
    piece.m_vPos.x = area.left + static_cast<float>(across);
    piece.m_vPos.y = (area.bottom - h) - rowRise - static_cast<float>(slotRise);
    piece.m_vPos.z = static_cast<float>(depth);
}

// ---- Mouse ----

int32_t CGGameCashMachineLevelObject::PieceAt(float x, float y) { return TopmostAt(m_arrDealt, x, y); }

int32_t CGGameCashMachineLevelObject::ReceiverAt(float x, float y) { return TopmostAt(m_arrReceiverElements, x, y); }

bool CGGameCashMachineLevelObject::OnMouseMove(float x, float y, uint32_t) {
    // Outside the game area the move changes nothing, and a carried piece stays where it last was.
    if (!HitTest(x, y, nullptr)) return true;
    if (m_nCarriedPiece == -1) {
        const int32_t c = PieceAt(x, y);
        if (c == m_nHoveredPiece) return true;
        Element* hovered = PieceOrNull(m_nHoveredPiece);
        // A piece that lies in a receiver has to keep its kInReceiver state, because that state
        // makes it draw its receiver look; only a free piece goes back to normal.
        if (hovered && hovered->m_nReceiverIndex == -1) {
            hovered->SetDisplayState(Element::kNormal);
            m_nHoveredPiece = -1;
            ShowCursor(u"default", false);
        }
        Element* under = PieceOrNull(c);
        // Pieces in a receiver are neither highlighted nor picked up again.
        if (under && under->m_nReceiverIndex == -1) {
            under->SetDisplayState(Element::kOver);
            m_nHoveredPiece = c;
            ShowCursor(u"hand", true);
        }
        return true;
    }
    // While a piece is carried, the receivers react to the mouse instead of the pieces.
    const int32_t c = ReceiverAt(x, y);
    if (c != m_nHoveredReceiver) {
        if (m_nHoveredReceiver != -1) {
            // The remembered index may lie beyond a receiver list that has become shorter since.
            if (m_nHoveredReceiver < m_arrReceiverElements.GetCount()) {
                m_arrReceiverElements.GetItems()[m_nHoveredReceiver]->SetDisplayState(Receiver::kNormal);
            }
            m_nHoveredReceiver = -1;
            // Back to the cursor of a carried piece; when the mouse has gone straight on to
            // another receiver, the next block replaces it at once.
            ShowCursor(u"hand", true);
        }
        if (c != -1) {
            m_arrReceiverElements.GetItems()[c]->SetDisplayState(Receiver::kOver);
            m_nHoveredReceiver = c;
            ShowCursor(u"action", true);
        }
    }
    Element* carried = PieceOrNull(m_nCarriedPiece);
    // The depth is kept, so moving a piece does not disturb the sorted order.
    if (carried && carried->m_nDisplayState == Element::kCarried) carried->m_vPos = {x, y, carried->m_vPos.z};
    return true;
}

// One click picks a piece up and the next one puts it down; the button does not have to be held in
// between.
bool CGGameCashMachineLevelObject::OnMouseLBtnDown(float x, float y, uint32_t) {
    if (!HitTest(x, y, nullptr)) return true;
    if (m_nCarriedPiece == -1) {
        const int32_t c = PieceAt(x, y);
        Element* piece = PieceOrNull(c);
        if (piece && piece->m_nReceiverIndex == -1) {
            piece->SetDisplayState(Element::kCarried);
            piece->m_vPos = {x, y, piece->m_vPos.z};
            m_nCarriedPiece = c;
        }
        // The picked piece is now carried and no longer counts in its stack, so the pieces after
        // it move up by one step.
        Layout(false, false);
        return true;
    }
    Element* carried = PieceOrNull(m_nCarriedPiece);
    const int32_t c = ReceiverAt(x, y);
    if (carried && c != -1) {
        Drop(*carried, c);
    } else if (carried && carried->m_nPaletteIndex >= 0 &&
               carried->m_nPaletteIndex < m_arrElementsPalette.GetCount()) {
        // Has to run while the piece is still marked as carried, since that is what returnCarried
        // looks for. A piece without a valid palette index has no stack to go back to and is left
        // out.
        Layout(true, false);
        carried->SetDisplayState(Element::kNormal);
    }
    ShowCursor(u"default", false);
    // The click ends the carrying whether the piece was dropped, laid back or neither.
    m_nCarriedPiece = -1;
    return true;
}

// `index` has to name an existing receiver; the click handler passes what ReceiverAt found. The
// amount, the piece's receiver and the slot are all set before Layout, because PlaceInReceiver
// reads them, and the test for a solved game comes last.
void CGGameCashMachineLevelObject::Drop(Element& piece, int32_t index) {
    Receiver& receiver = *m_arrReceiverElements.GetItems()[index];
    SendCounter(receiver, CGCounterEvent::kOpAdd, piece.m_nValue);
    receiver.m_nCurrentValue = AddAmount(receiver.m_nCurrentValue, piece.m_nValue);
    receiver.UpdateLabel();
    receiver.SetDisplayState(Receiver::kNormal);
    piece.m_nReceiverIndex = index;
    piece.SetDisplayState(Element::kInReceiver);
    if (!piece.IsCoin()) {
        const int32_t slot = receiver.m_nSlotInRow;
        // The slot runs -1 to 0 to 1 and back to -1, and leaving -1 opens a new row: notes 1, 2
        // and 3 share row 0, and note 4 starts row 1. Coins take no slot.
        if (slot == -1) ++receiver.m_nRow;
        receiver.m_nSlotInRow = slot + 1 > 1 ? -1 : slot + 1;
    }
    Layout(false, true);
    if (IsSolved()) SetCompleted();
}

// Only the cursor is reset; a piece in hand stays carried when the mouse comes back.
bool CGGameCashMachineLevelObject::OnMouseLeave(float, float, uint32_t) {
    ShowCursor(u"default", false);
    return true;
}

// ---- Frames ----

bool CGGameCashMachineLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    PushOrigin(renderer, Origin(), true);
    for (int32_t i = 0; i < m_arrDealt.GetCount(); ++i) {
        Element* piece = m_arrDealt.GetItems()[i];
        const int32_t state = piece->m_nDisplayState;
        const bool lying = state == Element::kNormal || state == Element::kOver || state == Element::kInReceiver;
        // The carried piece is left out here and drawn after the receivers, so that it passes in
        // front of them.
        if (i != m_nCarriedPiece && lying) piece->Render(renderer);
    }
    for (Receiver* receiver : m_arrReceiverElements) receiver->Render(renderer);
    if (Element* carried = PieceOrNull(m_nCarriedPiece)) carried->Render(renderer);
    PopOrigin(renderer);
    return true;
}

void CGGameCashMachineLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    // Clones share the receiver look of their palette entry, so one geometry may get this call
    // once for each holder.
    for (Element* piece : m_arrDealt) piece->OnCreateResources(renderer, type);
    for (Element* entry : m_arrElementsPalette) entry->OnCreateResources(renderer, type);
    for (Receiver* receiver : m_arrReceiverElements) receiver->OnCreateResources(renderer, type);
}

void CGGameCashMachineLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (Element* piece : m_arrDealt) piece->OnReleaseResources(renderer, type);
    for (Element* entry : m_arrElementsPalette) entry->OnReleaseResources(renderer, type);
    for (Receiver* receiver : m_arrReceiverElements) receiver->OnReleaseResources(renderer, type);
}

void CGGameCashMachineLevelObject::OnLoadResources() {
    for (Element* entry : m_arrElementsPalette) entry->CreateVB(m_pRenderer);
    for (Element* piece : m_arrDealt) piece->CreateVB(m_pRenderer);
    for (Receiver* receiver : m_arrReceiverElements) {
        receiver->CreateVB(m_pRenderer);
        // Tells the counters the amounts as they stand, which a restored game may have above 0.
        SendCounter(*receiver, CGCounterEvent::kOpSet, receiver->m_nCurrentValue);
    }
}

// ---- Records ----

namespace {

bool ReadCount(CRecordTransfer& t, int32_t& count, uint32_t minBytes) {
    return t.Count(count, minBytes) && t.Check(count <= IElementArray::kMaxElements);
}

// `count` new objects, each read by `read` (both directions of a record
// use the same call), appended to `items`.
template <class T, class Read>
bool ReadItems(CGRefArray<T>& items, int32_t count, Read&& read) {
    // On a failure the items read so far stay in `items`; the loads throw them away together with
    // their SRead.
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<T> item;
        item.Adopt(T::Make());
        if (!read(*item.Peek()) || !items.Add(item.Peek())) return false;
    }
    return true;
}

// A count followed by the items, in the order in which ReadCount and ReadItems take them back.
template <class T>
bool WriteItems(CRecordTransfer& t, const CGRefArray<T>& items) {
    int32_t count = items.GetCount();
    t.Int32(count);
    for (T* item : items) item->Transfer(t, nullptr, false);
    return t.Ok();
}

bool TransferDealCount(CRecordTransfer& t, int32_t& count) {
    // Writing puts out 1 here, so each count written is also read back.
    int32_t present = 1;
    return t.Int32(present) && t.Int32(count);
}

bool WriteDealCounts(CRecordTransfer& t, const CGArray<int32_t>& counts) {
    int32_t n = counts.GetCount();
    t.Int32(n);
    for (int32_t count : counts) TransferDealCount(t, count);
    return t.Ok();
}

// A deal count is appended only when its present word is set.
bool ReadDealCounts(CRecordTransfer& t, CGArray<int32_t>& counts) {
    int32_t n = 0;
    // The smallest entry is 4 bytes: a present word of 0 with no count after it.
    if (!ReadCount(t, n, 4)) return false;
    for (int32_t i = 0; i < n; ++i) {
        int32_t present = 0;
        int32_t count = 0;
        if (!t.Int32(present)) return false;
        if (present == 0) continue;
        if (!t.Int32(count) || !counts.AppendValue(count)) return false;
    }
    return true;
}

}  // namespace

// The writing half of what ReadRecord and ReadState read field by field at their start, so a
// change of order here has to be made in both.
bool CGGameCashMachineLevelObject::TransferSettings(CRecordTransfer& t) {
    TransferHead(t);
    return t.Int32(m_nElementsCount);
}

// Both loops are needed: a dropped piece of value 0 leaves the amount at 0, and a skipped game has
// amounts but no pieces left.
bool CGGameCashMachineLevelObject::IsUnderWay() const {
    for (const Receiver* receiver : m_arrReceiverElements) {
        if (receiver->m_nCurrentValue != 0) return true;
    }
    for (const Element* piece : m_arrDealt) {
        if (piece->m_nReceiverIndex >= 0) return true;
    }
    return false;
}

bool CGGameCashMachineLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    // The higher version is used only when there is play to keep; an untouched game is saved
    // without the play part.
    CRecordTransfer t = CRecordTransfer::Writer(*file, IsUnderWay() ? kUnderWayVersion : kRecordVersion);
    t.Version();
    TransferSettings(t);
    WriteItems(t, m_arrElementsPalette);
    WriteItems(t, m_arrReceiverElements);
    t.Int32(m_nSortingMode);
    WriteItems(t, m_arrDealt);
    WriteDealCounts(t, m_arrDealCounts);
    // Written last, because reading it needs the receivers and pieces to exist already.
    return !t.From(kUnderWayVersion) || TransferPlay(t, m_arrReceiverElements, m_arrDealt);
}

bool CGGameCashMachineLevelObject::ReadRecord(CRecordTransfer& t, SRead& in, CGERenderer* renderer, bool createNow) {
    t.String(in.name);
    t.Vector3(in.pos);
    t.Rect(in.game);
    // The same limits as SetElementsCount: a count below 0 or above kMaxPieces refuses the record.
    if (!t.Int32(in.elementsCount) || !t.Check(in.elementsCount >= 0 && in.elementsCount <= kMaxPieces)) return false;
    auto element = [&](Element& e) { return e.Transfer(t, renderer, createNow); };
    auto receiver = [&](Receiver& r) { return r.Transfer(t, renderer, createNow); };
    int32_t count = 0;
    if (!ReadCount(t, count, Element::kRecordBytes) || !ReadItems(in.palette, count, element)) return false;
    if (!ReadCount(t, count, Receiver::kRecordBytes) || !ReadItems(in.receivers, count, receiver)) return false;
    // Version 1 has no sorting mode, so the value that Load put into `in` stays.
    if (t.From(2) && !t.Int32(in.sortingMode)) return false;
    // Older records end here, without dealt pieces or deal counts.
    if (!t.From(3)) return true;
    if (!ReadCount(t, count, Element::kRecordBytes) || !ReadItems(in.dealt, count, element)) return false;
    return ReadDealCounts(t, in.dealCounts);
}

// Moves the lists out of `in`, which is of no use afterwards. The notes are counted last, from the
// new pieces.
void CGGameCashMachineLevelObject::TakeOver(SRead& in) {
    m_strName.Assign(in.name);
    m_vPos = in.pos;
    m_rcGame = in.game;
    m_nElementsCount = in.elementsCount;
    m_nSortingMode = in.sortingMode;
    m_arrElementsPalette = std::move(in.palette);
    m_arrReceiverElements = std::move(in.receivers);
    m_arrDealt = std::move(in.dealt);
    m_arrDealCounts = std::move(in.dealCounts);
    CountNotes();
}

bool CGGameCashMachineLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    SRead in;
    // Filled with the current mode because the oldest records do not bring one.
    in.sortingMode = m_nSortingMode;
    if (RecordVersionRefused(t, kUnderWayVersion) ||
        !ReadIntact(t.Ok() && ReadRecord(t, in, renderer, loadResources) &&
                    (!t.From(kUnderWayVersion) || TransferPlay(t, in.receivers, in.dealt)))) {
        // Nothing from the failed read has reached the members yet; what the object held before is
        // cleared as well.
        CleanUp();
        return false;
    }
    TakeOver(in);
    // Comes after TakeOver because it loads the sounds of the new palette entries.
    SetResourceContext(renderer, sound);
    // Without the play part the pieces go back to their stacks and the amounts to 0.
    if (t.From(kUnderWayVersion)) {
        RestorePlay();
    } else {
        ResetPlay();
    }
    return true;
}

bool CGGameCashMachineLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    std::optional<CRecordTransfer> r;
    // The second stream is optional. Without it `resources` is null, and the items write their
    // state part alone.
    if (IsOpen(second)) r.emplace(CRecordTransfer::Writer(*second, kRecordVersion));
    CRecordTransfer* resources = r ? &*r : nullptr;
    t.Version();
    TransferSettings(t);
    // Transfer calls take a variable by reference because the same calls also read, hence the
    // local copies. Unlike in Save, all list lengths come before the first item.
    int32_t palette = m_arrElementsPalette.GetCount();
    int32_t receivers = m_arrReceiverElements.GetCount();
    int32_t dealt = m_arrDealt.GetCount();
    t.Int32(palette);
    t.Int32(receivers);
    t.Int32(m_nSortingMode);
    t.Int32(dealt);
    WriteDealCounts(t, m_arrDealCounts);
    if (resources) resources->Version();
    for (Element* entry : m_arrElementsPalette) entry->TransferState(&t, resources, nullptr, false);
    for (Receiver* receiver : m_arrReceiverElements) receiver->TransferState(&t, resources, nullptr, false);
    for (Element* piece : m_arrDealt) piece->TransferState(&t, resources, nullptr, false);
    // Goes to the end of the first stream, after the items, as LoadState expects it.
    TransferPlay(t, m_arrReceiverElements, m_arrDealt);
    return t.Ok() && (!r || r->Ok());
}

// The game as played (the state's tail from version 4, the record's from
// version 4): each receiver's amount and next slot, each dealt piece's
// receiver and placed flag.
bool CGGameCashMachineLevelObject::TransferPlay(CRecordTransfer& t, CGRefArray<Receiver>& receivers,
                                                CGRefArray<Element>& dealt) {
    // No lengths are stored here. When reading, the lists have to be filled already, and their
    // sizes decide how much is taken from the stream.
    for (Receiver* receiver : receivers) {
        t.Int32(receiver->m_nCurrentValue);
        t.Int32(receiver->m_nSlotInRow);
        t.Int32(receiver->m_nRow);
    }
    for (Element* piece : dealt) {
        t.Int32(piece->m_nReceiverIndex);
        t.Bool(piece->m_blPlaced);
    }
    return t.Ok();
}

// Puts the read pieces back where they were played: a piece with a
// receiver lies in it where it was saved, every other piece goes back on
// its stack (a carried one too).
void CGGameCashMachineLevelObject::RestorePlay() {
    const int32_t receivers = m_arrReceiverElements.GetCount();
    for (Element* piece : m_arrDealt) {
        // A receiver index that does not exist in the loaded list counts as not held, and the
        // piece returns to its stack.
        const bool held = piece->m_nReceiverIndex >= 0 && piece->m_nReceiverIndex < receivers;
        if (!held) {
            piece->m_nReceiverIndex = -1;
            piece->m_blPlaced = 0;
        }
        piece->SetDisplayState(held ? Element::kInReceiver : Element::kNormal);
    }
    for (int32_t r = 0; r < receivers; ++r) {
        Receiver& receiver = *m_arrReceiverElements.GetItems()[r];
        // Works the row and slot out again from the pieces themselves, replacing the stored
        // values. It needs the receiver indexes corrected by the loop above.
        CountSlots(receiver, r);
        receiver.UpdateLabel();
        SendCounter(receiver, CGCounterEvent::kOpSet, receiver.m_nCurrentValue);
    }
    // Held pieces keep their saved position, because placeNew is false; the others are stacked
    // again.
    Layout(false, false);
}

// Each note dropped into a receiver takes the next of three slots in a row,
// a new row beginning with the first: after k notes the row is (k - 1) / 3
// and the slot 0, 1 or -1 (the row full), both -1 before the first.
void CGGameCashMachineLevelObject::CountSlots(Receiver& receiver, int32_t index) const {
    int32_t notes = 0;
    for (const Element* piece : m_arrDealt) {
        if (piece->m_nReceiverIndex == index && !piece->IsCoin()) ++notes;
    }
    // Has to agree with the steps in Drop. 5 notes give row 4 / 3 = 1 and place 4 % 3 = 1, so slot
    // 1; 6 notes give row 1 and place 2, a full row, so -1.
    receiver.m_nRow = notes == 0 ? -1 : (notes - 1) / 3;
    const int32_t place = (notes - 1) % 3;
    receiver.m_nSlotInRow = notes == 0 || place == 2 ? -1 : place;
}

bool CGGameCashMachineLevelObject::ReadState(CRecordTransfer& t, CRecordTransfer* second, SRead& in,
                                             CGERenderer* renderer, bool createNow) {
    t.String(in.name);
    t.Vector3(in.pos);
    t.Rect(in.game);
    if (!t.Int32(in.elementsCount) || !t.Check(in.elementsCount >= 0 && in.elementsCount <= kMaxPieces)) return false;
    int32_t palette = 0;
    int32_t receivers = 0;
    int32_t dealt = 0;
    // All lengths stand ahead of the items, so they are kept until the lists are read at the end.
    if (!ReadCount(t, palette, Element::kStateBytes) || !ReadCount(t, receivers, Receiver::kStateBytes)) return false;
    if (t.From(2) && !t.Int32(in.sortingMode)) return false;
    // Before version 3 `dealt` stays 0, and the last ReadItems below reads nothing.
    if (t.From(3) && (!ReadCount(t, dealt, Element::kStateBytes) || !ReadDealCounts(t, in.dealCounts))) return false;
    // The second stream has its own version ahead of the first item and has to be read past it
    // before any look.
    if (second && !second->Version()) return false;
    auto element = [&](Element& e) { return e.TransferState(&t, second, renderer, createNow); };
    auto receiver = [&](Receiver& r) { return r.TransferState(&t, second, renderer, createNow); };
    // Palette, receivers, dealt pieces: the order in which SaveState writes them to both streams.
    // The first failure stops the rest.
    return ReadItems(in.palette, palette, element) && ReadItems(in.receivers, receivers, receiver) &&
           ReadItems(in.dealt, dealt, element);
}

bool CGGameCashMachineLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                             CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    std::optional<CRecordTransfer> r;
    if (IsOpen(second)) r.emplace(CRecordTransfer::Reader(*second));
    SRead in;
    in.sortingMode = m_nSortingMode;
    // As in Load, the members change only after the whole state, with its play part, has been
    // read; a failure clears the object.
    if (RecordVersionRefused(t, kStateVersion) ||
        !ReadIntact(t.Ok() && ReadState(t, r ? &*r : nullptr, in, renderer, loadResources) &&
                    (!t.From(4) || TransferPlay(t, in.receivers, in.dealt)))) {
        CleanUp();
        return false;
    }
    TakeOver(in);
    SetResourceContext(renderer, sound);
    // States before version 4 do not say where the pieces lay, so the game starts again from the
    // stacks.
    if (t.From(4)) {
        RestorePlay();
    } else {
        ResetPlay();
    }
    return true;
}

// ---- Properties ----

namespace {

bool GetElementsCount(Cash& o, CEditParamValue& value) {
    value.SetInt(o.m_nElementsCount);
    return true;
}
// Counts beyond the largest deal, and negative ones, are refused.
bool SetElementsCount(Cash& o, const CEditParamValue& value) {
    if (value.m_nValue < 0 || value.m_nValue > Cash::kMaxPieces) return false;
    // Changes the setting alone; the pieces on the table stay until the next Deal.
    o.m_nElementsCount = value.m_nValue;
    return true;
}

}  // namespace

const CPropertyRowTable& CGGameCashMachineLevelObject::GetPropertyRows() {
    using O = CGGameCashMachineLevelObject;
    using R = TMiniGameRows<O>;
    // The elements count goes through its own setter so that the limits apply. The sorting mode is
    // a plain integer shown as a choice, and FindEnum looks up its names in kEnums under the same
    // row name.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Game Liquid Pump Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Custom<nEPT_Int, &GetElementsCount, &SetElementsCount>(u"m_nElementsCount", u"Elements Count"),
        R::Plain(u"m_arrElementsPalette", nEPT_Array, u"Cash Palette"),
        R::Plain(u"m_arrReceiverElements", nEPT_Array, u"Receivers"),
        EditRow_ShownAs(R::Field<nEPT_Int, &O::m_nSortingMode>(u"m_nSortingMode", u"Sorting Mode"), nEPT_Enum),
        R::Button<&O::Deal>(u"m_btnInit", u"Init Game"),
        R::Button<&O::SkipGame>(u"m_btnSkip", u"Skip"),
        R::End(u"__Game Liquid Pump Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
