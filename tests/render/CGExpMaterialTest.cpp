/*
 * Checks the records of the seven expression material types: which fields each version carries, in
 * what order, and what a field holds when the record lacks it. CurrentRecords supplies one full
 * record per type together with a check of the loaded fields, and the round-trip, truncation and
 * Clear tests all run over that list. A record starts with the type, from which
 * CGExpMaterial::Read picks the class, followed by the version and the fields of that class. The
 * wave type embeds a whole particle part before its own fields, so both share their helpers.
 * Adding a field to a material means changing its record here, its check, and the expected bytes
 * of a fresh object.
 */
#include "render/CGExpMaterial.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "tests/render/ExpRecordFiles.h"
#include "tests/render/RenderTestFiles.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

// The colour a fresh material has, apart from the spot light with its two colours of its own.
// Older records without a colour must leave it in place.
constexpr CGColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Four different components, so exchanged channels are noticed. Each is a binary fraction and
// survives storage as a float exactly, which allows comparison by equality.
constexpr CGColor kTint{0.25f, 0.5f, 0.75f, 0.125f};

using MaterialPtr = kv3test::Counted<CGExpMaterial>;

// Colours are stored as four floats in the order r, g, b, a. Returning the record lets a call wrap
// a chain of fields and be continued by another.
RecordBytes& Color(RecordBytes& bytes, const CGColor& c) { return bytes.Floats({c.r, c.g, c.b, c.a}); }

template <class T>
T& As(CGExpMaterial& material) {
    // The cast goes by the object's real class, so it also accepts a derived one: a wave material
    // passes as a particle material, which the shared particle checks make use of.
    T* typed = dynamic_cast<T*>(&material);
    EXPECT_NE(typed, nullptr);
    return *typed;
}

// A record with every field and a check of what it must read into.
struct MaterialCase {
    std::string name;
    RecordBytes record;
    std::function<void(CGExpMaterial&)> check;
};

// The particle part of types 2 and 6 at the current version, with states,
// names, colour and factors all away from their construction values.
RecordBytes& ParticlePart(RecordBytes& bytes) {
    // The caller has already written the type, 2 or 6, so this starts at the version. The same
    // bytes then serve as a whole particle record or as the first part of a wave record.
    bytes.Int(3)                                         // version
        .Int(1).Int(1).Int(1).Int(0).Int(2).Int(1)       // filter, z, z-write, blend, src, dst
        .Text(u"spark.png").Text(u"spark_a.png");
    return Color(bytes, kTint).Float(2.5f).Float(4.0f);  // colour, factor RGB, factor alpha
}

// Takes the particle class by reference, so it works for the wave material too, which derives from
// it.
void CheckParticlePart(CGParticleExpMaterial& m) {
    EXPECT_EQ(m.g_dwTexFilter, 1);
    EXPECT_EQ(m.g_dwZEnable, 1);
    EXPECT_EQ(m.g_dwZWriteEnable, 1);
    EXPECT_EQ(m.g_dwAlphaBlendEnable, 0);
    EXPECT_EQ(m.g_dwAlphaBlendSrc, 2);
    EXPECT_EQ(m.g_dwAlphaBlendDst, 1);
    EXPECT_EQ(Text(m.m_pTexDiffuse), u"spark.png");
    EXPECT_EQ(Text(m.m_pTexDiffuse_mask), u"spark_a.png");
    // Version 3 stores the colour and both factors directly. Version 1 has none of the three, and
    // version 2 has only the colour; there the factors come from the old state values.
    EXPECT_EQ(m.m_vColor, kTint);
    EXPECT_EQ(m.m_fFactorRGB, 2.5f);
    EXPECT_EQ(m.m_fFactorAlpha, 4.0f);
}

