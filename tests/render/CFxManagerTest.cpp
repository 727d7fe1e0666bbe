/*
 * Checks the effect cache on its own and then through the renderer that owns one, using small
 * effect files written to a temporary folder. Each file carries a number that is read back from
 * the loaded effect, which shows which file, or which version of it, was used. Reference counts
 * tell who still holds an effect: the cache keeps one reference and each successful request gives
 * the caller another, which the test must release. Both fixtures change the process-wide current
 * folder and put the remembered one back on teardown.
 */
#include "render/CFxManager.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/SearchFolders.h"
#include "platform/gfx/Effect.h"
#include "tests/render/RendererTestSupport.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

using plat::gfx::Effect;

// A small effect whose int parameter "g_dwMark" tells which file it came from.
std::string MarkedEffect(int mark) {
    return "effect 1\n"
           "parameter matrix g_mtrxWVP\n"
           "parameter int g_dwMark = " +
           std::to_string(mark) +
           "\n"
           "technique T\n"
           "pass P\n"
           "vertex\n"
           "void main() { gl_Position = g_mtrxWVP * vec4(a_position, 1.0); }\n"
           "end\n"
           "fragment\n"
           "void main() { o_color = vec4(float(g_dwMark)); }\n"
           "end\n";
}

int32_t MarkOf(Effect* effect) {
    // Starts at -1, which none of the files use, so a value that was never filled in cannot pass
    // for a real mark.
    int32_t mark = -1;
    effect->GetInt(effect->GetParameterByName("g_dwMark"), &mark);
    return mark;
}

// The compiled-effect folder in a temporary folder, made current (and
// remembered, as opens through the search folders come back to it) for the
// test; the renderer runs on the null backend.
class CFxManagerTest : public kv3test::RendererTest {
protected:
    // The remembered folder is saved before Dir_SetCurrent replaces it. The files and the current
    // folder are in place before the renderer is created.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(folder.Valid());
        previous = Dir_GetRemembered();
        folder.WriteText("one_tex_common.fxo", MarkedEffect(1));
        folder.WriteText("spot_light.fxo", MarkedEffect(2));
        ASSERT_TRUE(Dir_SetCurrent(folder.Path16().c_str(), true));
        ASSERT_NE(Create(), nullptr);
    }
    void TearDown() override {
        // The cache gives up its references before the base class tears down, so it does not hold
        // effects beyond that point.
        cache.Clear();
        Dir_SetCurrent(previous.c_str(), true);
        RendererTest::TearDown();
    }

    // The caller owns one reference to a non-null result and must release it.
    Effect* Get(const char16_t* name) { return cache.GetMaterialFx(name, renderer.get()); }

    // Whether the device can be reset once the renderer gave back its own
    // default-pool resources: false while an effect lives.
    bool DeviceResets() {
        // The renderer's own resources have to go first; otherwise they could block the reset and
        // the result would say nothing about effects.
        renderer->OnReleaseResources(nEDXRT_Pure);
        plat::gfx::PresentParameters parameters = Device().GetPresentParameters();
        return Device().Reset(&parameters) == plat::gfx::Result::Ok;
    }

    kv3test::TempFolder folder;
    std::u16string previous;
    CFxManager cache;
};

TEST_F(CFxManagerTest, OneFileGivesOneEffectWithAReferencePerRequest) {
    Effect* first = Get(u"one_tex_common.fxo");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRefCount(), 2);  // the cache's and the caller's
    Effect* second = Get(u"one_tex_common.fxo");
    EXPECT_EQ(second, first);
    // One reference for the cache and one for each of the two requests; the second request adds no
    // entry.
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(MarkOf(first), 1);
    first->Release();
    second->Release();
}

TEST_F(CFxManagerTest, NamesDifferingInCaseAreTwoEntries) {
    Effect* lower = Get(u"one_tex_common.fxo");
    // Only the lower-case file exists, so opening it succeeds despite the different case, while
    // the cache compares names exactly and loads a second effect.
    Effect* upper = Get(u"ONE_TEX_COMMON.fxo");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(cache.GetCount(), 2);
    EXPECT_EQ(cache.Find(u"ONE_TEX_COMMON.fxo"), upper);
    // Find only looks at existing entries: a third spelling gives null, although a request for it
    // could load the file.
    EXPECT_EQ(cache.Find(u"One_Tex_Common.fxo"), nullptr);
    lower->Release();
    upper->Release();
}

