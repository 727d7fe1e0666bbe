/*
 * Checks the region objects that are made by kind number: which kinds can be created, how
 * position, scale and Z angle become a matrix, which properties they expose and what bytes they
 * save. The layout tests fix the record field by field; later tests save a region, read it back
 * through ReadFromFile, or cut and alter the bytes in between. Regions on the stack are used
 * directly, while objects returned by a factory, a reader or Clone go into Held, which takes over
 * the reference they come with.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "effects/particles/CGAlphaMaskBornRegion.h"
#include "effects/particles/CGAnimPSBornRegion.h"
#include "effects/particles/CGGeometryPSBornRegion.h"
#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"
#include "tests/effects/particles/BornRegionTestSupport.h"

namespace KV3 {
namespace {

using namespace regiontest;

class BornRegionTest : public ::testing::Test {
protected:
    void SetUp() override { renderer.p = new CGERenderer(); }
    Held<CGERenderer> renderer;
};

// A kind can have a name without having a class: 1 is called Spline, yet CreateByKind gives null
// for it. Code that lists kinds by name must therefore check the created pointer. At -1 and 4,
// just outside the range, both the name and the object are null.
TEST(BornRegionKinds, FactoryMakesGeometryMaskAndAnimationOnly) {
    struct Case {
        int32_t kind;
        const char16_t* name;
        bool made;
    };
    for (const Case& c : {Case{0, u"Geometry", true}, Case{1, u"Spline", false}, Case{2, u"AlphaMask", true},
                          Case{3, u"SpriteAnim", true}}) {
        EXPECT_EQ(std::u16string(CGPSBornRegion::GetKindName(c.kind)), c.name);
        Held<CGPSBornRegion> region(CGPSBornRegion::CreateByKind(c.kind));
        EXPECT_EQ(region.get() != nullptr, c.made) << c.kind;
        if (region.get()) {
            EXPECT_EQ(region->GetKind(), c.kind);
        }
    }
    for (int32_t kind : {-1, 4}) {
        EXPECT_EQ(CGPSBornRegion::GetKindName(kind), nullptr);
        EXPECT_EQ(CGPSBornRegion::CreateByKind(kind), nullptr);
    }
}

// Vectors are rows here, so a scale factor stays with its row: row 0 is 2 times (cos, sin) and row
// 1 is 3 times (-sin, cos). With the angle 0.5, m[0][1] is 2 * 0.479 = 0.959; rotating before
// scaling would give 3 * 0.479 = 1.438. The three scales differ so that such a swap cannot go
// unnoticed.
TEST(BornRegionPlacement, MatrixIsScaleThenRotationThenPosition) {
    CGGeometryPSBornRegion region;
    region.SetScale({2.0f, 3.0f, 4.0f});
    region.SetAngleZ(0.5f);
    region.SetPos({10.0f, 20.0f, 30.0f});
    const CGMatrix& m = region.GetMatrix();
    const double c = std::cos(0.5);
    const double s = std::sin(0.5);
    EXPECT_NEAR(m.m[0][0], 2 * c, 1e-6);
    EXPECT_NEAR(m.m[0][1], 2 * s, 1e-6);
    EXPECT_NEAR(m.m[1][0], -3 * s, 1e-6);
    EXPECT_NEAR(m.m[1][1], 3 * c, 1e-6);
    EXPECT_EQ(m.m[2][2], 4.0f);
    // The position fills row 3 unscaled and unturned because it is applied last; applied before
    // the scale, x would become 2 * 10 even before the turn.
    EXPECT_EQ(m.m[3][0], 10.0f);
    EXPECT_EQ(m.m[3][1], 20.0f);
    EXPECT_EQ(m.m[3][2], 30.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
}

// The property index runs from 0 to count - 1, common block first. Names starting with two
// underscores are headings that close a block: index 6 closes the common one, so a geometry region
// with 10 entries has 7, 8 and 9 to itself. Adding a common property shifts these numbers for the
// three kinds.
TEST(BornRegionProperties, CommonBlockAndEachKindsOwn) {
    struct Case {
        int32_t kind;
        int32_t count;
        const char16_t* last;
    };
    for (const Case& c : {Case{0, 10, u"__Geometry Region"}, Case{2, 11, u"__Alpha Region"},
                          Case{3, 10, u"__Anim Region"}}) {
        Held<CGPSBornRegion> region(CGPSBornRegion::CreateByKind(c.kind));
        EXPECT_EQ(region->GetPropertyCount(), c.count);
        EXPECT_EQ(std::u16string(region->GetPropertyName(6)), u"__Common properties");
        EXPECT_EQ(std::u16string(region->GetPropertyName(c.count - 1)), c.last);
        EXPECT_EQ(region->GetPropertyName(c.count), nullptr);
        EXPECT_EQ(std::u16string(region->GetPropertyCaption(u"m_blEnableDrawing")), u"Draw region");
        CEditParamValue kind;
        ASSERT_TRUE(region->GetProperty(u"m_nCLSID", kind));
        EXPECT_EQ(std::u16string(kind.m_strValue.GetText()), CGPSBornRegion::GetKindName(c.kind));
        // The value passed in is the one just read, so neither a wrong tag nor an unknown text can
        // be the cause of the refusal.
        EXPECT_FALSE(region->SetProperty(u"m_nCLSID", kind)) << "the kind is read only";
        EXPECT_EQ(region->GetPropertyType(nullptr), nEPT_None);
    }
    EXPECT_EQ(CGGeometryPSBornRegion().GetPropertyClassID(u"m_pGeom"), 0x300);
    EXPECT_EQ(CGAnimPSBornRegion().GetPropertyClassID(u"m_pAnim"), 0x102);
}

// The property speaks degrees and the region stores radians: 90 * pi / 180 = 1.5708. The checks
// build on each other, because the angle set first is still in force when the scale is set, giving
// m[0][1] = 2 * sin 90 = 2.
TEST(BornRegionProperties, AngleInDegreesAndPlacementRebuildsTheMatrix) {
    CGGeometryPSBornRegion region;
    CEditParamValue value;
    value.SetFloat(90.0f);
    ASSERT_TRUE(region.SetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(region.GetAngleZ(), 1.5708f, 1e-4);
    ASSERT_TRUE(region.GetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(value.m_fValue, 90.0f, 1e-4);

    value.SetVector3({5.0f, 6.0f, 7.0f});
    ASSERT_TRUE(region.SetProperty(u"m_vPos", value));
    EXPECT_EQ(region.GetMatrix().m[3][0], 5.0f);
    value.SetVector3({2.0f, 2.0f, 2.0f});
    ASSERT_TRUE(region.SetProperty(u"m_vScale", value));
    EXPECT_NEAR(region.GetMatrix().m[0][1], 2.0f, 1e-6) << "scale x times sin 90";
    value.SetInt(1);
    EXPECT_FALSE(region.SetProperty(u"m_vPos", value)) << "a value of the wrong tag";
    value.SetBool(true);
    ASSERT_TRUE(region.SetProperty(u"m_blEnableDrawing", value));
    EXPECT_TRUE(region.IsDrawingEnabled());
}

// Base record and the geometry part of a region without geometry.
TEST(BornRegionRecord, LayoutOfTheCommonPart) {
    CGGeometryPSBornRegion region;
    region.SetPos({1.0f, 2.0f, 3.0f});
    region.SetScale({4.0f, 5.0f, 6.0f});
    region.SetAngleZ(0.25f);
    region.EnableDrawing(true);
    CGMemFile file(64, kReadWrite);
    ASSERT_TRUE(region.Save(&file));
    // The common part takes 37 bytes, then come the geometry's own version and present flag: 45 in
    // total. GetSize(false) counts what was written, not the 64 given to the constructor.
    EXPECT_EQ(file.GetSize(false), 4u + 4 + 12 + 12 + 4 + 1 + 4 + 4);
    Rewind(file);
    // The integers start at values that differ from the expected ones, so a read that succeeds
    // without storing its result is caught.
    int32_t kind = -1, version = 0, ownVersion = 0, present = -1;
    CGVector3 pos, scale;
    float angle = 0.0f;
    bool drawing = false;
    ASSERT_TRUE(Record_ReadInt32(file, kind) && Record_ReadInt32(file, version) && Record_ReadVector3(file, pos) &&
                Record_ReadVector3(file, scale) && Record_ReadFloat(file, angle) && Record_ReadBool(file, drawing) &&
                Record_ReadInt32(file, ownVersion) && Record_ReadInt32(file, present));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(pos, (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(scale, (CGVector3{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(angle, 0.25f);
    EXPECT_TRUE(drawing);
    EXPECT_EQ(ownVersion, 1);
    EXPECT_EQ(present, 0);
    EXPECT_FALSE(region.Save(nullptr));
}

// The own parts behind the common part (37 bytes): the mask's version, file
// name and area rect; the animation's version, present flag and record.
TEST_F(BornRegionTest, LayoutOfTheMaskAndAnimationParts) {
    constexpr uint32_t kCommonBytes = 4 + 4 + 12 + 12 + 4 + 1;
    CGAlphaMaskBornRegion mask;
    mask.SetMaskFileName(u"ab");
    mask.m_rcArea = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    CGMemFile maskFile(64, kReadWrite);
    ASSERT_TRUE(mask.Save(&maskFile));
    // 37 + 4 + 4 + 4 + 20 = 69 bytes, so the file has to grow beyond the 64 it was created with.
    // The name is stored as a length in characters, followed by two-byte characters without a
    // terminator.
    EXPECT_EQ(maskFile.GetSize(false), kCommonBytes + 4 + 4 + 2 * 2 + 5 * 4);
    maskFile.Seek(kCommonBytes, FILE_BEGIN);
    int32_t version = 0, length = 0;
    char16_t text[2] = {};
    float rect[5] = {};
    ASSERT_TRUE(Record_ReadInt32(maskFile, version) && Record_ReadInt32(maskFile, length));
    ASSERT_EQ(maskFile.Read(text, sizeof text), sizeof text);
    ASSERT_EQ(maskFile.Read(rect, sizeof rect), sizeof rect);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(std::u16string(text, 2), u"ab");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rect[i], static_cast<float>(i + 1)) << "left, top, right, bottom, z";

    Held<CGExpSimpleGeometryR> mesh(MakeTriangles(renderer.get(), u"g", {{0, 0, 2, 0, 0, 1}}));
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    animation->InsertGeometry(mesh.get());
    CGAnimPSBornRegion anim;
    anim.SetAnimation(animation.get());
    CGMemFile animFile(256, kReadWrite);
    ASSERT_TRUE(anim.Save(&animFile));
    CGMemFile alone(256, kReadWrite);
    ASSERT_TRUE(CGSpriteAnimation::Save(&alone, animation.get()));
    const std::vector<uint8_t> bytes = Bytes(animFile);
    const std::vector<uint8_t> record = Bytes(alone);
    // This must stop the test on a mismatch, because std::equal below walks record.size() bytes
    // from offset 45 of bytes and would run past the end of a shorter vector.
    ASSERT_EQ(bytes.size(), kCommonBytes + 4 + 4 + record.size());
    animFile.Seek(kCommonBytes, FILE_BEGIN);
    int32_t present = 0;
    ASSERT_TRUE(Record_ReadInt32(animFile, version) && Record_ReadInt32(animFile, present));
    EXPECT_EQ(version, 1);
    EXPECT_NE(present, 0);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + kCommonBytes + 8))
        << "the animation's own record follows the flag";
}

TEST_F(BornRegionTest, EveryKindRoundTripsThroughItsRecord) {
    CGGeometryPSBornRegion geometry;
    geometry.SetPos({7.0f, 8.0f, 9.0f});
    geometry.SetAngleZ(1.0f);
    // Two triangles with corners (0,0), (2,0), (0,1) and (0,0), (3,0), (0,2) have the areas 1 and
    // 3, which explains the two table entries and the total of 4 expected after reading.
    Held<CGExpSimpleGeometryR> mesh(MakeTriangles(renderer.get(), u"g", {{0, 0, 2, 0, 0, 1}, {0, 0, 3, 0, 0, 2}}));
    geometry.SetGeometry(mesh.get());
    Held<CGPSBornRegion> readGeometry(RoundTrip(geometry, renderer.get()));
    ASSERT_NE(readGeometry.get(), nullptr);
    auto* g = static_cast<CGGeometryPSBornRegion*>(readGeometry.get());
    EXPECT_EQ(g->GetPos(), geometry.GetPos());
    EXPECT_EQ(g->GetAngleZ(), 1.0f);
    EXPECT_EQ(g->GetMatrix().m[3][1], 8.0f) << "the matrix is rebuilt after reading";
    ASSERT_NE(g->PeekGeometry(), nullptr);
    EXPECT_EQ(g->GetAreaTable().GetCount(), 2);
    EXPECT_FLOAT_EQ(g->GetTotalArea(), 4.0f);

    CGAlphaMaskBornRegion mask;
    mask.SetMaskFileName(u"mask.png");
    mask.m_rcArea = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    mask.EnableDrawing(true);
    Held<CGPSBornRegion> readMask(RoundTrip(mask, renderer.get()));
    ASSERT_NE(readMask.get(), nullptr);
    auto* m = static_cast<CGAlphaMaskBornRegion*>(readMask.get());
    EXPECT_EQ(std::u16string(m->GetMaskFileName().GetText()), u"mask.png");
    EXPECT_EQ(m->m_rcArea, mask.m_rcArea);
    EXPECT_TRUE(m->IsDrawingEnabled());
    EXPECT_EQ(m->PeekRenderer(), renderer.get());

    CGAnimPSBornRegion anim;
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    animation->InsertGeometry(mesh.get());
    anim.SetAnimation(animation.get());
    anim.SetScale({2.0f, 2.0f, 1.0f});
    Held<CGPSBornRegion> readAnim(RoundTrip(anim, renderer.get()));
    ASSERT_NE(readAnim.get(), nullptr);
    auto* a = static_cast<CGAnimPSBornRegion*>(readAnim.get());
    ASSERT_NE(a->PeekAnimation(), nullptr);
    EXPECT_NE(a->PeekAnimation(), animation.get()) << "a new animation is read";
    EXPECT_EQ(a->PeekAnimation()->GetGeometryCount(), 1);
    EXPECT_EQ(a->GetAreaTableCount(), 1);
    EXPECT_EQ(a->GetScale(), (CGVector3{2.0f, 2.0f, 1.0f}));
}

// The record of each kind is cut at every length short of the full one, and each cut must give
// null rather than a half-filled region.
TEST_F(BornRegionTest, ReadFromFileRefusesWhatItCannotReadWhole) {
    EXPECT_EQ(CGPSBornRegion::ReadFromFile(nullptr, renderer.get()), nullptr);
    CGMemFile empty(16, kReadWrite);
    EXPECT_EQ(CGPSBornRegion::ReadFromFile(&empty, renderer.get()), nullptr) << "no kind";

    CGAnimPSBornRegion anim;
    Held<CGExpSimpleGeometryR> mesh(MakeTriangles(renderer.get(), u"g", {{0, 0, 2, 0, 0, 1}}));
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    animation->InsertGeometry(mesh.get());
    anim.SetAnimation(animation.get());
    CGGeometryPSBornRegion geometry;
    geometry.SetGeometry(mesh.get());
    CGAlphaMaskBornRegion mask;
    mask.SetMaskFileName(u"m.png");
    for (CGPSBornRegion* region : {static_cast<CGPSBornRegion*>(&geometry), static_cast<CGPSBornRegion*>(&mask),
                                   static_cast<CGPSBornRegion*>(&anim)}) {
        CGMemFile file(256, kReadWrite);
        ASSERT_TRUE(region->Save(&file));
        const std::vector<uint8_t> bytes = Bytes(file);
        // Starts at 1 because the empty file is covered above, and stops before bytes.size(),
        // where the record is complete and would be read.
        for (size_t cut = 1; cut < bytes.size(); ++cut) {
            CGMemFile part(256, kReadWrite);
            FillPrefix(part, bytes, cut);
            EXPECT_EQ(CGPSBornRegion::ReadFromFile(&part, renderer.get()), nullptr)
                << "kind " << region->GetKind() << " cut at " << cut;
        }
        // The same record under the kind without a class.
        std::vector<uint8_t> spline = bytes;
        // The kind is a little-endian int32 at the very start, and for kinds 0, 2 and 3 its upper
        // three bytes are 0, so changing the first byte is enough to make it 1. The rest stays
        // whole, which leaves the kind as the sole reason for the null.
        spline[0] = 1;
        CGMemFile renamed(256, kReadWrite);
        FillPrefix(renamed, spline, spline.size());
        EXPECT_EQ(CGPSBornRegion::ReadFromFile(&renamed, renderer.get()), nullptr);
    }
}

// Clone makes a new region whose single reference belongs to the caller, but it takes over the
// geometry pointer as it is. Both regions then look at one mesh, so a change to that mesh is seen
// through both.
TEST_F(BornRegionTest, CloneCopiesPlacementAndSharesTheContent) {
    CGGeometryPSBornRegion region;
    Held<CGExpSimpleGeometryR> mesh(MakeTriangles(renderer.get(), u"g", {{0, 0, 2, 0, 0, 1}}));
    region.SetGeometry(mesh.get());
    region.SetPos({3.0f, 4.0f, 5.0f});
    region.SetAngleZ(0.5f);
    region.EnableDrawing(true);
    Held<CGPSBornRegion> copy(region.Clone());
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetKind(), 0);
    EXPECT_EQ(copy->GetPos(), region.GetPos());
    EXPECT_EQ(copy->GetMatrix().m[3][0], 3.0f);
    EXPECT_TRUE(copy->IsDrawingEnabled());
    EXPECT_EQ(static_cast<CGGeometryPSBornRegion*>(copy.get())->PeekGeometry(), mesh.get());

    // From a region of another kind only the placement is taken.
    CGAnimPSBornRegion other;
    other.CopyFrom(&region);
    EXPECT_EQ(other.GetPos(), region.GetPos());
    EXPECT_EQ(other.PeekAnimation(), nullptr);
}

}  // namespace
}  // namespace KV3
