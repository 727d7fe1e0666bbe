// The layer base (records, paths, matrix, side files, detaching) and the
// sound layer over the real sound manager and the offline mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/CGBassSound.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGMemFile.h"
#include "foundation/RecordIO.h"
#include "foundation/SearchFolders.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieSndController.h"
#include "movie/CGSndMovieLayer.h"
#include "movie/MovieSound.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/movie/MovieTestSupport.h"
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

// Each word becomes four bytes, lowest first, so 5 gives 05 00 00 00. The cast to uint32_t comes
// before the shift so that a negative word such as -1 is split without relying on a signed shift.
std::vector<uint8_t> Bytes(std::initializer_list<int32_t> words) {
    std::vector<uint8_t> bytes;
    for (int32_t word : words) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * i)));
    }
    return bytes;
}

// Text is stored as a count of UTF-16 units and then the units, low byte first, with no
// terminator: u"Snd" becomes 03 00 00 00 53 00 6E 00 64 00.
void AppendText(std::vector<uint8_t>& bytes, const std::u16string& text) {
    const std::vector<uint8_t> count = Bytes({static_cast<int32_t>(text.size())});
    bytes.insert(bytes.end(), count.begin(), count.end());
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
}

// Reads one layer with no chunk, renderer or sound manager, so only the record itself is under
// test. The seek back to 0 is needed because the write leaves the file position at the end. The
// caller takes over the returned reference and must be ready for null.
CGMovieLayer* ReadLayer(const std::vector<uint8_t>& bytes) {
    CGMemFile file(64, kRecordKitAccess);
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Seek(0, FILE_BEGIN);
    return CGMovieLayer::ReadFromStream(&file, nullptr, nullptr, nullptr);
}

