// Sprite-animation and alpha-mask file names come from data (cursor tables,
// scene records, born-region records): names that are absolute or climb out
// of the data folder are refused by the name alone, with a log line, while
// relative names inside it load as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/particles/CGAlphaMaskBornRegion.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMemFile.h"
#include "tests/effects/particles/BornRegionTestSupport.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/ConfinedNameFolder.h"
#include "tests/render/RendererTestSupport.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3 {
namespace {

using kv3test::ConfinedNameFolder;
using spritetest::Held;

class ConfinedEffectNames : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(Create());
    }
};

std::vector<uint8_t> AnimationBytes() {
    Held<CGSpriteAnimation> animation(spritetest::MakeAnimation({0.1f, 0.2f}, 0));
    CGMemFile file(256, spritetest::kReadWrite);
    EXPECT_TRUE(CGSpriteAnimation::Save(&file, animation.get()));
    return spritetest::Bytes(file);
}

TEST_F(ConfinedEffectNames, SpriteAnimationsOfRefusedNamesAreNotLoaded) {
    ConfinedNameFolder data(AnimationBytes());
    ASSERT_TRUE(data.Ready());
    for (const std::u16string& name : data.RefusedNames()) {
        EXPECT_EQ(CGSpriteAnimation::LoadFromFile(name.c_str(), renderer.get()), nullptr) << plat::Utf16ToUtf8(name);
        EXPECT_EQ(
            kv3test::CountOf(log.Text(), ConfinedNameFolder::RefusalLine("CGSpriteAnimation::LoadFromFile()", name)), 1)
            << plat::Utf16ToUtf8(name);
    }
    for (const std::u16string& name : ConfinedNameFolder::AcceptedNames()) {
        Held<CGSpriteAnimation> loaded(CGSpriteAnimation::LoadFromFile(name.c_str(), renderer.get()));
        ASSERT_NE(loaded.get(), nullptr) << plat::Utf16ToUtf8(name);
        EXPECT_EQ(loaded->GetFrameCount(), 2);
    }
}

// The mask file named in a born-region record is loaded with the record.
int32_t MaskPointsAfterLoading(const char16_t* maskName, CGERenderer* renderer) {
    CGAlphaMaskBornRegion written;
    written.SetMaskFileName(maskName);
    Held<CGPSBornRegion> read(regiontest::RoundTrip(written, renderer));
    if (!read.get()) return -1;
    return static_cast<CGAlphaMaskBornRegion*>(read.get())->GetPointSet().GetCount();
}

TEST_F(ConfinedEffectNames, BornRegionMasksOfRefusedNamesAreNotLoaded) {
    ConfinedNameFolder data(kv3test::PngBytes(4, 2, kv3test::Pattern));
    ASSERT_TRUE(data.Ready());
    for (const std::u16string& name : data.RefusedNames()) {
        EXPECT_EQ(MaskPointsAfterLoading(name.c_str(), renderer.get()), 0) << plat::Utf16ToUtf8(name);
        EXPECT_EQ(kv3test::CountOf(log.Text(), ConfinedNameFolder::RefusalLine("CGERenderer::LoadMaskImage()", name)),
                  1)
            << plat::Utf16ToUtf8(name);
    }
    for (const std::u16string& name : ConfinedNameFolder::AcceptedNames()) {
        EXPECT_EQ(MaskPointsAfterLoading(name.c_str(), renderer.get()), 8) << plat::Utf16ToUtf8(name);
    }
}

}  // namespace
}  // namespace KV3
