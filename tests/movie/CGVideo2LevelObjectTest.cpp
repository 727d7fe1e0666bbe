// The scripted video object (id 63): its defaults and playback interface,
// time markers in every loop, loop-end and clip-end events with the
// completion mark, hiding, and records of versions 1 to 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "render/CGERAlphaBlendMaterial.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CVertexCT1.h"
#include "movie/CGVideo2Clip.h"
#include "movie/CGVideo2EventMarkers.h"
#include "movie/CGVideo2LevelObject.h"
#include "movie/CGVideo2Timer.h"
#include "movie/MovieKinds.h"
#include "platform/os/Text.h"
#include "scene/CGEventArray.h"
#include "scene/IGVideoPlayback.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "tests/movie/VideoClipTestSupport.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using kv3test::Counted;

class Video2Object : public kv3test::VideoObjectTest {
protected:
    void SetUp() override {
        VideoObjectTest::SetUp();
        rig.AddObject(*rig.hall, u"probe");
        rig.Activate(rig.hall.get());
    }
    void TearDown() override {
        if (video) video->CleanUp();
        video.reset();
        RendererTest::TearDown();
    }

    // A video object in the hall playing the 3 s clip.
    CGVideo2LevelObject* Make(bool looped) {
        video.reset(new CGVideo2LevelObject());
        video->SetResourceContext(renderer.get(), nullptr);
        video->m_blLooped = looped;
        video->m_strVideoFile.Assign(u"clip.ogv");
        rig.hall->AddChild(video.get());
        EXPECT_TRUE(video->OpenVideo(true));
        return video.get();
    }

    // An event that reaches the probe, which journals "Hall:probe".
    static Counted<CGEvent> ProbeEvent() {
        return vmtest::NamedEvent(EGLEID_LogicEvent, u"e", EGFrameAddr_Active, EGEventHandler_LOID, u"probe");
    }

    // Markers at the times, each passing running one probe event.
    CGVideo2EventMarkers* AddMarkers(std::initializer_list<float> times) {
        Counted<CGVideo2EventMarkers> markers(new CGVideo2EventMarkers());
        for (float time : times) markers->m_arrTimeMarkers.AppendValue(time);
        markers->PeekEvents()->Add(ProbeEvent().get());
        video->AddMarkers(markers.get());
        return markers.get();
    }

    // The probe's journal entries over `updates` updates of `step` seconds.
    int32_t Run(int32_t updates, float step) {
        rig.journal.clear();
        for (int32_t i = 0; i < updates; ++i) video->Update(m_nFrameId++, step);
        return static_cast<int32_t>(std::count(rig.journal.begin(), rig.journal.end(), "Hall:probe"));
    }

    vmtest::Rig rig;
    Counted<CGVideo2LevelObject> video;

private:
    int32_t m_nFrameId = 1;
};