// One record of every type at its current version.
std::vector<MaterialCase> CurrentRecords() {
    std::vector<MaterialCase> cases;
    {
        MaterialCase c{"simple", {}, {}};
        // Type 1, version 3, the two names and the filter byte. The byte is 0 because a fresh
        // material has 1, so a field that was skipped would be noticed.
        c.record.Int(1).Int(3).Text(u"wall.jpg").Text(u"wall_a.png").Byte(0);
        Color(c.record, kTint);
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGSimpleExpMaterial>(material);
            EXPECT_EQ(Text(m.m_pTexDiffuse), u"wall.jpg");
            EXPECT_EQ(Text(m.m_pTexDiffuse_mask), u"wall_a.png");
            EXPECT_EQ(m.m_blDrawFiltered, 0);
            EXPECT_EQ(m.m_vColor, kTint);
        };
        cases.push_back(std::move(c));
    }
    {
        MaterialCase c{"particle", {}, {}};
        // Int returns the record itself, so ParticlePart appends straight behind the type.
        ParticlePart(c.record.Int(2));
        c.check = [](CGExpMaterial& material) { CheckParticlePart(As<CGParticleExpMaterial>(material)); };
        cases.push_back(std::move(c));
    }
    {
        MaterialCase c{"mask", {}, {}};
        Color(c.record.Int(3).Int(1), kTint)  // the colour comes before the names
            .Text(u"btm.png").Text(u"btm_a.png").Text(u"mask.png").Text(u"top.png").Text(u"top_a.png");
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGMaskExpMaterial>(material);
            EXPECT_EQ(m.m_vColor, kTint);
            EXPECT_EQ(Text(m.m_pTexBtm), u"btm.png");
            EXPECT_EQ(Text(m.m_pTexBtm_mask), u"btm_a.png");
            EXPECT_EQ(Text(m.m_pTexMask), u"mask.png");
            EXPECT_EQ(Text(m.m_pTexTop), u"top.png");
            EXPECT_EQ(Text(m.m_pTexTop_mask), u"top_a.png");
        };
        cases.push_back(std::move(c));
    }
    {
        MaterialCase c{"electric", {}, {}};
        // Eight different values in rising order: if two fields were read in the wrong order, the
        // comparison below would name the float that is off.
        c.record.Int(4).Int(2).Floats({1, 2, 3, 4, 5, 6, 7, 8});
        Color(c.record, kTint).Text(u"noise.png");
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGElectricExpMaterial>(material);
            // The members are listed in record order, so index i holds the value i + 1.
            const float read[] = {m.m_fGlowStrength, m.m_fHeight,       m.m_fGlowFallOff,
                                  m.m_fSpeed,        m.m_fSampleDist,   m.m_fAmbientGlow,
                                  m.m_fAmbientGlowHeightScale, m.m_fVertNoise};
            for (int i = 0; i < 8; ++i) EXPECT_EQ(read[i], static_cast<float>(i + 1)) << "float " << i;
            EXPECT_EQ(m.m_vColor, kTint);
            EXPECT_EQ(Text(m.m_pTexNoise), u"noise.png");
        };
        cases.push_back(std::move(c));
    }
    {
        MaterialCase c{"spot light", {}, {}};
        // The inner call runs first, so the dark colour comes before the light one in the record,
        // and the radius comes last.
        Color(Color(c.record.Int(5).Int(1), kTint), {0.5f, 0.5f, 0.5f, 0.5f}).Float(100.0f);
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGSpotLightExpMaterial>(material);
            EXPECT_EQ(m.m_vColorDark, kTint);
            EXPECT_EQ(m.m_vColorLight, (CGColor{0.5f, 0.5f, 0.5f, 0.5f}));
            EXPECT_EQ(m.m_fRadius, 100.0f);
        };
        cases.push_back(std::move(c));
    }
    {
        // A complete particle record with type 6 at its head, then the wave
        // part in its own order: size, speed, alpha base, sine factor, sine
        // argument, sine time speed and the common speed last.
        MaterialCase c{"wave", {}, {}};
        // The 1 after the particle part is the wave part's own version. The record thus has two
        // versions, one for each part, and they vary independently.
        ParticlePart(c.record.Int(6)).Int(1).Floats({11, 12}).Floats({13, 14}).Floats({15, 16, 17, 18, 19});
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGWaveExpMaterial>(material);
            CheckParticlePart(m);
            EXPECT_EQ(m.m_vWaveSize, (CGVector2{11, 12}));
            EXPECT_EQ(m.m_vWaveSpeed, (CGVector2{13, 14}));
            EXPECT_EQ(m.m_fAlphaBase, 15.0f);
            EXPECT_EQ(m.m_fSinAlphaFactor, 16.0f);
            EXPECT_EQ(m.m_fSinAlphaArg1, 17.0f);
            EXPECT_EQ(m.m_fSinAlphaTimeSpeed, 18.0f);
            EXPECT_EQ(m.m_fCommonSpeed, 19.0f);
        };
        cases.push_back(std::move(c));
    }
    {
        MaterialCase c{"alpha blend", {}, {}};
        // The size pair comes before the colour, and the final byte is 1 where a fresh material
        // has 0.
        Color(c.record.Int(7).Int(1).Floats({0.5f, 2.0f}), kTint).Byte(1);
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGAlphaBlendExpMaterial>(material);
            EXPECT_EQ(m.m_vRGB_size, (CGVector2{0.5f, 2.0f}));
            EXPECT_EQ(m.m_vColor, kTint);
            EXPECT_EQ(m.m_blARGB, 1);
        };
        cases.push_back(std::move(c));
    }
    return cases;
}

