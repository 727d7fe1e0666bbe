// The subtitles layer: entries fading in, shown and fading out on the
// layer's clock, delay blocks, seeks, zero fades, alpha through containers
// and the host, texts from the movie's tables, the entry list, records and
// properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "movie/CGContainerMovieLayer.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGSubtitlesMovieLayer.h"
#include "movie/CGMoviePSAnimController.h"
#include "movie/CGMovieViewportController.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiFontSupport.h"
#include "tests/support/RendererTest.h"
#include "render/CGERenderer.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::kRecordKitAccess;
using testing_support::RecordBytes;

using L = CGSubtitlesMovieLayer;

// A layer of entries of these lengths (a negative length: a delay block of
// that length), keys "line<i>", style 0.
Counted<L> Subtitles(std::initializer_list<float> lengths, float fadeIn = 0.5f, float fadeOut = 0.5f) {
    Counted<L> layer(new L());
    layer->m_fTimeFadeIn = fadeIn;
    layer->m_fTimeFadeOut = fadeOut;
    int i = 0;
    for (float length : lengths) {
        Counted<CGSubtitle> entry(new CGSubtitle());
        // The sign only marks the delay block; the time itself is stored as a positive number. -2
        // becomes a block of 2 s.
        entry->m_fShowDelay = std::fabs(length);
        entry->m_blDelayBlock = length < 0.0f;
        // The key ends in a single character counted up from '0', so the names stay digits for up
        // to ten entries.
        entry->m_strLocID.Assign((u"line" + std::u16string(1, static_cast<char16_t>(u'0' + i++))).c_str());
        layer->AddSubtitle(entry.get());
    }
    // Has to follow the last AddSubtitle: it makes entry 0 current and starts its fade-in, which
    // the tests take as their starting state.
    layer->Restart();
    return layer;
}

// Gives the keys in list order, so that one comparison checks a whole reordering.
std::vector<std::u16string> Keys(const L& layer) {
    std::vector<std::u16string> keys;
    for (int32_t i = 0; i < layer.GetSubtitleCount(); ++i) keys.emplace_back(layer.GetSubtitleLocID(i));
    return keys;
}

TEST(SubtitlesLayer, EntriesFadeInStayAndFadeOut) {
    Counted<L> layer = Subtitles({5.0f, 5.0f});
    EXPECT_EQ(layer->GetCurrentIndex(), 0);
    EXPECT_EQ(layer->GetPhase(), L::Phase_FadeIn);
    struct Step {
        float dt;
        int32_t index;
        int32_t phase;
        float fade;
        float entryTime;
    };
    // The entry fades out over its last 0.5 s, from 4.5 on, so at 4.75 half of the fade is left.
    // The next step passes the end at 5.0 by 0.1, and that rest is carried into entry 1. Its fade
    // still reads 0 in this update, not 0.1 / 0.5 = 0.2, because the change of entry starts the
    // fade from zero.
    const Step steps[] = {
        {0.25f, 0, L::Phase_FadeIn, 0.5f, 0.25f}, {1.75f, 0, L::Phase_Shown, 1.0f, 2.0f},
        {2.75f, 0, L::Phase_FadeOut, 0.5f, 4.75f}, {0.35f, 1, L::Phase_FadeIn, 0.0f, 0.1f},
        {5.0f, -1, L::Phase_Idle, 0.0f, 0.1f},
    };
    for (const Step& s : steps) {
        layer->Update(s.dt);
        SCOPED_TRACE(layer->GetTotalTime());
        EXPECT_EQ(layer->GetCurrentIndex(), s.index);
        EXPECT_EQ(layer->GetPhase(), s.phase);
        // Once the layer is idle no entry is current, so the time is compared only while there is
        // one.
        if (s.index >= 0) {
            EXPECT_NEAR(layer->GetEntryTime(), s.entryTime, 1e-4f);
        }
        EXPECT_NEAR(layer->GetFade(), s.fade, 1e-4f);
    }
    EXPECT_TRUE(std::isfinite(layer->GetFade()));
    layer->Detach();
}