TEST_F(Video2Object, DefaultsAndThePlaybackInterface) {
    Counted<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Video2));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetClassID(), 1054);
    EXPECT_EQ(made->m_nFlags, 0x60000006u);
    EXPECT_EQ(made->m_nAvailableFlags, 0x60000007u);
    auto* two = static_cast<CGVideo2LevelObject*>(made.get());
    EXPECT_FLOAT_EQ(two->m_fTransparentBorderLeft, 10.0f);
    IGVideoPlayback* playback = VideoPlayback_Of(made.get());
    ASSERT_NE(playback, nullptr);

    CGVideo2LevelObject* v = Make(true);
    EXPECT_FALSE(v->IsVideoPaused()) << "it plays from its opening";
    VideoPlayback_Of(v)->Stop();
    EXPECT_TRUE(v->IsVideoPaused());
    EXPECT_EQ(v->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_EQ(v->PeekClip()->GetFrameBuffer(), nullptr) << "hiding frees the frame buffer";
    VideoPlayback_Of(v)->Play();
    EXPECT_FALSE(v->IsVideoPaused());
    EXPECT_NE(v->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_NE(v->PeekClip()->GetFrameBuffer(), nullptr);
    Run(4, 0.5f);
    VideoPlayback_Of(v)->Rewind();
    EXPECT_FLOAT_EQ(v->PeekClip()->GetTimer()->GetTime(), 0.0f);
}

// Markers 1.0 and 2.5 on a looping 3 s clip run in every loop; one past the
// duration never runs.
TEST_F(Video2Object, MarkersRunInEveryLoopAndNeverPastTheDuration) {
    Make(true);
    AddMarkers({1.0f, 2.5f});
    EXPECT_EQ(Run(6, 0.5f), 2) << "the first loop";
    EXPECT_EQ(Run(6, 0.5f), 2) << "the second loop";
    video->CleanUp();
    Make(true);
    AddMarkers({3.5f});
    EXPECT_EQ(Run(20, 0.5f), 0);
}

TEST_F(Video2Object, TwoMarkersPassedInOneUpdateBothRun) {
    Make(false);
    CGVideo2EventMarkers* markers = AddMarkers({0.2f, 0.3f});
    Run(1, 0.5f);  // the markers are tested with the time before the update
    EXPECT_EQ(markers->GetPending().GetCount(), 2);
    EXPECT_EQ(Run(1, 0.1f), 2);
    EXPECT_EQ(markers->GetPending().GetCount(), 0);
}

// The clip end runs its events once and sets the completion flags within
// the available ones (only AutoLogic by default); a reset lets it happen
// again. Loop ends run their own events; a reset is no loop end.
TEST_F(Video2Object, ClipEndAndLoopEndEvents) {
    CGVideo2LevelObject* once = Make(false);
    once->PeekClipEndEvents()->Add(ProbeEvent().get());
    EXPECT_EQ(Run(10, 0.5f), 1);
    EXPECT_TRUE(once->IsEndReached());
    EXPECT_EQ(once->m_nFlags & 0xC1u, 0x1u);
    EXPECT_EQ(Run(4, 0.5f), 0) << "once";
    once->ResetVideo();
    EXPECT_FALSE(once->IsEndReached());
    EXPECT_EQ(Run(10, 0.5f), 1);
    once->CleanUp();

    CGVideo2LevelObject* looping = Make(true);
    looping->PeekCycleEndEvents()->Add(ProbeEvent().get());
    EXPECT_EQ(Run(13, 0.5f), 2) << "6.5 s: two loop ends";
    EXPECT_FALSE(looping->IsEndReached());
    looping->ResetVideo();
    EXPECT_EQ(Run(1, 0.0f), 0) << "a reset is no loop end";
}

std::vector<uint8_t> Saved(CGLevelObject& object) {
    return testing_support::RecordBytes([&](CGFile& file) { return object.Save(&file); });
}

// A clip that does not open (its file missing, or none named) cannot play
// to its end, so it has ended: shown, the object runs the clip-end events
// and sets the completion mark once; a reset lets it end again, and a
// level saved after the end does not end it again when loaded.
TEST_F(Video2Object, AClipThatDoesNotOpenHasEnded) {
    for (const char16_t* file : {u"missing.ogv", u""}) {
        SCOPED_TRACE(plat::Utf16ToUtf8(file));
        video.reset(new CGVideo2LevelObject());
        video->SetResourceContext(renderer.get(), nullptr);
        video->m_strVideoFile.Assign(file);
        video->PeekClipEndEvents()->Add(ProbeEvent().get());
        rig.hall->AddChild(video.get());
        video->SetFlags(0, EGLevObjFlags_Visible);
        EXPECT_FALSE(video->OpenVideo(true));
        EXPECT_TRUE(video->IsClipMissing());
        EXPECT_EQ(Run(2, 0.5f), 0) << "not while hidden";
        // Showing updates the object at once: it ends there.
        rig.journal.clear();
        VideoPlayback_Of(video.get())->Play();
        EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), "Hall:probe"), 1);
        EXPECT_TRUE(video->IsEndReached());
        EXPECT_EQ(video->m_nFlags & 0xC1u, 0x1u);
        EXPECT_EQ(Run(4, 0.5f), 0) << "once";

        std::vector<uint8_t> record = Saved(*video);
        CGMemFile in(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(in, record, record.size());
        Counted<CGLevelObject> loaded(CGLevelObject::CreateFromFile(&in, renderer.get(), nullptr, true));
        auto* back = dynamic_cast<CGVideo2LevelObject*>(loaded.get());
        ASSERT_NE(back, nullptr);
        back->PeekClipEndEvents()->Add(ProbeEvent().get());
        rig.hall->AddChild(back);
        back->OnLoadResources();
        rig.journal.clear();
        for (int32_t id = 100; id < 104; ++id) back->Update(id, 0.5f);
        EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), "Hall:probe"), 0) << "ended before the save";
        rig.hall->RemoveChild(back);
        back->CleanUp();

        VideoPlayback_Of(video.get())->Rewind();
        EXPECT_EQ(Run(1, 0.5f), 1) << "a reset lets it end again";
        rig.hall->RemoveChild(video.get());
        video->CleanUp();
    }
}

