// Chunks and viewports: markers, seeking, updating, paths and links, the
// records and their refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGMemFile.h"
#include "foundation/RecordIO.h"
#include "movie/CGMovie.h"
#include "movie/CGContainerMovieLayer.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieIntervalFloatParamController.h"
#include "movie/CGMovieSndController.h"
#include "movie/CGMovieViewport.h"
#include "movie/CGSndMovieLayer.h"
#include "movie/CGVisualMovieLayer.h"
#include "movie/MovieKinds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CTestContainerLayer;
using kv3test::CTestLayer;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::kRecordKitAccess;
using testing_support::RecordBytes;

// A chunk that clears itself before its release (layers hold it).
struct ChunkHolder {
    ChunkHolder() : chunk(new CGMovieChunk()) {}
    ~ChunkHolder() { chunk->Detach(); }
    CGMovieChunk* operator->() const { return chunk.get(); }
    CGMovieChunk* get() const { return chunk.get(); }
    Counted<CGMovieChunk> chunk;
};

CGMovieIntervalFloatParamController* NewInterval(float delay, float action, float from, float to) {
    auto* interval = new CGMovieIntervalFloatParamController();
    interval->SetStartDelay(delay);
    interval->SetActionTime(action);
    interval->m_fStartValue = from;
    interval->m_fEndValue = to;
    return interval;
}

TEST(MovieChunk, MarkersStepAsTheTimeStandsAmongThem) {
    ChunkHolder chunk;
    for (float marker : {5.0f, 1.0f, 3.0f}) chunk->AddMarker(marker);
    ASSERT_EQ(chunk->GetMarkerCount(), 3);
    EXPECT_EQ(chunk->GetMarker(0), 1.0f);
    EXPECT_EQ(chunk->GetMarker(2), 5.0f);
    struct Case {
        float from;
        bool moves;
        float to;
    };
    const Case nextCases[] = {{2.0f, true, 3.0f}, {0.5f, false, 0.5f}, {1.00005f, false, 1.00005f},
                              {3.00005f, true, 5.0f}, {5.0f, false, 5.0f}, {6.0f, false, 6.0f}};
    for (const Case& c : nextCases) {
        chunk->SetTime(c.from);
        EXPECT_EQ(chunk->NextMarker(), c.moves) << "next from " << c.from;
        EXPECT_FLOAT_EQ(chunk->GetTime(), c.to) << "next from " << c.from;
    }
    const Case prevCases[] = {{2.0f, false, 2.0f}, {3.00005f, true, 1.0f}, {1.00005f, false, 1.00005f},
                              {5.00005f, true, 3.0f}};
    for (const Case& c : prevCases) {
        chunk->SetTime(c.from);
        EXPECT_EQ(chunk->PrevMarker(), c.moves) << "back from " << c.from;
        EXPECT_FLOAT_EQ(chunk->GetTime(), c.to) << "back from " << c.from;
    }
    ChunkHolder empty;
    EXPECT_FALSE(empty->NextMarker());
    EXPECT_FALSE(empty->PrevMarker());
}

TEST(MovieChunk, MarkersEditedThroughTheArrayProperty) {
    ChunkHolder chunk;
    chunk->AddMarker(2.0f);
    CEditParamValue value;
    value.SetFloat(2.00004f);
    EXPECT_EQ(chunk->AddArrayValue(u"m_arrTimeMarkers", value), 0) << "equal within 0.0001 s";
    value.SetFloat(1.0f);
    EXPECT_EQ(chunk->AddArrayValue(u"m_arrTimeMarkers", value), -1);
    EXPECT_EQ(chunk->GetMarkerCount(), 1) << "adding a value adds nothing";
    EXPECT_EQ(chunk->AddNewArrayElement(u"m_arrTimeMarkers"), 0) << "0 goes first";
    EXPECT_EQ(chunk->AddNewArrayElement(u"m_arrTimeMarkers"), 0) << "an equal marker gives its index";
    ASSERT_EQ(chunk->GetArraySize(u"m_arrTimeMarkers"), 2);
    value.SetFloat(9.0f);
    ASSERT_TRUE(chunk->SetArrayElement(u"m_arrTimeMarkers", 0, value));
    chunk->OnPropertiesChanged();
    CEditParamValue read;
    ASSERT_TRUE(chunk->GetArrayElement(u"m_arrTimeMarkers", 1, read));
    EXPECT_EQ(read.m_fValue, 9.0f) << "sorted again after editing";
    EXPECT_EQ(chunk->GetArrayElementType(u"m_arrTimeMarkers"), nEPT_Float);
    EXPECT_TRUE(chunk->RemoveArrayElement(u"m_arrTimeMarkers", 0));
    EXPECT_FALSE(chunk->RemoveArrayElement(u"m_arrTimeMarkers", 5));
    EXPECT_TRUE(chunk->ClearArray(u"m_arrTimeMarkers"));
    EXPECT_EQ(chunk->GetMarkerCount(), 0);
    ASSERT_TRUE(chunk->GetProperty(u"m_pMovieViewport", read));
    EXPECT_EQ(read.m_nType, nEPT_Object);
    CEditParams* ref = read.GetObjectRef();
    EXPECT_EQ(ref, static_cast<CEditParams*>(chunk->PeekViewport()));
    if (ref) ref->Release();
    EXPECT_FALSE(chunk->SetProperty(u"m_pMovieViewport", read));
    testing_support::ExpectEditParamsConformance(*chunk.get());
}

