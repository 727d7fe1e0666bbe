// The cash machine drawn on the null backend: each piece in the look of its
// display state (nothing where that look is missing), and the puzzle's
// order: pieces lying on stacks and in receivers, then the receivers, then
// the carried piece.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "minigames/freeform/CGGameCashMachineLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/support/MiniGameDrawKit.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using Cash = CGGameCashMachineLevelObject;
using Static = CGGameCashMachineStatic;
using Element = CGGameCashMachineElement;
using Receiver = CGGameCashMachineReceiverElement;

constexpr uint32_t kNormal = 0x110000u;
constexpr uint32_t kOver = 0x220000u;
constexpr uint32_t kMouse = 0x330000u;
constexpr uint32_t kInside = 0x440000u;
constexpr uint32_t kBox = 0x550000u;

class CashMachineDrawTest : public kv3test::MiniGameDrawTest {
protected:
    // A textured square of side 20 in its own colour.
    kv3test::Counted<CGExpSimpleGeometryR> Look(uint32_t color) { return MiniGameDrawTest::Look(color, 10.0f); }

    // The colours (without alpha) of the first vertex of each draw of `render`.
    template <class Render>
    std::vector<uint32_t> Drawn(Render&& render) {
        return Rgb(DrawnArgbOf(std::forward<Render>(render)));
    }

    void Dress(Element& piece, bool over) {
        piece.m_pNormalGeometry.Assign(normal.get());
        if (over) piece.m_pOverGeometry.Assign(this->over.get());
        piece.m_pMouseGeometry.Assign(mouse.get());
        piece.m_pReceiverGeometry.Assign(inside.get());
    }

    kv3test::Counted<CGExpSimpleGeometryR> normal, over, mouse, inside, box;
    void MakeLooks() {
        normal = Look(kNormal);
        over = Look(kOver);
        mouse = Look(kMouse);
        inside = Look(kInside);
        box = Look(kBox);
    }
};

TEST_F(CashMachineDrawTest, EachDisplayStateDrawsItsOwnLook) {
    ASSERT_TRUE(Create());
    MakeLooks();
    struct SCase {
        int32_t state;
        bool over;
        std::vector<uint32_t> drawn;
    };
    const SCase cases[] = {
        {Static::kNormal, true, {kNormal}},
        {Static::kOver, true, {kOver}},
        {Static::kOver, false, {}},  // highlighted without an over look: nothing
        {Static::kCarried, true, {kMouse}},
        {Static::kInReceiver, true, {kInside}},
        {8, true, {}},
    };
    for (const SCase& c : cases) {
        kv3test::Counted<Element> piece(Element::Make());
        Dress(*piece, c.over);
        piece->SetDisplayState(c.state);
        bool drew = false;
        EXPECT_EQ(Drawn([&] { drew = piece->Render(renderer.get()); }), c.drawn) << c.state;
        EXPECT_EQ(drew, !c.drawn.empty()) << c.state;
    }
    kv3test::Counted<Static> plain(new Static());
    plain->m_pNormalGeometry.Assign(normal.get());
    plain->SetDisplayState(Static::kInReceiver);
    EXPECT_TRUE(Drawn([&] { EXPECT_FALSE(plain->Render(renderer.get())); }).empty()) << "only pieces lie in receivers";
}

TEST_F(CashMachineDrawTest, PiecesThenReceiversThenTheCarriedPiece) {
    ASSERT_TRUE(Create());
    MakeLooks();
    MiniGameDriver play(Cash::kKind);
    play.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 1000.0f, 600.0f, 0.0f}));
    Cash& cash = *play.As<Cash>();
    kv3test::Counted<Element> entry(Element::Make());
    Dress(*entry, true);
    entry->m_vPos = {100.0f, 100.0f, 0.0f};
    entry->m_nElementsCount = 3;
    entry->m_fShiftByY = 30.0f;
    entry->m_nValue = 1;
    cash.m_arrElementsPalette.Add(entry.get());
    kv3test::Counted<Receiver> receiver(Receiver::Make());
    receiver->m_pNormalGeometry.Assign(box.get());
    receiver->m_vPos = {400.0f, 400.0f, 0.0f};
    receiver->m_nFinishValue = 5;
    cash.m_arrReceiverElements.Add(receiver.get());
    play.NewGame(1);
    EXPECT_EQ(Drawn([&] { EXPECT_TRUE(play->Render(renderer.get())); }),
              (std::vector<uint32_t>{kNormal, kNormal, kNormal, kBox}));
    play.MoveTo(100.0f, 130.0f);
    play.PressAt(100.0f, 130.0f);
    play.PressAt(400.0f, 400.0f);  // dropped: drawn with its receiver look, in front
    play.MoveTo(100.0f, 100.0f);
    play.PressAt(100.0f, 100.0f);  // carried
    EXPECT_EQ(Drawn([&] { play->Render(renderer.get()); }), (std::vector<uint32_t>{kInside, kNormal, kBox, kMouse}));
    EXPECT_FALSE(play->Render(nullptr));
}

}  // namespace
}  // namespace KV3