TEST_F(Video2Object, RecordsOfEveryVersion) {
    CGVideo2LevelObject* v = Make(true);
    v->m_fTransparentBorderTop = 3.0f;
    v->m_fTransparentBorderRight = 4.0f;
    AddMarkers({1.0f, 2.5f});
    v->PeekClipEndEvents()->Add(ProbeEvent().get());
    const std::vector<uint8_t> bytes = Saved(*v);
    auto load = [&](const std::vector<uint8_t>& record) {
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, record, record.size());
        return Counted<CGLevelObject>(CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, true));
    };
    Counted<CGLevelObject> back = load(bytes);
    ASSERT_TRUE(back);
    auto* read = static_cast<CGVideo2LevelObject*>(back.get());
    EXPECT_EQ(read->GetMarkerCount(), 1);
    EXPECT_EQ(read->PeekClipEndEvents()->GetCount(), 1);
    EXPECT_FLOAT_EQ(read->m_fTransparentBorderRight, 4.0f);
    EXPECT_FALSE(read->IsVideoPaused()) << "saved playing";
    EXPECT_EQ(Saved(*read), bytes);
    read->CleanUp();
    testing_support::ExpectEveryTruncationFails(bytes, [&](CGFile& file) {
        Counted<CGLevelObject> cut(CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false));
        if (cut) cut->CleanUp();
        return static_cast<bool>(cut);
    });

    // Version 1 of an object without markers: the record ends after the
    // caching byte; borders left, bottom and right stay 10.
    v->CleanUp();
    v = Make(true);
    v->m_fTransparentBorderTop = 3.0f;
    v->m_fTransparentBorderRight = 4.0f;
    std::vector<uint8_t> old = Saved(*v);
    const uint8_t head[] = {3, 0, 0, 0, 6, 0, 0, 0, 'v', 0, 'i', 0, 'd', 0, 'e', 0, 'o', 0, '_', 0};
    auto at = std::search(old.begin(), old.end(), std::begin(head), std::end(head));
    ASSERT_NE(at, old.end());
    // Count, two present flags with empty arrays (version, count), three floats.
    const size_t tail = 4 + 2 * (4 + 8) + 12;
    *at = 1;
    old.resize(old.size() - tail);
    Counted<CGLevelObject> first = load(old);
    ASSERT_TRUE(first);
    auto* one = static_cast<CGVideo2LevelObject*>(first.get());
    EXPECT_FLOAT_EQ(one->m_fTransparentBorderTop, 3.0f);
    EXPECT_FLOAT_EQ(one->m_fTransparentBorderRight, 10.0f);
    EXPECT_EQ(one->GetMarkerCount(), 0);
    one->CleanUp();

    // A marker count past the bytes left fails the record with a log line.
    std::vector<uint8_t> huge = Saved(*v);
    const size_t count = huge.size() - 36 - 4;
    huge[count] = 0xFF;
    huge[count + 1] = 0xFF;
    huge[count + 2] = 0xFF;
    huge[count + 3] = 0x7F;
    EXPECT_FALSE(load(huge));
}