TEST(SubtitlesLayer, PhasesByTimeAndZeroFades) {
    // Length 2, fade-in 1.5 and fade-out 1: the fade-in passes the fade-out.
    Counted<L> layer = Subtitles({2.0f, -1.0f}, 1.5f, 1.0f);
    struct Case {
        float time;
        int32_t index;
        int32_t phase;
    };
    // The fade-in is tested first and includes its end, so 1.5 still gives 2 although the fade-out
    // begins at 2 - 1 = 1.0. At 1.6 only the fade-out is left, which gives 4. The end of the entry
    // does not belong to it: 2.0 gives 1, the same as a negative time or an index past the list. A
    // delay block gives 5 whatever the fades are.
    for (const Case& c : {Case{-0.1f, 0, 1}, Case{0.0f, 0, 2}, Case{1.5f, 0, 2}, Case{1.6f, 0, 4}, Case{2.0f, 0, 1},
                          Case{0.5f, 1, 5}, Case{0.5f, 2, 1}}) {
        EXPECT_EQ(layer->GetPhaseAt(c.time, c.index), c.phase) << c.time << " in " << c.index;
    }
    // The update past the fade-in shows the entry for one frame first.
    layer->Restart();
    // By the time alone 1.55 already lies in the fade-out. Update leaves the fade-in for the shown
    // phase, though, and goes on to the fade-out only with the next call, however short that is.
    layer->Update(1.55f);
    EXPECT_EQ(layer->GetPhase(), L::Phase_Shown);
    layer->Update(0.01f);
    EXPECT_EQ(layer->GetPhase(), L::Phase_FadeOut);

    Counted<L> sharp = Subtitles({1.0f}, 0.0f, 0.5f);
    sharp->Update(0.1f);
    EXPECT_EQ(sharp->GetFade(), 1.0f) << "no fade-in: fully shown";
    sharp->Update(0.5f);
    EXPECT_EQ(sharp->GetPhase(), L::Phase_FadeOut);
    // The local time is 0.6 of 1.0, so 0.4 s of the 0.5 s fade are left: 0.4 / 0.5 = 0.8.
    EXPECT_NEAR(sharp->GetFade(), 0.8f, 1e-5f);
    // The fade time drops to zero in the middle of a running fade-out, with part of the entry
    // still to come. The fade must then come from a rule of its own and not from a division by
    // this length.
    sharp->m_fTimeFadeOut = 0.0f;
    sharp->Update(0.1f);
    EXPECT_EQ(sharp->GetFade(), 0.0f) << "no fade-out: gone, and no NaN";
    layer->Detach();
    sharp->Detach();
}

TEST(SubtitlesLayer, DelayBlocksDrawNothingAndSeeksFindTheEntry) {
    Counted<CGERenderer> renderer(new CGERenderer());
    Counted<L> layer = Subtitles({1.0f, -2.0f, 1.0f}, 0.25f, 0.25f);
    layer->Update(0.2f);
    EXPECT_TRUE(layer->Render(renderer.get()));
    // The total time is now 1.5, which is 0.5 into the delay block.
    layer->Update(1.3f);
    EXPECT_EQ(layer->GetCurrentIndex(), 1);
    EXPECT_EQ(layer->GetPhase(), L::Phase_Delay);
    EXPECT_EQ(layer->GetFade(), 0.0f);
    EXPECT_TRUE(layer->GetTextBlock().IsEmpty());
    EXPECT_FALSE(layer->Render(renderer.get())) << "a delay block draws nothing";
    // The total time is 3.1. The block ran from 1 to 3, so the last entry begins with the 0.1 s
    // left over.
    layer->Update(1.6f);
    EXPECT_EQ(layer->GetCurrentIndex(), 2);
    EXPECT_EQ(layer->GetPhase(), L::Phase_FadeIn);

    // A seek walks the lengths from the start, delay blocks included: 2.5 - 1 = 1.5 into entry 1.
    // It also goes backwards, here from 3.1.
    EXPECT_TRUE(layer->SeekTime(2.5f));
    EXPECT_EQ(layer->GetCurrentIndex(), 1);
    EXPECT_FLOAT_EQ(layer->GetEntryTime(), 1.5f);
    EXPECT_FLOAT_EQ(layer->GetTotalTime(), 2.5f);
    // The lengths add up to 4, and the end itself already counts as past the list. The failed seek
    // still changes the state: no entry is current afterwards.
    EXPECT_FALSE(layer->SeekTime(4.0f)) << "past the end";
    EXPECT_EQ(layer->GetCurrentIndex(), -1);
    EXPECT_EQ(layer->GetPhase(), L::Phase_Idle);
    layer->Update(1.0f);
    EXPECT_EQ(layer->GetCurrentIndex(), -1) << "idle until the next restart";
    EXPECT_FALSE(layer->Render(renderer.get()));
    layer->Detach();
}