TEST_F(CFxManagerTest, DroppingKeepsOnlyEffectsSomeoneElseHolds) {
    Effect* held = Get(u"one_tex_common.fxo");
    Effect* dropped = Get(u"spot_light.fxo");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(dropped, nullptr);
    // Leaves the cache as the only holder, which is what DropUnreferenced looks for. The other
    // effect still has two references and stays.
    dropped->Release();
    cache.DropUnreferenced();
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(cache.Find(u"one_tex_common.fxo"), held);
    EXPECT_EQ(cache.Find(u"spot_light.fxo"), nullptr);
    EXPECT_EQ(held->GetRefCount(), 2);
    EXPECT_FALSE(DeviceResets());  // the held effect is alive
    held->Release();
    cache.FreeUnusedResources();
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_TRUE(DeviceResets());  // and now every effect is gone
}

TEST_F(CFxManagerTest, APureReleaseEmptiesTheCacheAndTheNextRequestReadsTheFileAgain) {
    Effect* before = Get(u"one_tex_common.fxo");
    ASSERT_NE(before, nullptr);
    // Only a pure release concerns the cache; a managed one leaves the entry in place.
    cache.OnReleaseResources(nEDXRT_Managed);
    EXPECT_EQ(cache.GetCount(), 1);
    cache.OnReleaseResources(nEDXRT_Pure);
    EXPECT_EQ(cache.GetCount(), 0);
    // The holder's effect lives on, told of the device loss.
    EXPECT_EQ(before->GetRefCount(), 1);
    uint32_t passes = 0;
    EXPECT_EQ(before->Begin(&passes, 0), plat::gfx::Result::InvalidCall);

    folder.WriteText("one_tex_common.fxo", MarkedEffect(7));
    Effect* after = Get(u"one_tex_common.fxo");
    ASSERT_NE(after, nullptr);
    // The old effect is still held here, so the new one cannot reuse its address and the
    // comparison is meaningful.
    EXPECT_NE(after, before);
    EXPECT_EQ(MarkOf(after), 7);
    EXPECT_EQ(after->Begin(&passes, 0), plat::gfx::Result::Ok);
    EXPECT_EQ(after->End(), plat::gfx::Result::Ok);
    before->Release();
    after->Release();
}

TEST_F(CFxManagerTest, ACreateNotificationResetsTheCachedEffects) {
    Effect* effect = Get(u"one_tex_common.fxo");
    ASSERT_NE(effect, nullptr);
    // Puts the effect into the lost state by hand, so that Begin succeeding again can only come
    // from the cache's notification. The managed notification must not bring it back; the pure one
    // must.
    effect->OnLostDevice();
    cache.OnCreateResources(nEDXRT_Managed);
    uint32_t passes = 0;
    EXPECT_EQ(effect->Begin(&passes, 0), plat::gfx::Result::InvalidCall);
    cache.OnCreateResources(nEDXRT_Pure);
    EXPECT_EQ(effect->Begin(&passes, 0), plat::gfx::Result::Ok);
    effect->End();
    effect->Release();
}

TEST_F(CFxManagerTest, AMissingFileIsLoggedAndTriedAgainNextTime) {
    // A failed request stores no entry, for a missing file or a null name. That is why the same
    // name succeeds once the file has been written.
    EXPECT_EQ(Get(u"noise_lighting.fxo"), nullptr);
    EXPECT_EQ(Get(nullptr), nullptr);
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_NE(log.Text().find("CFxManager::GetMaterialFx() ->> FAILED: [noise_lighting.fxo]"), std::string::npos)
        << log.Text();
    folder.WriteText("noise_lighting.fxo", MarkedEffect(3));
    Effect* effect = Get(u"noise_lighting.fxo");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(MarkOf(effect), 3);
    effect->Release();
}