TEST(MovieChunk, SeekLeavesTheEarliestStartingControllerInChargeWhateverTheOrder) {
    for (bool laterFirst : {true, false}) {
        SCOPED_TRACE(laterFirst ? "delay 2 first" : "delay 0 first");
        ChunkHolder chunk;
        Counted<CTestLayer> layer(new CTestLayer(u"Picture"));
        chunk->AddChild(layer.get());
        Counted<CGMovieParamController> early(NewInterval(0.0f, 4.0f, 0.0f, 10.0f));
        Counted<CGMovieParamController> late(NewInterval(2.0f, 1.0f, 100.0f, 200.0f));
        for (CGMovieParamController* controller : laterFirst ? std::vector{late.get(), early.get()}
                                                             : std::vector{early.get(), late.get()}) {
            ASSERT_TRUE(controller->Link(layer.get(), u"m_fAlpha"));
            chunk->AddController(controller);
        }
        EXPECT_FLOAT_EQ(chunk->ComputeDuration(), 4.0f);
        chunk->SetTime(1.0f);
        EXPECT_FLOAT_EQ(layer->m_fAlpha, 2.5f);
        chunk->SetTime(0.0f);
        EXPECT_FLOAT_EQ(layer->m_fAlpha, 0.0f);
        chunk->SetTime(3.0f);
        EXPECT_FLOAT_EQ(layer->m_fAlpha, laterFirst ? 7.5f : 200.0f) << "both under way: list order writes last";
    }
}

