#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "platform/gfx/DriverOptions.h"
#include "platform/gfx/Result.h"
#include "platform/gfx/Types.h"
#include "render/CGERDeviceSettings.h"
#include "render/CGERMatrixStack.h"
#include "render/CTextureManager.h"
#include "render/CVertexCT1.h"
#include "render/GERTypes.h"

namespace plat {
class Window;
}

// The device and driver stay out of this header (they pull in much of the
// standard library); files that call them include platform/gfx/Device.h or
// Driver.h themselves.
namespace plat::gfx {
class Device;
class Driver;
class Effect;
class Texture;
class VertexDeclaration;
}

namespace KV3 {

class CGERBaseVB;
class CGERDynamicVB;
class CGERMaterial;
class CGERTexture;
class CGImg32;
class CGImg8;
class CGERCursorList;
class CGString;
class IGERCursorOverlay;
class IGERenderCallback;
class IGERResourceCache;
class IGERSystemFont;
struct CGImgRect;

// What loading a texture file reports besides the texture: the image's size
// and whether a file was found in one of the search folders.
struct CGERTextureFileInfo {
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    bool foundInSearch = false;
};

// How the renderer waits and measures time: the sleep between device tests
// while the device is lost, and the millisecond clock of the
// frames-per-second counter. Tests replace them so nothing really sleeps.
struct CGERTimeHooks {
    std::function<void(uint32_t milliseconds)> sleep;
    std::function<uint32_t()> tickCount;
};

// The engine's renderer: the drawing device of the application's window,
// windowed or full screen, with its display modes, device loss and reset,
// the transforms and matrix stacks, the four dynamic vertex buffers and the
// immediate draw routines.
//
// The game area: a logical game size derived from the 1366 x 768 design
// (ComputeGameSize), shown in the window's client area or over the whole
// display, letterboxed or pillarboxed in full screen when wide-screen
// correction is on.
class CGERenderer : public CRefCounter {
public:
    // The number of dynamic vertex buffers handed out in turn.
    static constexpr int32_t kDynamicVBCount = 4;
    // The most the batch buffer grows to (64 MiB).
    static constexpr uint32_t kBatchVBLimit = 0x4000000;
    // The vertex-declaration format the engine draws with.
    static constexpr int32_t kVertexFormatNone = 0x7FFFFFFF;
    // The flexible vertex format of the drawing vertex (position, colour, one
    // texture coordinate pair).
    static constexpr uint32_t kVertexFvf = 0x142;

    CGERenderer();
    ~CGERenderer() override;

    // ---- Device, display modes and device loss ----

    // Which drawing backend Initialize creates (OpenGL unless told otherwise).
    void SetDriverOptions(const plat::gfx::DriverOptions& options) { m_driverOptions = options; }
    void SetTimeHooks(CGERTimeHooks hooks);

    // Creates the driver and the device for the window; negative on failure.
    plat::gfx::Result Initialize(IGERenderCallback* callback, void* instance, plat::Window* window);
    void CleanUp();
    bool SwitchToWindowed();
    bool SwitchToFullscreen();
    void SetWideScreenCorrection(bool on);
    // Presents the back buffer; while the device is lost it restores it first.
    bool Present(bool countFrames, bool showCounter);
    // The back buffer as an opaque PNG file image; false when it cannot be read.
    bool CaptureBackBufferPng(std::vector<uint8_t>* png) const;
    bool Restore();
    bool ResetDevice();
    void OnCreateResources(int32_t resourceType);
    void OnReleaseResources(int32_t resourceType);
    void CleanBeforeModeSwitching();
    void Update(float frameStep);
    // Fills settings fields nGameWidth and nGameHeight for a screen of w x h.
    void ComputeGameSize(int32_t w, int32_t h, bool fitWindow);

