/*
 * Tests how sprite animations are read from and written to file records and state records. File
 * records are built byte by byte for format versions 1 to 7, loaded through memory files and
 * checked field by field, including the defaults for fields an older version lacks. State records
 * use two streams, a header and a data stream, which are saved together and must both be rewound
 * before loading. Saved output is loaded and saved again to compare bytes, and truncated or
 * impossible records must make loading fail. Loading by name through the search folders is covered
 * last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGDiskFile.h"
#include "foundation/SearchFolders.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/render/RendererTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

using namespace spritetest;

// A renderer on the null backend for the drawable geometries.
class SpriteFileTest : public kv3test::RendererTest {
protected:
    // Loading turns geometry records into drawable ones, which needs a renderer. No scene is
    // begun, since nothing here is drawn.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(Create());
    }

    // The bytes of a simple geometry record over a unit square.
    std::vector<uint8_t> GeometryBytes(const char16_t* name) {
        // The geometry's own Save writes these bytes, so the hand-built animation record stays
        // valid if the geometry's format changes.
        Held record(MakeGeometryRecord(name, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f));
        CGMemFile file(256, kReadWrite);
        EXPECT_TRUE(record->Save(&file));
        return Bytes(file);
    }

    // A file record of the version, fields gated as the format says: one
    // "quad" geometry, one geometry of another kind, one frame of two layers
    // (the second naming no palette geometry).
    std::vector<uint8_t> Record(int32_t version) {
        // The writes follow the order in which the loader reads, so a line moved here shifts
        // everything after it. Newer fields sit in the middle of the record rather than at its
        // end, which is why each has its own version test.
        std::vector<uint8_t> out;
        PutInt(out, version);
        PutString(out, "anim");
        PutInt(out, 2);
        const std::vector<uint8_t> quad = GeometryBytes(u"quad");
        out.insert(out.end(), quad.begin(), quad.end());
        PutInt(out, 0);  // a geometry of the base kind: its kind word alone
        if (version > 2) PutInt(out, 0x12);
        PutInt(out, 1);
        PutFloat(out, 0.25f);
        PutVector(out, 1.0f, 2.0f, 3.0f);
        PutVector(out, 2.0f, 2.0f, 1.0f);
        PutFloat(out, 0.5f);
        if (version > 1) PutString(out, "mk");
        // Zero means that no sound commands follow for this frame. The word exists from version 6,
        // and so does the one for the sound palette at the end of the record.
        if (version > 5) PutInt(out, 0);
        if (version > 6) PutVector(out, 4.0f, 5.0f, 6.0f);
        PutInt(out, 2);
        // A layer stores its geometry by name, and the loader looks that name up in the palette
        // read earlier. The second name has no match there.
        for (const char* name : {"quad", "nomatch"}) {
            PutVector(out, 7.0f, 8.0f, 9.0f);
            PutVector(out, 1.0f, 1.0f, 1.0f);
            PutFloat(out, 0.0f);
            PutInt(out, 1);
            if (version > 3) PutFloat(out, 0.5f);
            if (version > 4) PutInt(out, static_cast<int32_t>(0x80FF0000u));
            PutString(out, name);
        }
        if (version > 5) PutInt(out, 0);
        return out;
    }

    // Load fills an animation that the caller made and keeps owning, whether or not the load
    // succeeds. It adds to what is already there, so a test that wants exact counts passes a new
    // one.
    bool LoadBytes(const std::vector<uint8_t>& bytes, CGSpriteAnimation* animation) {
        CGMemFile file(256, kReadWrite);
        Fill(file, bytes);
        return CGSpriteAnimation::Load(&file, animation, renderer.get(), nullptr, false);
    }
};

TEST_F(SpriteFileTest, EveryVersionLoadsTheFieldsItHas) {
    for (int32_t version = 1; version <= 7; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        Held animation(new CGSpriteAnimation());
        ASSERT_TRUE(LoadBytes(Record(version), animation.get()));
        EXPECT_EQ(std::u16string(animation->GetID()), u"anim");
        // The record announces two geometries. The second has to be consumed without being added,
        // or the fields after it would be read from the wrong place.
        ASSERT_EQ(animation->GetGeometryCount(), 1) << "the base-kind record makes no geometry";
        // Versions 1 and 2 carry no flags word and leave the animation with 0x10.
        EXPECT_EQ(animation->GetFlags(), version > 2 ? 0x12 : 0x10);
        ASSERT_EQ(animation->GetFrameCount(), 1);
        CGSpriteAnimFrame* frame = animation->PeekFrame(0);
        EXPECT_EQ(frame->m_fDelay, 0.25f);
        EXPECT_EQ(frame->m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(frame->m_fAngleZ, 0.5f);
        EXPECT_EQ(frame->HasMarker(), version > 1);
        EXPECT_EQ(frame->m_vMarkerPos, (version > 6 ? CGVector3{4.0f, 5.0f, 6.0f} : CGVector3{}));
        EXPECT_EQ(frame->PeekSndCmd(), nullptr);
        ASSERT_EQ(frame->GetLayerCount(), 2);
        CGSpriteAnimFrameLayer* layer = frame->PeekLayer(0);
        EXPECT_EQ(layer->m_vPos, (CGVector3{7.0f, 8.0f, 9.0f}));
        // Missing fields fall back to values that leave the drawing unchanged: alpha 1 and opaque
        // white.
        EXPECT_EQ(layer->m_fAlpha, version > 3 ? 0.5f : 1.0f);
        EXPECT_EQ(layer->m_dwColor, version > 4 ? 0x80FF0000u : 0xFFFFFFFFu);
        EXPECT_EQ(layer->PeekGeometry(), animation->FindGeometry(u"quad"));
        // Needed beside the line above, which would also pass if the layer and the look-up both
        // gave null.
        EXPECT_NE(layer->PeekGeometry(), nullptr);
        EXPECT_EQ(frame->PeekLayer(1)->PeekGeometry(), nullptr) << "an unknown name leaves the layer empty";
        EXPECT_EQ(animation->PeekSoundPalette(), nullptr);
        CGRect bounds;
        EXPECT_TRUE(animation->GetBoundRect(&bounds));
    }
}

TEST_F(SpriteFileTest, SavedRecordsReadBackAndSaveTheSame) {
    Held animation(new CGSpriteAnimation());
    // An old version is loaded on purpose. The first save already writes version 7, so the
    // comparison is between two saves of the newest format and not with the input, which lacks the
    // later fields.
    ASSERT_TRUE(LoadBytes(Record(4), animation.get()));
    CGMemFile first(256, kReadWrite);
    ASSERT_TRUE(CGSpriteAnimation::Save(&first, animation.get()));
    const std::vector<uint8_t> saved = Bytes(first);
    // The version is the record's first word, stored low byte first, so byte 0 is the version
    // itself.
    EXPECT_EQ(saved[0], 7) << "always the newest version";

    Held again(new CGSpriteAnimation());
    ASSERT_TRUE(LoadBytes(saved, again.get()));
    CGMemFile second(256, kReadWrite);
    ASSERT_TRUE(CGSpriteAnimation::Save(&second, again.get()));
    EXPECT_EQ(Bytes(second), saved);
    EXPECT_EQ(again->PeekFrame(0)->PeekLayer(1)->PeekGeometry(), nullptr)
        << "a layer without geometry saves an empty name";
}

// With a sound palette, frame sound commands and a marker, both records
// save, load and save again the same bytes; the state's data stream is
// read after its header.
TEST_F(SpriteFileTest, FileAndStateRecordsRoundTripWithEveryOptionalPart) {
    Held animation(new CGSpriteAnimation());
    ASSERT_TRUE(LoadBytes(Record(7), animation.get()));
    CEditParamValue on;
    on.SetBool(true);
    // The built record has zeros in place of the palette and the sound commands. Switching both on
    // makes Save write those parts as well.
    ASSERT_TRUE(animation->SetProperty(u"m_pArrSndPalette_ENABLE", on));
    ASSERT_TRUE(animation->PeekFrame(0)->SetProperty(u"m_arrSndCmdEnable", on));
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& f) { return CGSpriteAnimation::Save(&f, animation.get()); },
        [&](CGFile& in, CGFile& out) {
            Held loaded(new CGSpriteAnimation());
            return CGSpriteAnimation::Load(&in, loaded.get(), renderer.get(), nullptr, false) &&
                   CGSpriteAnimation::Save(&out, loaded.get());
        });
    // The helper handles one stream, so the header is kept outside it. The first lambda writes the
    // header along with the data, and the second reads it.
    CGMemFile header(64, kReadWrite);
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& data) { return CGSpriteAnimation::SaveState(&data, &header, animation.get()); },
        [&](CGFile& in, CGFile& out) {
            // The position is at the end after saving, so the header must be rewound before it can
            // be read.
            header.Seek(0, FILE_BEGIN);
            Held loaded(new CGSpriteAnimation());
            // The second save gets a header of its own, which keeps the one being read as it was.
            CGMemFile again(64, kReadWrite);
            return CGSpriteAnimation::LoadState(&header, loaded.get(), &in, renderer.get(), nullptr, false) &&
                   CGSpriteAnimation::SaveState(&out, &again, loaded.get());
        });
}

TEST_F(SpriteFileTest, LoadingAppendsToWhatTheAnimationHolds) {
    Held animation(new CGSpriteAnimation());
    ASSERT_TRUE(LoadBytes(Record(7), animation.get()));
    // Load does not clear the animation first: one frame and one more make two. The geometry of
    // the same name is not added again, so code that wants a fresh start has to clear beforehand.
    ASSERT_TRUE(LoadBytes(Record(7), animation.get()));
    EXPECT_EQ(animation->GetFrameCount(), 2);
    EXPECT_EQ(animation->GetGeometryCount(), 1) << "a second geometry of a name is dropped";
}

TEST_F(SpriteFileTest, DamagedRecordsFailWithALogLine) {
    const std::vector<uint8_t> whole = Record(7);
    // Each shortened record gets a new animation, because loading adds to what is there and one
    // attempt must not affect the next.
    testing_support::ExpectEveryTruncationFails(whole, [&](CGFile& prefix) {
        Held animation(new CGSpriteAnimation());
        return CGSpriteAnimation::Load(&prefix, animation.get(), renderer.get(), nullptr, false);
    });
    // Checked before the cases below, so the line must come from the shortened records above.
    EXPECT_NE(log.Text().find("CGSpriteAnimation::Load() ->> damaged"), std::string::npos);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> out;
        PutInt(out, 7);
        PutString(out, "");
        // The largest positive 32-bit count, with no geometry behind it. Loading has to fail
        // rather than act on the number.
        PutInt(out, 0x7FFFFFFF);
        cases.push_back({"geometry count", out});
    }
    {
        std::vector<uint8_t> out;
        PutInt(out, 7);
        PutString(out, "");
        PutInt(out, 0);
        PutInt(out, 0x10);
        // This count is positive, so a test for negative numbers alone would let it through.
        PutInt(out, 0x20000000);
        cases.push_back({"frame count", out});
    }
    {
        std::vector<uint8_t> out;
        PutInt(out, 7);
        PutString(out, "");
        PutInt(out, 0);
        PutInt(out, 0x10);
        PutInt(out, 1);
        // The frame's fields are complete and valid up to its layer count, so that count is what
        // the loader has to refuse.
        PutFloat(out, 0.1f);
        PutVector(out, 0, 0, 0);
        PutVector(out, 1, 1, 1);
        PutFloat(out, 0.0f);
        PutString(out, "");
        PutInt(out, 0);
        PutVector(out, 0, 0, 0);
        PutInt(out, -5);
        cases.push_back({"negative layer count", out});
    }
    {
        std::vector<uint8_t> out;
        PutInt(out, 7);
        // The length claims far more characters than the record holds; in fact none follow.
        PutInt(out, 0x40000000);  // the id's length
        cases.push_back({"id length", out});
    }
    {
        std::vector<uint8_t> out = Record(7);
        // The last four bytes are the palette word, which Record wrote as 0. Replacing it with 1
        // announces a palette while the data ends right there.
        out.resize(out.size() - 4);
        PutInt(out, 1);  // a palette that is not there
        cases.push_back({"palette", out});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held animation(new CGSpriteAnimation());
        EXPECT_FALSE(LoadBytes(c.bytes, animation.get()));
    }
}

TEST_F(SpriteFileTest, StateRecordsKeepPlaceAndLayers) {
    Held animation(new CGSpriteAnimation());
    ASSERT_TRUE(LoadBytes(Record(7), animation.get()));
    // Flags and marker position are changed after loading, from 0x12 and 4, 5, 6. Finding the new
    // values in the restored animation shows that the state holds the current values and not those
    // of the file.
    animation->SetFlags(0x16);
    CGSpriteAnimFrame* frame = animation->PeekFrame(0);
    frame->m_vMarkerPos = CGVector3{1.0f, 1.0f, 1.0f};

    CGMemFile data(256, kReadWrite);
    CGMemFile header(64, kReadWrite);
    ASSERT_TRUE(CGSpriteAnimation::SaveState(&data, &header, animation.get()));
    // Saving leaves both streams at their ends. LoadState reads from the current position, so both
    // go back to the start.
    data.Seek(0, FILE_BEGIN);
    header.Seek(0, FILE_BEGIN);
    Held restored(new CGSpriteAnimation());
    restored->Clear();
    ASSERT_TRUE(CGSpriteAnimation::LoadState(&header, restored.get(), &data, renderer.get(), nullptr, false));
    EXPECT_TRUE(restored->IsReady());
    EXPECT_EQ(std::u16string(restored->GetID()), u"anim");
    EXPECT_EQ(restored->GetFlags(), 0x16);
    ASSERT_EQ(restored->GetFrameCount(), 1);
    CGSpriteAnimFrame* copy = restored->PeekFrame(0);
    EXPECT_EQ(std::u16string(copy->GetMarkerID()), u"mk");
    EXPECT_TRUE(copy->HasMarker());
    EXPECT_EQ(copy->m_vMarkerPos, (CGVector3{1.0f, 1.0f, 1.0f}));
    ASSERT_EQ(copy->GetLayerCount(), 2);
    EXPECT_EQ(copy->PeekLayer(0)->PeekGeometry(), restored->FindGeometry(u"quad"));
    // Rules out that the comparison above passed with null on both sides.
    EXPECT_NE(copy->PeekLayer(0)->PeekGeometry(), nullptr);
    EXPECT_EQ(copy->PeekLayer(0)->m_dwColor, 0x80FF0000u);
    EXPECT_EQ(copy->PeekLayer(1)->PeekGeometry(), nullptr);

    // Cut anywhere, the data stream fails.
    testing_support::ExpectEveryTruncationFails(Bytes(data), [&](CGFile& cut) {
        // The header stays whole and is read from its start for each cut, so a failure comes from
        // the shortened data stream.
        header.Seek(0, FILE_BEGIN);
        Held broken(new CGSpriteAnimation());
        return CGSpriteAnimation::LoadState(&header, broken.get(), &cut, renderer.get(), nullptr, false);
    });
}

TEST_F(SpriteFileTest, LayerStateRecordsLookTheirGeometryUp) {
    Held geometry(MakeGeometry(renderer.get(), u"g", 0, 0, 1, 1));
    Held owner(new CGSpriteAnimation());
    owner->InsertGeometry(geometry.get());
    Held layer(new CGSpriteAnimFrameLayer());
    layer->SetGeometry(geometry.get());
    // Checked again in each case below: the other fields must be restored even when the geometry
    // is not found.
    layer->m_nVisible = 0;
    CGMemFile file(64, kReadWrite);
    ASSERT_TRUE(CGSpriteAnimFrameLayer::SaveState(&file, layer.get()));

    struct Case {
        const char* name;
        CGSpriteAnimation* animation;
        bool found;
    };
    // An animation with an empty palette, so the saved name finds nothing. That case and the null
    // animation leave the layer without a geometry, yet the load still succeeds.
    Held stranger(new CGSpriteAnimation());
    for (const Case& c : {Case{"owner", owner.get(), true}, Case{"other", stranger.get(), false},
                          Case{"none", nullptr, false}}) {
        SCOPED_TRACE(c.name);
        // One saved record serves the three cases, so it is rewound for each.
        file.Seek(0, FILE_BEGIN);
        Held read(new CGSpriteAnimFrameLayer());
        ASSERT_TRUE(CGSpriteAnimFrameLayer::LoadState(read.get(), &file, c.animation));
        EXPECT_EQ(read->m_nVisible, 0);
        EXPECT_EQ(read->PeekGeometry(), c.found ? geometry.get() : nullptr);
    }
}

TEST_F(SpriteFileTest, LoadFromFileSearchesAndFailsQuietlyWhenMissing) {
    kv3test::TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    Held animation(new CGSpriteAnimation());
    ASSERT_TRUE(LoadBytes(Record(7), animation.get()));
    folder.MakeFolder("search");
    {
        // The inner block ends the file object's life before the same file is opened for loading.
        CGDiskFile file;
        ASSERT_TRUE(file.Create(folder.Sub16("search/walk.sat").c_str(), GENERIC_WRITE));
        ASSERT_TRUE(CGSpriteAnimation::Save(&file, animation.get()));
    }
    // With the folder registered, a bare file name is enough to find the file.
    ASSERT_TRUE(SearchFolders_Add(folder.Sub16("search").c_str()));
    const size_t logBefore = log.Text().size();
    // A missing file, a null renderer and a null name each give null. The log is compared right
    // after the first, so that check covers the missing file alone.
    EXPECT_EQ(CGSpriteAnimation::LoadFromFile(u"missing.sat", renderer.get()), nullptr);
    EXPECT_EQ(log.Text().size(), logBefore) << "a missing file is not logged";
    EXPECT_EQ(CGSpriteAnimation::LoadFromFile(u"walk.sat", nullptr), nullptr);
    EXPECT_EQ(CGSpriteAnimation::LoadFromFile(nullptr, renderer.get()), nullptr);

    Held loaded(CGSpriteAnimation::LoadFromFile(u"walk.sat", renderer.get()));
    // Cleared before the assertion, which leaves the test at once when it fails. The search list
    // is reached through free functions and would otherwise keep naming a temporary folder in
    // later tests.
    SearchFolders_Clear();
    ASSERT_NE(loaded.get(), nullptr);
    EXPECT_EQ(loaded->GetFrameCount(), 1);
    EXPECT_EQ(loaded->GetGeometryCount(), 1);
}

}  // namespace
}  // namespace KV3