TEST(MovieChunk, UpdateSkipsWarmUpThenMovesLayersBeforeControllersUntilTheDuration) {
    std::vector<std::string> calls;
    ChunkHolder chunk;
    Counted<CTestLayer> layer(new CTestLayer(u"A", &calls));
    chunk->AddChild(layer.get());
    Counted<CGMovieParamController> interval(NewInterval(0.0f, 1.0f, 0.0f, 1.0f));
    ASSERT_TRUE(interval->Link(layer.get(), u"m_fAlpha"));
    chunk->AddController(interval.get());
    chunk->ComputeDuration();
    ASSERT_FALSE(chunk->LoadResources(nullptr));
    EXPECT_EQ(chunk->GetWarmUpFrames(), 0);
    for (int i = 0; i < 4; ++i) {
        chunk->OnCreateResources(nullptr, 16);
        EXPECT_EQ(chunk->GetWarmUpFrames(), 4);
    }
    calls.clear();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(chunk->Update(0.25f), 1);
    EXPECT_TRUE(calls.empty()) << "warm-up frames move nothing";
    EXPECT_EQ(chunk->GetTime(), 0.0f);
    int running = 0;
    while (chunk->Update(0.25f) == 1) ++running;
    EXPECT_EQ(running, 4);
    EXPECT_FLOAT_EQ(chunk->GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(layer->m_fAlpha, 1.0f) << "each frame writes the value at its advanced time";
    EXPECT_EQ(chunk->Update(0.25f), 0) << "a finished chunk stays finished";
    EXPECT_EQ(calls.size(), 4u);
}

TEST(MovieChunk, PathsFindTheChunkLayersControllersViewportAndNestedLayers) {
    ChunkHolder chunk;
    Counted<CTestContainerLayer> box(new CTestContainerLayer(u"Box"));
    chunk->AddChild(box.get());
    Counted<CTestContainerLayer> inner(new CTestContainerLayer(u"Inner"));
    box->AddChild(inner.get());
    Counted<CTestLayer> deep(new CTestLayer(u"Deep"));
    inner->AddChild(deep.get());
    Counted<CTestLayer> top(new CTestLayer(u"Top"));
    chunk->AddChild(top.get());
    Counted<CGMovieParamController> interval(NewInterval(0.0f, 1.0f, 0.0f, 1.0f));
    chunk->AddController(interval.get());
    EXPECT_EQ(Str_Compare(deep->GetName(), u"Box\\Inner\\Deep"), 0);
    EXPECT_EQ(Str_Compare(inner->GetName(), u"Box\\Inner"), 0);
    struct Case {
        const char16_t* path;
        CGControlable* found;
    };
    const Case cases[] = {
        {u"GMovieChunk", chunk.get()},   {u"Top", top.get()},
        {u"Box", box.get()},             {u"Box\\Inner", inner.get()},
        {u"Box\\Inner\\Deep", deep.get()}, {u"Float_ctrl_", interval.get()},
        {u"Viewport", chunk->PeekViewport()}, {u"\\Box\\Inner", nullptr},
        {u"Box\\Missing", nullptr},      {u"Top\\Deep", nullptr},
        {u"Nothing", nullptr},           {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CGControlable* found = chunk->FindByPath(c.path);
        EXPECT_EQ(found, c.found) << (c.path ? plat::Utf16ToUtf8(c.path) : "(null)");
        if (found) found->Release();
    }
}

TEST(MovieChunk, BindLinksRelinksByNameAndDropsWhatIsMissing) {
    ChunkHolder chunk;
    Counted<CTestContainerLayer> box(new CTestContainerLayer(u"Container"));
    chunk->AddChild(box.get());
    Counted<CTestLayer> layer(new CTestLayer(u"Layer"));
    box->AddChild(layer.get());
    Counted<CTestLayer> gone(new CTestLayer(u"Gone"));
    chunk->AddChild(gone.get());
    Counted<CGMovieParamController> nested(NewInterval(1.0f, 2.0f, 0.0f, 1.0f));
    ASSERT_TRUE(nested->Link(layer.get(), u"m_fAlpha"));
    Counted<CGMovieParamController> dropped(NewInterval(0.0f, 5.0f, 0.0f, 1.0f));
    ASSERT_TRUE(dropped->Link(gone.get(), u"m_fAlpha"));
    chunk->AddController(nested.get());
    chunk->AddController(dropped.get());
    gone->SetID(u"Renamed");
    for (int pass = 0; pass < 2; ++pass) {
        chunk->BindLinks();
        ASSERT_EQ(nested->GetLinkCount(), 1);
        CGControlable* target = nested->GetLink(0, nullptr);
        EXPECT_EQ(target, layer.get());
        if (target) target->Release();
        EXPECT_EQ(layer->GetDependentCount(), 1);
        EXPECT_EQ(dropped->GetLinkCount(), 0);
        EXPECT_EQ(gone->GetDependentCount(), 0);
        EXPECT_FLOAT_EQ(chunk->GetDuration(), 5.0f);
    }
}

TEST(MovieChunk, DetachingALayerUnlinksEveryControllerThatDrivesIt) {
    ChunkHolder chunk;
    Counted<CTestLayer> layer(new CTestLayer(u"Driven"));
    chunk->AddChild(layer.get());
    std::vector<Counted<CGMovieParamController>> controllers;
    for (int i = 0; i < 3; ++i) {
        controllers.emplace_back(NewInterval(0.0f, 1.0f, 0.0f, 1.0f));
        ASSERT_TRUE(controllers.back()->Link(layer.get(), u"m_fAlpha"));
    }
    ASSERT_EQ(layer->GetDependentCount(), 3);
    layer->Detach();
    EXPECT_EQ(layer->GetDependentCount(), 0);
    for (const auto& controller : controllers) EXPECT_EQ(controller->GetLinkCount(), 0);
    EXPECT_EQ(layer->GetChunk(), nullptr);
}

// A chunk as the movie file holds it: a sound layer, three controllers and
// markers.
void FillChunk(CGMovieChunk* chunk) {
    chunk->PeekViewport()->m_fWidth = 1366.0f;
    chunk->PeekViewport()->m_fAspectRatio = 1366.0f / 768.0f;
    chunk->PeekViewport()->m_vCenterPoint = CGVector3{10.0f, -20.0f, 0.0f};
    Counted<CGSndMovieLayer> sound(new CGSndMovieLayer());
    sound->SetID(u"Voice");
    sound->m_strFilename.Assign(u"voice.wav");
    sound->m_vStaticPos = CGVector3{1.0f, 2.0f, 3.0f};
    chunk->AddChild(sound.get());
    Counted<CGMovieParamController> interval(NewInterval(0.5f, 2.0f, 1.0f, 0.0f));
    chunk->AddController(interval.get());
    Counted<CGMovieSndController> play(new CGMovieSndController());
    play->Link(sound.get(), u"m_dwSndPlay");
    chunk->AddController(play.get());
    chunk->AddMarker(0.5f);
    chunk->AddMarker(2.0f);
}

bool ReadChunk(CGFile& file, CGMovieChunk** out = nullptr) {
    auto* chunk = new CGMovieChunk();
    const bool read = chunk->Read(&file, nullptr, nullptr, nullptr, nullptr, 0);
    if (out && read) {
        *out = chunk;
        return true;
    }
    chunk->Detach();
    chunk->Release();
    return read;
}

// The chunk hands the window's alpha to its top-level layers: every drawing
// kind fades with it there, and inside a top-level container through the
// container, taking it once.
TEST(MovieChunk, TheHostAlphaFadesEveryDrawingKindOnceAtAnyDepth) {
    Movie_RegisterKinds();
    const int32_t kinds[] = {MovieLayer_Simple,    MovieLayer_Text,      MovieLayer_PS,    MovieLayer_Anim,
                             MovieLayer_Parallax, MovieLayer_Container, MovieLayer_Video, MovieLayer_Subtitles};
    for (const int32_t kind : kinds) {
        for (const bool nested : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (nested ? " in a container" : " at the top"));
            Counted<CGMovieChunk> chunk(new CGMovieChunk());
            Counted<CGMovieLayer> layer(CGMovieLayer::CreateByKind(kind));
            auto* visual = dynamic_cast<CGVisualMovieLayer*>(layer.get());
            ASSERT_NE(visual, nullptr);
            visual->m_fAlpha = 0.8f;
            Counted<CGContainerMovieLayer> box(new CGContainerMovieLayer());
            if (nested) {
                ASSERT_TRUE(box->AddChild(layer.get()));
                ASSERT_TRUE(chunk->AddChild(box.get()));
            } else {
                ASSERT_TRUE(chunk->AddChild(layer.get()));
            }
            chunk->SetHostAlpha(0.5f);
            EXPECT_FLOAT_EQ(layer->GetEffectiveAlpha(), 0.4f);
            EXPECT_FLOAT_EQ(visual->m_fAlpha, 0.8f) << "the layer's own alpha stays its own";
            chunk->Detach();
        }
    }
}

TEST(MovieChunk, RecordRoundTripsAndFailsWhenCut) {
    ChunkHolder chunk;
    FillChunk(chunk.get());
    ExpectRecordRoundTrip([&](CGFile& file) { return chunk->Write(&file); },
                          [](CGFile& in, CGFile& out) {
                              CGMovieChunk* read = nullptr;
                              if (!ReadChunk(in, &read)) return false;
                              EXPECT_EQ(read->GetWarmUpFrames(), CGMovieChunk::kWarmUpFrames);
                              const bool written = read->Write(&out);
                              EXPECT_EQ(read->GetMarkerCount(), 2);
                              EXPECT_EQ(read->GetChildCount(), 1);
                              EXPECT_EQ(read->GetControllerCount(), 2);
                              EXPECT_EQ(read->PeekViewport()->m_fWidth, 1366.0f);
                              read->Detach();
                              read->Release();
                              return written;
                          });
    ExpectEveryTruncationFails(RecordBytes([&](CGFile& file) { return chunk->Write(&file); }),
                               [](CGFile& file) { return ReadChunk(file); });
}

// Hand-made chunk records: int32 words in order.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
    std::vector<uint8_t> bytes;
    for (int32_t word : words) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * i)));
    }
    return bytes;
}

