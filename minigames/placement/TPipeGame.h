// What the two pipe games share: pieces picked, turned and drawn until none is
// open, the sound, the resource passes and the records around their pieces.
#pragma once
#include <cstdint>
#include <iterator>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/placement/CPlacementPieceRuns.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// `Game` brings its sound file name m_strSndFilename and its pieces:
// TurnPiece, CountOpen, SolvePieces (every piece to its solved turn),
// PieceTurn (a piece's angle), kPickByDepth (a click takes the hit piece of
// smallest depth, else the first hit), kPiecesTakeAlpha (pieces drawn with
// the object's alpha, else their own), Pieces (the list, of pieces or of
// pointers to them, each with its geometry m_pGeometry), PieceCount,
// AddPiece (a new piece at the end of a PieceList), TakePieces (a whole
// list read in place of the pieces), TransferScalars (the record head),
// TransferRecordPieces (both ways), TransferPieceTurn (a piece's turn
// fields, both ways), and the smallest piece entries kPieceBytes (level
// record) and kStatePieceBytes (state's first stream).
template <class Game>
class TPipeGame : public CGMiniGameLevelObject {
public:
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override {
        CGMiniGameLevelObject::SetResourceContext(renderer, sound);
        ReloadSound();
    }
    bool OnMouseLBtnDown(float x, float y, uint32_t) override {
        if (m_nOpenCount == 0) return false;
        const int32_t index = Self().PieceAt(x, y);
        if (index < 0) return false;
        Self().TurnPiece(index);
        PlaySound(m_pEffectSound.Peek());
        if (m_nOpenCount == 0) Complete();
        return true;
    }
    bool CapturesMouse() override { return m_nOpenCount != 0; }
    // The pieces turned about their own origins, one run for each look.
    bool Render(CGERenderer* renderer) override {
        if (!renderer) return false;
        PushOrigin(renderer, BoardOrigin(), true);
        const float alpha = Game::kPiecesTakeAlpha ? GetEffectiveAlpha() : 1.0f;
        for (auto&& entry : Self().Pieces()) {
            auto& piece = PieceOf(entry);
            if (!piece.m_pGeometry) continue;
            if (Game::kPiecesTakeAlpha) piece.m_pGeometry->SetAlpha(alpha);
            m_Pieces.AddTurned(renderer, *piece.m_pGeometry.Peek(), Game::PieceTurn(piece));
        }
        m_Pieces.Draw(renderer);
        PopOrigin(renderer);
        return true;
    }
    void Reset() override { Self().Init(); }
    void Skip() override {
        Self().SolvePieces();
        PlaySound(m_pEffectSound.Peek());
        Complete();
        m_nOpenCount = 0;
    }
    float GetZ() override { return m_vPos.z; }
    // A hit on the game rect reports the position's depth.
    float HitDepth() override { return m_vPos.z; }

    void OnRecreateResources(CGERenderer* renderer, int32_t type) override {
        ForEachGeometry([&](CGExpSimpleGeometryR& geometry) { geometry.OnCreateResources(renderer, type); });
    }
    void OnFreeResources(CGERenderer* renderer, int32_t type) override {
        ForEachGeometry([&](CGExpSimpleGeometryR& geometry) { geometry.OnReleaseResources(renderer, type); });
    }
    void OnLoadResources() override {
        ForEachGeometry([&](CGExpSimpleGeometryR& geometry) { geometry.CreateVB(m_pGeometryRenderer); });
    }

    bool Save(CGFile* file) override {
        if (!CGLevelObject::Save(file)) return false;
        CRecordTransfer t = CRecordTransfer::Writer(*file, Game::kRecordVersion);
        int32_t count = Self().PieceCount();
        t.Version();
        Self().TransferScalars(t);
        t.Int32(count);
        return Self().TransferRecordPieces(t, count, false);
    }
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override {
        if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
        m_pGeometryRenderer = renderer;
        CRecordTransfer t = CRecordTransfer::Reader(*file);
        int32_t count = 0;
        const bool read = t.Version() && Self().TransferScalars(t) && t.Count(count, Game::kPieceBytes) &&
                          t.Check(Placement_ListCountFits(count)) &&
                          Self().TransferRecordPieces(t, count, loadResources);
        return Finish(read);
    }
    bool SaveState(CGFile* state, CGFile* second) override {
        if (!CGLevelObject::SaveState(state, second)) return false;
        CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
        int32_t count = Self().PieceCount();
        t.Version();
        Self().TransferScalars(t);
        t.Int32(count);
        if (!IsOpen(second)) return TransferStatePieces(t, nullptr, count, false);
        CRecordTransfer r = CRecordTransfer::Writer(*second, 1);
        r.Version();
        return TransferStatePieces(t, &r, count, false);
    }
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override {
        if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
        m_pGeometryRenderer = renderer;
        CRecordTransfer t = CRecordTransfer::Reader(*state);
        int32_t count = 0;
        bool read = t.Version() && Self().TransferScalars(t) && t.Count(count, Game::kStatePieceBytes) &&
                    t.Check(Placement_ListCountFits(count));
        if (read && IsOpen(second)) {
            CRecordTransfer r = CRecordTransfer::Reader(*second);
            read = r.Version() && TransferStatePieces(t, &r, count, loadResources);
        } else if (read) {
            read = TransferStatePieces(t, nullptr, count, loadResources);
        }
        return Finish(read);
    }