    // Keeps the font (count raised) for the counter; false and no font for null.
    bool SetSystemFont(IGERSystemFont* font);
    bool GetDeviceSettings(CGERDeviceSettings* out) const;
    const CGERDeviceSettings& GetSettings() const { return m_settings; }
    // Stores the viewport and sets it on the device; false without device or
    // for a viewport with a negative origin or a size below 1.
    bool SetViewport(const CGERViewport& viewport);
    // Reads the device's viewport into the stored one and returns it.
    const CGERViewport& ReadViewport();
    const CGERViewport& GetViewport() const { return m_gerViewport; }
    float GetViewportWidth() const { return m_fViewportWidth; }
    float GetViewportHeight() const { return m_fViewportHeight; }
    uint32_t GetPixelShaderVersion() const { return m_caps.pixelShaderVersion; }

    // Names and bits per pixel of the device formats, by format number.
    static const char16_t* GetFormatName(uint32_t format);
    static int32_t GetFormatBits(uint32_t format);

    void ChangeToShaderFolder();
    void ChangeToDataFolder();

    // Drops what the texture manager and the effect cache alone still hold.
    bool FreeUnusedResources();
    // The texture manager (made by the constructor) and the effect cache the
    // renderer owns and notifies. Replacing the manager drops the old one
    // with its textures.
    void SetTextureManager(std::unique_ptr<CTextureManager> manager);
    void SetEffectCache(std::unique_ptr<IGERResourceCache> cache);
    CTextureManager* GetTextureManager() const { return m_pTextureManager.get(); }
    IGERResourceCache* GetEffectCache() const { return m_pFxManager.get(); }
    // The effect of a compiled-effect file with one reference for the
    // caller: the callback makes the compiled-effect folder (in full screen
    // its subfolder) current, then the effect cache (made by the
    // constructor) gives the effect. Null without device or render callback,
    // or when the cache is not the renderer's own kind.
    plat::gfx::Effect* GetMaterialFx(const char16_t* fileName);
    // The animated cursor drawn on top of each frame (not owned), or null.
    // Another overlay than the cursor list lets the list go.
    void SetCursorOverlay(IGERCursorOverlay* overlay);

    // The game's cursor list (not owned), or null; it becomes the cursor
    // overlay too. The cursor requests below go to it and do nothing
    // without one (CGERCursorList tells what each does).
    void SetCursorList(CGERCursorList* list);
    CGERCursorList* GetCursorList() const { return m_pCursorList; }
    // Builds the list from the cursor table "MCT.loc"; false without a list.
    bool LoadCursorTable();
    // Only while the cursor-change switch below is on.
    void SetCursor(const char16_t* name);
    void SetCursorByString(const CGString& name);
    // Puts the system in step with the current cursor; true.
    bool UpdateCursor();
    // The current cursor's picture size; (0, 0) without a cursor or list.
    void GetCursorSize(CGVector2* out) const;

    plat::gfx::Driver* GetDriver() const { return m_pD3D9.get(); }
    plat::gfx::Device* GetDevice() const { return m_pDevice.get(); }
    IGERenderCallback* GetCallback() const { return m_pCallback; }
    plat::Window* GetWindow() const { return m_pWindow; }
    const plat::gfx::Caps& GetCaps() const { return m_caps; }
    const plat::gfx::PresentParameters& GetPresentParameters() const { return m_presentParameters; }
    const CGERSize& GetDesktopSize() const { return m_sDesktopSize; }
    const CGERSize& GetWindowSize() const { return m_sWindowSize; }
    const CGERSize& GetClientSize() const { return m_sClientSize; }
    uint32_t GetFrameCounter() const { return m_nFrameCounter; }
    float GetTime() const { return m_fTime; }
    float GetLastFrameStep() const { return m_fLastFrameStep; }
    int32_t GetRestoreCallDepth() const { return m_nRestoreCallDepth; }
    plat::gfx::Format GetDefaultTextureFormat() const { return m_defaultTextureFormat; }
    int32_t GetDefaultTexturePool() const { return m_nDefaultTexturePool; }

