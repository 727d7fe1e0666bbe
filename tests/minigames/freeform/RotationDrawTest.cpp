// The polygon levers and the rotate keys drawn on the null backend: the
// draws of one render in order, told apart by the colour of each look.
#include <gtest/gtest.h>

#include <vector>

#include "minigames/freeform/CGGamePolygonLeversLevelObject.h"
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/support/MiniGameDrawKit.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using Levers = CGGamePolygonLeversLevelObject;
using Keys = CGGameRotateKeysLevelObject;

class RotationDrawTest : public kv3test::MiniGameDrawTest {};

TEST_F(RotationDrawTest, LeversDrawSidesThenLevers) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(Levers::kKind);
    play.Set(u"m_nSideCount", kv3test::IntValue(3));
    kv3test::Counted<CGExpSimpleGeometryR> normal = Look(0x110000u), over = Look(0x120000u), both = Look(0x130000u);
    play.Set(u"m_pGeomLeverNormal", kv3test::ObjectValue(normal.get()));
    play.Set(u"m_pGeomLeverOver", kv3test::ObjectValue(over.get()));
    play.Set(u"m_pGeomTrueState", kv3test::ObjectValue(both.get()));
    CGColor band{0.0f, 0.2f, 1.0f, 1.0f};
    CEditParamValue colour;
    colour.SetColor(band);
    play.Set(u"m_clrEdge", colour);
    Levers& levers = *play.As<Levers>();
    levers.m_arrElements.GetItems()[2]->m_nInitState = Levers::CPolygonLeversElement::kOut;
    play->Reset();
    levers.m_nHover = 1;
    const uint32_t line = band.ToARGB() & 0xFFFFFFu;
    // Side 0-1 both in: the mark, then its band; sides 1-2 and 2-0 bands only.
    const std::vector<uint32_t> expected = {0x130000u, line, line, line, 0x110000u, 0x120000u, 0x110000u};
    EXPECT_EQ(Drawn(play), expected);
}

TEST_F(RotationDrawTest, KeysDrawHolesWithInsertedKeysThenVisibleKeys) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(Keys::kKind);
    kv3test::Counted<CGExpSimpleGeometryR> hole = Look(0x000011u), lit = Look(0x000012u), inKey = Look(0x000013u);
    kv3test::Counted<CGExpSimpleGeometryR> key = Look(0x002100u), keyOver = Look(0x002200u), carried = Look(0x002300u);
    Keys& keys = *play.As<Keys>();
    for (int32_t i = 0; i < 2; ++i) {
        play.AddElement(u"m_arrHoles");
        play.AddElement(u"m_arrKeys");
        Keys::CKeyHole* h = keys.m_arrHoles.GetItems()[i];
        h->m_vPos = {100.0f * static_cast<float>(i), 0.0f};
        h->m_nKeyIndex = i;
        h->m_Geometry[0].Assign(hole.get());
        h->m_Geometry[1].Assign(lit.get());
        h->m_Geometry[2].Assign(inKey.get());
        Keys::CKeys* k = keys.m_arrKeys.GetItems()[i];
        k->m_vPos = {100.0f * static_cast<float>(i), 100.0f};
        k->m_Geometry[0].Assign(key.get());
        k->m_Geometry[1].Assign(keyOver.get());
        k->m_Geometry[2].Assign(carried.get());
    }
    play.Set(u"m_nShuffleCount", kv3test::IntValue(0));
    play->Reset();
    play.Click(0.0f, 100.0f);  // key 0 carried
    play.Click(0.0f, 0.0f);    // into hole 0
    play.Click(100.0f, 100.0f);
    play.MoveTo(100.0f, 0.0f);  // key 1 carried over hole 1
    // Both holes in one draw of their look; over them hole 0's key and hole
    // 1 lit (no key yet); key 0 hidden, key 1 carried.
    EXPECT_EQ(Drawn(play), (std::vector<uint32_t>{0x000011u, 0x000013u, 0x000012u, 0x002300u}));
}

}  // namespace
}  // namespace KV3