TEST_F(Video2Object, PropertiesKeepTheReflectionRules) {
    CGVideo2LevelObject* v = Make(true);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*v, options);
    CGVideo2EventMarkers* markers = AddMarkers({1.0f});
    testing_support::ExpectEditParamsConformance(*markers);
    CEditParamValue border;
    border.SetFloat(-4.0f);
    ASSERT_TRUE(v->SetProperty(u"m_fTransparentBorderLeft", border));
    EXPECT_FLOAT_EQ(v->m_fTransparentBorderLeft, 4.0f);
}

// The picture fades from full at the inner edge of each border to
// transparent at the rectangle's edge.
TEST_F(Video2Object, BordersFadeToTransparentAtTheEdges) {
    CGVideo2LevelObject* v = Make(true);
    v->m_dwColor = 0xFF808080u;
    v->m_rcOutput = CGRect{0, 0, 200, 100, 0};
    v->m_fTransparentBorderLeft = 20.0f;
    ASSERT_TRUE(renderer->BeginScene());
    Run(1, 0.0f);
    ASSERT_TRUE(v->Render(renderer.get()));
    const std::vector<uint8_t> bytes = Draws().back().vertices;
    ASSERT_GE(bytes.size(), 4 * sizeof(CVertexCT1));
    std::set<std::pair<float, uint32_t>> alphaAtX;
    for (size_t at = 0; at + sizeof(CVertexCT1) <= bytes.size(); at += sizeof(CVertexCT1)) {
        CVertexCT1 vertex;
        std::memcpy(&vertex, bytes.data() + at, sizeof vertex);
        EXPECT_EQ(vertex.color & 0x00FFFFFFu, 0x808080u);
        // The renderer moves vertices by half a pixel up and left.
        const float x = vertex.x + 0.5f;
        const float y = vertex.y + 0.5f;
        const bool edge = x == 0.0f || x == 200.0f || y == 0.0f || y == 100.0f;
        EXPECT_EQ(vertex.color >> 24, edge ? 0u : 0xFFu) << vertex.x << "," << vertex.y;
        alphaAtX.insert({x, vertex.color >> 24});
    }
    EXPECT_TRUE(alphaAtX.count({20.0f, 0xFFu})) << "the left border's inner edge";
    EXPECT_TRUE(alphaAtX.count({190.0f, 0xFFu})) << "the right border's inner edge";
}

// Without the AlphaBlend effect the alpha picture (right of the colour
// block) is merged on upload into a texture of the block's size; with it,
// the whole frame goes up and the material's offset points at the alpha.
TEST_F(Video2Object, ShaderAlphaUploadsWholeFramesElseMergesTheAlpha) {
    CGVideo2LevelObject* v = Make(true);
    v->m_blSeparateAlpha = true;
    const int32_t block[] = {0, 0, 32, 48};
    std::copy(std::begin(block), std::end(block), v->m_rcFrameRGB);
    ASSERT_TRUE(v->OpenVideo(true));
    EXPECT_FALSE(v->HasShaderAlpha());
    plat::gfx::SurfaceDesc desc;
    ASSERT_TRUE(v->PeekOutputTexture()->GetDesc(&desc));
    EXPECT_LT(desc.width, 64u) << "the colour block's width";

    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kv3test::EffectSourceFolder(), error)) {
        if (entry.path().extension() != ".fxo") continue;
        std::filesystem::copy_file(entry.path(), files.folder.Path() + "/" + entry.path().filename().string(), error);
    }
    ASSERT_TRUE(files.folder.Exists("one_tex_alpha_blend.fxo"));
    ASSERT_TRUE(v->OpenVideo(true));
    ASSERT_TRUE(v->HasShaderAlpha());
    ASSERT_TRUE(v->PeekOutputTexture()->GetDesc(&desc));
    EXPECT_GE(desc.width, 64u) << "the whole frame";
    CGERAlphaBlendMaterial* material = v->PeekMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(material->GetARGB());
    EXPECT_EQ(material->PeekTexture(), v->PeekOutputTexture());
    EXPECT_FLOAT_EQ(material->GetRGBSize().x, 32.0f / desc.width);
    EXPECT_FLOAT_EQ(material->GetRGBSize().y, 0.0f);
    Run(1, 0.0f);
    const CGVideo2Clip* clip = v->PeekClip();
    ASSERT_NE(clip->GetFrameBuffer(), nullptr);
    const uint8_t* pixel = clip->GetFrameBuffer() + (size_t{10} * clip->GetRowWidth() + 40) * 3;
    const plat::gfx::Texture& shown = *v->PeekOutputTexture()->GetD3DTexture();
    uint32_t texel = 0;
    std::memcpy(&texel, shown.LevelBits(0) + (size_t{10} * shown.LevelWidth(0) + 40) * 4, 4);
    EXPECT_EQ(texel & 0x00FFFFFFu, uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0])
        << "the alpha half went up unchanged";
    ASSERT_TRUE(renderer->BeginScene());
    const size_t before = Draws().size();
    EXPECT_TRUE(v->Render(renderer.get()));
    EXPECT_GT(Draws().size(), before);
}

}  // namespace
}  // namespace KV3