    // The frames-per-second counter: its text, position and last value.
    const char16_t* GetFpsText() const { return m_szFpsText; }
    const CGVector2& GetFpsTextPos() const { return m_vFpsTextPos; }
    int32_t GetFps() const { return m_nFps; }

    // Cursor state kept for the cursor code: shown, drawing suppressed
    // (mouse outside the window or the renderer's own blank frames), the
    // cursor-change switch (while off every cursor request is ignored), and
    // the mouse position relative to the viewport.
    bool IsCursorShown() const { return m_blCursorShown != 0; }
    // While not shown the drawn cursor is left out of every frame (the game
    // hides it during its click penalty).
    void SetCursorShown(bool on) { m_blCursorShown = on ? 1 : 0; }
    bool IsCursorDrawSuppressed() const { return m_blCursorDrawSuppressed != 0; }
    void SetCursorDrawSuppressed(bool on) { m_blCursorDrawSuppressed = on ? 1 : 0; }
    bool IsCursorSwitchEnabled() const { return m_blCursorSwitchEnabled != 0; }
    void SetCursorSwitchEnabled(bool on) { m_blCursorSwitchEnabled = on ? 1 : 0; }
    const CGVector2& GetMousePosRelative() const { return m_vMouseRelative; }
    const CGVector2& GetMousePosNormalised() const { return m_vMouseNormalised; }
    // Stores the mouse position given in client pixels, relative to the
    // viewport origin and divided by the viewport size (0 across a viewport
    // of no size); the cursor code calls it on every mouse move.
    void SetMousePos(int32_t x, int32_t y);
    // The stored mouse position in game-area coordinates: its offset from the
    // viewport origin scaled by client size / viewport size (unscaled across
    // a viewport of no size). Always true.
    bool GetMousePos(CGVector2* out) const;
    // The inverse for a design point: viewport size x point / design size
    // plus the viewport origin (a design size of 0 leaves that axis unscaled).
    CGVector2 DesignToScreen(const CGVector2& point) const;
    // The stored mouse position in design coordinates: its offset from the
    // viewport origin scaled by design size / viewport size (an axis with a
    // design or viewport size of 0 stays unscaled).
    CGVector2 GetMousePosDesign() const;
    // A point of the logical screen (the client size) in device pixels of
    // the current viewport: x' = viewport width * x / client width +
    // viewport x, the same for y. A client size of 0 leaves that coordinate
    // unscaled.
    CGVector2 MapToViewport(const CGVector2& point) const;

    // ---- Textures (each null or false without device or texture manager) ----

    // A texture of an image file (format Unknown: the default format), with
    // the red channel of a second file as its alpha when an alpha name is
    // given: shared by key, or a private one loaded again.
    CGERTexture* GetTexture(plat::gfx::Format format, uint32_t filter, plat::gfx::Pool pool, uint32_t mipFilter,
                            bool shared, const char16_t* name, const char16_t* alphaName);
    CGERTexture* CreateTextureFromImage(const CGImg32* image, int32_t mipLevels, plat::gfx::Format format);
    // A blank dynamic texture of at least width x height, reused when a free
    // one fits (format Unknown: the default format).
    CGERTexture* CreateDynamicTexture(int32_t width, int32_t height, plat::gfx::Format format, plat::gfx::Pool pool);
    // A device texture of exactly the size (format Unknown: the default
    // format); null (logged) on failure.
    std::unique_ptr<plat::gfx::Texture> CreateTextureDirect(plat::gfx::Pool pool, int32_t height, int32_t width,
                                                            int32_t levels, uint32_t usage, plat::gfx::Format format);
    // An image file (plain or disguised name) as 8-bit grey; null when it
    // cannot be read or decoded, or when its name is absolute or leaves its
    // folder (logged, nothing opened). The caller releases it.
    CGImg8* LoadMaskImage(const char16_t* name);
    // Copies the whole source texture into the destination (same format and size).
    bool UpdateTexture(CGERTexture* source, CGERTexture* destination);
    // Loads pixels of the source format into every level, without scaling:
    // the source rectangle into the destination rectangle (null: the level).
    bool LoadTextureFromMemory(CGERTexture* texture, const void* pixels, plat::gfx::Format sourceFormat,
                               uint32_t sourcePitch, const CGImgRect& sourceRect, const CGImgRect* destinationRect);
    // Copies height rows of width 32-bit pixels into level 0.
    bool UploadTexturePixels(CGERTexture* texture, const void* pixels, int32_t rowStride, int32_t pixelStride,
                             int32_t width, int32_t height);
    // Writes the width x height block at (start column, start row) of level
    // 0 from the same block of a picture that carries its alpha as a second
    // picture: texel (x, y) takes the low 24 bits of source pixel (x, y) and,
    // as its alpha, the first byte of the source pixel width columns to the
    // right (or, with alpha below, height rows below). False for a block
    // that leaves level 0 or a texture not of 32-bit texels; the source must
    // hold both blocks.
    bool UploadSplitAlphaImage(CGERTexture* texture, const void* pixels, int32_t rowStride, int32_t pixelStride,
                               int32_t startRow, int32_t startColumn, int32_t width, int32_t height,
                               bool alphaBelow);
    // Every texel of every level := transparent black.
    bool ClearTexture(CGERTexture* texture);
    // Reloads the textures found in search folders (after a language change).
    int32_t ReloadTextures();
    int32_t GetTextureTotalBytes() const;
    int32_t GetTextureInMemoryBytes() const;
    // Raises the texture budget to its default.
    void TrimTextureMemory();