bool ReadBytes(const std::vector<uint8_t>& bytes, CGMovieChunk** out = nullptr) {
    CGMemFile file(64, kRecordKitAccess);
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Seek(0, FILE_BEGIN);
    return ReadChunk(file, out);
}

TEST(MovieChunk, OldAndEmptyRecordsKeepTheDefaults) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t markers;
    };
    std::vector<uint8_t> withMarkers = Words({2, 0, 0, 0, 2});
    const float marks[] = {4.0f, 1.0f};
    for (float mark : marks) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&mark);
        withMarkers.insert(withMarkers.end(), raw, raw + 4);
    }
    const Case cases[] = {
        // version 1: viewport absent, no layers, no controllers, no marker count
        {"version 1", Words({1, 0, 0, 0}), 0},
        {"version 2 without markers", Words({2, 0, 0, 0, 0}), 0},
        {"version 2 with two markers kept in file order", withMarkers, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGMovieChunk* chunk = nullptr;
        ASSERT_TRUE(ReadBytes(c.bytes, &chunk));
        EXPECT_EQ(chunk->GetMarkerCount(), c.markers);
        ASSERT_NE(chunk->PeekViewport(), nullptr);
        EXPECT_EQ(chunk->PeekViewport()->m_fWidth, 800.0f);
        EXPECT_EQ(chunk->PeekViewport()->m_fAspectRatio, 1.0f);
        if (c.markers == 2) {
            EXPECT_EQ(chunk->GetMarker(0), 4.0f);
        }
        chunk->Detach();
        chunk->Release();
    }
}