TEST(MovieLayer, CommonRecordVersionsReadTheirOwnFields) {
    struct Case {
        int32_t version;
        bool viewportSpace;
        CGVector3 staticPos;
    };
    // Version 1 has neither optional field, 2 adds the viewport flag and 3 adds the static
    // position. Version 7 stands for later numbers, which read the same fields as 3; fields that a
    // version lacks must come out false and zero.
    const Case cases[] = {
        {1, false, CGVector3{}},
        {2, true, CGVector3{}},
        {3, true, CGVector3{1.0f, -2.0f, 0.5f}},
        {7, true, CGVector3{1.0f, -2.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // kind 2, version, ID "Snd", [viewport space 5], [static position]
        std::vector<uint8_t> bytes = Bytes({MovieLayer_Sound, c.version});
        AppendText(bytes, u"Snd");
        if (c.version >= 2) {
            // The stored flag is 5 rather than 1, so the case also shows that a non-zero word
            // other than 1 loads as true.
            const std::vector<uint8_t> flag = Bytes({5});
            bytes.insert(bytes.end(), flag.begin(), flag.end());
        }
        if (c.version >= 3) {
            for (float f : {1.0f, -2.0f, 0.5f}) {
                // The float goes in as its raw memory bytes, which agrees with the low-byte-first
                // words around it only on a little-endian host.
                const auto* raw = reinterpret_cast<const uint8_t*>(&f);
                bytes.insert(bytes.end(), raw, raw + 4);
            }
        }
        // the sound layer's own record: version 1, "x.wav", flags 0x2, type 4
        const std::vector<uint8_t> own = Bytes({1});
        bytes.insert(bytes.end(), own.begin(), own.end());
        AppendText(bytes, u"x.wav");
        const std::vector<uint8_t> tail = Bytes({2, 4});
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        Counted<CGMovieLayer> layer(ReadLayer(bytes));
        ASSERT_TRUE(layer);
        auto* sound = static_cast<CGSndMovieLayer*>(layer.get());
        EXPECT_EQ(sound->m_blViewportSpace, c.viewportSpace);
        EXPECT_EQ(sound->m_vStaticPos, c.staticPos);
        EXPECT_EQ(sound->m_strFilename.CompareText(u"x.wav"), 0);
        EXPECT_EQ(sound->m_dwSndFlags, 2u);
        EXPECT_EQ(sound->m_dwSndType, 4);
        layer->Detach();
    }
}

TEST(MovieLayer, RecordsRoundTripWithoutThePlayCommandAndFailWhenCut) {
    Counted<CGSndMovieLayer> layer(new CGSndMovieLayer());
    layer->SetID(u"Voice");
    layer->m_strFilename.Assign(u"voice.ogg");
    // Each field gets a value of its own here, so that one dropped or swapped on the way through
    // the record changes the result.
    layer->m_dwSndFlags = kMovieSnd_PlayMulti | kMovieSnd_Static;
    layer->m_dwSndType = 4;
    layer->m_blViewportSpace = true;
    layer->m_vStaticPos = CGVector3{3.0f, 4.0f, 5.0f};
    // The command is set before writing so that reading back kPlayNone means something: a pending
    // start must not travel with the record.
    layer->m_dwSndPlay = CGSndMovieLayer::kPlayStart;
    ExpectRecordRoundTrip([&](CGFile& file) { return layer->Write(&file); },
                          [](CGFile& in, CGFile& out) {
                              Counted<CGMovieLayer> read(CGMovieLayer::ReadFromStream(&in, nullptr, nullptr, nullptr));
                              if (!read) return false;
                              // This has to be an EXPECT, because an ASSERT returns without a
                              // value and would not compile in a lambda that returns bool.
                              EXPECT_EQ(static_cast<CGSndMovieLayer*>(read.get())->m_dwSndPlay,
                                        CGSndMovieLayer::kPlayNone);
                              const bool written = read->Write(&out);
                              read->Detach();
                              return written;
                          });
    // The lambda reports whether a layer came back, so a record cut short must yield null rather
    // than a half-filled layer.
    ExpectEveryTruncationFails(RecordBytes([&](CGFile& file) { return layer->Write(&file); }), [](CGFile& file) {
        Counted<CGMovieLayer> read(CGMovieLayer::ReadFromStream(&file, nullptr, nullptr, nullptr));
        return static_cast<bool>(read);
    });
}

TEST(MovieLayer, UnknownKindsGiveNoLayerAndALogLine) {
    for (int32_t kind : {9, -1, 100}) {
        // A fresh capture for each kind keeps the log line of an earlier kind from satisfying the
        // search.
        LogCapture log;
        // The bytes end after the ID although version 3 also carries the flag and the position, so
        // the expected log line shows that the kind was what got refused, not the short length.
        std::vector<uint8_t> bytes = Bytes({kind, 3});
        AppendText(bytes, u"L");
        EXPECT_EQ(ReadLayer(bytes), nullptr) << kind;
        EXPECT_NE(log.Text().find("unknown layer kind " + std::to_string(kind)), std::string::npos);
    }
    EXPECT_EQ(CGMovieLayer::ReadFromStream(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST(MovieLayer, NestedLayersAreNamedByTheirPathAndAddUpTheirPositions) {
    Counted<CTestContainerLayer> outer(new CTestContainerLayer(u"Outer"));
    Counted<CTestContainerLayer> inner(new CTestContainerLayer(u"Inner"));
    Counted<CTestLayer> leaf(new CTestLayer(u"Leaf"));
    outer->AddChild(inner.get());
    inner->AddChild(leaf.get());
    // Each level uses its own decimal digit, so the sum 1 + 10 + 100 = 111 shows that every
    // ancestor is counted exactly once.
    outer->m_vStaticPos = CGVector3{1.0f, 2.0f, 3.0f};
    inner->m_vStaticPos = CGVector3{10.0f, 20.0f, 30.0f};
    leaf->m_vStaticPos = CGVector3{100.0f, 200.0f, 300.0f};
    EXPECT_EQ(Str_Compare(outer->GetName(), u"Outer"), 0);
    EXPECT_EQ(Str_Compare(leaf->GetName(), u"Outer\\Inner\\Leaf"), 0);
    EXPECT_EQ(leaf->GetWorldPosition(), (CGVector3{111.0f, 222.0f, 333.0f}));
    // With the outer ID empty the path must begin at "Inner", without a leading backslash.
    outer->SetID(u"");
    EXPECT_EQ(Str_Compare(inner->GetName(), u"Inner"), 0) << "a parent without a name adds nothing";
    // GetOwner hands out a counted reference, which has to be released here; the null check keeps
    // the test going after a failed EXPECT.
    IGMovieLayerCAPI* owner = leaf->GetOwner();
    EXPECT_EQ(owner, inner.get());
    if (owner) owner->Release();
    CGMatrix world;
    leaf->GetWorldMatrix(world);
    // Row 3 holds the translation. The static positions add up to 111 in GetWorldPosition but must
    // not show up in the matrix.
    EXPECT_EQ(world.m[3][0], 0.0f) << "the base adds no transform of its own";
    EXPECT_EQ(world.m[0][0], 1.0f);
    outer->Detach();
}

TEST(MovieLayer, BuildMatrixScalesThenRotatesThenTranslates) {
    const float a = 0.75f;
    CGMatrix m;
    // The three unequal scales make the order visible: scaling first gives a top row of 2c, 2s,
    // while rotating first would give 2c, 3s. The two vectors after the scale are simply added
    // into the translation row, 10 + 1 = 11, and are neither scaled nor rotated.
    CGMovieLayer::BuildMatrix(m, CGVector3{2.0f, 3.0f, 4.0f}, a, CGVector3{10.0f, 20.0f, 30.0f},
                              CGVector3{1.0f, 2.0f, 3.0f});
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float expected[4][4] = {
        {2 * c, 2 * s, 0, 0}, {-3 * s, 3 * c, 0, 0}, {0, 0, 4, 0}, {11, 22, 33, 1}};
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.m[r][k], expected[r][k], 1e-5f) << r << "," << k;
    }
}

// A sound layer in a chunk of a movie that has the fixture's sound manager
// and renderer; a 4 s sound: 1 s at 0.25, then 0.75.
class SoundLayer : public kv3test::MovieTest {
protected:
    // The order matters. The base set-up comes first because the renderer and manager are used
    // below, and ReloadSound comes last because the layer reaches the sound manager through its
    // chunk's movie and needs the file name already in place.
    void SetUp() override {
        MovieTest::SetUp();
        // The second part is three times as loud as the first, so the tests can tell the play
        // position from the level alone.
        const std::vector<uint8_t> bytes = kv3test::EncodeSound({{kv3test::kRate, 0.25f}, {3 * kv3test::kRate, 0.75f}});
        m_Folder.WriteBytes("cue.wav", bytes);
        movie->SetRenderer(renderer.get());
        movie->SetSoundOwner(m_pManager);
        chunk->SetMovie(movie.get());
        layer->SetID(u"Cue");
        chunk->AddChild(layer.get());
        layer->m_strFilename.Assign(u"cue.wav");
        layer->ReloadSound();
    }
    // Fixture members are destroyed only after TearDown, so the layers, chunk and movie are let go
    // here, before the base takes down what they use.
    void TearDown() override {
        chunk->Detach();
        movie->Clear();
        chunk.reset();
        layer.reset();
        movie.reset();
        MovieTest::TearDown();
    }

    // The command goes through SetProperty because plain assignment to the field would not run the
    // setter. A failed ASSERT leaves only this helper, not the calling test.
    void SetPlay(int32_t command) {
        CEditParamValue value;
        value.SetInt(command);
        ASSERT_TRUE(layer->SetProperty(u"m_dwSndPlay", value));
    }
    // The level now heard, relative to the sound's full scale.
    float Level() {
        // Measuring is not free of effect: each call plays 64 more frames, so the position moves
        // on a little with every reading.
        const std::vector<float> left = Mix(64);
        return left.back();
    }
    // Renders interleaved stereo and returns the left channel. The manager is updated by the same
    // span of time, frames / kRate seconds, so that its clock keeps step with the audio that was
    // mixed.
    std::vector<float> Mix(size_t frames) {
        std::vector<float> stereo(frames * 2);
        m_Device.Mix(stereo.data(), frames);
        m_pManager->Update(static_cast<float>(frames) / kv3test::kRate);
        std::vector<float> left(frames);
        for (size_t i = 0; i < frames; ++i) left[i] = stereo[i * 2];
        return left;
    }

    Counted<CGMovie> movie{new CGMovie()};
    Counted<CGMovieChunk> chunk{new CGMovieChunk()};
    Counted<CGSndMovieLayer> layer{new CGSndMovieLayer()};
};

TEST_F(SoundLayer, PlayTwiceRestartsOnlyWithPlayMulti) {
    CGBassSound* sound = layer->PeekSound();
    ASSERT_NE(sound, nullptr);
    SetPlay(CGSndMovieLayer::kPlayStart);
    EXPECT_EQ(layer->m_dwSndPlay, CGSndMovieLayer::kPlayStart);
    const float early = Level();
    ASSERT_GT(early, 0.0f);
    // One second plus 100 frames carries the sound safely over the border into the part at 0.75,
    // hence the ratio 0.75 / 0.25 = 3.
    Mix(kv3test::kRate + 100);
    const float late = Level();
    EXPECT_NEAR(late / early, 3.0f, 0.05f) << "past the first second";
    SetPlay(CGSndMovieLayer::kPlayStart);
    EXPECT_NEAR(Level(), late, 1e-4f) << "a playing sound without PlayMulti goes on";
    CEditParamValue flags;
    flags.SetInt(static_cast<int32_t>(kMovieSnd_PlayMulti));
    ASSERT_TRUE(layer->SetProperty(u"m_dwSndFlags", flags));
    // The sound is fetched again after the flags change, so the test doesn't assume that the
    // earlier pointer is still the layer's sound.
    sound = layer->PeekSound();
    ASSERT_NE(sound, nullptr);
    SetPlay(CGSndMovieLayer::kPlayStart);
    // The sound must be in the loud part before the second start; otherwise a restart and plain
    // continued play would give the same level.
    Mix(kv3test::kRate + 100);
    SetPlay(CGSndMovieLayer::kPlayStart);
    EXPECT_NEAR(Level(), early, 1e-4f) << "PlayMulti restarts it";
    SetPlay(CGSndMovieLayer::kPlayNone);
    EXPECT_TRUE(sound->IsPlaying()) << "None changes nothing audible";
}

TEST_F(SoundLayer, PlayDuringAFadeOutStartsAgainAndAFloatMovesThePosition) {
    CEditParamValue flags;
    flags.SetInt(static_cast<int32_t>(kMovieSnd_OnStopFadeOut));
    ASSERT_TRUE(layer->SetProperty(u"m_dwSndFlags", flags));
    CGBassSound* sound = layer->PeekSound();
    ASSERT_NE(sound, nullptr);
    // No audio is mixed between the stop and the next start, so with two seconds of fade the sound
    // is still fading when the start arrives.
    sound->SetFadeOutTime(2.0f);
    SetPlay(CGSndMovieLayer::kPlayStart);
    const float early = Level();
    SetPlay(CGSndMovieLayer::kPlayStop);
    EXPECT_TRUE(sound->IsFadingOut());
    SetPlay(CGSndMovieLayer::kPlayStart);
    EXPECT_FALSE(sound->IsFadingOut());
    EXPECT_TRUE(sound->IsPlaying());
    // Half a second stays inside the quiet first second, so the level can be compared with the
    // early one.
    Mix(kv3test::kRate / 2);
    EXPECT_NEAR(Level(), early, 0.02f) << "from the start";
    CEditParamValue position;
    // The value's type picks the meaning: an integer is a command, a float is a position in
    // seconds, and a string is refused even when it spells a number.
    position.SetFloat(1.5f);
    ASSERT_TRUE(layer->SetProperty(u"m_dwSndPlay", position));
    EXPECT_EQ(layer->m_dwSndPlay, CGSndMovieLayer::kPlayStart) << "a position is not a command";
    EXPECT_GT(Level(), early * 2.0f) << "1.5 s is in the louder part";
    CEditParamValue text;
    text.SetString(u"2");
    EXPECT_FALSE(layer->SetProperty(u"m_dwSndPlay", text));
}

TEST_F(SoundLayer, AControllerPlaysAndASeekBackStopsAndRewinds) {
    CGBassSound* sound = layer->PeekSound();
    ASSERT_NE(sound, nullptr);
    Counted<CGMovieSndController> controller(new CGMovieSndController());
    controller->SetActionTime(2.0f);
    ASSERT_TRUE(controller->Link(layer.get(), u"m_dwSndPlay"));
    chunk->AddController(controller.get());
    chunk->ComputeDuration();
    // Placing the chunk at time 0 must not trigger the controller by itself; it takes an update
    // that moves time forward.
    chunk->SetTime(0.0f);
    EXPECT_FALSE(sound->IsPlaying());
    chunk->Update(0.5f);
    EXPECT_TRUE(sound->IsPlaying()) << "the first update with dt > 0";
    // The sound is moved into the loud part first so that the rewind can be seen: after it the
    // level is near 0.25, whereas a sound that was only stopped would resume near 0.75.
    Mix(kv3test::kRate + 100);
    chunk->SetTime(0.0f);
    EXPECT_FALSE(sound->IsPlaying()) << "seeking back stops the sound";
    sound->Play(true);
    const float level = Level();
    EXPECT_LT(level, 0.5f) << "and moved it to 0";
}

TEST_F(SoundLayer, AutoPlayStartsAtLoadAndDetachStopsAndForgets) {
    // The flag is written straight to the field, so it reaches the record without going through
    // this layer's setter.
    layer->m_dwSndFlags = kMovieSnd_AutoPlay;
    const std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return layer->Write(&file); });
    CGMemFile file(64, kRecordKitAccess);
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Seek(0, FILE_BEGIN);
    Counted<CGMovieLayer> read(CGMovieLayer::ReadFromStream(&file, chunk.get(), renderer.get(), m_pManager));
    ASSERT_TRUE(read);
    auto* loaded = static_cast<CGSndMovieLayer*>(read.get());
    ASSERT_NE(loaded->PeekSound(), nullptr);
    Counted<CGBassSound> sound(loaded->PeekSound());
    // PeekSound adds no reference, while Counted releases one at the end, so one is added here. It
    // also keeps the sound alive after Detach, when its state is still asked for.
    sound->AddRef();
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(loaded->GetChunk(), chunk.get());
    Counted<CGMovieLayer> copy(static_cast<CGMovieLayer*>(loaded->Clone()));
    EXPECT_EQ(Str_Compare(copy->GetName(), u"Cue_clone"), 0);
    // A clone shares the sound object of its source instead of loading a second one.
    EXPECT_EQ(static_cast<CGSndMovieLayer*>(copy.get())->PeekSound(), sound.get());
    copy->Detach();
    loaded->Detach();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(loaded->PeekSound(), nullptr);
    // Detach also puts the settings back to their defaults, flags 0 and type 2, so anything still
    // needed must be read before it.
    EXPECT_EQ(loaded->m_dwSndFlags, 0u);
    EXPECT_EQ(loaded->m_dwSndType, 2);
    EXPECT_EQ(loaded->GetChunk(), nullptr);
}

TEST_F(SoundLayer, SideFilesAreTemplatesOfTheKindInTheDataFolder) {
    kv3test::TempFolder data("kv3mdat");
    ASSERT_TRUE(Dir_SetCurrent(data.Path16().c_str(), true));
    layer->m_dwSndType = 3;
    // Clearing the list means that a "data folder" entry found below can only come from the save.
    events.clear();
    // Save_to_file and Load_from_file are actions in the form of properties: setting them does the
    // work.
    CEditParamValue any;
    any.SetBool(true);
    ASSERT_TRUE(layer->SetProperty(u"Save_to_file", any));
    EXPECT_NE(std::find(events.begin(), events.end(), "data folder"), events.end());
    ASSERT_TRUE(data.Exists("Sound_Movie_Layer.mdat"));
    const std::vector<uint8_t> saved = data.ReadBytes("Sound_Movie_Layer.mdat");
    ASSERT_GE(saved.size(), 4u);
    EXPECT_EQ(saved, RecordBytes([&](CGFile& file) { return layer->Write(&file); })) << "plain, kind id first";

    // Another layer of the kind, driven by a controller, takes the content.
    Counted<CGSndMovieLayer> other(new CGSndMovieLayer());
    other->SetID(u"Other");
    chunk->AddChild(other.get());
    Counted<CGMovieSndController> controller(new CGMovieSndController());
    ASSERT_TRUE(controller->Link(other.get(), u"m_dwSndPlay"));
    // The folder is made current again before the file steps that follow, so the test does not
    // depend on what the save left as the current folder.
    ASSERT_TRUE(Dir_SetCurrent(data.Path16().c_str(), true));
    ASSERT_TRUE(other->SetProperty(u"Load_from_file", any));
    EXPECT_EQ(Str_Compare(other->GetName(), u"Other"), 0) << "the name is kept";
    // The type 3 was set on the first layer before saving and is not the default, so it can only
    // have come from the file.
    EXPECT_EQ(other->m_dwSndType, 3);
    EXPECT_EQ(other->m_strFilename.CompareText(u"cue.wav"), 0);
    EXPECT_EQ(other->GetChunk(), chunk.get());
    EXPECT_EQ(other->GetDependentCount(), 1) << "its controller still drives it";
    EXPECT_EQ(controller->GetLinkCount(), 1);

    // A side file of another kind is refused and changes nothing.
    data.WriteBytes("Sound_Movie_Layer.mdat", Bytes({MovieLayer_Text, 3, 0}));
    ASSERT_TRUE(Dir_SetCurrent(data.Path16().c_str(), true));
    // The value 1 is neither the default 2 nor the saved 3, so both a reset and a partial load
    // would show in the check after the refusal.
    other->m_dwSndType = 1;
    {
        LogCapture capture;
        EXPECT_FALSE(other->LoadFromFile(u"Sound_Movie_Layer.mdat"));
        EXPECT_FALSE(capture.Text().empty());
    }
    EXPECT_EQ(other->m_dwSndType, 1);
    // Names that climb out of the folder, missing files and null names all give false.
    EXPECT_FALSE(other->LoadFromFile(u"..\\Sound_Movie_Layer.mdat"));
    EXPECT_FALSE(other->LoadFromFile(u"missing.mdat"));
    EXPECT_FALSE(other->LoadFromFile(nullptr));
    EXPECT_FALSE(other->SaveToFile(nullptr));
    controller->Reset();
}

TEST_F(SoundLayer, ServicesComeThroughTheChunksMovie) {
    CGERenderer* got = layer->GetRenderer();
    EXPECT_EQ(got, renderer.get());
    // The getters return counted references, so each non-null result is released by the caller.
    if (got) got->Release();
    CGSndManager* manager = layer->GetSoundManager();
    EXPECT_EQ(manager, m_pManager);
    if (manager) manager->Release();
    movie->m_ivViewportHeight = 600;
    // The ratio is the rectangle's height over the movie's viewport height: (400 - 100) / 600 =
    // 0.5.
    EXPECT_FLOAT_EQ(layer->GetHeightRatio(CGRect{0.0f, 100.0f, 10.0f, 400.0f, 0.0f}), 0.5f);
    // A layer without a chunk has no movie to ask, so it falls back: text comes back as its key,
    // the renderer is null and the ratio is 0.
    Counted<CGSndMovieLayer> loose(new CGSndMovieLayer());
    EXPECT_EQ(Str_Compare(loose->LocalizeText(u"key"), u"key"), 0);
    EXPECT_EQ(loose->GetRenderer(), nullptr);
    EXPECT_EQ(loose->GetHeightRatio(CGRect{0, 0, 1, 1, 0}), 0.0f);
    EXPECT_FALSE(loose->SetChunk(nullptr));
}

TEST_F(SoundLayer, PropertiesKeepTheRules) {
    testing_support::ExpectEditParamsConformance(*layer.get());
    EXPECT_EQ(layer->GetPropertyCount(), 16);
    EXPECT_TRUE(layer->IsControllableParam(u"m_dwSndPlay"));
    EXPECT_FALSE(layer->IsControllableParam(u"m_dwSndType"));
    // The play command gives out no address, so it can't be written behind the setter's back; a
    // controller has to go through ApplyPlayCommand.
    EXPECT_EQ(layer->GetParamAddress(u"m_dwSndPlay"), nullptr);
    EXPECT_EQ(layer->GetParamSetter(u"m_dwSndPlay"), &CGSndMovieLayer::ApplyPlayCommand);
    EXPECT_EQ(layer->GetEnumCount(u"m_dwSndPlay"), 3);
    EXPECT_EQ(layer->GetEnumCount(u"m_dwSndType"), 4);
    EXPECT_EQ(layer->GetFlagCount(u"m_dwSndFlags"), 6);
    CEditParamValue value;
    // The class ID reads as a string, the same one that names the layer's .mdat side file.
    ASSERT_TRUE(layer->GetProperty(u"m_nClassID", value));
    EXPECT_EQ(value.m_strValue.CompareText(u"Sound_Movie_Layer"), 0);
    ASSERT_TRUE(layer->GetProperty(u"m_strFilename", value));
    EXPECT_EQ(value.m_nType, nEPT_FileName);
}

}  // namespace
}  // namespace KV3
