#pragma once
// The cash machine tests' boards: palette entries and receivers set up
// through the editor's property and array operations, with quad looks
// made by the geometry kit.
#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"
#include "minigames/freeform/CGGameCashMachineLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3::cashtest {

using Cash = KV3::CGGameCashMachineLevelObject;
using Element = KV3::CGGameCashMachineElement;
using Receiver = KV3::CGGameCashMachineReceiverElement;
using kv3test::MiniGameDriver;

inline Cash& Of(MiniGameDriver& play) { return *play.As<Cash>(); }

inline kv3test::Counted<KV3::CGExpSimpleGeometryR> Quad(float halfWidth, float halfHeight) {
    return kv3test::QuadGeometry({-halfWidth, -halfHeight, halfWidth, halfHeight, 0.0f});
}

// A puzzle at the origin over the rectangle (0, 0)-(1000, 600).
inline MiniGameDriver Board() {
    MiniGameDriver play(Cash::kKind);
    play.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 1000.0f, 600.0f, 0.0f}));
    return play;
}

// A palette entry whose stack stands at `at`, 30 apart: normal and over
// looks 40 x 20 about the position, a carried look and a 20 x 10 receiver
// look. `count` -1 lets a random deal choose.
inline int32_t AddEntry(MiniGameDriver& play, const KV3::CGVector3& at, int32_t value, int32_t count,
                        bool coin = false) {
    const int32_t e = play.AddElement(u"m_arrElementsPalette");
    EXPECT_GE(e, 0);
    const char16_t* array = u"m_arrElementsPalette";
    play.SetElement(array, e, u"m_vPos", kv3test::VectorValue(at));
    play.SetElement(array, e, u"m_nValue", kv3test::IntValue(value));
    play.SetElement(array, e, u"m_nElementsCount", kv3test::IntValue(count));
    play.SetElement(array, e, u"m_blIsCoin", kv3test::BoolValue(coin));
    play.SetElement(array, e, u"m_fShiftByY", kv3test::FloatValue(30.0f));
    kv3test::Counted<KV3::CGExpSimpleGeometryR> look = Quad(20.0f, 10.0f);
    kv3test::Counted<KV3::CGExpSimpleGeometryR> small = Quad(10.0f, 5.0f);
    play.SetElement(array, e, u"m_pNormalGeometry", kv3test::ObjectValue(look.get()));
    play.SetElement(array, e, u"m_pOverGeometry", kv3test::ObjectValue(look.get()));
    play.SetElement(array, e, u"m_pMouseGeometry", kv3test::ObjectValue(look.get()));
    play.SetElement(array, e, u"m_pReceiverGeometry", kv3test::ObjectValue(small.get()));
    return e;
}

// A receiver whose 100 x 100 box has its top-left corner at `at` (the box
// drawn there about the receiver's position at the origin, as pieces are
// placed by the box alone), with a destination and a counter name.
inline int32_t AddReceiver(MiniGameDriver& play, const KV3::CGVector3& at, int32_t destination,
                           const char16_t* counter = u"") {
    const int32_t r = play.AddElement(u"m_arrReceiverElements");
    EXPECT_GE(r, 0);
    const char16_t* array = u"m_arrReceiverElements";
    play.SetElement(array, r, u"m_nFinishValue", kv3test::IntValue(destination));
    play.SetElement(array, r, u"m_strCounterLOID", kv3test::StringValue(counter));
    kv3test::Counted<KV3::CGExpSimpleGeometryR> box =
        kv3test::QuadGeometry({at.x, at.y, at.x + 100.0f, at.y + 100.0f, at.z});
    play.SetElement(array, r, u"m_pNormalGeometry", kv3test::ObjectValue(box.get()));
    return r;
}

inline Receiver& ReceiverOf(MiniGameDriver& play, int32_t index) {
    return *Of(play).m_arrReceiverElements.GetItems()[index];
}

// The first dealt piece of the palette entry still on its stack, or -1.
inline int32_t StackedPiece(Cash& cash, int32_t entry) {
    for (int32_t i = 0; i < cash.Pieces().GetCount(); ++i) {
        const Element* piece = cash.Pieces().GetItems()[i];
        if (piece->m_nPaletteIndex == entry && piece->m_nReceiverIndex == -1) return i;
    }
    return -1;
}

// Picks up the first stacked piece of the palette entry and drops it into
// the receiver whose box has its top-left corner at `box`.
inline void Drop(MiniGameDriver& play, int32_t entry, const KV3::CGVector3& box) {
    Cash& cash = Of(play);
    const int32_t piece = StackedPiece(cash, entry);
    ASSERT_GE(piece, 0) << "no piece of entry " << entry << " left";
    const KV3::CGVector3 at = cash.Pieces().GetItems()[piece]->m_vPos;
    play.MoveTo(at.x, at.y);
    play.Click(at.x, at.y);
    ASSERT_NE(cash.CarriedPiece(), -1);
    play.MoveTo(box.x + 50.0f, box.y + 50.0f);
    play.Click(box.x + 50.0f, box.y + 50.0f);
    EXPECT_EQ(cash.CarriedPiece(), -1);
}

}  // namespace KV3::cashtest