namespace KV3 {
namespace {

// Copies the project's effect files into the clip folder, so the AlphaBlend
// material finds its effect.
void CopyEffectFiles(kv3test::ClipFolder& files) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kv3test::EffectSourceFolder(), error)) {
        if (entry.path().extension() != ".fxo") continue;
        std::filesystem::copy_file(entry.path(), files.folder.Path() + "/" + entry.path().filename().string(), error);
    }
}

// On a device below pixel shaders 2.0 the separate-alpha technique does not
// run: the alpha picture is merged into a texture of the colour block's
// size on upload, and the picture is drawn without the material.
TEST_F(Video2Object, ALowerShaderModelMergesTheAlphaOnUpload) {
    CopyEffectFiles(files);
    ASSERT_TRUE(files.folder.Exists("one_tex_alpha_blend.fxo"));
    options.pixelShaderVersion = plat::gfx::PixelShaderVersion(1, 4);
    ASSERT_TRUE(Create());
    CGVideo2LevelObject* v = Make(true);
    v->m_blSeparateAlpha = true;
    const int32_t block[] = {0, 0, 32, 48};
    std::copy(std::begin(block), std::end(block), v->m_rcFrameRGB);
    ASSERT_TRUE(v->OpenVideo(true));
    EXPECT_FALSE(v->HasShaderAlpha());
    EXPECT_EQ(v->PeekMaterial(), nullptr);
    plat::gfx::SurfaceDesc desc;
    ASSERT_TRUE(v->PeekOutputTexture()->GetDesc(&desc));
    EXPECT_LT(desc.width, 64u) << "the colour block's width";
    Run(1, 0.0f);
    const CGVideo2Clip* clip = v->PeekClip();
    ASSERT_NE(clip->GetFrameBuffer(), nullptr);
    const uint8_t* colour = clip->GetFrameBuffer() + (size_t{10} * clip->GetRowWidth() + 5) * 3;
    const uint8_t* alpha = clip->GetFrameBuffer() + (size_t{10} * clip->GetRowWidth() + 5 + 32) * 3;
    const plat::gfx::Texture& shown = *v->PeekOutputTexture()->GetD3DTexture();
    uint32_t texel = 0;
    std::memcpy(&texel, shown.LevelBits(0) + (size_t{10} * shown.LevelWidth(0) + 5) * 4, 4);
    EXPECT_EQ(texel, uint32_t{alpha[0]} << 24 | uint32_t{colour[2]} << 16 | uint32_t{colour[1]} << 8 | colour[0])
        << "the colour with the alpha picture's first byte merged in";

    // A video without separate alpha still draws through the material.
    v->m_blSeparateAlpha = false;
    ASSERT_TRUE(v->OpenVideo(true));
    EXPECT_TRUE(v->HasShaderAlpha());
}

