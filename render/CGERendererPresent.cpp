// Presenting frames, the frames-per-second counter, and surviving device
// loss: Restore waits for the device and ResetDevice resets it.
#include <algorithm>
#include <iterator>
#include <string>

#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/MessageQueue.h"
#include "render/CGERenderer.h"
#include "render/IGERCursorOverlay.h"
#include "render/IGERenderCallback.h"
#include "render/IGERSystemFont.h"

namespace KV3 {
namespace {

using plat::gfx::Result;

// Presenting a frame advances the counters, draws the counter and cursor on request, and hands the
// frame to the device. A failure there goes to HandlePresentFailure, which picks between the
// waiting loop in Restore and a single ResetDevice. A reset presents blank frames through Present
// again, so the failure path can re-enter itself, and m_nRestoreCallDepth turns a nested Restore
// away.
constexpr uint32_t kLostDeviceWaitMs = 50;
constexpr uint32_t kCounterColor = 0xFFFFFFFFu;

void LogRestoreResult(Result result) {
    GLog_Write(nullptr, u"CGERenderer::Restore() ->> hr = %s", plat::gfx::ResultName(result));
    GLog_Write(nullptr, u"CGERenderer::Restore() ->> hr = %s", plat::gfx::ResultDescription(result));
}

}  // namespace

bool CGERenderer::Present(bool countFrames, bool showCounter) {
    if (!m_pDevice) return false;
    ++m_nFramesSinceMeasure;
    // Textures are stamped with this number when used, so it advances for blank and failed frames
    // too.
    ++m_nFrameCounter;
    if (countFrames) CountFrame(showCounter);
    // Drawn after the counter, so the cursor lies over the text.
    if (m_pCursorOverlay != nullptr && m_blCursorShown && !m_blCursorDrawSuppressed) m_pCursorOverlay->Draw(this);
    const Result result = m_pDevice->Present();
    if (plat::gfx::Succeeded(result)) return true;
    // True here reports the recovery only; the frame that failed is not presented again.
    return HandlePresentFailure(result);
}

void CGERenderer::CountFrame(bool showCounter) {
    if (m_nFramesSinceMeasure > 99) {
        // The unsigned difference taken from this stays right when the tick count wraps: 5 minus
        // 0xFFFFFFFB gives 10.
        const uint32_t now = m_timeHooks.tickCount();
        // Whole frames within one millisecond count as one millisecond.
        const uint32_t elapsed = now - m_nLastMeasureTime != 0 ? now - m_nLastMeasureTime : 1;
        // 100 frames in 1600 ms give 62.5, cut to 62.
        m_nFps = Math_TruncToInt(static_cast<double>(m_nFramesSinceMeasure) * 1000.0 / static_cast<double>(elapsed));
        m_nLastMeasureTime = now;
        // The text changes only at a measurement; the frames between redraw the stored string.
        if (showCounter && m_pSystemFont) {
            const std::u16string text = plat::Format(u"%d", m_nFps);
            const size_t units = std::min(text.size(), std::size(m_szFpsText) - 1);
            std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(units), m_szFpsText);
            m_szFpsText[units] = 0;
        }
        m_nFramesSinceMeasure = 0;
    }
    // Set ahead of the early return, so a counted frame replaces the caller's world matrix even
    // with the counter hidden.
    SetWorldMatrix(CGMatrix::Identity());
    if (!showCounter || !m_pSystemFont) return;
    BeginScene();
    m_pSystemFont->DrawText(this, m_szFpsText, 0, m_vFpsTextPos.x, m_vFpsTextPos.y, 0.0f, kCounterColor, 0);
    EndScene();
}

bool CGERenderer::HandlePresentFailure(Result result) {
    GLog_Write(nullptr, u"CGERenderer::Present() ->> failed hr = %s", plat::gfx::ResultName(result));
    GLog_Write(nullptr, u"CGERenderer::Present() ->> failed hr = %s\n", plat::gfx::ResultDescription(result));
    // InvalidCall does not say what state the device is in, so it takes the path that tests the
    // device first.
    if (result == Result::DeviceLost || result == Result::InvalidCall) return Restore();
    if (result == Result::DeviceNotReset) return ResetDevice();
    return false;
}