TEST(SubtitlesLayer, AlphaComesFromTheContainerAndTheHost) {
    Counted<L> layer = Subtitles({5.0f});
    layer->m_fAlpha = 0.5f;
    layer->SetHostAlpha(0.5f);
    // Hiding the layer does not touch the alpha it reports; the value stays the product of the
    // factors.
    layer->m_nVisible = 0;
    EXPECT_FLOAT_EQ(layer->GetEffectiveAlpha(), 0.25f) << "at the top the layer fades with its host";
    Counted<CGContainerMovieLayer> box(new CGContainerMovieLayer());
    box->m_fAlpha = 0.5f;
    box->SetHostAlpha(0.5f);
    box->AddChild(layer.get());
    // The box gives 0.5 * 0.5 = 0.25 and the layer adds its own 0.5, which makes 0.125. Taking the
    // layer's host alpha as well would give 0.0625.
    EXPECT_FLOAT_EQ(layer->GetEffectiveAlpha(), 0.125f) << "inside, the host alpha comes once, through the box";
    box->Detach();
}

TEST(SubtitlesLayer, TextsComeFromTheMoviesTablesAndTheListMoves) {
    Counted<kv3test::CFakeGuiServices> services(new kv3test::CFakeGuiServices());
    services->strings[u"line0"] = u"Hello";
    Counted<CGMovie> movie(new CGMovie());
    // The layer has no tables of its own. Localize reaches them through the chunk and its movie,
    // so this chain has to stand before it is called.
    movie->SetGUIManager(services.get());
    Counted<CGMovieChunk> chunk(new CGMovieChunk());
    chunk->SetMovie(movie.get());
    Counted<L> layer = Subtitles({1.0f, 1.0f, 1.0f});
    Counted<CGTextStyle> style(new CGTextStyle());
    style->m_strFontName.Assign(u"Font_Sub");
    layer->AddTextStyle(style.get());
    chunk->AddChild(layer.get());
    layer->Localize();
    EXPECT_EQ(std::u16string(layer->GetSubtitleText(0)), u"Hello");
    EXPECT_EQ(std::u16string(layer->GetSubtitleText(1)), u"line1") << "a missing translation shows the key";
    EXPECT_NE(std::find(services->fontsAsked.begin(), services->fontsAsked.end(), u"Font_Sub"),
              services->fontsAsked.end());
    // Index 3 is one past the last entry and gives null, not an empty text, so callers must test
    // for it.
    EXPECT_EQ(layer->GetSubtitleText(3), nullptr);
    EXPECT_FLOAT_EQ(layer->GetTotalLength(), 3.0f);
    // A target past the end is held to the last place, so entry 0 goes behind the other two. The
    // second move takes it back to the front and restores the order.
    layer->MoveSubtitle(0, 10);
    EXPECT_EQ(Keys(*layer), (std::vector<std::u16string>{u"line1", u"line2", u"line0"}));
    layer->MoveSubtitle(2, 0);
    EXPECT_EQ(Keys(*layer), (std::vector<std::u16string>{u"line0", u"line1", u"line2"}));
    chunk->Detach();
    movie->Clear();
}

