// The extended pipe game: designer-listed pieces turned a quarter at a time.
#include "minigames/placement/CGGamePipeExtLevelObject.h"

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "foundation/PropertyRowBuilder.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/placement/PlacementRules.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Element = CGGamePipeExtLevelObject::CGPipeElement;

bool GetGeometry(Element& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_pGeometry.Peek());
    return true;
}

// Only a geometry (class 0x300) replaces the held one; another object, or
// none, is ignored and the write still answered.
bool SetGeometry(Element& o, const CEditParamValue& value) {
    CEditParams* object = value.GetObjectRef();
    // A null or non-geometry object makes the cast yield null, so the held geometry stays. Assign
    // comes before the Release below, so the geometry is still referenced by the value's reference
    // while the piece takes hold of it.
    if (auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object)) o.m_pGeometry.Assign(geometry);
    if (object) object->Release();
    return true;
}

}  // namespace

// ---- Pieces ----

CGGamePipeExtLevelObject::CGPipeElement::CGPipeElement() = default;
// Defined here, where the geometry class is included, because the piece's header itself only
// forward-declares the type that m_pGeometry counts.
CGGamePipeExtLevelObject::CGPipeElement::~CGPipeElement() = default;

const CPropertyRowTable& CGGamePipeExtLevelObject::CGPipeElement::GetPropertyRows() {
    using O = CGPipeElement;
    using R = TPropertyRows<O>;
    // The turn has no row: it changes through Init, clicks, solving and records. The rows are
    // static because the returned table refers to them after the call ends.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Bool, &O::m_blSymmetry>(u"m_blSymmetry", u"Symmetry"),
        R::Custom<nEPT_Object, &GetGeometry, &SetGeometry>(u"m_pGeometry", u"Geometry"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGGamePipeExtLevelObject::CGGamePipeExtLevelObject()
    : TPipeGame(kKind, u"pipe_ext_", kFlags, kAvailableFlags) {}

CGGamePipeExtLevelObject::~CGGamePipeExtLevelObject() { CGGamePipeExtLevelObject::CleanUp(); }

void CGGamePipeExtLevelObject::CleanUp() {
    DropShared();
    m_arrPuzzle.Free();
}

// Counts from scratch, whereas TurnPiece keeps m_nOpenCount by steps. Turns 0, 2 and 2 with only
// the second piece symmetric give 1.
int32_t CGGamePipeExtLevelObject::CountOpen() const {
    int32_t open = 0;
    for (const CGPipeElement* piece : m_arrPuzzle) open += piece->IsSolved() ? 0 : 1;
    return open;
}

// ---- Play ----

bool CGGamePipeExtLevelObject::DrawTurns() {
    // Restarted on each pass, so a redraw by Init does not add to the count of the pass before.
    m_nOpenCount = 0;
    bool open = false;
    for (CGPipeElement* piece : m_arrPuzzle) {
        // Drawn before the geometry is looked at, so a piece without one still uses up its draw
        // and the pieces after it keep their place in the random sequence.
        const int32_t turn = plat::Random::Next() % 4;
        piece->m_nTurn = piece->m_pGeometry ? turn : 0;
        if (piece->IsSolved()) continue;
        ++m_nOpenCount;
        open = true;
    }
    return open;
}

void CGGamePipeExtLevelObject::Init() {
    int32_t first = -1;
    for (int32_t i = 0; i < m_arrPuzzle.GetCount() && first < 0; ++i) {
        if (m_arrPuzzle.GetItems()[i]->m_pGeometry) first = i;
    }
    // Pass 0 is the first draw, so at most 17 passes run with kRedraws at 16. Without any geometry
    // one pass is enough: every piece stands at 0 and no redraw could change that.
    for (int32_t pass = 0; pass <= kRedraws; ++pass) {
        if (DrawTurns() || first < 0) return;
    }
    // Reached only with every piece solved and the count at 0. The turn goes from 0 to 1, or from
    // 2 to 3 for a symmetric piece, so exactly one piece is open.
    TurnPiece(first);
}

// The index must be valid, as it is not checked. Testing before and after the turn keeps the count
// right for symmetric pieces too: 1 to 2 closes one, 2 to 3 opens it again.
void CGGamePipeExtLevelObject::TurnPiece(int32_t index) {
    CGPipeElement* piece = m_arrPuzzle.GetItems()[index];
    if (piece->IsSolved()) ++m_nOpenCount;
    // Testing for 3 or more also brings an oversized turn from a record back to 0, for example 7.
    piece->m_nTurn = piece->m_nTurn >= 3 ? 0 : piece->m_nTurn + 1;
    if (piece->IsSolved()) --m_nOpenCount;
}

// Only the turns are set; m_nOpenCount keeps its old value here.
void CGGamePipeExtLevelObject::SolvePieces() {
    for (CGPipeElement* piece : m_arrPuzzle) piece->m_nTurn = 0;
}

// ---- Records ----

bool CGGamePipeExtLevelObject::TransferScalars(CRecordTransfer& t) {
    // The same calls read and write, so their order is the record's layout and must not change.
    Placement_RecordHead(t, *this);
    t.String(m_strSndFilename);
    return t.Int32(m_nOpenCount);
}

// The level record's pieces: present word, geometry when set, turn and the
// symmetry byte. A reader replaces the pieces only when all were read.
bool CGGamePipeExtLevelObject::TransferRecordPieces(CRecordTransfer& t, int32_t count, bool loadResources) {
    if (t.IsWriting()) {
        for (CGPipeElement* piece : m_arrPuzzle) {
            Placement_GeometryEntry(t, piece->m_pGeometry, nullptr, false);
            // Written even for a piece without geometry, which is why the smallest entry takes 9
            // bytes: present word 4, turn 4, symmetry 1.
            TransferPieceTurn(t, *piece);
        }
        return t.Ok();
    }
    PieceList read;
    // A count of 0 or less reads nothing, and the empty list then replaces the pieces.
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGPipeElement& piece = AddPiece(read);
        Placement_GeometryEntry(t, piece.m_pGeometry, m_pGeometryRenderer, loadResources);
        TransferPieceTurn(t, piece);
    }
    if (!t.Ok()) return false;
    TakePieces(read);
    return true;
}

// A piece's turn and symmetry byte, in the level record and the saved
// state alike.
void CGGamePipeExtLevelObject::TransferPieceTurn(CRecordTransfer& t, CGPipeElement& piece) {
    t.Int32(piece.m_nTurn);
    t.Bool(piece.m_blSymmetry);
}

CGGamePipeExtLevelObject::CGPipeElement& CGGamePipeExtLevelObject::AddPiece(PieceList& list) {
    CGCountedRef<CGPipeElement> piece;
    // Adopt takes over the new object's first reference and the list holds its own, so the
    // returned piece stays valid after the local reference goes, for as long as the list keeps it.
    piece.Adopt(MakeElement());
    list.Add(piece.Peek());
    return *piece.Peek();
}

void CGGamePipeExtLevelObject::TakePieces(PieceList& read) {
    // Emptied first so that the pieces read replace the old ones instead of following them.
    m_arrPuzzle.Free();
    for (CGPipeElement* piece : read) m_arrPuzzle.Add(piece);
}

// ---- Properties ----

const CPropertyRowTable& CGGamePipeExtLevelObject::GetPropertyRows() {
    using O = CGGamePipeExtLevelObject;
    using R = TMiniGameRows<O>;
    // The array row's name must stay the string m_PuzzleArray is built with, since
    // FindElementArray looks it up by that name.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"PipeExt Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        R::Plain(u"m_arrPuzzle", nEPT_Array, u"Puzzle Array"),
        R::SoundFile<&O::m_strSndFilename, &O::ReloadSound>(u"m_strSndFilename", u"Effect sound"),
        R::Button<&O::Init>(u"m_btnInit", u"Init Game"),
        R::Button<&O::Skip>(u"m_btnSkip", u"Skip Game"),
        R::End(u"__PipeExt Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