// For tests that only need the loaded object. The file is gone when this returns, so a material
// must not depend on it after loading.
MaterialPtr ReadMaterial(const RecordBytes& record) {
    auto file = record.File();
    return MaterialPtr(CGExpMaterial::Read(file.get()));
}

// Turns the whole saved state into bytes, which compares all stored fields of a material at once
// without naming them per type.
std::vector<uint8_t> ExpMaterialSavedBytes(CGExpMaterial& material) {
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    EXPECT_TRUE(material.Save(&file));
    return FileBytes(file);
}

TEST(CGExpMaterial, CurrentRecordsReadIntoTheirFieldsAndWriteBackByteForByte) {
    for (const MaterialCase& c : CurrentRecords()) {
        SCOPED_TRACE(c.name);
        auto file = c.record.File();
        MaterialPtr material(CGExpMaterial::Read(file.get()));
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(file->Tell(), c.record.Size()) << "the whole record and nothing more is read";
        c.check(*material);
        // The check compares fields by name; the bytes also cover the version and the order.
        // Together they catch a pair of fields that Read and Save would swap in the same way.
        EXPECT_EQ(ExpMaterialSavedBytes(*material), c.record.Bytes());
    }
}

TEST(CGExpMaterial, RoundTripsThroughPlainAndScrambledFilesWithTheWritersCallSizes) {
    DataFilesSetup setup;
    ASSERT_TRUE(setup.Ok());
    for (const MaterialCase& c : CurrentRecords()) {
        // The material is loaded once and saved twice, so saving must not change it.
        MaterialPtr original = ReadMaterial(c.record);
        ASSERT_NE(original, nullptr) << c.name;
        for (const bool scrambled : {false, true}) {
            SCOPED_TRACE(c.name + (scrambled ? " scrambled" : " plain"));
            std::vector<uint32_t> written;
            auto file = WriteForReadBack(
                scrambled, [&](CGFile* f) { return original->Save(f); }, written);
            MaterialPtr back(CGExpMaterial::Read(file.get()));
            ASSERT_NE(back, nullptr);
            c.check(*back);
            // Equal call sizes mean that the reader takes the fields in the same portions in which
            // they were written, and not merely the same total.
            EXPECT_EQ(file->calls, written);
            EXPECT_EQ(file->Tell(), file->GetSize(false));
        }
    }
}