TEST(MovieChunk, BadCountsAndUnknownKindsFailWithALogLine) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"layer count -1", Words({2, 0, -1}), "layer count"},
        {"layer count past the bytes", Words({2, 0, 0x7FFFFFFF, 2, 1}), "layer count"},
        {"layer kind 9", Words({2, 0, 1, 9, 3, 0}), "unknown layer kind 9"},
        {"layer kind -1", Words({2, 0, 1, -1, 3, 0}), "unknown layer kind -1"},
        {"controller count -1", Words({2, 0, 0, -1}), "controller count"},
        {"controller count past the bytes", Words({2, 0, 0, 0x7FFFFFFF, 0, 0, 0, 0}), "controller count"},
        {"controller kind 10", Words({2, 0, 0, 1, 10, 1, 0, 0, 0, 1, 0}), "unknown controller kind 10"},
        {"marker count -1", Words({2, 0, 0, 0, -1}), "marker list"},
        {"marker count past the bytes", Words({2, 0, 0, 0, 3, 0}), "marker list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_FALSE(ReadBytes(c.bytes));
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
    }
}

int32_t g_reports = 0;
int32_t AbortOnThird(float, int32_t context) {
    ++g_reports;
    return g_reports == context ? kLoadProgressAbort : 0;
}

TEST(MovieChunk, ProgressIsReportedWithAMovieAndMinusOneStopsTheRead) {
    ChunkHolder chunk;
    FillChunk(chunk.get());
    const std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return chunk->Write(&file); });
    Counted<CGMovie> owner(new CGMovie());
    CGMovie* movie = owner.get();
    for (int32_t abortAt : {1, 2, 3, 4, 5}) {
        CGMemFile file(64, kRecordKitAccess);
        file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        file.Seek(0, FILE_BEGIN);
        g_reports = 0;
        ChunkHolder read;
        EXPECT_FALSE(read->Read(&file, nullptr, nullptr, movie, AbortOnThird, abortAt)) << abortAt;
        EXPECT_EQ(g_reports, abortAt);
        read->SetMovie(nullptr);
    }
    CGMemFile file(64, kRecordKitAccess);
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Seek(0, FILE_BEGIN);
    g_reports = 0;
    ChunkHolder read;
    EXPECT_TRUE(read->Read(&file, nullptr, nullptr, movie, AbortOnThird, 100));
    EXPECT_EQ(g_reports, 5) << "after the viewport, one layer, two controllers and at the end";
    read->SetMovie(nullptr);
}