bool CGERenderer::Restore() {
    // A blank frame that fails during the reset below leads back here; refusing it leaves the
    // outer loop in charge of retrying.
    if (m_nRestoreCallDepth != 0) {
        GLog_Write(nullptr, u"CGERenderer::Restore(),   m_nRestoreCallDepth = %d", m_nRestoreCallDepth);
        return false;
    }
    GLog_Write(nullptr, u"CGERenderer::Restore() started...");
    GLog_Indent();
    ++m_nRestoreCallDepth;
    for (;;) {
        if (!m_pD3D9 || !m_pDevice) {
            GLog_Unindent();
            GLog_Write(nullptr, u"CGERenderer::Restore() failed...");
            return false;
        }
        plat::Message message;
        // The main loop is held up while this one runs, so messages are dispatched here, at most
        // one per round.
        if (plat::PeekMessage(&message)) {
            if (message.kind == plat::MessageKind::Quit) {
                // Left for the main loop, which ends the program.
                plat::PostQuitMessage(message.exitCode);
                return true;
            }
            plat::DispatchMessage(message);
        }
        const Result result = m_pDevice->TestCooperativeLevel();
        switch (result) {
        case Result::Ok:
            LogRestoreResult(result);
            GLog_Unindent();
            GLog_Write(nullptr, u"CGERenderer::Restore() sucessfull...");
            --m_nRestoreCallDepth;
            return true;
        case Result::DeviceLost:
            m_timeHooks.sleep(kLostDeviceWaitMs);
            break;
        case Result::DeviceNotReset:
            LogRestoreResult(result);
            GLog_Write(nullptr, u"CGERenderer::Restore() ->> CALL ResetDevice()\n");
            // A successful reset does not end the loop; the next round must still see Ok from the
            // device.
            if (!ResetDevice()) m_timeHooks.sleep(kLostDeviceWaitMs);
            break;
        case Result::DeviceRemoved:
        case Result::DriverInternalError:
        case Result::OutOfVideoMemory:
            LogRestoreResult(result);
            GLog_Unindent();
            GLog_Write(nullptr, u"CGERenderer::Restore() ->> failed...");
            return false;
        // An unlisted result is answered with a reset attempt, and with a wait only if that fails.
        default:
            LogRestoreResult(result);
            if (!ResetDevice()) m_timeHooks.sleep(kLostDeviceWaitMs);
            break;
        }
    }
}

bool CGERenderer::ResetDevice() {
    GLog_Write(nullptr, u"CGERenderer::ResetDevice() started...");
    GLog_Indent();
    if (m_pD3D9 && m_pDevice) {
        // Direct3D 9 refuses a reset while default-pool resources exist, so the release comes
        // first. Failed attempts are repeated by Restore, so this can run several times before
        // resources are created again.
        OnReleaseResources(nEDXRT_Pure);
        // Reset gets a writable pointer; the copy keeps the stored parameters unchanged for the
        // next attempt.
        plat::gfx::PresentParameters parameters = m_presentParameters;
        const Result result = m_pDevice->Reset(&parameters);
        if (plat::gfx::Succeeded(result)) {
            // The callback runs before resources are created, and both before the first blank
            // frame.
            if (m_pCallback != nullptr) m_pCallback->OnDeviceInit(this);
            OnCreateResources(nEDXRT_Pure);
            PresentBlankFrames();
            SetWideScreenCorrection(m_settings.blWideScreenCorrection != 0);
            GLog_Unindent();
            GLog_Write(nullptr, u"CGERenderer::ResetDevice() Successful...\n");
            return true;
        }
        GLog_Write(nullptr, u"CGERenderer::ResetDevice() ->> hr = %s", plat::gfx::ResultName(result));
        GLog_Write(nullptr, u"CGERenderer::ResetDevice() ->> hr = %s", plat::gfx::ResultDescription(result));
    }
    GLog_Unindent();
    GLog_Write(nullptr, u"CGERenderer::ResetDevice() ->> failed...\n");
    return false;
}

void CGERenderer::PresentBlankFrames() {
    // Saved rather than assumed zero: if a blank frame triggers another reset, the inner call puts
    // back 1 and the outer one the caller's value.
    const uint8_t suppressed = m_blCursorDrawSuppressed;
    m_blCursorDrawSuppressed = 1;
    for (int i = 0; i < 3; ++i) {
        ClearBackBuffer(1.0f);
        Present(false, false);
    }
    m_blCursorDrawSuppressed = suppressed;
}

bool CGERenderer::CaptureBackBufferPng(std::vector<uint8_t>* png) const {
    plat::gfx::Image image;
    image.width = m_presentParameters.backBufferWidth;
    image.height = m_presentParameters.backBufferHeight;
    if (!m_pDevice || !m_pDevice->ReadBackBuffer(&image.pixels)) return false;
    // An 800 x 600 buffer must yield exactly 480000 pixels; widening to size_t before multiplying
    // avoids 32-bit overflow.
    if (image.height == 0 || size_t{image.width} * image.height != image.pixels.size()) return false;
    // Forces opaque alpha, so 0x00123456 is saved as 0xFF123456.
    for (uint32_t& pixel : image.pixels) pixel |= 0xFF000000u;
    std::string error;
    return plat::gfx::EncodePng(image, *png, error);
}

}  // namespace KV3