    // Texture loaders. A file is read through the search folders, then under
    // its disguised name, decoded and placed unscaled at the top left of a
    // power-of-two texture. Null with a log line on failure; a file name that
    // is absolute or leaves its folder fails without anything opened.
    std::unique_ptr<plat::gfx::Texture> CreateTexture(const char16_t* name, uint32_t colorKey, int32_t levels,
                                                      plat::gfx::Format format, uint32_t filter, uint32_t mipFilter,
                                                      plat::gfx::Pool pool, CGERTextureFileInfo* info);
    // A colour file with the red channel of an alpha file as its alpha, in a
    // texture of the colour image's size.
    std::unique_ptr<plat::gfx::Texture> CreateTexture(const char16_t* name, const char16_t* alphaName,
                                                      uint32_t colorKey, int32_t levels, plat::gfx::Format format,
                                                      uint32_t filter, uint32_t mipFilter, plat::gfx::Pool pool,
                                                      CGERTextureFileInfo* info);
    // A managed texture of the image's size; levels below 0 are box filtered.
    std::unique_ptr<plat::gfx::Texture> CreateTexture(const CGImg32* image, int32_t levels, plat::gfx::Format format);

    // ---- Transforms and matrix stacks ----

    void SetWorldMatrix(const CGMatrix& matrix);
    // world := matrix x world (the matrix applied in the current local frame).
    void MultiplyWorldMatrix(const CGMatrix& matrix);
    // world := world x matrix.
    void PostMultiplyWorldMatrix(const CGMatrix& matrix);
    void SetViewMatrix(const CGMatrix& matrix);
    void SetProjMatrix(const CGMatrix& matrix);
    const CGMatrix& GetWorldMatrix() const { return m_mtrxWorld; }
    const CGMatrix& GetViewMatrix() const { return m_mtrxView; }
    const CGMatrix& GetProjMatrix() const { return m_mtrxProj; }
    // Always (world x view) x projection.
    const CGMatrix& GetWVPMatrix() const { return m_mtrxWVP; }

    CGERMatrixNode* PushWorldMatrix() { return m_stackWorld.Push(m_mtrxWorld); }
    CGERMatrixNode* PushViewMatrix() { return m_stackView.Push(m_mtrxView); }
    CGERMatrixNode* PushProjMatrix() { return m_stackProj.Push(m_mtrxProj); }
    bool PopWorldMatrix();
    bool PopViewMatrix();
    bool PopProjMatrix();
    const CGERMatrixStack& GetWorldStack() const { return m_stackWorld; }
    const CGERMatrixStack& GetViewStack() const { return m_stackView; }
    const CGERMatrixStack& GetProjStack() const { return m_stackProj; }