// The marker sets and each set's times through the array operations of the
// property interface; a set added there is empty and runs like any other.
TEST_F(Video2Object, MarkerArraysThroughTheProperties) {
    CGVideo2LevelObject* v = Make(true);
    const char16_t* sets = u"m_arrEventMarkers";
    EXPECT_EQ(v->GetPropertyType(sets), nEPT_Array);
    EXPECT_EQ(v->GetArrayElementType(sets), nEPT_Object);
    EXPECT_EQ(v->GetPropertyClassID(u"m_pEventsOnClipEnd"), CGEventArray::kClassID);
    EXPECT_EQ(v->AddNewArrayElement(sets), 0);
    EXPECT_EQ(v->AddNewArrayElement(sets), 1);
    EXPECT_EQ(v->GetArraySize(sets), 2);
    CEditParamValue element;
    ASSERT_TRUE(v->GetArrayElement(sets, 1, element));
    Counted<CEditParams> second(element.GetObjectRef());
    EXPECT_EQ(second.get(), v->PeekMarkers(1));
    EXPECT_FALSE(v->GetArrayElement(sets, 2, element));
    EXPECT_TRUE(v->SwapArrayElements(sets, 0, 1));
    EXPECT_EQ(v->PeekMarkers(0), second.get());
    EXPECT_FALSE(v->SwapArrayElements(sets, 0, 2));
    EXPECT_TRUE(v->RemoveArrayElement(sets, 1));
    EXPECT_FALSE(v->RemoveArrayElement(sets, 1));
    EXPECT_EQ(v->GetArraySize(sets), 1);

    CGVideo2EventMarkers* markers = v->PeekMarkers(0);
    const char16_t* times = u"m_arrTimeMarkers";
    EXPECT_EQ(markers->GetPropertyType(times), nEPT_Array);
    EXPECT_EQ(markers->GetArrayElementType(times), nEPT_Float);
    EXPECT_EQ(markers->GetPropertyClassID(u"m_arrEvents"), CGEventArray::kClassID);
    EXPECT_EQ(markers->AddNewArrayElement(times), 0);
    CEditParamValue time;
    ASSERT_TRUE(markers->GetArrayElement(times, 0, time));
    EXPECT_EQ(time.m_fValue, 0.0f) << "a new marker starts at the clip's beginning";
    time.SetFloat(2.5f);
    EXPECT_TRUE(markers->SetArrayElement(times, 0, time));
    time.SetFloat(1.0f);
    EXPECT_EQ(markers->AddArrayValue(times, time), 1);
    time.SetInt(3);
    EXPECT_FALSE(markers->SetArrayElement(times, 0, time)) << "a value of the wrong type";
    EXPECT_EQ(markers->AddArrayValue(times, time), -1);
    EXPECT_TRUE(markers->SwapArrayElements(times, 0, 1));
    EXPECT_EQ(markers->m_arrTimeMarkers.GetAt(0), 1.0f);
    EXPECT_EQ(markers->GetPending().GetCount(), 2) << "edits rebuild the pending times";
    markers->PeekEvents()->Add(ProbeEvent().get());
    EXPECT_EQ(Run(6, 0.5f), 2) << "both times run in the first loop";

    EXPECT_TRUE(markers->RemoveArrayElement(times, 0));
    EXPECT_EQ(markers->GetPending().GetCount(), 1);
    EXPECT_FALSE(markers->RemoveArrayElement(times, 5));
    EXPECT_TRUE(markers->ClearArray(times));
    EXPECT_EQ(markers->GetArraySize(times), 0);
    EXPECT_EQ(markers->GetPending().GetCount(), 0);
    EXPECT_TRUE(v->ClearArray(sets));
    EXPECT_EQ(v->GetMarkerCount(), 0);
    testing_support::ExpectEditParamsConformance(*second);
}