// Fonts of the movie, one font for every name.
class CSubtitleFontServices : public kv3test::CFakeGuiServices {
public:
    CGImgFontR* GetFont(const char16_t* name) override {
        CFakeGuiServices::GetFont(name);
        // Every caller gets a reference of its own to release, while the member keeps the one held
        // by the services. Without AddRef the first release by a caller would use up the member's
        // reference.
        if (font) font->AddRef();
        return font.get();
    }
    // Empty until a test sets it; GetFont returns null up to then.
    Counted<CGImgFontR> font;
};

// The base class has to be set up before Create is called. A fatal failure in SetUp makes gtest
// skip the test body, so the tests can rely on a working renderer.
class SubtitlesDrawing : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }
};

TEST_F(SubtitlesDrawing, TheCurrentEntryIsWrappedWithItsStylesFontOrLeftUndrawn) {
    Counted<CSubtitleFontServices> services(new CSubtitleFontServices());
    services->font.reset(guitest::NewSmallFont(renderer.get()));
    ASSERT_NE(services->font.get(), nullptr);
    services->strings[u"line0"] = u"one two three four five six";
    services->strings[u"line1"] = u"seven";
    Counted<CGMovie> movie(new CGMovie());
    movie->SetGUIManager(services.get());
    Counted<CGMovieChunk> chunk(new CGMovieChunk());
    chunk->SetMovie(movie.get());
    Counted<L> layer = Subtitles({1.0f, 1.0f, 1.0f});
    // The list will hold a single style, so index 5 points outside it. This is the entry for the
    // last check of the test.
    layer->PeekSubtitle(2)->m_nTextStyleIndex = 5;
    Counted<CGTextStyle> style(new CGTextStyle());
    layer->AddTextStyle(style.get());
    chunk->AddChild(layer.get());
    layer->m_rcTextArea = CGRect{0, 0, 40, 100, 0};
    // The false result covers only the missing plane. The style's font is loaded all the same and
    // the current entry is already wrapped, as the next two checks show.
    EXPECT_FALSE(layer->LoadResources(renderer.get())) << "no shade plane";
    ASSERT_NE(style->PeekFont(), nullptr);
    EXPECT_GT(layer->GetTextBlock().GetLineCount(), 1) << "the first line wrapped at the area's width";
    // 1.1 passes the first entry's length of 1.0, and the change of entry wraps the new text
    // without another load.
    layer->Update(1.1f);
    EXPECT_EQ(layer->GetTextBlock().GetLineCount(), 1);
    EXPECT_EQ(std::u16string(layer->GetTextBlock().GetLine(0)), u"seven");
    layer->Update(1.0f);
    EXPECT_EQ(layer->GetCurrentIndex(), 2);
    // Entry 2 is current but its style can't be found, so its text is not wrapped and the block
    // keeps the lines of entry 1.
    EXPECT_EQ(std::u16string(layer->GetTextBlock().GetLine(0)), u"seven")
        << "a style outside the list leaves the lines as they were";
    chunk->Detach();
    movie->Clear();
}