    // Device world and view identity, device projection := the product.
    bool ApplyTransforms();
    // Clears target and depth to transparent black and the depth value.
    bool ClearBackBuffer(float depth);
    bool BeginScene();
    bool EndScene();
    bool SetZEnable(bool on);
    // Whether drawing writes the depth buffer (the depth test stays as it is).
    bool SetZWriteEnable(bool on);
    // Keeps what lies on the rect's side of its bottom edge; null switches
    // clipping off. The rect is in world units (after the world matrix), so
    // the edge stays put under every world matrix drawn with later.
    bool SetClipPlaneFromRect(const CGRect* rect);

    // ---- Vertex buffers and drawing ----

    // The next of the four dynamic buffers with its count raised (the caller
    // releases it), or null when that buffer does not exist.
    CGERDynamicVB* GetNextDynamicVB();
    CGERDynamicVB* GetDynamicVB(int32_t index) const;
    // The dynamic buffer that takes batches larger than one of the four,
    // grown to fit the largest so far; null until one is drawn.
    CGERDynamicVB* GetBatchVB() const { return m_pBatchVB.Peek(); }
    bool SetStreamSourceVB(CGERBaseVB* buffer);
    // Makes the drawing vertex's declaration current; false when it already
    // is or when the declarations are missing (logged).
    bool SetVertexFmt();
    int32_t GetCurrentVertexFormat() const { return m_nCurrentVertexFormat; }
    bool DrawTriangleList(uint32_t triangles);

    void SetTexturedDrawStates(CGERTexture* texture);
    void SetWireframeStates(uint32_t color);
    void SetSolidFill();

    bool DrawLine(const CGVector3& from, const CGVector3& to, uint32_t color);
    bool DrawTexturedLine(CGERTexture* texture, const CGVector2& from, const CGVector2& to, uint32_t color,
                          float width, float lengthDivisor);
    // Bands whose corners TexturedLineCorners made, two triangles each, drawn
    // in one call with the states and culling of DrawTexturedLine.
    bool DrawTexturedBands(CGERTexture* texture, int32_t triangles, const CVertexCT1* vertices);
    bool DrawRectFrame(uint32_t color, const CGRect& rect);
    // Lines of two vertices each (frames' RectFrameLines), untextured under
    // the states in force as DrawRectFrame draws its four, in one draw (see
    // DrawTriangles); failures are reported as DrawRectFrame's.
    bool DrawRectFrames(int32_t lines, const CVertexCT1* vertices);
    // Plain lines of two vertices each, drawn untextured under the states
    // in force as DrawLine draws one, in one draw (see DrawTriangles);
    // failures are reported as DrawLines'.
    bool DrawLines(int32_t lines, const CVertexCT1* vertices);
    bool DrawRectFrameOutlined(const CGRect& rect, uint32_t innerColor, uint32_t outerColor);
    bool DrawRectTripleFrame(const CGRect& rect, uint32_t outerColor, uint32_t innerColor, uint32_t middleColor);
    bool DrawTexturedRect(CGERTexture* texture, const CGRect& rect, uint32_t color, float uL, float vT, float uR,
                          float vB);
    bool DrawTexturedRectFadedBorder(CGERTexture* texture, const CGRect& rect, float borderLeft, float borderTop,
                                     float borderRight, float borderBottom, uint32_t color, float uL, float vT,
                                     float uR, float vB);
    bool DrawFadedBorderWithMaterial(CGERMaterial* material, const CGRect& rect, float borderLeft,
                                     float borderTop, float borderRight, float borderBottom, uint32_t color,
                                     float uL, float vT, float uR, float vB);
    bool FillClientArea(uint32_t color);
    // Draws `count` triangles (3 vertices each) in one draw: more than one of
    // the four dynamic buffers holds go through the batch buffer, grown to
    // fit. Only beyond kBatchVBLimit bytes, or when that buffer cannot be
    // made, are they drawn in chunks of what the buffer holds.
    bool DrawTrianglesWithMaterial(CGERMaterial* material, int32_t count, const CVertexCT1* triangles);
    bool DrawTriangles(int32_t count, const CVertexCT1* triangles);