TEST_F(CFxManagerTest, AnEffectThatDoesNotCompileLogsTheTextAndTheResult) {
    folder.WriteText("broken.fxo", "effect 1\nparameter int a\nparameter int a\n");
    EXPECT_EQ(Get(u"broken.fxo"), nullptr);
    EXPECT_EQ(cache.GetCount(), 0);
    const std::string text = log.Text();
    EXPECT_NE(text.find("CFxManager::GetMaterialFx() ->> failed: line 3: parameter \"a\" is declared twice"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("CFxManager::GetMaterialFx() ->> failed: hr = E_FAIL\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("CFxManager::GetMaterialFx() ->> hr = The call failed"), std::string::npos) << text;
    // An empty file counts as missing.
    folder.WriteText("empty.fxo", "");
    EXPECT_EQ(Get(u"empty.fxo"), nullptr);
    EXPECT_NE(log.Text().find("FAILED: [empty.fxo]"), std::string::npos);
}

TEST_F(CFxManagerTest, ClearReleasesEveryEffect) {
    Effect* effect = Get(u"one_tex_common.fxo");
    ASSERT_NE(effect, nullptr);
    effect->Release();
    ASSERT_NE(Get(u"spot_light.fxo"), nullptr);
    // Find adds no reference, so this Release gives back the one obtained by the request above.
    // Both entries are then held by the cache alone, and clearing it must free the device for a
    // reset.
    cache.Find(u"spot_light.fxo")->Release();
    EXPECT_EQ(cache.GetCount(), 2);
    cache.CleanUp();
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_TRUE(DeviceResets());
}

// The application's side: the compiled-effect folder, its "full_hd"
// subfolder in full screen.
class ShaderFolderCallback : public kv3test::FakeRenderCallback {
public:
    ShaderFolderCallback(kv3test::EventLog* events, std::u16string folder)
        : FakeRenderCallback(events), m_folder(std::move(folder)) {}
    bool ChangeToShaderFolder(bool windowed) override {
        // The base class records the event the tests look for; this override only adds the real
        // folder change and returns its result.
        FakeRenderCallback::ChangeToShaderFolder(windowed);
        const std::u16string path = windowed ? m_folder : m_folder + u"/full_hd";
        return Dir_SetCurrent(path.c_str(), true);
    }

private:
    std::u16string m_folder;
};

class RendererEffectTest : public kv3test::RendererTest {
protected:
    // Does not create the renderer, so that a test can still change the callback's windowed
    // setting. The callback is replaced here because it must be in place before Create().
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(folder.Valid());
        previous = Dir_GetRemembered();
        folder.WriteText("one_tex_common.fxo", MarkedEffect(1));
        folder.MakeFolder("full_hd");
        folder.WriteText("full_hd/one_tex_common.fxo", MarkedEffect(2));
        callback = std::make_unique<ShaderFolderCallback>(&events, folder.Path16());
    }
    void TearDown() override {
        // The cache belongs to the renderer here, so there is nothing to clear first.
        RendererTest::TearDown();
        Dir_SetCurrent(previous.c_str(), true);
    }

    kv3test::TempFolder folder;
    std::u16string previous;
};

TEST_F(RendererEffectTest, TheRendererLoadsFromTheShaderFolderOfItsMode) {
    ASSERT_NE(Create(), nullptr);
    // Drops the events of the creation itself, so the exact comparison below sees only what the
    // request caused.
    events.clear();
    Effect* windowed = renderer->GetMaterialFx(u"one_tex_common.fxo");
    ASSERT_NE(windowed, nullptr);
    EXPECT_EQ(MarkOf(windowed), 1);
    EXPECT_EQ(events, kv3test::EventLog{"shader folder windowed"});
    // The renderer's own cache keeps it until a pure release.
    Effect* again = renderer->GetMaterialFx(u"one_tex_common.fxo");
    EXPECT_EQ(again, windowed);
    EXPECT_EQ(windowed->GetRefCount(), 3);
    again->Release();
    windowed->Release();
    auto* cache = dynamic_cast<CFxManager*>(renderer->GetEffectCache());
    ASSERT_NE(cache, nullptr);
    // Both of the test's references are gone, yet the pointer is still valid because the cache
    // holds its own.
    EXPECT_EQ(cache->Find(u"one_tex_common.fxo"), windowed);
}

TEST_F(RendererEffectTest, InFullScreenTheSubfolderIsUsed) {
    // Has to be set before Create(), which settles the mode.
    callback->windowedSetting = false;
    ASSERT_NE(Create(), nullptr);
    ASSERT_EQ(renderer->GetSettings().blWindowed, 0);
    Effect* effect = renderer->GetMaterialFx(u"one_tex_common.fxo");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(MarkOf(effect), 2);
    // Creation events are not cleared in this test, so only the latest one is compared.
    EXPECT_EQ(events.back(), "shader folder full screen");
    effect->Release();
}

TEST_F(RendererEffectTest, NoEffectWithoutADevice) {
    // Constructed without Create(), so it has no device and the request must return null.
    CGERenderer* bare = new CGERenderer();
    EXPECT_EQ(bare->GetMaterialFx(u"one_tex_common.fxo"), nullptr);
    EXPECT_TRUE(events.empty());
    bare->Release();
}

}  // namespace
}  // namespace KV3