TEST(SubtitlesLayer, RecordsRoundTripFailWhenCutAndKeepTheVersionRules) {
    Counted<L> layer = Subtitles({2.0f, -1.0f});
    layer->SetID(u"Subs");
    layer->m_rcTextArea = CGRect{-200, 300, 200, 360, 0};
    layer->m_dwFontTextParams = 0x400;
    layer->m_fShadePlaneAlpha = 0.5f;
    Counted<CGTextStyle> style(new CGTextStyle());
    style->m_strFontName.Assign(u"Font_Sub");
    style->m_dwFontColor = 0xff00ff00u;
    layer->AddTextStyle(style.get());
    // Counted takes over the reference that ReadFromStream returns and is empty when the record
    // fails, so each use tests it before going on.
    auto read = [](CGFile& file) {
        return Counted<CGMovieLayer>(CGMovieLayer::ReadFromStream(&file, nullptr, nullptr, nullptr));
    };
    ExpectRecordRoundTrip([&](CGFile& file) { return layer->Write(&file); },
                          [&](CGFile& in, CGFile& out) {
                              Counted<CGMovieLayer> back = read(in);
                              const bool written = back && back->Write(&out);
                              if (back) back->Detach();
                              return written;
                          });
    std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return layer->Write(&file); });
    ExpectEveryTruncationFails(bytes, [&](CGFile& file) {
        Counted<CGMovieLayer> back = read(file);
        if (back) back->Detach();
        return back.get() != nullptr;
    });
    // Version 1: the own version word follows the common record (kind,
    // version 3, ID "Subs", viewport space, static position).
    const size_t own = 4 + 4 + (4 + 8) + 4 + 12;
    // Checks that the sum above still hits the version word. If the common record grows, the test
    // stops here and does not patch some other field.
    ASSERT_EQ(bytes[own], 2);
    // The word is stored with its low byte first, so changing this one byte turns version 2 into
    // 1.
    bytes[own] = 1;
    // Version 1 ends before the shade plane alpha, the last 4 bytes of version 2. The layer wrote
    // 0.5 there, so the 1.0 expected below can only be the default.
    bytes.resize(bytes.size() - 4);
    CGMemFile file(64, kRecordKitAccess);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    Counted<CGMovieLayer> back = read(file);
    // The reader returns the base class; the cast also proves that the kind word led to a
    // subtitles layer.
    auto* subs = dynamic_cast<L*>(back.get());
    ASSERT_NE(subs, nullptr);
    EXPECT_EQ(subs->m_fShadePlaneAlpha, 1.0f);
    EXPECT_EQ(subs->GetSubtitleCount(), 2);
    EXPECT_TRUE(subs->IsDelayBlock(1));
    EXPECT_EQ(subs->PeekTextStyle(0)->m_dwFontColor, 0xff00ff00u);
    EXPECT_EQ(subs->m_rcTextArea, layer->m_rcTextArea);
    subs->Detach();
    layer->Detach();
}

// Counts of -1 or past the bytes left fail the record with one log line:
// the subtitle and style counts of an empty subtitles layer, the key
// counts of an empty particle-animation and viewport controller (their last
// word).
TEST(SubtitlesLayer, CountsThatDoNotFitFailTheRecord) {
    Counted<L> subtitles(new L());
    subtitles->SetID(u"Subs");
    Counted<CGMoviePSAnimController> commands(new CGMoviePSAnimController());
    Counted<CGMovieViewportController> camera(new CGMovieViewportController());
    // Common layer record 36 bytes; own: version, ID "Subs" (12), placement
    // (36), host alpha, area (20), flags, draw byte, two fades, shade flag.
    const size_t subtitleCount = 36 + 4 + 12 + 36 + 4 + 20 + 4 + 1 + 4 + 4 + 4;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t at;
        bool layer;
    };
    std::vector<Case> cases;
    const std::vector<uint8_t> layerBytes = RecordBytes([&](CGFile& file) { return subtitles->Write(&file); });
    cases.push_back({"subtitle count", layerBytes, subtitleCount, true});
    // The list of subtitles is empty and takes no bytes, so the style count follows its count
    // directly.
    cases.push_back({"style count", layerBytes, subtitleCount + 4, true});
    const std::vector<uint8_t> commandBytes = RecordBytes([&](CGFile& file) { return commands->Write(&file); });
    // A controller without keys ends with its key count, so the word sits 4 bytes before the end
    // whatever comes earlier in the record.
    cases.push_back({"command key count", commandBytes, commandBytes.size() - 4, false});
    const std::vector<uint8_t> cameraBytes = RecordBytes([&](CGFile& file) { return camera->Write(&file); });
    cases.push_back({"camera key count", cameraBytes, cameraBytes.size() - 4, false});
    for (const Case& c : cases) {
        // The first is -1 when read as signed, the second the largest positive count. 1 is the
        // smallest wrong one: the bytes after the count don't hold even a single entry.
        for (uint32_t count : {0xffffffffu, 0x7fffffffu, 1u}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(count));
            std::vector<uint8_t> bytes = c.bytes;
            // An empty list has a count of zero, so any other byte here means that the offset is
            // off and the patch would damage a different field.
            ASSERT_EQ(bytes[c.at], 0);
            // Writes the count with its low byte first: 0x7fffffff becomes ff ff ff 7f.
            for (int i = 0; i < 4; ++i) bytes[c.at + i] = static_cast<uint8_t>(count >> (8 * i));
            CGMemFile file(64, kRecordKitAccess);
            testing_support::RecordKitFill(file, bytes, bytes.size());
            // Starts after the file is filled, so the text searched below comes from the read
            // alone.
            LogCapture log;
            if (c.layer) {
                // The temporary Counted releases a layer that is read against expectation, so a
                // failing check does not leak it.
                EXPECT_EQ(Counted<CGMovieLayer>(CGMovieLayer::ReadFromStream(&file, nullptr, nullptr, nullptr)).get(),
                          nullptr);
            } else {
                EXPECT_EQ(Counted<CGMovieParamController>(CGMovieParamController::ReadFromStream(&file)).get(),
                          nullptr);
            }
            EXPECT_NE(log.Text().find("damaged"), std::string::npos);
        }
    }
    subtitles->Detach();
    camera->Reset();
}