    // The six vertices of one glyph of a font atlas of tw x th texels.
    static bool BuildGlyphQuad(CVertexCT1* triangleA, CVertexCT1* triangleB, uint32_t color, float textureWidth,
                               float textureHeight, const CGImgRect* glyph, float x, float y, float z);

    // The strip of a faded-border rectangle (16 vertices).
    static constexpr int32_t kFadedBorderVertices = 16;
    static void BuildFadedBorder(CVertexCT1* out, const CGRect& rect, float borderLeft, float borderTop,
                                 float borderRight, float borderBottom, uint32_t color, float uL, float vT, float uR,
                                 float vB);

private:
    struct VertexDeclarationEntry {
        int32_t format = 0;
        std::unique_ptr<plat::gfx::VertexDeclaration> declaration;
    };

    // Device set-up.
    void LogAdapterInfo();
    plat::gfx::Result InitializeWindowedMode();
    plat::gfx::Result InitializeFullScreenMode();
    plat::gfx::Result InitializeFinalTasks();
    plat::gfx::Result CreateOrResetDevice(const char16_t* prefix);
    void LogModeLines(const char16_t* prefix, const plat::gfx::DisplayMode& mode);
    plat::gfx::Format ChooseDepthStencilFormat(plat::gfx::Format wanted, plat::gfx::Format backBuffer) const;
    bool IsDepthFormatUsable(plat::gfx::Format depth, plat::gfx::Format backBuffer) const;
    void PresentBlankFrames();
    void ResetFrameCounter();
    bool SwitchMode(bool windowed);

    // Resources.
    void CreateVertexDeclarations();
    void ReleaseVertexDeclarations();
    void CreateDynamicVBs();
    void ReleaseDynamicVBs();
    void ReleaseSystemFont();

    // Presenting.
    void CountFrame(bool showCounter);
    bool HandlePresentFailure(plat::gfx::Result result);

    // Transforms.
    void UpdateWVP();
    // Hands the device the clip plane moved into the current world matrix's
    // local units.
    bool ApplyClipPlane();

    // Textures.
    plat::gfx::Format ResolveTextureFormat(plat::gfx::Format format) const;
    plat::gfx::Pool ResolveTexturePool(plat::gfx::Pool pool) const;
    // Marks the texture used and reloads it when unloaded; its device texture or null.
    plat::gfx::Texture* UseTexture(CGERTexture* texture);

    // Drawing.
    plat::gfx::Texture* PrepareTexture(CGERTexture* texture);
    void SetTexturedStates(bool samplers);
    // Writes the vertices into the next dynamic buffer, binds it with the
    // flexible vertex format and draws them.
    bool DrawImmediate(const char16_t* routine, plat::gfx::PrimitiveType primitive, uint32_t primitiveCount,
                       const CVertexCT1* vertices, uint32_t vertexCount);
    // Copies the vertices into the buffer with one discarding lock.
    bool WriteVertices(const char16_t* routine, CGERBaseVB* buffer, const CVertexCT1* vertices,
                       uint32_t vertexCount);
    // A buffer for a draw of `bytes` with its count raised: the next of the
    // four, or the batch buffer when they are too small; null (noted once)
    // without a device or buffer.
    CGERDynamicVB* AcquireDrawBuffer(const char16_t* routine, uint64_t bytes);
    // Makes the batch buffer hold `bytes` (at most kBatchVBLimit), doubling
    // its size and keeping it; false when it cannot be made.
    bool GrowBatchVB(uint64_t bytes);
    // The bytes one draw of `bytes` can take: the batch buffer's size when
    // the four are too small and it grows to hold them, else one of the four.
    uint32_t DrawCapacity(uint64_t bytes);
    // Untextured lines of two vertices each as line lists, as many to a draw
    // as DrawCapacity allows; failures are reported under `routine`.
    bool DrawLineList(const char16_t* routine, int32_t lines, const CVertexCT1* vertices);
    void NoteDrawFailure(const char16_t* routine, const char16_t* reason);
    bool DrawMaterialPasses(CGERMaterial* material, plat::gfx::PrimitiveType primitive, uint32_t primitiveCount);
    bool DrawTriangleChunks(CGERMaterial* material, int32_t count, const CVertexCT1* triangles);

