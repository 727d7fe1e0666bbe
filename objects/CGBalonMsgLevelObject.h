#pragma once
#include <cstdint>

#include "foundation/PropertyRows.h"
#include "objects/CGTextBoxLevelObject.h"
#include "scene/IGBalloonClose.h"
#include "scene/IGDialogBalloon.h"

namespace KV3 {

class CGERTexture;
struct CVertexCT1;

// Factory id 29: a speech balloon, the text box drawn on a frame of tiles
// cut from one texture (body, edges, corners, an appendix pointing at
// something, optional centre pieces and extra corners). As a modal dialog
// it swallows clicks while its delay runs, closes on the next click (setting
// its close variable) and stays alive until it has faded out; otherwise it
// marks itself complete when the delay has run. The logic machine makes its
// dialogs, text hints and tooltips from balloon templates.
//
// Own record after the common one: int32 version 8, the text box fields
// through the full-screen byte, int32 icon-present and the icon's whole
// record, delay, tile size, appendix type and position, texture name; from
// 2 the extra corners (int32 switch, two offsets), from 4 the modal byte,
// from 5 the close variable, from 6 the generate-variable byte, from 7 the
// centre pieces (two bytes, two offsets), from 8 the placed-by-template
// byte. A balloon saved while its delay runs (shown) is written as
// version 9, which ends with the time left, and loads with the delay
// running on. Records of versions 1 and 2 get WantDropObjects. The saved
// state holds int32 2 and every field in record order (the icon-present
// word in its place, without the icon) and (from 2) the countdown, int32 1
// in the second stream, then the icon's whole saved state.
class CGBalonMsgLevelObject : public CGTextBoxLevelObject, public IGBalloonClose, public IGDialogBalloon {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x453;
    static constexpr int32_t kOwnVersion = 8;
    // The record of a balloon whose delay runs: version 8 and the time left.
    static constexpr int32_t kUnderWayVersion = 9;
    static constexpr int32_t kStateVersion = 2;
    // Depth of a full-screen or modal balloon: in front of every object.
    static constexpr float kFrontZ = -10000.0f;
    // Bytes of one quad of the tiles: two triangles of three vertices.
    static constexpr uint32_t kQuadBytes = 144;
    // One piece of the frame is drawn with at most this many quads; a
    // bigger one (a huge body over small tiles) is left out, logged once.
    static constexpr double kMaxQuadsPerPiece = 65536.0;
    static constexpr int32_t kManagedResources = 16;

    // Appendix sides and directions.
    enum EAppendix : int32_t {
        kAppendixNone = 0,
        kAppendixLeftTop = 1,
        kAppendixLeftBottom = 2,
        kAppendixRightTop = 3,
        kAppendixRightBottom = 4,
        kAppendixTopLeft = 5,
        kAppendixTopRight = 6,
        kAppendixBottomLeft = 7,
        kAppendixBottomRight = 8,
    };

    CGBalonMsgLevelObject();
    ~CGBalonMsgLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    CGLevelObject* Duplicate() override;
    // Keeps the renderer (counted) for the tiles texture and placing.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    bool Render(CGERenderer* renderer) override;
    // A closed modal balloon is dead once it is no longer shown.
    bool IsAlive() override;
    float GetZ() override;
    bool HitTest(float x, float y, float* z) override;
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    void OnLoadResources() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    // ---- Mouse answers for the logic machine ----
    // True while the delay runs; after it, a modal balloon takes one more
    // click (latched).
    bool CapturesMouse() override;
    // Always true; closes a modal balloon once its delay has run.
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;

    // ---- Dialog operations ----
    // Makes the balloon a modal dialog wanting time and the UI (newly set
    // bits notified).
    void Activate() override;
    // A shown modal balloon hides (fading out), marks itself closing and
    // sets its close variable true in its frame or the nearest parent frame
    // that has one; false when not modal or not shown.
    bool Close();
    // A frame closing its open balloons ("Close all Modal Dialogs").
    bool CloseBalloon() override { return Close(); }
    // Chooses the appendix by the screen quarter of the point and moves the
    // balloon away from it towards the centre; nothing without renderer.
    void PlaceAt(float x, float y) override;
    // A dialog's text: SetText, then RebuildText with the text itself.
    void SetDialogText(const char16_t* text) override {
        SetText(text);
        RebuildText(text);
    }
    bool IsPlacedByTemplate() const override { return m_blModalDialogPosByTemplate != 0; }
    void SetCloseVariableName(const char16_t* name) override { m_strOnCloseVarName.Assign(name ? name : u""); }
    // The tiles texture through the renderer's texture loader (shared, 32
    // bits); false without renderer, name or texture.
    bool LoadTileTexture();
    void ReleaseTileTexture();
    CGERTexture* PeekTileTexture() const { return m_pTexture.Peek(); }
    bool IsClosing() const { return m_blClosing != 0; }
    // The appendix position clamped to [0, 1] (NaN as 0).
    void SetAppendixPos(float position);
    void SetModalDialog(bool modal);

    int32_t m_nTileSize = 32;
    int32_t m_nAppendixType = kAppendixNone;
    float m_fAppendixPos = 0.5f;
    CGString m_strTexName;
    uint8_t m_blEnableAddCorner = 0;
    int32_t m_nAddCornerDX = 0;
    int32_t m_nAddCornerDY = 0;
    uint8_t m_blModalDialog = 0;
    CGString m_strOnCloseVarName;
    uint8_t m_blGenerateVar = 0;
    uint8_t m_blEnableTopCenter = 0;
    uint8_t m_blEnableBtmCenter = 0;
    int32_t m_nCenterDX = 0;
    int32_t m_nCenterDY = 0;
    uint8_t m_blModalDialogPosByTemplate = 0;

protected:
    bool CompletesAfterDelay() override { return !m_blModalDialog; }
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    struct Rows;
    class TileWriter;
    void DrawFrame(CGERenderer* renderer, uint32_t back, uint32_t border);
    void DrawAppendix(TileWriter& writer, uint32_t color);
    void DrawCorners(TileWriter& writer, uint32_t color);
    bool TransferTail(CRecordTransfer& t, bool all);
    void SetCloseVariable();

    CGCountedRef<CGERenderer> m_pRenderer;
    CGCountedRef<CGERTexture> m_pTexture;
    float m_fTextureWidth = 1.0f;
    float m_fTextureHeight = 1.0f;
    uint8_t m_blClosing = 0;
    uint8_t m_blClickLatch = 0;
    bool m_blTileWarningLogged = false;
};

}  // namespace KV3