TEST(CGExpMaterial, FreshMaterialsHoldTheirConstructionValues) {
    struct Case {
        int32_t type;
        RecordBytes expected;
    };
    // Each expected record is written out by hand with its current version, so a changed default
    // or a changed version makes this test fail.
    std::vector<Case> cases(7);
    Color(cases[0].expected.Int(1).Int(3).Text(u"").Text(u"").Byte(1), kWhite);
    // Filter 2, z and z-write off, blending on, source 5 and destination 6, then empty names,
    // white and two factors of 1. Record versions that lack a field fall back on these values.
    Color(cases[1].expected.Int(2).Int(3).Int(2).Int(0).Int(0).Int(1).Int(5).Int(6).Text(u"").Text(u""), kWhite)
        .Float(1.0f)
        .Float(1.0f);
    Color(cases[2].expected.Int(3).Int(1), kWhite).Text(u"").Text(u"").Text(u"").Text(u"").Text(u"");
    Color(cases[3].expected.Int(4).Int(2).Floats({2.5f, 0.35f, 0.15f, 32.0f, 0.0001f, 0.5f, 1.15f, 0.01f}), kWhite)
        .Text(u"");
    // The dark colour is opaque black and the light one is white with alpha 0, so neither starts
    // at the plain white of the other materials.
    cases[4].expected.Int(5).Int(1).Floats({0, 0, 0, 1}).Floats({1, 1, 1, 0}).Float(64.0f);
    // The particle values repeat those of type 2 exactly, since the wave material inherits them;
    // only the type at the head differs.
    Color(cases[5].expected.Int(6).Int(3).Int(2).Int(0).Int(0).Int(1).Int(5).Int(6).Text(u"").Text(u""), kWhite)
        .Float(1.0f)
        .Float(1.0f)
        .Int(1)
        .Floats({2.0f, 1.55f})
        .Floats({3.0f, 5.0f})
        .Floats({0.9f, 0.1f, 150.0f, 2.0f, 1.0f});
    Color(cases[6].expected.Int(7).Int(1).Floats({1.0f, 1.0f}), kWhite).Byte(0);
    for (int32_t i = 0; i < 7; ++i) {
        // Types count from 1 while the list counts from 0.
        cases[i].type = i + 1;
        SCOPED_TRACE(cases[i].type);
        MaterialPtr material(CGExpMaterial::Create(cases[i].type));
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetType(), cases[i].type);
        // Create returns an object with one reference, which belongs to the caller.
        EXPECT_EQ(material->GetRefCount(), 1);
        EXPECT_EQ(ExpMaterialSavedBytes(*material), cases[i].expected.Bytes());
    }
}

TEST(CGExpMaterial, TypeListAndNames) {
    // These names are texts of their own and lack the leading C of the class names, so renaming a
    // class does not change them.
    const char16_t* names[] = {u"GSimpleExpMaterial",    u"GParticleExpMaterial", u"GMaskExpMaterial",
                               u"GElectricExpMaterial",  u"GSpotLightExpMaterial", u"GWaveExpMaterial",
                               u"GAlphaBlendExpMaterial"};
    EXPECT_EQ(CGExpMaterial::GetTypeCount(), 7);
    for (int32_t i = 0; i < 7; ++i) {
        // Index i stands for type i + 1, so the indices 0 to 6 cover the types 1 to 7.
        const int32_t type = CGExpMaterial::TypeFromIndex(i);
        EXPECT_EQ(type, i + 1);
        ASSERT_NE(CGExpMaterial::GetTypeName(type), nullptr);
        EXPECT_EQ(std::u16string(CGExpMaterial::GetTypeName(type)), names[i]);
    }
    // An index out of range yields 0x7FFFFFFF. That value is itself no known type, and the loop
    // below shows that passing it on gives null instead of some other material.
    for (const int32_t index : {-1, 7, 1000}) EXPECT_EQ(CGExpMaterial::TypeFromIndex(index), 0x7FFFFFFF);
    for (const int32_t type : {0, 8, -1, 0x7FFFFFFF}) {
        EXPECT_EQ(CGExpMaterial::GetTypeName(type), nullptr) << type;
        EXPECT_EQ(CGExpMaterial::Create(type), nullptr) << type;
    }
}

TEST(CGExpMaterial, UnknownTypeGivesNoneAfterItsFourBytes) {
    for (const int32_t type : {0, 8, -3}) {
        RecordBytes record;
        record.Int(type).Int(3).Text(u"ignored");
        auto file = record.File();
        EXPECT_EQ(CGExpMaterial::Read(file.get()), nullptr) << type;
        // Only the type has been read. The rest cannot be skipped either, because the length of a
        // record depends on its type, so a caller cannot go on to the next record from here.
        EXPECT_EQ(file->Tell(), 4u);
    }
}

TEST(CGExpMaterial, ClosedOrMissingFilesAreRefused) {
    CGMemFile closed(256, GENERIC_READ | GENERIC_WRITE);
    closed.Close();
    EXPECT_EQ(CGExpMaterial::Read(nullptr), nullptr);
    EXPECT_EQ(CGExpMaterial::Read(&closed), nullptr);
    // Each type is tried, since Save and Load have to refuse the file whichever class they run on.
    for (int32_t type = 1; type <= 7; ++type) {
        MaterialPtr material(CGExpMaterial::Create(type));
        EXPECT_FALSE(material->Save(&closed)) << type;
        EXPECT_FALSE(material->Save(nullptr)) << type;
        EXPECT_FALSE(material->Load(&closed)) << type;
    }
}