    IGERenderCallback* m_pCallback = nullptr;
    void* m_hInstance = nullptr;
    plat::Window* m_pWindow = nullptr;

    CGCountedRef<IGERSystemFont> m_pSystemFont;
    IGERCursorOverlay* m_pCursorOverlay = nullptr;
    CGERCursorList* m_pCursorList = nullptr;
    uint8_t m_blCursorShown = 1;
    uint8_t m_blCursorDrawSuppressed = 0;
    uint8_t m_blCursorSwitchEnabled = 1;
    CGVector2 m_vMouseRelative;
    CGVector2 m_vMouseNormalised;
    float m_fViewportWidth = 0.0f;
    float m_fViewportHeight = 0.0f;
    float m_fTime = 0.0f;
    float m_fLastFrameStep = 0.0f;
    uint32_t m_nFrameCounter = 0;

    plat::gfx::DriverOptions m_driverOptions;
    CGERTimeHooks m_timeHooks;
    std::unique_ptr<plat::gfx::Driver> m_pD3D9;
    std::unique_ptr<plat::gfx::Device> m_pDevice;
    plat::gfx::PresentParameters m_presentParameters;
    CGERSize m_sDesktopSize;
    CGERSize m_sWindowSize;
    CGERSize m_sClientSize;
    CGERDeviceSettings m_settings;
    int32_t m_nRestoreCallDepth = 0;
    plat::gfx::Format m_defaultTextureFormat = plat::gfx::Format::A8R8G8B8;
    int32_t m_nDefaultTexturePool = 1;
    std::unique_ptr<IGERResourceCache> m_pFxManager;
    std::unique_ptr<CTextureManager> m_pTextureManager;
    CGCountedRef<CGERDynamicVB> m_arrDynamicVB[kDynamicVBCount];
    uint32_t m_nDynamicVBCounter = 0;
    CGCountedRef<CGERDynamicVB> m_pBatchVB;
    // The batch buffer's size, kept while it is released for a reset.
    uint32_t m_nBatchVBSize = 0;
    bool m_blDrawFailureLogged = false;
    plat::gfx::Caps m_caps;
    CGERViewport m_gerViewport;

    char16_t m_szFpsText[16] = {};
    CGVector2 m_vFpsTextPos;
    int32_t m_nFps = 0;
    uint32_t m_nFramesSinceMeasure = 0;
    uint32_t m_nLastMeasureTime = 0;

    std::vector<VertexDeclarationEntry> m_arrVertexDeclarations;
    int32_t m_nCurrentVertexFormat = kVertexFormatNone;

    CGERMatrixStack m_stackWorld;
    CGERMatrixStack m_stackView;
    CGERMatrixStack m_stackProj;
    CGMatrix m_mtrxWorld;
    CGMatrix m_mtrxView;
    CGMatrix m_mtrxProj;
    CGMatrix m_mtrxWVP;
    // The clip plane in world units while clipping is on; the device gets it
    // in the units of the vertices drawn (it takes them under the product).
    bool m_blClipPlane = false;
    float m_fClipPlane[4] = {};
};

// Makes a renderer and initialises it; null (the renderer released) when
// Initialize fails.
CGERenderer* GERender_CreateGERenderer(IGERenderCallback* callback, void* instance, plat::Window* window,
                                        const plat::gfx::DriverOptions& options = {});

}  // namespace KV3