TEST(MovieViewport, RecordsOfBothVersionsAndTheCameraMatrix) {
    Counted<CGMovieViewport> viewport(new CGMovieViewport());
    viewport->m_strID.Assign(u"Cam");
    viewport->m_vCenterPoint = CGVector3{5.0f, 6.0f, 7.0f};
    viewport->m_fAspectRatio = 2.0f;
    viewport->m_fWidth = 600.0f;
    viewport->m_fAngleZ = 0.5f;
    viewport->m_rcVisibleFrame = CGRect{-1.0f, -2.0f, 3.0f, 4.0f, 5.0f};
    ExpectRecordRoundTrip([&](CGFile& file) { return viewport->Write(&file); },
                          [](CGFile& in, CGFile& out) {
                              Counted<CGMovieViewport> read(new CGMovieViewport());
                              return read->Read(&in) && read->Write(&out);
                          });
    ExpectEveryTruncationFails(RecordBytes([&](CGFile& file) { return viewport->Write(&file); }),
                               [](CGFile& file) {
                                   Counted<CGMovieViewport> read(new CGMovieViewport());
                                   return read->Read(&file);
                               });
    // Version 1: ID "V", centre, aspect 2, width 600, angle 0; no frame.
    std::vector<uint8_t> v1 = Words({1, 1});
    v1.push_back('V');
    v1.push_back(0);
    for (float f : {0.0f, 0.0f, 0.0f, 2.0f, 600.0f, 0.0f}) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&f);
        v1.insert(v1.end(), raw, raw + 4);
    }
    CGMemFile file(64, kRecordKitAccess);
    file.Write(v1.data(), static_cast<uint32_t>(v1.size()));
    file.Seek(0, FILE_BEGIN);
    Counted<CGMovieViewport> old(new CGMovieViewport());
    ASSERT_TRUE(old->Read(&file));
    EXPECT_EQ(old->m_rcVisibleFrame, (CGRect{-300.0f, -150.0f, 300.0f, 150.0f, 0.0f}));
    CGRect view;
    old->GetViewRect(view);
    EXPECT_EQ(view, (CGRect{-300.0f, -150.0f, 300.0f, 150.0f, 0.0f}));

    CGMatrix m;
    viewport->BuildViewMatrix(m);
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    const float expected[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.m[r][k], expected[r][k], 1e-6f) << r << "," << k;
    }
}

// The projection divides by the width and by width / aspect: a record
// whose view has no finite, non-zero extent is refused, alone or in a chunk.
TEST(MovieViewport, ARecordWithoutAViewIsRefused) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float width;
        float aspect;
        bool read;
    };
    const Case cases[] = {
        {"width 0", 0.0f, 1.0f, false},
        {"aspect 0", 800.0f, 0.0f, false},
        {"NaN width", kNaN, 1.0f, false},
        {"NaN aspect", 800.0f, kNaN, false},
        {"infinite width", kInf, 1.0f, false},
        {"infinite aspect: height 0", 800.0f, kInf, false},
        {"height beyond the float range", 1e38f, 1e-3f, false},
        {"a width too small to divide by", 1e-39f, 1.0f, false},
        {"a mirrored view", -800.0f, -2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counted<CGMovieViewport> viewport(new CGMovieViewport());
        viewport->m_fWidth = c.width;
        viewport->m_fAspectRatio = c.aspect;
        const std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return viewport->Write(&file); });
        CGMemFile file(64, kRecordKitAccess);
        file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        file.Seek(0, FILE_BEGIN);
        Counted<CGMovieViewport> read(new CGMovieViewport());
        EXPECT_EQ(read->Read(&file), c.read);
        // A chunk of version 2: the viewport, no layers, controllers or markers.
        std::vector<uint8_t> chunk = Words({2, 1});
        chunk.insert(chunk.end(), bytes.begin(), bytes.end());
        const std::vector<uint8_t> rest = Words({0, 0, 0});
        chunk.insert(chunk.end(), rest.begin(), rest.end());
        CGMovieChunk* loaded = nullptr;
        EXPECT_EQ(ReadBytes(chunk, &loaded), c.read);
        if (!loaded) continue;
        loaded->Detach();
        loaded->Release();
    }
}