// A device reset frees the textures and the material on the default-pool
// notice and makes them again, shader alpha included, for a video that
// plays; a paused and hidden one waits until it plays.
TEST_F(Video2Object, DeviceResetRemakesTexturesAndMaterialOfAPlayingVideo) {
    CopyEffectFiles(files);
    CGVideo2LevelObject* v = Make(true);
    v->m_blSeparateAlpha = true;
    const int32_t block[] = {0, 0, 32, 48};
    std::copy(std::begin(block), std::end(block), v->m_rcFrameRGB);
    ASSERT_TRUE(v->OpenVideo(true));
    ASSERT_TRUE(v->HasShaderAlpha());
    v->OnFreeResources(renderer.get(), nEDXRT_Managed);
    EXPECT_NE(v->PeekMaterial(), nullptr);
    v->OnFreeResources(renderer.get(), nEDXRT_Pure);
    EXPECT_EQ(v->PeekOutputTexture(), nullptr);
    EXPECT_EQ(v->PeekMaterial(), nullptr);
    EXPECT_FALSE(v->HasShaderAlpha());
    EXPECT_EQ(Run(2, 0.5f), 0);
    EXPECT_FLOAT_EQ(v->PeekClip()->GetTimer()->GetTime(), 0.0f) << "no textures: the clip does not advance";
    v->OnRecreateResources(renderer.get(), nEDXRT_Managed);
    EXPECT_EQ(v->PeekOutputTexture(), nullptr);
    v->OnRecreateResources(renderer.get(), nEDXRT_Pure);
    ASSERT_NE(v->PeekOutputTexture(), nullptr);
    EXPECT_TRUE(v->HasShaderAlpha());
    EXPECT_EQ(v->PeekMaterial()->PeekTexture(), v->PeekOutputTexture());
    Run(1, 0.5f);
    EXPECT_FLOAT_EQ(v->PeekClip()->GetTimer()->GetTime(), 0.5f);

    VideoPlayback_Of(v)->Stop();
    v->OnFreeResources(renderer.get(), nEDXRT_Pure);
    v->OnRecreateResources(renderer.get(), nEDXRT_Pure);
    EXPECT_EQ(v->PeekOutputTexture(), nullptr) << "paused";
    VideoPlayback_Of(v)->Play();
    EXPECT_NE(v->PeekOutputTexture(), nullptr);
}

// LoadState replaces the marker sets and end events with the saved ones;
// with the second stream the clip opens and plays, even when saved paused.
TEST_F(Video2Object, LoadStateReplacesTheScriptAndRestoresThePlayState) {
    const struct {
        bool paused, second;
    } cases[] = {{false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paused ? "paused" : "playing") + (c.second ? ", two streams" : ", one stream"));
        CGVideo2LevelObject* v = Make(false);
        AddMarkers({1.0f, 2.5f});
        v->PeekClipEndEvents()->Add(ProbeEvent().get());
        v->m_fTransparentBorderBottom = 7.0f;
        if (c.paused) v->PauseVideo();
        CGMemFile state(256, eventtest::kReadWrite);
        CGMemFile second(256, eventtest::kReadWrite);
        ASSERT_TRUE(v->SaveState(&state, c.second ? &second : nullptr));
        state.Seek(0, FILE_BEGIN);
        second.Seek(0, FILE_BEGIN);

        Counted<CGVideo2LevelObject> back(new CGVideo2LevelObject());
        Counted<CGVideo2EventMarkers> stale(new CGVideo2EventMarkers());
        back->AddMarkers(stale.get());
        back->PeekCycleEndEvents()->Add(ProbeEvent().get());
        int32_t kind = 0;  // the factory id before the state, which the factory reads
        ASSERT_EQ(state.Read(&kind, 4), 4u);
        ASSERT_EQ(kind, EGLevObjCLSID_Video2);
        ASSERT_TRUE(back->LoadState(&state, c.second ? &second : nullptr, renderer.get(), nullptr, true));
        EXPECT_EQ(state.Tell(), state.GetSize(false));
        EXPECT_EQ(back->GetMarkerCount(), 1);
        EXPECT_NE(back->PeekMarkers(0), stale.get());
        EXPECT_EQ(back->PeekMarkers(0)->m_arrTimeMarkers.GetCount(), 2);
        EXPECT_EQ(back->PeekClipEndEvents()->GetCount(), 1);
        EXPECT_EQ(back->PeekCycleEndEvents()->GetCount(), 0);
        EXPECT_FLOAT_EQ(back->m_fTransparentBorderBottom, 7.0f);
        EXPECT_EQ(back->IsVideoOpen(), c.second);
        // The clip plays from its opening, so one saved paused plays too.
        EXPECT_EQ(back->IsVideoPaused(), !c.second);
        back->CleanUp();
    }
}

}  // namespace
}  // namespace KV3