// Older versions: each record is read whole, and the fields the version
// lacks keep their construction values.
TEST(CGExpMaterial, OlderVersionsReadTheirFieldsAndKeepConstructionValuesForTheRest) {
    std::vector<MaterialCase> cases;
    {
        MaterialCase c{"simple version 1: names only", {}, {}};
        // Version 1 ends after the names. The filter switch keeps its construction value 1 and the
        // colour stays white.
        c.record.Int(1).Int(1).Text(u"a.png").Text(u"b.png");
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGSimpleExpMaterial>(material);
            EXPECT_EQ(Text(m.m_pTexDiffuse_mask), u"b.png");
            EXPECT_EQ(m.m_blDrawFiltered, 1);
            EXPECT_EQ(m.m_vColor, kWhite);
        };
        cases.push_back(std::move(c));
    }
    {
        MaterialCase c{"simple version 2: filter switch, no colour", {}, {}};
        // Version 2 adds just the filter byte. It is 0 here, so the value must come from the
        // record and not from construction.
        c.record.Int(1).Int(2).Text(u"a.png").Text(u"").Byte(0);
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGSimpleExpMaterial>(material);
            EXPECT_EQ(m.m_blDrawFiltered, 0);
            EXPECT_EQ(m.m_vColor, kWhite);
        };
        cases.push_back(std::move(c));
    }
    {
        // Twelve state values: the six states, then colour operation 6
        // (four times), three dropped values, alpha operation 4, one more.
        MaterialCase c{"particle version 1: twelve states, no colour", {}, {}};
        // Type 2, version 1, then the six states in the same order as in version 3.
        c.record.Int(2).Int(1).Int(1).Int(1).Int(1).Int(0).Int(2).Int(1);
        // The first value sets the colour factor and the fourth the alpha factor; the others do
        // not reach a checked field. An operation of 4 gives factor 1, 5 gives 2 and 6 gives 4, so
        // the 6 and the 4 here become 4.0 and 1.0.
        c.record.Int(6).Int(5).Int(5).Int(4).Int(6).Int(6).Text(u"p.png").Text(u"");
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGParticleExpMaterial>(material);
            EXPECT_EQ(m.g_dwAlphaBlendSrc, 2);
            EXPECT_EQ(m.g_dwAlphaBlendDst, 1);
            EXPECT_EQ(Text(m.m_pTexDiffuse), u"p.png");
            EXPECT_EQ(m.m_fFactorRGB, 4.0f);
            EXPECT_EQ(m.m_fFactorAlpha, 1.0f);
            EXPECT_EQ(m.m_vColor, kWhite);
        };
        cases.push_back(std::move(c));
    }
    {
        MaterialCase c{"particle version 2: twelve states and a colour", {}, {}};
        c.record.Int(2).Int(2).Int(2).Int(0).Int(0).Int(1).Int(5).Int(6);
        // Now the colour operation is 5 and the alpha operation is 6, giving 2.0 and 4.0. Using
        // different operations shows that the two factors are not exchanged. The colour follows
        // the names, as it does in version 3.
        Color(c.record.Int(5).Int(0).Int(0).Int(6).Int(0).Int(0).Text(u"").Text(u""), kTint);
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGParticleExpMaterial>(material);
            EXPECT_EQ(m.m_fFactorRGB, 2.0f);
            EXPECT_EQ(m.m_fFactorAlpha, 4.0f);
            EXPECT_EQ(m.m_vColor, kTint);
        };
        cases.push_back(std::move(c));
    }
    {
        MaterialCase c{"wave over a particle part of version 1", {}, {}};
        c.record.Int(6).Int(1).Int(2).Int(0).Int(0).Int(1).Int(5).Int(6);
        // Both operations are 5, so both factors are 2. The old particle part has no colour and
        // ends with the names, which is where the wave version must be found.
        c.record.Int(5).Int(0).Int(0).Int(5).Int(0).Int(0).Text(u"w.png").Text(u"");
        c.record.Int(7).Floats({1, 2, 3, 4, 5, 6, 7, 8, 9});  // any wave version is taken
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGWaveExpMaterial>(material);
            EXPECT_EQ(m.m_fFactorRGB, 2.0f);
            EXPECT_EQ(m.m_fFactorAlpha, 2.0f);
            EXPECT_EQ(m.m_vColor, kWhite);
            // The nine floats are a size pair, a speed pair and five single values, so the speed
            // is (3, 4) and the common speed is the ninth.
            EXPECT_EQ(m.m_vWaveSpeed, (CGVector2{3, 4}));
            EXPECT_EQ(m.m_fCommonSpeed, 9.0f);
        };
        cases.push_back(std::move(c));
    }
    {
        MaterialCase c{"electric version 1: no noise name", {}, {}};
        // Version 1 ends with the colour. Asking for a noise name here would run past the end of
        // the record and refuse it.
        Color(c.record.Int(4).Int(1).Floats({1, 2, 3, 4, 5, 6, 7, 8}), kTint);
        c.check = [](CGExpMaterial& material) {
            auto& m = As<CGElectricExpMaterial>(material);
            EXPECT_EQ(m.m_fVertNoise, 8.0f);
            EXPECT_EQ(m.m_vColor, kTint);
            EXPECT_EQ(Text(m.m_pTexNoise), u"");
        };
        cases.push_back(std::move(c));
    }
    {
        MaterialCase c{"mask, spot light and alpha blend take any version", {}, {}};
        // A negative version changes nothing: the layout of this type is the same for all
        // versions, and the number is read without being checked.
        Color(c.record.Int(3).Int(-5), kTint).Text(u"b").Text(u"").Text(u"m").Text(u"t").Text(u"");
        c.check = [](CGExpMaterial& material) { EXPECT_EQ(Text(As<CGMaskExpMaterial>(material).m_pTexMask), u"m"); };
        cases.push_back(std::move(c));
        MaterialCase spot{"spot light of version 9", {}, {}};
        spot.record.Int(5).Int(9).Floats({0, 0, 0, 0}).Floats({1, 1, 1, 1}).Float(8.0f);
        spot.check = [](CGExpMaterial& material) { EXPECT_EQ(As<CGSpotLightExpMaterial>(material).m_fRadius, 8.0f); };
        cases.push_back(std::move(spot));
        MaterialCase blend{"alpha blend of version 0", {}, {}};
        Color(blend.record.Int(7).Int(0).Floats({3, 4}), kTint).Byte(2);
        // The byte is kept as stored, 2, and not reduced to 0 or 1.
        blend.check = [](CGExpMaterial& material) { EXPECT_EQ(As<CGAlphaBlendExpMaterial>(material).m_blARGB, 2); };
        cases.push_back(std::move(blend));
    }
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = c.record.File();
        MaterialPtr material(CGExpMaterial::Read(file.get()));
        ASSERT_NE(material, nullptr);
        // An old record has to be consumed exactly, or whatever follows it in the same file would
        // be read from the wrong place.
        EXPECT_EQ(file->Tell(), c.record.Size());
        c.check(*material);
    }
}