TEST(SubtitlesLayer, PropertiesKeepTheirRules) {
    Counted<L> layer = Subtitles({2.0f, -1.0f});
    EXPECT_EQ(Str_Compare(Counted<L>(new L())->m_strID.GetText(), u"subtitles_"), 0);
    EXPECT_EQ(layer->GetPropertyCount(), 8 + 17);
    testing_support::ExpectEditParamsConformance(*layer.get());
    CEditParamValue value;
    ASSERT_TRUE(layer->GetProperty(u"SubLength", value));
    // Delay blocks count towards the length: 2 + 1 = 3. The value is derived from the entries, so
    // setting it is refused even with the number just read.
    EXPECT_FLOAT_EQ(value.m_fValue, 3.0f);
    EXPECT_FALSE(layer->SetProperty(u"SubLength", value));
    value.SetFloat(3.0f);
    // A value above the range is not refused: the call succeeds and the field ends up at 1.
    ASSERT_TRUE(layer->SetProperty(u"m_fShadePlaneAlpha", value));
    EXPECT_EQ(layer->m_fShadePlaneAlpha, 1.0f);
    EXPECT_EQ(layer->GetFlagCount(u"m_dwFontTextParams"), 14);
    ASSERT_EQ(layer->AddNewArrayElement(u"m_arrTextStyles"), 0);
    // The result is the index of the new entry, which goes behind the two already there.
    ASSERT_EQ(layer->AddNewArrayElement(u"m_arrSubtitles"), 2);
    EXPECT_EQ(layer->GetArraySize(u"m_arrSubtitles"), 3);

    CGSubtitle* delay = layer->PeekSubtitle(1);
    testing_support::ExpectEditParamsConformance(*delay);
    // The caption depends on the entry: for a delay block it announces the refusal that
    // SetProperty gives below. The same value is accepted by the ordinary entry 0.
    EXPECT_EQ(std::u16string(delay->GetPropertyCaption(u"m_strLocID")), u"Loc ID(Read Only)");
    value.SetString(u"other");
    EXPECT_FALSE(delay->SetProperty(u"m_strLocID", value)) << "a delay block has no key";
    EXPECT_TRUE(layer->PeekSubtitle(0)->SetProperty(u"m_strLocID", value));
    testing_support::ExpectEditParamsConformance(*layer->PeekTextStyle(0));
    Counted<L> copy(static_cast<L*>(layer->Clone()));
    EXPECT_EQ(copy->GetSubtitleCount(), 0) << "entries are not copied";
    // The fade times do come along, so a copy keeps the layer's settings and starts with an empty
    // list.
    EXPECT_EQ(copy->m_fTimeFadeIn, layer->m_fTimeFadeIn);
    copy->Detach();
    layer->Detach();
}

}  // namespace
}  // namespace KV3
