/*
 * Brings the drawing device up and down and keeps the state that depends on it: settings,
 * viewport, mouse position, time, vertex declarations and dynamic buffers. Initialize fills in
 * default settings, lets the callback change them, creates the device in the chosen mode and ends
 * with InitializeFinalTasks, which makes the resources; CleanUp takes it all apart with the device
 * and driver last. OnCreateResources and OnReleaseResources are the matching pair for one resource
 * type, and they notify their users in opposite orders. The coordinate methods convert between
 * window, viewport, client and design units through the stored viewport.
 */
#include "render/CGERenderer.h"

#include <algorithm>
#include <string>

#include "foundation/GLog.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Driver.h"
#include "platform/os/Display.h"
#include "platform/os/Time.h"
#include "platform/os/Window.h"
#include "render/CFxManager.h"
#include "render/CGERBaseVB.h"
#include "render/IGERCursorOverlay.h"
#include "render/IGERenderCallback.h"
#include "render/IGERResourceCache.h"
#include "render/IGERSystemFont.h"

namespace KV3 {
namespace {

using plat::gfx::Format;
using plat::gfx::Result;

constexpr char16_t kHyphens[] = u"----------------------------------------------------------------";
constexpr uint32_t kFullScreenStyle = 0x90080000u;
constexpr uint32_t kMinVertexShader11 = 0xFFFE0101u;

// Capabilities with every number 0, as before a device is known.
plat::gfx::Caps ZeroCaps() {
    plat::gfx::Caps caps;
    caps.deviceType = plat::gfx::DeviceType::Hardware;
    caps.adapterOrdinal = 0;
    caps.hardwareTransformAndLight = false;
    caps.maxTextureWidth = 0;
    caps.maxTextureHeight = 0;
    caps.maxUserClipPlanes = 0;
    caps.maxPrimitiveCount = 0;
    caps.maxStreams = 0;
    caps.maxStreamStride = 0;
    caps.vertexShaderVersion = 0;
    caps.maxVertexShaderConst = 0;
    caps.pixelShaderVersion = 0;
    caps.pixelShader1xMaxValue = 0.0f;
    caps.maxVShaderInstructionsExecuted = 0;
    caps.maxPShaderInstructionsExecuted = 0;
    caps.maxVertexShader30InstructionSlots = 0;
    caps.maxPixelShader30InstructionSlots = 0;
    caps.maxSimultaneousTextures = 0;
    caps.numSimultaneousRTs = 0;
    return caps;
}

}  // namespace

// Leaves the object fit for CleanUp even if Initialize is never called: both managers exist, the
// matrices are identity and both time hooks are callable.
CGERenderer::CGERenderer()
    : m_pFxManager(std::make_unique<CFxManager>()),
      m_pTextureManager(std::make_unique<CTextureManager>()),
      m_caps(ZeroCaps()) {
    m_timeHooks.sleep = [](uint32_t milliseconds) { plat::Sleep(milliseconds); };
    m_timeHooks.tickCount = [] { return plat::TickCount(); };
    m_mtrxWorld.SetIdentity();
    m_mtrxView.SetIdentity();
    m_mtrxProj.SetIdentity();
    m_mtrxWVP.SetIdentity();
}

// CleanUp has to come first, since it still calls into both managers while the device exists. It
// empties them but keeps the objects, so that the renderer can be initialised again; only here are
// they deleted.
CGERenderer::~CGERenderer() {
    CleanUp();
    m_pTextureManager.reset();
    m_pFxManager.reset();
    m_stackWorld.FreeBlocks();
    m_stackView.FreeBlocks();
    m_stackProj.FreeBlocks();
}

// With a viewport of 800 x 600 at (100, 50), the position (500, 350) is stored as (400, 300) and
// normalised to (0.5, 0.5). Nothing is clamped, so a mouse outside the viewport gives negative
// values or values above 1.
void CGERenderer::SetMousePos(int32_t x, int32_t y) {
    m_vMouseRelative = CGVector2{static_cast<float>(x - m_gerViewport.X), static_cast<float>(y - m_gerViewport.Y)};
    // Zeroed first, so an axis without a size reads 0 instead of keeping the value of an earlier
    // call.
    m_vMouseNormalised = CGVector2{};
    if (m_gerViewport.Width > 0) m_vMouseNormalised.x = m_vMouseRelative.x / static_cast<float>(m_gerViewport.Width);
    if (m_gerViewport.Height > 0) m_vMouseNormalised.y = m_vMouseRelative.y / static_cast<float>(m_gerViewport.Height);
}

bool CGERenderer::GetMousePos(CGVector2* out) const {
    // A null target is accepted and still answers true, so the result does not tell whether
    // anything was written.
    if (!out) return true;
    *out = m_vMouseRelative;
    if (m_gerViewport.Width > 0) {
        // An offset of 400 in a viewport 800 wide becomes 512 when the client area is 1024 wide.
        out->x = out->x * static_cast<float>(m_sClientSize.cx) / static_cast<float>(m_gerViewport.Width);
    }
    if (m_gerViewport.Height > 0) {
        out->y = out->y * static_cast<float>(m_sClientSize.cy) / static_cast<float>(m_gerViewport.Height);
    }
    return true;
}

// Undoes DesignToScreen for the mouse: with a design width of 1366 and a viewport 800 wide, the
// offset 400 becomes 683.
CGVector2 CGERenderer::GetMousePosDesign() const {
    CGVector2 out = m_vMouseRelative;
    if (m_settings.nDesignWidth > 0 && m_gerViewport.Width > 0) {
        out.x = out.x * static_cast<float>(m_settings.nDesignWidth) / static_cast<float>(m_gerViewport.Width);
    }
    if (m_settings.nDesignHeight > 0 && m_gerViewport.Height > 0) {
        out.y = out.y * static_cast<float>(m_settings.nDesignHeight) / static_cast<float>(m_gerViewport.Height);
    }
    return out;
}

// Design x 683 of 1366 in a viewport 800 wide that starts at 100 gives 800 * 683 / 1366 + 100 =
// 500. The origin is added even on an axis that stays unscaled.
CGVector2 CGERenderer::DesignToScreen(const CGVector2& point) const {
    CGVector2 out = point;
    if (m_settings.nDesignWidth > 0) {
        out.x = static_cast<float>(m_gerViewport.Width) * point.x / static_cast<float>(m_settings.nDesignWidth);
    }
    if (m_settings.nDesignHeight > 0) {
        out.y = static_cast<float>(m_gerViewport.Height) * point.y / static_cast<float>(m_settings.nDesignHeight);
    }
    out.x += static_cast<float>(m_gerViewport.X);
    out.y += static_cast<float>(m_gerViewport.Y);
    return out;
}

// Works as DesignToScreen does, but from client units, and so reverses GetMousePos: client x 512
// of 1024 in a viewport 800 wide at 100 gives 400 + 100 = 500.
CGVector2 CGERenderer::MapToViewport(const CGVector2& point) const {
    CGVector2 out = point;
    if (m_sClientSize.cx > 0) {
        out.x = static_cast<float>(m_gerViewport.Width) * point.x / static_cast<float>(m_sClientSize.cx);
    }
    if (m_sClientSize.cy > 0) {
        out.y = static_cast<float>(m_gerViewport.Height) * point.y / static_cast<float>(m_sClientSize.cy);
    }
    out.x += static_cast<float>(m_gerViewport.X);
    out.y += static_cast<float>(m_gerViewport.Y);
    return out;
}

// An empty hook keeps the one in force, so a caller may replace just one of the two.
// ResetFrameCounter calls tickCount without a test, and an empty std::function would throw there.
void CGERenderer::SetTimeHooks(CGERTimeHooks hooks) {
    if (hooks.sleep) m_timeHooks.sleep = std::move(hooks.sleep);
    if (hooks.tickCount) m_timeHooks.tickCount = std::move(hooks.tickCount);
}

// Undoes nothing itself when a later step fails: what was made by then stays until CleanUp or the
// destructor runs. The clock and mouse state are reset even when an argument is refused.
plat::gfx::Result CGERenderer::Initialize(IGERenderCallback* callback, void* instance, plat::Window* window) {
    m_vMouseRelative = CGVector2{};
    m_vMouseNormalised = CGVector2{};
    m_fViewportWidth = 0.0f;
    m_fViewportHeight = 0.0f;
    m_fTime = 0.0f;
    m_fLastFrameStep = 0.0f;
    m_nFrameCounter = 0;

    if (callback == nullptr) {
        GLog_Write(nullptr, u"CGERenderer::Initialize() ->> pointer to IGERenderCallback is NULL...\n");
        return Result::InvalidArg;
    }
    if (!plat::IsWindow(window)) {
        GLog_Write(nullptr, u"CGERenderer::Initialize() ->> IsWindow(h_wnd) returned false...\n");
        return Result::InvalidArg;
    }
    // Stored only after both arguments have passed, so a refused call leaves the previous callback
    // and window in place.
    m_pCallback = callback;
    m_hInstance = instance;
    m_pWindow = window;
    const plat::DisplayMode screen = plat::DesktopDisplayMode();
    m_sDesktopSize = CGERSize{screen.width, screen.height};

    // Defaults for the callback to change: a window of half the desktop in each direction (960 x
    // 540 on a 1920 x 1080 desktop) and full screen at the desktop's size.
    m_settings = CGERDeviceSettings{};
    m_settings.dwWindowStyle = window->Style();
    m_settings.dwFullScreenWindowStyle = kFullScreenStyle;
    m_settings.nWindowedWidth = screen.width / 2;
    m_settings.nWindowedHeight = screen.height / 2;
    m_settings.nFullScreenWidth = screen.width;
    m_settings.nFullScreenHeight = screen.height;
    m_settings.BackBufferFormat = Format::A8R8G8B8;
    m_settings.DepthStencilFormat = Format::D32;
    m_settings.nBufferCount = 2;
    m_settings.blWindowed = 1;
    m_settings.blWideScreenCorrection = 1;
    m_settings.dwMinVertexShaderVersion = kMinVertexShader11;

    std::string reason;
    m_pD3D9 = plat::gfx::Driver::Create(m_driverOptions, &reason);
    if (!m_pD3D9) {
        GLog_Write(nullptr, u"CGERenderer::Initialize() ->> Direct3DCreate9() failed. Can't create D3D9 Object...\n");
        return Result::Fail;
    }
    // Done before the callback runs, so that it can read the capabilities through the renderer it
    // is handed. A failed query leaves zeros, not a half-filled structure, and does not stop the
    // start-up.
    if (plat::gfx::Failed(m_pD3D9->GetDeviceCaps(m_settings.nAdapter, plat::gfx::DeviceType::Hardware, &m_caps))) {
        m_caps = ZeroCaps();
    }
    LogAdapterInfo();

    // The callback may change any field, so whatever is derived from the settings, including the
    // choice between windowed and full screen, has to come after this call.
    m_pCallback->GetDeviceSettings(this, &m_settings);
    m_defaultTextureFormat = m_settings.DefaultTextureFormat;
    m_nDefaultTexturePool = m_settings.nDefaultTexturePool;
    m_blDrawFailureLogged = false;

    Result result = m_settings.blWindowed ? InitializeWindowedMode() : InitializeFullScreenMode();
    if (plat::gfx::Succeeded(result)) result = InitializeFinalTasks();

    // The sizes are logged on failure as well, when they show how far the set-up got.
    GLog_Write(nullptr, u"CGERenderer::Initialize() m_sDesktopSize = {%d, %d}", m_sDesktopSize.cx,
               m_sDesktopSize.cy);
    GLog_Write(nullptr, u"CGERenderer::Initialize() m_sWindowSize = {%d, %d}", m_sWindowSize.cx, m_sWindowSize.cy);
    GLog_Write(nullptr, u"CGERenderer::Initialize() m_sClientSize = {%d, %d}", m_sClientSize.cx, m_sClientSize.cy);
    GLog_Write(nullptr, u"CGERenderer::Initialize() m_gerViewport = {%d, %d}\n", m_gerViewport.Width,
               m_gerViewport.Height);
    if (plat::gfx::Succeeded(result)) {
        GLog_Write(nullptr, u"CGERenderer::Initialize() ->> Successful...\n");
    } else {
        GLog_Write(nullptr, u"CGERenderer::Initialize() ->> failed...\n");
    }
    return result;
}

// Needs the driver and the capabilities in place, as it uses m_pD3D9 without a test and prints
// m_caps as they stand; after a failed query the log therefore shows zeros.
void CGERenderer::LogAdapterInfo() {
    const uint32_t adapter = m_settings.nAdapter;
    plat::gfx::AdapterIdentifier identifier;
    m_pD3D9->GetAdapterIdentifier(adapter, &identifier);
    const std::u16string driver = plat::AnsiToUtf16(identifier.driver.c_str());
    const std::u16string description = plat::AnsiToUtf16(identifier.description.c_str());

    GLog_Write(nullptr, kHyphens);
    GLog_Indent();
    GLog_Write(nullptr, u"AdapterID = %d", adapter);
    GLog_Write(nullptr, u"Adapter Info VendorId = 0x%x", identifier.vendorId);
    GLog_Write(nullptr, u"Adapter Info DeviceId = 0x%x", identifier.deviceId);
    GLog_Write(nullptr, u"Adapter Info SubSysId = 0x%x", identifier.subSysId);
    GLog_Write(nullptr, u"Adapter Info Revision = 0x%x", identifier.revision);
    GLog_Write(nullptr, u"Adapter Info driver: %s", driver);
    GLog_Write(nullptr, u"Adapter Info description: %s", description);
    GLog_Write(nullptr, u"MaxStreams = %d", m_caps.maxStreams);
    GLog_Write(nullptr, u"MaxStreamStride = %d", m_caps.maxStreamStride);
    GLog_Write(nullptr, u"VertexShaderVersion = 0x%x", m_caps.vertexShaderVersion);
    GLog_Write(nullptr, u"MaxVertexShaderConst = %d", m_caps.maxVertexShaderConst);
    GLog_Write(nullptr, u"PixelShaderVersion = 0x%x", m_caps.pixelShaderVersion);
    GLog_Write(nullptr, u"PixelShader1xMaxValue = %f", m_caps.pixelShader1xMaxValue);
    GLog_Write(nullptr, u"MaxVShaderInstructionsExecuted = %d", m_caps.maxVShaderInstructionsExecuted);
    GLog_Write(nullptr, u"MaxPShaderInstructionsExecuted = %d", m_caps.maxPShaderInstructionsExecuted);
    GLog_Write(nullptr, u"MaxVertexShader30InstructionSlots = %d", m_caps.maxVertexShader30InstructionSlots);
    GLog_Write(nullptr, u"MaxPixelShader30InstructionSlots = %d", m_caps.maxPixelShader30InstructionSlots);
    GLog_Write(nullptr, u"MaxSimultaneousTextures = %d", m_caps.maxSimultaneousTextures);
    GLog_Write(nullptr, u"NumSimultaneousRTs = %d", m_caps.numSimultaneousRTs);
    GLog_Unindent();
    GLog_Write(nullptr, (std::u16string(kHyphens) + u"\n").c_str());
}

// Runs once the mode set-up has produced a device. Declarations and buffers are requested here and
// again inside OnCreateResources, which is harmless: the declarations are rebuilt from an empty
// list and CreateDynamicVBs fills only empty slots. A declaration that cannot be made is logged
// and does not change the result.
plat::gfx::Result CGERenderer::InitializeFinalTasks() {
    if (!m_pD3D9 || !m_pDevice) return Result::Fail;
    GLog_Write(nullptr, u"CGERenderer::InitializeFinalTasks() ->> started...");
    GLog_Indent();
    GLog_Write(nullptr, u"**********CGERenderer::InitializeFinalTasks() ->> DX Driver level = %d**********",
               m_pDevice->DriverLevel());

    m_mtrxWorld.SetIdentity();
    m_mtrxView.SetIdentity();
    m_mtrxProj.SetIdentity();
    // The product of three identity matrices, set directly to keep the rule that m_mtrxWVP always
    // equals (world x view) x projection.
    m_mtrxWVP.SetIdentity();
    m_stackProj.FreeBlocks();
    m_stackWorld.FreeBlocks();

    CreateVertexDeclarations();
    // The callback sees a working device and the vertex declarations here, before any resource is
    // announced; a font it sets now is included in the OnCreateResources calls below.
    m_pCallback->OnDeviceInit(this);
    CreateDynamicVBs();
    OnCreateResources(nEDXRT_Pure);
    OnCreateResources(nEDXRT_Managed);

    // Follows the resource calls because the counter's position depends on the font's metrics and
    // the client size.
    ResetFrameCounter();
    SetWideScreenCorrection(m_settings.blWideScreenCorrection != 0);

    GLog_Unindent();
    GLog_Write(nullptr, u"CGERenderer::InitializeFinalTasks() ended sucessfully...\n");
    return Result::Ok;
}

// Can be called repeatedly, as it leaves null pointers and default values behind. The callback
// gets no OnFreeResources from here, and the driver options and time hooks are kept for a later
// Initialize.
void CGERenderer::CleanUp() {
    m_stackWorld.FreeBlocks();
    m_stackProj.FreeBlocks();
    m_nRestoreCallDepth = 0;
    m_gerViewport = CGERViewport{};
    m_sDesktopSize = CGERSize{};
    m_sWindowSize = CGERSize{};
    m_sClientSize = CGERSize{};
    m_caps = ZeroCaps();
    m_settings = CGERDeviceSettings{};
    m_presentParameters = plat::gfx::PresentParameters{};
    m_vMouseRelative = CGVector2{};
    m_vMouseNormalised = CGVector2{};
    m_fViewportWidth = 0.0f;
    m_fViewportHeight = 0.0f;
    m_fTime = 0.0f;
    m_fLastFrameStep = 0.0f;
    m_nFrameCounter = 0;

    // From here on the order matters: declarations, buffers, textures and effects were made by the
    // device, so they are let go before it, and the device goes before the driver that created it.
    ReleaseVertexDeclarations();
    // The overlay is not owned, so it is only forgotten, while the font's reference is given back.
    m_pCursorOverlay = nullptr;
    ReleaseSystemFont();
    ReleaseDynamicVBs();
    // ReleaseDynamicVBs keeps this size on purpose for a reset. Without the 0, the next
    // CreateDynamicVBs would make a batch buffer as large as the last one before anything needs
    // it.
    m_nBatchVBSize = 0;
    if (m_pTextureManager) m_pTextureManager->CleanUp();
    if (m_pFxManager) m_pFxManager->CleanUp();
    m_pDevice.reset();
    m_pD3D9.reset();

    m_pCallback = nullptr;
    m_hInstance = nullptr;
    m_pWindow = nullptr;
    m_defaultTextureFormat = Format::A8R8G8B8;
    m_nDefaultTexturePool = 1;
}

// Goes from the renderer's own objects outwards to the callback, which comes last so that the
// application's resources can build on the declarations, effects, font and cursor.
// OnReleaseResources walks the same users the other way.
void CGERenderer::OnCreateResources(int32_t resourceType) {
    GLog_Write(nullptr, u"CGERenderer::OnCreateResources() ->> started...");
    GLog_Indent();
    if (resourceType == nEDXRT_Pure) {
        GLog_Write(nullptr, u"CGERenderer::OnCreateResources() ->> n_res_type = nEDXRT_Pure");
        // Only the pure type concerns the dynamic buffers; OnReleaseResources drops them under the
        // same condition, so the two tests have to stay alike.
        CreateDynamicVBs();
    } else if (resourceType == nEDXRT_Managed) {
        GLog_Write(nullptr, u"CGERenderer::OnCreateResources() ->> n_res_type = nEDXRT_Managed");
    }
    CreateVertexDeclarations();
    if (m_pFxManager) m_pFxManager->OnCreateResources(resourceType);
    if (m_pSystemFont) m_pSystemFont->OnCreateResources(resourceType, this);
    if (m_pCursorOverlay != nullptr) m_pCursorOverlay->OnCreateResources(resourceType);
    if (m_pCallback != nullptr) m_pCallback->OnRecreateResources(this, resourceType);
    GLog_Unindent();
    GLog_Write(nullptr, u"CGERenderer::OnCreateResources() ->> ended...\n");
}

void CGERenderer::OnReleaseResources(int32_t resourceType) {
    GLog_Write(nullptr, u"CGERenderer::OnReleaseResources() ->> started...");
    GLog_Indent();
    if (resourceType == nEDXRT_Pure) {
        GLog_Write(nullptr, u"CGERenderer::OnReleaseResources() ->> n_res_type = nEDXRT_Pure");
    } else if (resourceType == nEDXRT_Managed) {
        GLog_Write(nullptr, u"CGERenderer::OnReleaseResources() ->> n_res_type = nEDXRT_Managed");
    }
    if (m_pCallback != nullptr) m_pCallback->OnFreeResources(this, resourceType);
    if (m_pCursorOverlay != nullptr) m_pCursorOverlay->OnReleaseResources(resourceType);
    if (m_pSystemFont) m_pSystemFont->OnReleaseResources(resourceType);
    // Placed after the callback, cursor and font have let go of what they held, so that textures
    // and effects nobody else uses are dropped before the managers handle the remaining ones.
    FreeUnusedResources();
    if (m_pFxManager) m_pFxManager->OnReleaseResources(resourceType);
    if (m_pTextureManager) m_pTextureManager->OnReleaseResources(resourceType);
    ReleaseVertexDeclarations();
    if (resourceType == nEDXRT_Pure) ReleaseDynamicVBs();
    GLog_Unindent();
    GLog_Write(nullptr, u"CGERenderer::OnReleaseResources() ->> ended...\n");
}

bool CGERenderer::FreeUnusedResources() {
    if (m_pTextureManager) m_pTextureManager->FreeUnusedResources();
    if (m_pFxManager) m_pFxManager->FreeUnusedResources();
    return true;
}

// The old cache is destroyed at once. Null is allowed, which is why the other methods test
// m_pFxManager, and a new cache hears nothing about resources until the next create or release
// call.
void CGERenderer::SetEffectCache(std::unique_ptr<IGERResourceCache> cache) { m_pFxManager = std::move(cache); }

// Rebuilds the list from nothing, so a repeated call never leaves duplicates. Without a device the
// list stays empty.
void CGERenderer::CreateVertexDeclarations() {
    using plat::gfx::DeclType;
    using plat::gfx::DeclUsage;
    using plat::gfx::VertexElement;
    ReleaseVertexDeclarations();
    if (!m_pDevice) return;
    // The position in this array is the format number, and each offset is the sum of the sizes
    // before it. In format 1 the position takes 12 bytes, the colour 4 and each texture pair 8,
    // giving offsets 0, 12, 16 and 24 and a vertex of 32 bytes.
    const std::vector<VertexElement> formats[] = {
        {{0, DeclType::Float3, DeclUsage::Position, 0},
         {12, DeclType::Color, DeclUsage::Color, 0},
         {16, DeclType::Float2, DeclUsage::TexCoord, 0}},
        {{0, DeclType::Float3, DeclUsage::Position, 0},
         {12, DeclType::Color, DeclUsage::Color, 0},
         {16, DeclType::Float2, DeclUsage::TexCoord, 0},
         {24, DeclType::Float2, DeclUsage::TexCoord, 1}},
        {{0, DeclType::Float3, DeclUsage::Position, 0},
         {12, DeclType::Float3, DeclUsage::Normal, 0},
         {24, DeclType::Color, DeclUsage::Color, 0},
         {28, DeclType::Float2, DeclUsage::TexCoord, 0}},
        {{0, DeclType::Float3, DeclUsage::Position, 0},
         {12, DeclType::Float3, DeclUsage::Normal, 0},
         {24, DeclType::Color, DeclUsage::Color, 0},
         {28, DeclType::Float2, DeclUsage::TexCoord, 0},
         {36, DeclType::Float2, DeclUsage::TexCoord, 1}},
        {{0, DeclType::Float4, DeclUsage::PositionTransformed, 0},
         {16, DeclType::Color, DeclUsage::Color, 0},
         {20, DeclType::Float2, DeclUsage::TexCoord, 0}},
    };
    int32_t format = 0;
    for (const std::vector<VertexElement>& elements : formats) {
        VertexDeclarationEntry entry;
        entry.format = format;
        const Result result = m_pDevice->CreateVertexDeclaration(elements, &entry.declaration);
        if (plat::gfx::Succeeded(result) && entry.declaration) {
            m_arrVertexDeclarations.push_back(std::move(entry));
        } else {
            GLog_Write(nullptr, u"CGERenderer::CreateVertexDeclarations() ->> failed: n_fmt = %d, hr = %s", format,
                       plat::gfx::ResultName(result));
        }
        // Counts failures too, so each entry keeps its own format number. If format 1 fails,
        // format 2 sits at position 1 of the list: identify an entry by its format field, not by
        // its position.
        ++format;
    }
}

void CGERenderer::ReleaseVertexDeclarations() {
    m_arrVertexDeclarations.clear();
    // Without this reset the old format would still pass for the current one, and SetVertexFmt
    // would not set a new declaration.
    m_nCurrentVertexFormat = kVertexFormatNone;
}

// Fills only the slots that are empty, so buffers already in use survive a second call.
void CGERenderer::CreateDynamicVBs() {
    for (CGCountedRef<CGERDynamicVB>& buffer : m_arrDynamicVB) {
        if (!buffer) buffer.Adopt(CGERDynamicVB::Create(this));
    }
    // The size is 0 until a large batch has been drawn. After a reset the buffer comes back at the
    // size it had grown to, so it need not grow again step by step.
    if (!m_pBatchVB && m_nBatchVBSize != 0) m_pBatchVB.Adopt(CGERDynamicVB::Create(this, m_nBatchVBSize));
    // Lets the next draw failure be logged again, now that the buffers have had a fresh start.
    m_blDrawFailureLogged = false;
}

void CGERenderer::ReleaseDynamicVBs() {
    for (CGCountedRef<CGERDynamicVB>& buffer : m_arrDynamicVB) buffer.Release();
    m_pBatchVB.Release();
}

void CGERenderer::ReleaseSystemFont() { m_pSystemFont.Release(); }

// False for null means that there is no font now, not that the call failed: the old font has been
// let go. The counter is reset because its position depends on the font.
bool CGERenderer::SetSystemFont(IGERSystemFont* font) {
    m_pSystemFont.Assign(font);
    ResetFrameCounter();
    return font != nullptr;
}

// Starts a new measurement and places the text at the bottom right of the client area. It has to
// run again whenever the font or the client size changes.
void CGERenderer::ResetFrameCounter() {
    static constexpr char16_t kZeros[] = u"000";
    // The range includes the terminating zero, so four characters are copied.
    std::copy(std::begin(kZeros), std::end(kZeros), m_szFpsText);
    m_nFps = 0;
    m_nFramesSinceMeasure = 0;
    m_nLastMeasureTime = m_timeHooks.tickCount();
    int32_t glyphWidth = 0;
    int32_t lineHeight = 0;
    if (m_pSystemFont) {
        glyphWidth = m_pSystemFont->GetGlyphWidth(u'0');
        lineHeight = m_pSystemFont->GetLineHeight();
    }
    // Leaves room for three digits and a margin of 2: a client width of 1024 and digits 8 wide
    // give 1024 - 24 - 2 = 998. Without a font both measures are 0 and the text position is just 2
    // from the edges.
    m_vFpsTextPos.x = static_cast<float>(m_sClientSize.cx - 3 * glyphWidth - 2);
    m_vFpsTextPos.y = static_cast<float>(m_sClientSize.cy - lineHeight - 2);
}

// Advances the clock that GetTime hands out, from which the wave material derives its time
// parameter, so a step of 0 holds its waves still.
void CGERenderer::Update(float frameStep) {
    m_fTime += frameStep;
    m_fLastFrameStep = frameStep;
    if (m_pCursorOverlay != nullptr) m_pCursorOverlay->Advance(frameStep);
}

bool CGERenderer::GetDeviceSettings(CGERDeviceSettings* out) const {
    if (out == nullptr) return false;
    *out = m_settings;
    return true;
}

// The stored viewport changes only after the device has accepted the new one, so a refused call
// leaves the stored one and its float sizes in step with each other.
bool CGERenderer::SetViewport(const CGERViewport& viewport) {
    if (!m_pDevice) {
        GLog_Write(nullptr, u"CGERenderer::SetViewport() ->> failed: no device");
        return false;
    }
    // Tested before the casts below, since an X of -1 would turn into 4294967295 as an unsigned
    // number.
    if (viewport.X < 0 || viewport.Y < 0 || viewport.Width <= 0 || viewport.Height <= 0) {
        GLog_Write(nullptr, u"CGERenderer::SetViewport() ->> failed: viewport = {%d, %d, %d, %d}", viewport.X,
                   viewport.Y, viewport.Width, viewport.Height);
        return false;
    }
    const plat::gfx::Viewport device{static_cast<uint32_t>(viewport.X),     static_cast<uint32_t>(viewport.Y),
                                     static_cast<uint32_t>(viewport.Width), static_cast<uint32_t>(viewport.Height),
                                     viewport.MinZ,                          viewport.MaxZ};
    const Result result = m_pDevice->SetViewport(device);
    if (plat::gfx::Failed(result)) {
        GLog_Write(nullptr, u"CGERenderer::SetViewport() ->> hr = %s", plat::gfx::ResultName(result));
        GLog_Write(nullptr, u"CGERenderer::SetViewport() ->> hr = %s", plat::gfx::ResultDescription(result));
        return false;
    }
    m_gerViewport = viewport;
    m_fViewportWidth = static_cast<float>(viewport.Width);
    m_fViewportHeight = static_cast<float>(viewport.Height);
    return true;
}

// Without a device, or when the query fails, the last stored viewport is returned unchanged. The
// result refers to the member itself, so a later SetViewport shows through it; copy it to restore
// it afterwards.
const CGERViewport& CGERenderer::ReadViewport() {
    plat::gfx::Viewport device;
    if (m_pDevice && plat::gfx::Succeeded(m_pDevice->GetViewport(&device))) {
        m_gerViewport = CGERViewport{static_cast<int32_t>(device.x),     static_cast<int32_t>(device.y),
                                     static_cast<int32_t>(device.width), static_cast<int32_t>(device.height),
                                     device.minZ,                        device.maxZ};
        m_fViewportWidth = static_cast<float>(m_gerViewport.Width);
        m_fViewportHeight = static_cast<float>(m_gerViewport.Height);
    }
    return m_gerViewport;
}

void CGERenderer::ChangeToShaderFolder() {
    // The windowed flag goes along because the callback picks a different folder in full screen.
    if (m_pCallback != nullptr) m_pCallback->ChangeToShaderFolder(m_settings.blWindowed != 0);
}

void CGERenderer::ChangeToDataFolder() {
    if (m_pCallback != nullptr) m_pCallback->ChangeToDataFolder();
}

CGERenderer* GERender_CreateGERenderer(IGERenderCallback* callback, void* instance, plat::Window* window,
                                        const plat::gfx::DriverOptions& options) {
    CGERenderer* renderer = new CGERenderer();
    // Has to come before Initialize, which creates the driver from these options.
    renderer->SetDriverOptions(options);
    if (plat::gfx::Failed(renderer->Initialize(callback, instance, window))) {
        // Releasing the new renderer's reference runs the destructor, whose CleanUp takes down
        // whatever Initialize had managed to make. On success that reference passes to the caller.
        renderer->Release();
        return nullptr;
    }
    return renderer;
}

}  // namespace KV3