TEST(CGExpMaterial, RecordsCutShortGiveNone) {
    std::vector<MaterialCase> cases = CurrentRecords();
    MaterialCase old{"old particle", {}, {}};
    // The old particle layout is added because its extra state values are read on a path that the
    // current records do not take.
    old.record.Int(2).Int(1).Int(2).Int(0).Int(0).Int(1).Int(5).Int(6);
    old.record.Int(5).Int(0).Int(0).Int(5).Int(0).Int(0).Text(u"p").Text(u"");
    cases.push_back(std::move(old));
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ExpectEveryTruncationFails(c.record.Bytes(), [](CGFile& prefix) {
            // Counts as read only if an object comes back. Each shortened record has to give null,
            // so a half-filled material never reaches a caller.
            return MaterialPtr(CGExpMaterial::Read(&prefix)) != nullptr;
        });
    }
}

TEST(CGExpMaterial, RecordKitRoundTripsEveryType) {
    for (const MaterialCase& c : CurrentRecords()) {
        SCOPED_TRACE(c.name);
        MaterialPtr source = ReadMaterial(c.record);
        ASSERT_NE(source, nullptr);
        testing_support::ExpectRecordRoundTrip([&](CGFile& f) { return source->Save(&f); },
                                               [](CGFile& in, CGFile& out) {
                                                   MaterialPtr read(CGExpMaterial::Read(&in));
                                                   // The null test comes first, so a failed read is
                                                   // reported as false and Save is not called.
                                                   return read && read->Save(&out);
                                               });
    }
}

