/*
 * Checks how a geometry record is read, refused and written back, and how a loaded geometry
 * answers depth queries, merges faces and shares its mesh. The helpers build records field by
 * field in file order, so a test can damage one field and leave the rest valid. Most expectations
 * then go through CGExpGeometry::Read, which returns an owned object or null, and through Save,
 * whose bytes are compared with the record. Placement under the world matrix is observed by
 * appending a geometry to another one and looking at the copied vertices. Reference counts are
 * checked directly, because meshes and materials are shared between owners.
 */
#include "render/CGExpGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/RecordIO.h"
#include "tests/render/ExpRecordFiles.h"
#include "tests/render/RenderTestFiles.h"
#include "tests/support/RecordKit.h"
#include "tests/support/Counted.h"

namespace KV3 {
namespace {

using GeometryPtr = kv3test::Counted<CGExpGeometry>;
using SimplePtr = kv3test::Counted<CGExpSimpleGeometry>;
using MeshPtr = kv3test::Counted<TVFG>;

// A face whose vertices sit at (x + i, y + i, z[i]) with colour and texture
// coordinates that tell the vertices apart.
CTVFGFace_ Face(float x, float y, float z0, float z1, float z2) {
    const float z[] = {z0, z1, z2};
    CTVFGFace_ face;
    for (int i = 0; i < 3; ++i) {
        // The colour steps by one grey level per vertex, 0xFF000000, 0xFF010101, 0xFF020202.
        // Vertex 2 of Face(10, 20, -1, 2, 0.5f) is therefore at (12, 22, 0.5) with texture
        // coordinates (1.0, 0.5), so a swapped vertex or field shows up in a comparison.
        face.v[i] =
            CVertexCT1{x + i, y + i, z[i], 0xFF000000u | static_cast<uint32_t>(i * 0x10101), 0.5f * i, 0.25f * i};
    }
    return face;
}

CGMatrix Translation(float x, float y, float z) {
    CGMatrix m;
    m.SetTranslation(x, y, z);
    return m;
}

RecordBytes& Matrix(RecordBytes& bytes, const CGMatrix& m) {
    // The matrix is stored as its 16 floats in memory order, 64 bytes without a count or version.
    return bytes.Raw(m.Data(), 64);
}

// A mesh with the given faces and, for a type of 1..7, a fresh material.
MeshPtr MakeMesh(const std::vector<CTVFGFace_>& faces, int32_t materialType = 0) {
    MeshPtr mesh(new TVFG);
    for (const CTVFGFace_& face : faces) EXPECT_TRUE(mesh->GetFaces().AppendValue(face));
    // Create returns null for a type outside 1..7, so the default type 0 leaves the mesh without a
    // material.
    if (CGExpMaterial* material = CGExpMaterial::Create(materialType)) {
        mesh->SetMaterial(material);
        // The mesh holds its own reference after SetMaterial. Dropping the one from Create leaves
        // the mesh as sole owner, which the reference count of 2 in the append test depends on.
        material->Release();
    }
    return mesh;
}

SimplePtr MakeGeometry(const std::vector<CTVFGFace_>& faces, int32_t materialType = 0) {
    SimplePtr geometry(new CGExpSimpleGeometry);
    MeshPtr mesh = MakeMesh(faces, materialType);
    // The geometry takes its own reference here, so the mesh outlives the local pointer that is
    // released on return.
    EXPECT_TRUE(geometry->SetMesh(mesh.get()));
    return geometry;
}

GeometryPtr ReadGeometry(const RecordBytes& record, size_t size = SIZE_MAX) {
    auto file = record.File(size);
    return GeometryPtr(CGExpGeometry::Read(file.get()));
}

// The result is borrowed: the cast adds no reference, so the pointer is good only while the
// geometry it came from is held. It is null for a geometry of another class.
CGExpSimpleGeometry* Simple(const GeometryPtr& geometry) { return dynamic_cast<CGExpSimpleGeometry*>(geometry.get()); }

// Serves as a comparison of the whole saved state: two geometries with equal saved bytes agree in
// each field that a record carries.
std::vector<uint8_t> SavedBytes(CGExpGeometry& geometry) {
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    EXPECT_TRUE(geometry.Save(&file));
    return FileBytes(file);
}

// The common part and the simple part's head of a geometry record.
RecordBytes& Head(RecordBytes& bytes, uint32_t version, const CGMatrix& matrix, int32_t meshFlag) {
    // The two leading ones are the kind and the version of the common part. The version parameter
    // belongs to the simple part, which starts after the name and gates the trailing fields.
    bytes.Int(1).Int(1).Text(u"door").UInt(version);
    return Matrix(bytes, matrix).Int(meshFlag);
}

// A current record: "door", translated, a mesh with a simple material and
// two faces, a tint, an alpha and the dynamic flag.
RecordBytes CurrentRecord() {
    const CTVFGFace_ faces[] = {Face(0, 0, 3, 4, 5), Face(10, 20, -1, 2, 0.5f)};
    RecordBytes bytes;
    Head(bytes, 3, Translation(5, 6, 7), 1);
    // The first 1 says that a material follows. From there on it is a complete material record:
    // type 1, version 3, two names, the filter byte and a colour.
    bytes.Int(1).Int(1).Int(3).Text(u"door.png").Text(u"").Byte(1).Floats({1, 1, 1, 1});  // material
    // A face is three vertices of 24 bytes (five floats and a colour), so the two faces add 2 * 72
    // = 144 bytes after their count.
    bytes.Int(2).Raw(faces, sizeof faces);                                                // faces
    bytes.UInt(0x80FF4020u).Float(0.5f).Byte(1);
    return bytes;
}

TEST(CGExpGeometry, CurrentRecordReadsWholeAndWritesBackByteForByte) {
    const RecordBytes record = CurrentRecord();
    auto file = record.File();
    GeometryPtr geometry(CGExpGeometry::Read(file.get()));
    ASSERT_NE(geometry, nullptr);
    // Records can follow one another in a file, so Read has to stop exactly at the end of its own
    // record.
    EXPECT_EQ(file->Tell(), record.Size());
    // Read hands over a single reference, which the wrapper releases. A higher count here would
    // mean a leaked geometry.
    EXPECT_EQ(geometry->GetRefCount(), 1);
    EXPECT_EQ(geometry->GetKind(), 1);
    EXPECT_EQ(Text(geometry->GetName()), u"door");
    CGExpSimpleGeometry* simple = Simple(geometry);
    ASSERT_NE(simple, nullptr);
    // The translation sits in row 3 of the matrix, since vertices are multiplied from the left as
    // rows: (5, 6, 7) lands in m[3][0] to m[3][2].
    EXPECT_EQ(simple->m_mtrxWorld.m[3][0], 5.0f);
    EXPECT_EQ(simple->m_mtrxWorld.m[3][2], 7.0f);
    EXPECT_EQ(simple->m_dwColor, 0x80FF4020u);
    EXPECT_EQ(simple->m_fAlpha, 0.5f);
    EXPECT_EQ(simple->m_blDynamicVB, 1);
    const TVFG* mesh = simple->PeekMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetFaceCount(), 2);
    EXPECT_EQ(mesh->GetFaces().GetAt(1), Face(10, 20, -1, 2, 0.5f));
    ASSERT_NE(mesh->PeekMaterial(), nullptr);
    EXPECT_EQ(mesh->PeekMaterial()->GetType(), CGExpMaterial::kTypeSimple);
    EXPECT_EQ(SavedBytes(*geometry), record.Bytes());
}

TEST(CGExpGeometry, RoundTripsEveryMaterialTypeThroughPlainAndScrambledFilesWithTheWritersCallSizes) {
    DataFilesSetup setup;
    ASSERT_TRUE(setup.Ok());
    const std::vector<CTVFGFace_> faces = {Face(0, 0, 1, 2, 3), Face(1, 1, 4, 5, 6), Face(2, 2, 7, 8, 9)};
    // Type 0: a mesh without material; -1: no mesh at all; -2: a mesh without faces.
    for (int32_t type = -2; type <= 7; ++type) {
        // Types 0 and -2 pass through MakeMesh, where Create yields no material for them. Only -1
        // skips the mesh altogether, so the three ways of having no faces or no material stay
        // apart.
        SimplePtr original = type == -1 ? SimplePtr(new CGExpSimpleGeometry)
                                        : MakeGeometry(type == -2 ? std::vector<CTVFGFace_>{} : faces, type);
        original->SetName(u"g\u00E9om\u00E9trie");
        original->m_mtrxWorld.SetScaling(2, 3, 4);
        original->m_dwColor = 0x11223344u;
        original->m_fAlpha = 0.75f;
        original->m_blDynamicVB = 1;
        // The reference bytes come from a memory file, so both the plain and the scrambled round
        // trip are measured against the same unscrambled record.
        const std::vector<uint8_t> expected = SavedBytes(*original);
        for (const bool scrambled : {false, true}) {
            SCOPED_TRACE("material type " + std::to_string(type) + (scrambled ? " scrambled" : " plain"));
            std::vector<uint32_t> written;
            auto file = WriteForReadBack(
                scrambled, [&](CGFile* f) { return original->Save(f); }, written);
            GeometryPtr back(CGExpGeometry::Read(file.get()));
            ASSERT_NE(back, nullptr);
            // The reader has to ask for the same sizes in the same order as the writer stored
            // them. Merging or splitting a read would still give the right fields in a plain file
            // but would fail here.
            EXPECT_EQ(file->calls, written);
            EXPECT_EQ(file->Tell(), file->GetSize(false));
            EXPECT_EQ(SavedBytes(*back), expected);
            const TVFG* mesh = Simple(back)->PeekMesh();
            // A mesh without faces must come back as a mesh and not as null, which is what
            // separates type -2 from type -1.
            EXPECT_EQ(mesh != nullptr, type != -1);
            if (mesh) {
                EXPECT_EQ(mesh->PeekMaterial() != nullptr, type > 0);
            }
        }
    }
}

TEST(CGExpGeometry, FacesTravelAsOneBlock) {
    SimplePtr geometry = MakeGeometry({Face(0, 0, 1, 1, 1), Face(0, 0, 2, 2, 2), Face(0, 0, 3, 3, 3)});
    CallLogFile file;
    ASSERT_TRUE(geometry->Save(&file));
    // kind, version, name count (empty name), simple version, matrix, mesh
    // flag, material flag, face count, the faces, colour, alpha, dynamic flag.
    const std::vector<uint32_t> expected = {4, 4, 4, 4, 64, 4, 4, 4, 216, 4, 4, 1};
    // The 216 is 3 faces * 3 vertices * 24 bytes in one call. The empty name costs only its 4-byte
    // count, with no call for the characters.
    EXPECT_EQ(file.calls, expected);
}

TEST(CGExpGeometry, KindsOtherThanSimpleGiveNoneAfterFourBytes) {
    for (const int32_t kind : {0, 2, -1}) {
        RecordBytes record;
        // The version and name behind the kind are well formed, so the kind alone causes the
        // refusal.
        record.Int(kind).Int(1).Text(u"base");
        auto file = record.File();
        EXPECT_EQ(CGExpGeometry::Read(file.get()), nullptr) << kind;
        // The kind is read before anything else and decides which class is built. With no class
        // for it, the reader leaves the file just behind those four bytes.
        EXPECT_EQ(file->Tell(), 4u) << kind;
    }
}

TEST(CGExpGeometry, ClosedFilesAreNotRead) {
    CallLogFile file;
    file.Close();
    EXPECT_EQ(CGExpGeometry::Read(&file), nullptr);
    EXPECT_EQ(CGExpGeometry::Read(nullptr), nullptr);
    // The closed file is recognised before a read is tried, so the log stays empty.
    EXPECT_TRUE(file.calls.empty());
    SimplePtr geometry = MakeGeometry({Face(0, 0, 1, 1, 1)});
    EXPECT_FALSE(geometry->Save(&file));
    EXPECT_FALSE(geometry->Load(&file));
    // The mesh makes the check itself and does not rely on the geometry having done it.
    EXPECT_FALSE(geometry->PeekMesh()->Save(&file));
}

// Older simple parts end earlier; the fields they lack keep their
// construction values. The version is compared unsigned.
TEST(CGExpGeometry, SimplePartVersionsGateTheTrailingFields) {
    struct Case {
        uint32_t version;
        uint32_t color;
        float alpha;
        uint8_t dynamic;
    };
    // Color and alpha need a version above 1, the dynamic flag one above 2. Taken as signed,
    // 0xFFFFFFFF would be -1 and would lose all three fields; unsigned it is the largest version
    // and has them all.
    const Case cases[] = {{0, 0xFFFFFFFFu, 1.0f, 0},
                          {1, 0xFFFFFFFFu, 1.0f, 0},
                          {2, 0x12345678u, 0.25f, 0},
                          {3, 0x12345678u, 0.25f, 1},
                          {0xFFFFFFFFu, 0x12345678u, 0.25f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordBytes record;
        // With mesh flag 0 the trailing fields follow the flag directly, so a wrongly gated field
        // changes the final file position.
        Head(record, c.version, CGMatrix::Identity(), 0);
        if (c.version > 1) record.UInt(0x12345678u).Float(0.25f);
        if (c.version > 2) record.Byte(1);
        auto file = record.File();
        GeometryPtr geometry(CGExpGeometry::Read(file.get()));
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(file->Tell(), record.Size());
        EXPECT_EQ(Simple(geometry)->m_dwColor, c.color);
        EXPECT_EQ(Simple(geometry)->m_fAlpha, c.alpha);
        EXPECT_EQ(Simple(geometry)->m_blDynamicVB, c.dynamic);
    }
}

TEST(CGExpGeometry, MeshPresenceAndFaceCounts) {
    struct Case {
        const char* name;
        int32_t meshFlag;
        int32_t faceCount;  // written when the mesh is present
        bool hasMesh;
    };
    // The flag is tested against zero and not against 1, so 7 still announces a mesh. A count of
    // -5 reads no face data, and the trailing fields begin right after it.
    const Case cases[] = {{"flag 0: no mesh", 0, 0, false},
                          {"any non-zero flag: a mesh", 7, 0, true},
                          {"negative face count: no faces", 1, -5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordBytes record;
        Head(record, 3, CGMatrix::Identity(), c.meshFlag);
        // The 0 is the mesh's material flag; the face count comes after it. Both are present only
        // if the mesh flag is non-zero.
        if (c.meshFlag != 0) record.Int(0).Int(c.faceCount);
        record.UInt(0).Float(0).Byte(0);
        auto file = record.File();
        GeometryPtr geometry(CGExpGeometry::Read(file.get()));
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(file->Tell(), record.Size());
        const TVFG* mesh = Simple(geometry)->PeekMesh();
        EXPECT_EQ(mesh != nullptr, c.hasMesh);
        if (mesh) {
            EXPECT_EQ(mesh->GetFaceCount(), 0);
        }
        // 1.0e38f is the answer when no vertex supplies a depth. A caller that takes the minimum
        // over several geometries can thus include empty ones without a special case.
        EXPECT_EQ(geometry->GetMinDepth(), 1.0e38f);
        EXPECT_EQ(geometry->GetMinDepthTransformed(Translation(0, 0, -5)), 1.0e38f);
    }
}

TEST(CGExpGeometry, DamagedRecordsGiveNone) {
    struct Case {
        const char* name;
        RecordBytes record;
    };
    std::vector<Case> cases(4);
    cases[0].name = "face count beyond the bytes left";
    // The count asks for 2147483647 * 72 = 154618822584 bytes, more than 32 bits can hold, while 9
    // bytes are left. The size has to be compared without wrapping.
    Head(cases[0].record, 3, CGMatrix::Identity(), 1).Int(0).Int(0x7FFFFFFF).UInt(0).Float(0).Byte(0);
    cases[1].name = "three faces announced, two stored";
    const CTVFGFace_ two[] = {Face(0, 0, 0, 0, 0), Face(1, 1, 1, 1, 1)};
    // Three faces need 216 bytes and 144 are stored, so the record ends inside the face block.
    Head(cases[1].record, 3, CGMatrix::Identity(), 1).Int(0).Int(3).Raw(two, sizeof two);
    cases[2].name = "unknown material type inside the mesh";
    // Type 8 is one past the last known material. The failure inside the nested material has to
    // carry up through the mesh to the geometry.
    Head(cases[2].record, 3, CGMatrix::Identity(), 1).Int(1).Int(8).Int(1).Int(0).UInt(0).Float(0).Byte(0);
    cases[3].name = "material record cut short inside the mesh";
    // Type 5 needs two colours and a radius, 36 bytes after its version, and gets only the first
    // colour's 16.
    Head(cases[3].record, 3, CGMatrix::Identity(), 1).Int(1).Int(5).Int(1).Floats({0, 0, 0, 1});
    for (const Case& c : cases) {
        EXPECT_EQ(ReadGeometry(c.record), nullptr) << c.name;
    }
}

// What play lays out from a geometry (its bounds, the rect a game derives
// from them, hit tests) must stay a number: a transform entry or a vertex's
// place or texture coordinate beyond the reach of a record, or not a number
// at all, and a transform that divides the vertices by a w of 0 (a last
// column of zeros), are refused. At the reach either way the record reads.
TEST(CGExpGeometry, TransformsAndVerticesOutOfReachGiveNone) {
    // Twice the limit is clearly outside it yet still finite, so these cases test the range check
    // and not the check for infinity.
    const float beyond = kRecordReach * 2.0f;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int32_t row, column;  // a transform entry, or -1
        int32_t vertexFloat;  // 0 x, 1 y, 2 z, 3 u, 4 v of the first vertex, or -1
        float value;
        bool read;
    };
    // Each row changes a single float of an otherwise valid record. The row that zeroes entry (3,
    // 3) leaves a last column of 0, 0, 0, 0, which gives w = 0 at each vertex although the entry
    // itself is within reach.
    const Case cases[] = {
        {"a scale at the reach", 0, 0, -1, kRecordReach, true},
        {"a translation at the reach", 3, 1, -1, -kRecordReach, true},
        {"a scale beyond the reach", 0, 0, -1, std::numeric_limits<float>::max(), false},
        {"a shear beyond the reach", 1, 0, -1, -beyond, false},
        {"a translation beyond the reach", 3, 2, -1, beyond, false},
        {"no last 1", 3, 3, -1, 0.0f, false},
        {"x at the reach", -1, -1, 0, -kRecordReach, true},
        {"x beyond the reach", -1, -1, 0, beyond, false},
        {"y infinite", -1, -1, 1, inf, false},
        {"z not a number", -1, -1, 2, nan, false},
        {"u infinite", -1, -1, 3, -inf, false},
        {"v beyond the reach", -1, -1, 4, -beyond, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGMatrix matrix = Translation(5, 6, 7);
        CTVFGFace_ face = Face(1, 2, 3, 4, 5);
        if (c.row >= 0) matrix.m[c.row][c.column] = c.value;
        // The pointers are in the order that vertexFloat counts, x, y, z, u, v, and point into the
        // local face, so the write below changes the record's data before it is stored.
        float* vertex[] = {&face.v[0].x, &face.v[0].y, &face.v[0].z, &face.v[0].u, &face.v[0].v};
        if (c.vertexFloat >= 0) *vertex[c.vertexFloat] = c.value;
        RecordBytes record;
        Head(record, 3, matrix, 1).Int(0).Int(1).Raw(&face, sizeof face).UInt(0xFFFFFFFFu).Float(1).Byte(0);
        EXPECT_EQ(ReadGeometry(record) != nullptr, c.read);
    }
}

// A transform whose last column is not 0, 0, 0, 1 reads, and its vertices
// lay out divided by their w (unless it is about 1); only a w of 0 at a
// vertex, or one so small that the division grows the place beyond reach,
// fails the record. The first vertex (1, 2, 3) sits under a translation by
// (5, 6, 7).
TEST(CGExpGeometry, TransformsThatDivideByWReadAndLayOutDivided) {
    const float tiny = 1.0f / kRecordReach;
    struct Case {
        const char* name;
        int32_t row, column;
        float value;
        bool read;
        CGVector3 laidOut;  // the first vertex transformed
    };
    // The translation moves (1, 2, 3) to (6, 8, 10), so a w of 2 gives (3, 4, 5). With 0.5 in
    // entry (0, 3), w is 1 * 0.5 + 1 = 1.5 and x becomes 6 / 1.5 = 4. With -1 there, w is 1 * -1 +
    // 1 = 0 at the first vertex but -1 and -2 at the others, so a single bad vertex refuses the
    // record.
    const Case cases[] = {
        {"w of 2", 3, 3, 2.0f, true, {3.0f, 4.0f, 5.0f}},
        {"w of -2", 3, 3, -2.0f, true, {-3.0f, -4.0f, -5.0f}},
        {"w one float step above 1", 3, 3, 1.0f + 0x1p-23f, true, {6.0f, 8.0f, 10.0f}},
        {"w from the place (1.5 here)", 0, 3, 0.5f, true, {4.0f, 8.0f / 1.5f, 10.0f / 1.5f}},
        {"w at the inverse of the reach", 3, 3, tiny, true,
         {6.0f * kRecordReach, 8.0f * kRecordReach, 10.0f * kRecordReach}},
        {"w below the inverse of the reach", 3, 3, tiny / 2.0f, false, {}},
        {"w of 0 at the first vertex", 0, 3, -1.0f, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGMatrix matrix = Translation(5, 6, 7);
        matrix.m[c.row][c.column] = c.value;
        const CTVFGFace_ face = Face(1, 2, 3, 4, 5);
        RecordBytes record;
        Head(record, 3, matrix, 1).Int(0).Int(1).Raw(&face, sizeof face).UInt(0xFFFFFFFFu).Float(1).Byte(0);
        GeometryPtr read = ReadGeometry(record);
        ASSERT_EQ(read != nullptr, c.read);
        // Refused rows end here; their laidOut is left empty and never compared.
        if (!read) continue;
        SimplePtr laidOut(new CGExpSimpleGeometry);
        // Appending to an empty geometry applies the source's world matrix to the copied vertices,
        // division by w included, and so makes the laid-out places visible.
        ASSERT_TRUE(laidOut->AppendFaces(Simple(read)));
        // GetMesh adds a reference for the caller, and the wrapper releases it at the end of the
        // loop body.
        const MeshPtr mesh(laidOut->GetMesh());
        const CVertexCT1& first = mesh->GetFaces().GetItems()[0].v[0];
        EXPECT_FLOAT_EQ(first.x, c.laidOut.x);
        EXPECT_FLOAT_EQ(first.y, c.laidOut.y);
        EXPECT_FLOAT_EQ(first.z, c.laidOut.z);
    }
}

TEST(CGExpGeometry, FaceCountIsCheckedAgainstTheBytesLeftBeforeAnyFaceIsRead) {
    const CTVFGFace_ two[] = {Face(0, 0, 0, 0, 0), Face(1, 1, 1, 1, 1)};
    RecordBytes record;
    // Three faces need 216 bytes. After the count there are 2 * 72 + 4 + 4 + 1 = 153, so the
    // trailing fields are there but cannot make up for the third face.
    Head(record, 3, CGMatrix::Identity(), 1).Int(0).Int(3).Raw(two, sizeof two).UInt(0).Float(0).Byte(0);
    CallLogFile file;
    ASSERT_EQ(file.Write(record.Bytes().data(), static_cast<uint32_t>(record.Size())), record.Size());
    file.Seek(0, FILE_BEGIN);
    // Building the file logged a write. Clearing the log leaves only the reader's calls for the
    // check below.
    file.calls.clear();
    EXPECT_EQ(CGExpGeometry::Read(&file), nullptr);
    ASSERT_FALSE(file.calls.empty());
    EXPECT_EQ(file.calls.back(), 4u) << "the read stops at the face count";
}

TEST(CGExpGeometry, RecordsCutShortGiveNone) {
    const RecordBytes record = CurrentRecord();
    testing_support::ExpectEveryTruncationFails(record.Bytes(), [](CGFile& prefix) {
        // The wrapper releases a geometry that does get read, so a failing prefix is reported
        // without also leaking an object.
        return GeometryPtr(CGExpGeometry::Read(&prefix)) != nullptr;
    });
}

// The current record with its mesh, material and trailing fields, and a
// geometry without mesh, each save, load and save again the same bytes.
TEST(CGExpGeometry, RecordKitRoundTripsWithAndWithoutMesh) {
    GeometryPtr withMesh = ReadGeometry(CurrentRecord());
    ASSERT_NE(withMesh, nullptr);
    GeometryPtr bare(new CGExpSimpleGeometry());
    // The list holds borrowed pointers; both wrappers stay alive until the loop is done.
    for (CGExpGeometry* geometry : {withMesh.get(), bare.get()}) {
        testing_support::ExpectRecordRoundTrip([&](CGFile& f) { return geometry->Save(&f); },
                                               [](CGFile& in, CGFile& out) {
                                                   GeometryPtr read(CGExpGeometry::Read(&in));
                                                   // A failed read must return false before Save is
                                                   // called on a null pointer.
                                                   return read && read->Save(&out);
                                               });
    }
}

TEST(CGExpGeometry, DepthQueries) {
    SimplePtr geometry = MakeGeometry({Face(0, 0, 3, 4, 5), Face(0, 0, 2.5f, 9, 6)});
    geometry->m_mtrxWorld = Translation(0, 0, 10);
    // The smallest stored z is 2.5, in the second face. The world matrix would make it 12.5, so
    // this query works on the raw vertices.
    EXPECT_EQ(geometry->GetMinDepth(), 2.5f) << "no matrix at all";
    // 2.5 + 10 - 1 = 11.5. Two translations give the same result in either order, so it takes the
    // scaling below to fix the order.
    EXPECT_EQ(geometry->GetMinDepthTransformed(Translation(0, 0, -1)), 11.5f) << "world x M";
    CGMatrix scale;
    scale.SetScaling(1, 1, -1);
    // World first, then M: (z + 10) * -1, smallest for the largest z.
    EXPECT_EQ(geometry->GetMinDepthTransformed(scale), -19.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    SimplePtr withNan = MakeGeometry({Face(0, 0, nan, 7, nan)});
    // A comparison with NaN is false, so such a vertex must never become the minimum, even when it
    // comes first. If no real number is found, the answer is the same 1.0e38f as for an empty
    // mesh.
    EXPECT_EQ(withNan->GetMinDepth(), 7.0f);
    SimplePtr onlyNan = MakeGeometry({Face(0, 0, nan, nan, nan)});
    EXPECT_EQ(onlyNan->GetMinDepth(), 1.0e38f);
}

TEST(CGExpGeometry, AppendFacesPlacesCopiesByTheOthersMatrix) {
    SimplePtr source = MakeGeometry({Face(0, 0, 1, 2, 3), Face(5, 5, 1, 1, 1)}, CGExpMaterial::kTypeMask);
    source->m_mtrxWorld = Translation(10, 0, 0);
    SimplePtr target(new CGExpSimpleGeometry);
    // The target gets a matrix of its own to show that it plays no part: the copies move by the
    // source's 10 in x, and not by 100 in y or its inverse.
    target->m_mtrxWorld = Translation(0, 100, 0);
    const CGMatrix targetMatrix = target->m_mtrxWorld;

    ASSERT_TRUE(target->AppendFaces(source.get()));
    const TVFG* mesh = target->PeekMesh();
    ASSERT_NE(mesh, nullptr) << "an empty mesh is made first";
    ASSERT_EQ(mesh->GetFaceCount(), 2);
    for (int32_t f = 0; f < 2; ++f) {
        const CTVFGFace_ original = source->PeekMesh()->GetFaces().GetAt(f);
        CTVFGFace_ moved = original;
        for (CVertexCT1& v : moved.v) v.x += 10.0f;
        EXPECT_EQ(mesh->GetFaces().GetAt(f), moved) << "face " << f;
    }
    EXPECT_EQ(source->PeekMesh()->GetFaces().GetAt(0), Face(0, 0, 1, 2, 3)) << "the source is unchanged";
    EXPECT_EQ(std::memcmp(&target->m_mtrxWorld, &targetMatrix, sizeof targetMatrix), 0);
    // Pointers are compared on purpose: the target's new mesh refers to the same material object,
    // so a change to it is seen through both meshes.
    EXPECT_EQ(mesh->PeekMaterial(), source->PeekMesh()->PeekMaterial()) << "the material is shared";
    EXPECT_EQ(mesh->PeekMaterial()->GetRefCount(), 2);

    // A second append keeps the material this mesh already has.
    SimplePtr other = MakeGeometry({Face(0, 0, 0, 0, 0)}, CGExpMaterial::kTypeWave);
    ASSERT_TRUE(target->AppendFaces(other.get()));
    // The pointer taken after the first append is still in use, so the second append has to grow
    // the existing mesh and not replace it.
    EXPECT_EQ(mesh->GetFaceCount(), 3);
    EXPECT_EQ(mesh->PeekMaterial()->GetType(), CGExpMaterial::kTypeMask);
}

TEST(CGExpGeometry, AppendFacesEdgeCases) {
    SimplePtr target = MakeGeometry({Face(0, 0, 0, 0, 0)});
    EXPECT_FALSE(target->AppendFaces(nullptr));
    SimplePtr empty(new CGExpSimpleGeometry);
    // A source without a mesh counts as success with nothing to do, while a null source is an
    // error.
    EXPECT_TRUE(target->AppendFaces(empty.get()));
    EXPECT_EQ(target->PeekMesh()->GetFaceCount(), 1);
    SimplePtr none(new CGExpSimpleGeometry);
    EXPECT_TRUE(none->AppendFaces(empty.get()));
    EXPECT_EQ(none->PeekMesh(), nullptr) << "no mesh is made for nothing to append";

    // Appending a geometry to itself doubles its faces.
    target->m_mtrxWorld = Translation(0, 1, 0);
    // Source and target are the same mesh here, so the number of faces to copy must be settled
    // before the first one is added, and growing the array must not disturb the faces still being
    // read.
    ASSERT_TRUE(target->AppendFaces(target.get()));
    ASSERT_EQ(target->PeekMesh()->GetFaceCount(), 2);
    // Vertex 2 starts at y = 2, and the world matrix adds 1 to the copy.
    EXPECT_EQ(target->PeekMesh()->GetFaces().GetAt(1).v[2].y, 3.0f);
}

TEST(CGExpGeometry, MeshOwnershipAndClear) {
    MeshPtr mesh = MakeMesh({Face(0, 0, 0, 0, 0)});
    SimplePtr geometry(new CGExpSimpleGeometry);
    EXPECT_TRUE(geometry->SetMesh(mesh.get()));
    // One reference belongs to the local wrapper and one to the geometry.
    EXPECT_EQ(mesh->GetRefCount(), 2);
    TVFG* got = geometry->GetMesh();
    EXPECT_EQ(got, mesh.get());
    EXPECT_EQ(mesh->GetRefCount(), 3);
    // GetMesh adds a reference that the caller has to give back, unlike PeekMesh. Without this
    // call the count after Clear would be 2.
    got->Release();

    geometry->SetName(u"name");
    geometry->m_mtrxWorld = Translation(1, 2, 3);
    geometry->m_blDynamicVB = 1;
    geometry->m_dwColor = 0x01020304u;
    geometry->m_fAlpha = 0.5f;
    // Clear resets the name, the world matrix and the mesh. Tint, alpha and the dynamic flag keep
    // their values, so a geometry that is reused has to set them again.
    geometry->Clear();
    EXPECT_EQ(mesh->GetRefCount(), 1) << "the mesh is released";
    EXPECT_EQ(geometry->PeekMesh(), nullptr);
    EXPECT_EQ(Text(geometry->GetName()), u"");
    EXPECT_EQ(std::memcmp(&geometry->m_mtrxWorld, &CGMatrix::Identity(), sizeof(CGMatrix)), 0);
    EXPECT_EQ(geometry->m_blDynamicVB, 1);
    EXPECT_EQ(geometry->m_dwColor, 0x01020304u);
    EXPECT_EQ(geometry->m_fAlpha, 0.5f);

    EXPECT_TRUE(geometry->SetMesh(mesh.get()));
    // Null makes SetMesh return false, yet the old mesh is released all the same. The result says
    // whether a mesh is now set.
    EXPECT_FALSE(geometry->SetMesh(nullptr));
    EXPECT_EQ(geometry->PeekMesh(), nullptr);
    EXPECT_EQ(mesh->GetRefCount(), 1);
}

TEST(CGExpGeometry, ConstructionAndNames) {
    SimplePtr geometry(new CGExpSimpleGeometry);
    EXPECT_EQ(geometry->GetKind(), CGExpGeometry::kKindSimple);
    // These construction values are also what a record of an older simple part leaves in the
    // fields it does not carry.
    EXPECT_EQ(std::memcmp(&geometry->m_mtrxWorld, &CGMatrix::Identity(), sizeof(CGMatrix)), 0);
    EXPECT_EQ(geometry->m_blDynamicVB, 0);
    EXPECT_EQ(geometry->m_dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(geometry->m_fAlpha, 1.0f);
    EXPECT_EQ(geometry->PeekMesh(), nullptr);

    EXPECT_TRUE(geometry->SetName(u"Kn\u00F6pfe"));
    EXPECT_EQ(Text(geometry->GetName()), u"Kn\u00F6pfe");
    // Windows-1252: 0xE9 is e acute, 0x80 the euro sign.
    EXPECT_TRUE(geometry->SetNameAnsi("caf\xE9 \x80"));
    // Widening each byte would give U+0080 for the second special character. The euro sign proves
    // that the code page is applied.
    EXPECT_EQ(Text(geometry->GetName()), u"caf\u00E9 \u20AC");
    // Null empties the name and returns true, in contrast to SetMesh, which returns false for
    // null.
    EXPECT_TRUE(geometry->SetName(nullptr));
    EXPECT_EQ(Text(geometry->GetName()), u"");
}

}  // namespace
}  // namespace KV3