TEST(MovieViewport, ControllersWriteTheFourCameraFieldsDirectly) {
    Counted<CGMovieViewport> viewport(new CGMovieViewport());
    EXPECT_EQ(viewport->GetParamAddress(u"m_vCenterPoint"), &viewport->m_vCenterPoint);
    EXPECT_EQ(viewport->GetParamAddress(u"m_fAspectRatio"), &viewport->m_fAspectRatio);
    EXPECT_EQ(viewport->GetParamAddress(u"m_fWidth"), &viewport->m_fWidth);
    EXPECT_EQ(viewport->GetParamAddress(u"m_fAngleZ"), &viewport->m_fAngleZ);
    EXPECT_EQ(viewport->GetParamAddress(u"m_rcVisibleFrame"), nullptr);
    EXPECT_FALSE(viewport->IsControllableParam(u"m_strID"));
    Counted<CGMovieParamController> zoom(NewInterval(0.0f, 1.0f, 800.0f, 400.0f));
    ASSERT_TRUE(zoom->Link(viewport.get(), u"m_fWidth"));
    zoom->SetState(3, 0.5f);
    EXPECT_FLOAT_EQ(viewport->m_fWidth, 600.0f);
    CEditParamValue degrees;
    degrees.SetFloat(90.0f);
    ASSERT_TRUE(viewport->SetProperty(u"m_fAngleZ", degrees));
    EXPECT_NEAR(viewport->m_fAngleZ, 1.5707964f, 1e-6f);
    testing_support::ExpectEditParamsConformance(*viewport.get());
    zoom->Reset();
    viewport->Clear();
}

TEST(MovieChunk, TheChunkTakesAViewportThroughItsSetter) {
    ChunkHolder chunk;
    EXPECT_TRUE(chunk->IsControllableParam(u"m_pMovieViewport"));
    CGControlable::ParamSetter setter = chunk->GetParamSetter(u"m_pMovieViewport");
    ASSERT_NE(setter, nullptr);
    Counted<CGMovieViewport> source(new CGMovieViewport());
    source->m_vCenterPoint = CGVector3{1.0f, 2.0f, 3.0f};
    source->m_fWidth = 50.0f;
    source->m_fAspectRatio = 0.5f;
    source->m_fAngleZ = 0.25f;
    source->m_strID.Assign(u"Other");
    setter(chunk.get(), source.get());
    const CGMovieViewport* own = chunk->PeekViewport();
    EXPECT_EQ(own->m_vCenterPoint, source->m_vCenterPoint);
    EXPECT_EQ(own->m_fWidth, 50.0f);
    EXPECT_EQ(own->m_fAspectRatio, 0.5f);
    EXPECT_EQ(own->m_fAngleZ, 0.25f);
    EXPECT_EQ(own->m_strID.CompareText(u"Viewport"), 0) << "the name is not copied";
    setter(chunk.get(), nullptr);
    EXPECT_EQ(chunk->GetParamSetter(u"m_fWidth"), nullptr);
}

TEST(MovieChunk, HitsPickTheSmallestDepthAndTheEarlierLayerOnTies) {
    ChunkHolder chunk;
    Counted<CTestLayer> a(new CTestLayer(u"A"));
    Counted<CTestLayer> b(new CTestLayer(u"B"));
    Counted<CTestLayer> c(new CTestLayer(u"C"));
    a->hitLeft = 0.0f;
    a->hitDepth = 5.0f;
    b->hitLeft = 0.0f;
    b->hitDepth = 2.0f;
    c->hitLeft = 0.0f;
    c->hitDepth = 2.0f;
    for (CTestLayer* layer : {a.get(), b.get(), c.get()}) chunk->AddChild(layer);
    float depth = 0.0f;
    CGMovieLayer* hit = chunk->FindChildAt(1.0f, 0.0f, &depth);
    EXPECT_EQ(hit, b.get());
    EXPECT_EQ(depth, 2.0f);
    if (hit) hit->Release();
    EXPECT_EQ(chunk->FindChildAt(-1.0f, 0.0f, &depth), nullptr);
    EXPECT_EQ(depth, 1e38f);
    EXPECT_TRUE(chunk->SwapChildren(0, 2));
    EXPECT_EQ(chunk->IndexOfChild(a.get()), 2);
    EXPECT_FALSE(chunk->SwapChildren(0, 3));
    EXPECT_TRUE(chunk->RemoveChild(b.get()));
    EXPECT_FALSE(chunk->RemoveChild(b.get()));
    EXPECT_EQ(chunk->GetChildCount(), 2);
}

}  // namespace
}  // namespace KV3