TEST(CGExpMaterial, NameCountsBeyondTheFileAreRefused) {
    RecordBytes record;
    // The record ends right after the count. Read has to reject it and must not return a material
    // with an empty or partial name.
    record.Int(1).Int(3).Int(0x40000000);  // a name of a billion units in a tiny file
    auto file = record.File();
    EXPECT_EQ(CGExpMaterial::Read(file.get()), nullptr);
}

TEST(CGExpMaterial, ClearResetsWhatEachTypeClears) {
    for (const MaterialCase& c : CurrentRecords()) {
        SCOPED_TRACE(c.name);
        MaterialPtr material = ReadMaterial(c.record);
        ASSERT_NE(material, nullptr);
        // The materials come from the full records, whose values differ from the fresh ones, so a
        // field that Clear skips can be told from one that it resets.
        material->Clear();
        switch (material->GetType()) {
            case CGExpMaterial::kTypeSimple: {
                auto& m = As<CGSimpleExpMaterial>(*material);
                EXPECT_EQ(Text(m.m_pTexDiffuse), u"");
                EXPECT_EQ(Text(m.m_pTexDiffuse_mask), u"");
                // Clear sets the switch to 0, while a fresh material has 1. Clearing is therefore
                // not the same as creating a new material.
                EXPECT_EQ(m.m_blDrawFiltered, 0);
                EXPECT_EQ(m.m_vColor, kTint) << "the colour stays";
                break;
            }
            case CGExpMaterial::kTypeParticle:
            case CGExpMaterial::kTypeWave: {
                // Both types go through the particle class, because the wave material inherits its
                // Clear behaviour for these fields.
                auto& m = As<CGParticleExpMaterial>(*material);
                const int32_t states[] = {m.g_dwTexFilter,        m.g_dwZEnable,        m.g_dwZWriteEnable,
                                          m.g_dwAlphaBlendEnable, m.g_dwAlphaBlendSrc, m.g_dwAlphaBlendDst};
                // The second state, z, is 1 after Clear but 0 in a fresh material. The other five
                // match the construction values.
                const int32_t expected[] = {2, 1, 0, 1, 5, 6};
                for (int i = 0; i < 6; ++i) EXPECT_EQ(states[i], expected[i]) << "state " << i;
                EXPECT_EQ(Text(m.m_pTexDiffuse), u"");
                EXPECT_EQ(Text(m.m_pTexDiffuse_mask), u"");
                // Unlike in the simple, mask and electric materials, the colour goes back to white
                // here.
                EXPECT_EQ(m.m_vColor, kWhite);
                EXPECT_EQ(m.m_fFactorRGB, 1.0f);
                EXPECT_EQ(m.m_fFactorAlpha, 1.0f);
                if (auto* wave = dynamic_cast<CGWaveExpMaterial*>(&m)) {
                    // 19 is the last float of the wave record, so still finding it shows that
                    // Clear stops at the particle part.
                    EXPECT_EQ(wave->m_fCommonSpeed, 19.0f) << "the wave values stay";
                }
                break;
            }
            case CGExpMaterial::kTypeMask: {
                auto& m = As<CGMaskExpMaterial>(*material);
                for (const CGString* name : {&m.m_pTexBtm, &m.m_pTexBtm_mask, &m.m_pTexMask, &m.m_pTexTop,
                                             &m.m_pTexTop_mask}) {
                    EXPECT_EQ(Text(*name), u"");
                }
                EXPECT_EQ(m.m_vColor, kTint);
                break;
            }
            case CGExpMaterial::kTypeElectric: {
                auto& m = As<CGElectricExpMaterial>(*material);
                EXPECT_EQ(Text(m.m_pTexNoise), u"");
                // 1 is the first of the eight floats in the electric record; a reset would have
                // brought back 2.5.
                EXPECT_EQ(m.m_fGlowStrength, 1.0f) << "the floats stay";
                EXPECT_EQ(m.m_vColor, kTint);
                break;
            }
            default:
                // Spot light and alpha blend: nothing changes.
                EXPECT_EQ(ExpMaterialSavedBytes(*material), c.record.Bytes());
                break;
        }
    }
}

}  // namespace
}  // namespace KV3