    void ReloadSound() { LoadSound(m_pEffectSound, Self().m_strSndFilename); }
    // The piece under a scene point, or -1.
    int32_t PieceAt(float x, float y) {
        const CGVector2 point = BoardPoint(x, y);
        auto pieces = std::begin(Self().Pieces());
        return Placement_Pick(Self().PieceCount(), Game::kPickByDepth, [&](int32_t i, float& depth) {
            auto& piece = PieceOf(pieces[i]);
            return piece.m_pGeometry &&
                   Placement_HitTurned(*piece.m_pGeometry.Peek(), Game::PieceTurn(piece), point.x, point.y, &depth);
        });
    }


    int32_t m_nOpenCount = 0;
    CGCountedRef<CGBassSound> m_pEffectSound;

protected:
    TPipeGame(int32_t kind, const char16_t* name, uint32_t flags, uint32_t available)
        : CGMiniGameLevelObject(kind, name, flags, available, {}) {}

    // The sound, the flags' clean-up, the contexts and the open count; the
    // game drops its pieces itself.
    void DropShared() {
        DropSound(m_pEffectSound);
        CleanUpKeepingFlags();
        DropContexts();
        m_pGeometryRenderer = nullptr;
        m_nOpenCount = 0;
    }

    CGERenderer* m_pGeometryRenderer = nullptr;
    // The pieces of a frame, drawn in runs of pieces that look alike.
    CPlacementPieceRuns m_Pieces;

private:
    Game& Self() { return static_cast<Game&>(*this); }
    template <class Piece>
    static Piece& PieceOf(Piece& piece) { return piece; }
    template <class Piece>
    static Piece& PieceOf(Piece* piece) { return *piece; }
    // Each piece's geometry that exists, in order.
    template <class Pass>
    void ForEachGeometry(Pass pass) {
        for (auto&& entry : Self().Pieces()) {
            auto& piece = PieceOf(entry);
            if (piece.m_pGeometry) pass(*piece.m_pGeometry.Peek());
        }
    }

    // A saved state's pieces: each piece's turn fields in the state stream,
    // its present word and geometry in the resource stream when there is
    // one. A reader keeps every entry and replaces the pieces only when all
    // were read.
    bool TransferStatePieces(CRecordTransfer& t, CRecordTransfer* resources, int32_t count, bool loadResources) {
        if (t.IsWriting()) {
            for (auto&& entry : Self().Pieces()) TransferStatePiece(t, resources, PieceOf(entry), false);
            return t.Ok() && (!resources || resources->Ok());
        }
        typename Game::PieceList read;
        for (int32_t i = 0; i < count && t.Ok(); ++i) {
            TransferStatePiece(t, resources, Game::AddPiece(read), loadResources);
        }
        if (!t.Ok()) return false;
        Self().TakePieces(read);
        return true;
    }
    template <class Piece>
    void TransferStatePiece(CRecordTransfer& t, CRecordTransfer* resources, Piece& piece, bool loadResources) {
        Game::TransferPieceTurn(t, piece);
        if (!resources) return;
        if (t.IsWriting()) {
            Placement_GeometryEntry(*resources, piece.m_pGeometry, nullptr, false);
            return;
        }
        t.Check(Placement_GeometryEntry(*resources, piece.m_pGeometry, m_pGeometryRenderer, loadResources));
    }

    // After a read: a failed one cleans the game up; a whole one counts the
    // open pieces again and fetches the sound.
    bool Finish(bool read) {
        if (!ReadIntact(read)) {
            Self().CleanUp();
            return false;
        }
        m_nOpenCount = Self().CountOpen();
        ReloadSound();
        return true;
    }
};

}  // namespace KV3
