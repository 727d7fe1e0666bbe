/*
 * Tests the driver queries and device creation on the null backend, with a virtual display in
 * place of a monitor. The fixture installs that display and creates a driver with nothing but the
 * backend chosen; tests that need other limits create a second driver from their own
 * DriverOptions. Mode counts, desktop values and full-screen sizes are all measured against the
 * display set in SetUp, so a change to its mode list changes what several tests expect.
 */
#include "platform/gfx/Driver.h"

#include "platform/os/Display.h"
#include "platform/os/Window.h"
#include "tests/platform/gfx/GfxTestSupport.h"

#include <gtest/gtest.h>

namespace plat::gfx {
namespace {

class DriverTest : public testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, so no test goes
    // on with a null driver. The display is installed before Driver::Create, so the driver finds
    // these modes whether it reads them at creation or later.
    void SetUp() override {
        ASSERT_FALSE(HasDisplay());
        VirtualDisplay display;
        display.desktop = {1920, 1080, 60, 32};
        // Four modes have 32 bits and one has 16, which gives the counts 4 and 1 in the mode test.
        // 1280x1024 must stay out of this list, because the refusal test asks for it as a size the
        // display lacks.
        display.modes = {{800, 600, 60, 32}, {1024, 768, 60, 32}, {1024, 768, 75, 32},
                         {640, 480, 60, 16}, {1920, 1080, 60, 32}};
        SetVirtualDisplay(display);
        DriverOptions options;
        options.backend = Backend::Null;
        driver = Driver::Create(options);
        ASSERT_TRUE(driver);
    }
    // The virtual display is not part of the fixture and would outlast it, so it is put back to a
    // default value here. The driver is still alive at this point; it goes with the fixture object
    // afterwards.
    void TearDown() override { SetVirtualDisplay(VirtualDisplay{}); }

    std::unique_ptr<Driver> driver;
};

TEST_F(DriverTest, DisplayModesAreListedByFormat) {
    EXPECT_EQ(driver->GetAdapterModeCount(0, Format::X8R8G8B8), 4u);
    EXPECT_EQ(driver->GetAdapterModeCount(0, Format::R5G6B5), 1u);
    // Display modes are never in a format with alpha.
    EXPECT_EQ(driver->GetAdapterModeCount(0, Format::A8R8G8B8), 0u);
    // The count has no Result to carry an error, so an adapter index out of range reads as 0
    // modes.
    EXPECT_EQ(driver->GetAdapterModeCount(1, Format::X8R8G8B8), 0u);
    DisplayMode mode;
    // The index counts within the modes of the given format: 0 is 800x600, 1 is 1024x768 at 60 Hz,
    // 2 is the same size at 75 Hz. With four such modes the last valid index is 3, so 4 is
    // refused.
    ASSERT_EQ(driver->EnumAdapterModes(0, Format::X8R8G8B8, 2, &mode), Result::Ok);
    EXPECT_EQ(mode, (DisplayMode{1024, 768, 75, Format::X8R8G8B8}));
    EXPECT_EQ(driver->EnumAdapterModes(0, Format::X8R8G8B8, 4, &mode), Result::InvalidCall);
    ASSERT_EQ(driver->GetAdapterDisplayMode(0, &mode), Result::Ok);
    EXPECT_EQ(mode, (DisplayMode{1920, 1080, 60, Format::X8R8G8B8}));
}

TEST_F(DriverTest, CapabilitiesReportShaderModelThreeUnlessLowered) {
    Caps caps;
    ASSERT_EQ(driver->GetDeviceCaps(0, DeviceType::Hardware, &caps), Result::Ok);
    // The high half marks the shader kind, 0xFFFE for vertex and 0xFFFF for pixel. The low two
    // bytes are the major and minor version, so 0x0300 is 3.0 and 0x0104 below is 1.4.
    EXPECT_EQ(caps.vertexShaderVersion, 0xFFFE0300u);
    EXPECT_EQ(caps.pixelShaderVersion, 0xFFFF0300u);
    EXPECT_EQ(caps.maxUserClipPlanes, 1u);

    DriverOptions options;
    options.backend = Backend::Null;
    options.vertexShaderVersion = VertexShaderVersion(1, 1);
    options.pixelShaderVersion = PixelShaderVersion(1, 4);
    auto lowered = Driver::Create(options);
    ASSERT_TRUE(lowered);
    // caps still holds the values of the first query. The lowered versions differ from them, so a
    // call that wrote nothing would fail here.
    ASSERT_EQ(lowered->GetDeviceCaps(0, DeviceType::Hardware, &caps), Result::Ok);
    EXPECT_EQ(caps.vertexShaderVersion, 0xFFFE0101u);
    EXPECT_EQ(caps.pixelShaderVersion, 0xFFFF0104u);
}

TEST_F(DriverTest, DepthFormatChecksFollowWhatTheBackendOffers) {
    DriverOptions options;
    options.backend = Backend::Null;
    // This list narrows what the null backend offers: D32, which the windowed test below gets from
    // the default driver, is refused once it is left out.
    options.depthFormats = {Format::D24X8, Format::D16};
    auto limited = Driver::Create(options);
    ASSERT_TRUE(limited);
    const struct {
        Format format;
        Result expected;
    } cases[] = {{Format::D32, Result::NotAvailable},
                 {Format::D24X8, Result::Ok},
                 {Format::D16, Result::Ok},
                 {Format::D24S8, Result::NotAvailable},
                 {Format::D15S1, Result::NotAvailable}};
    for (const auto& c : cases) {
        EXPECT_EQ(limited->CheckDeviceFormat(0, DeviceType::Hardware, Format::X8R8G8B8, kUsageDepthStencil,
                                             ResourceType::Surface, c.format),
                  c.expected)
            << static_cast<int>(c.format);
        EXPECT_EQ(limited->CheckDepthStencilMatch(0, DeviceType::Hardware, Format::X8R8G8B8, Format::X8R8G8B8,
                                                  c.format),
                  c.expected);
    }
    // The depth list has no bearing on colour textures: A8R8G8B8 is not in it and still passes.
    EXPECT_EQ(limited->CheckDeviceFormat(0, DeviceType::Hardware, Format::X8R8G8B8, 0, ResourceType::Texture,
                                         Format::A8R8G8B8),
              Result::Ok);
    // D16 passed above for the hardware type, so this refusal is down to the device type alone.
    EXPECT_EQ(limited->CheckDeviceFormat(0, DeviceType::Reference, Format::X8R8G8B8, kUsageDepthStencil,
                                         ResourceType::Surface, Format::D16),
              Result::NotAvailable);
}

TEST_F(DriverTest, HardwareVertexProcessingCanBeRefused) {
    DriverOptions options;
    options.backend = Backend::Null;
    options.hardwareVertexProcessing = false;
    auto software = Driver::Create(options);
    ASSERT_TRUE(software);
    PresentParameters parameters;
    // There is no window to take a size from, so the size is given here.
    parameters.backBufferWidth = 64;
    parameters.backBufferHeight = 32;
    std::unique_ptr<Device> device;
    EXPECT_EQ(software->CreateDevice(0, DeviceType::Hardware, nullptr, kCreateHardwareVertexProcessing, &parameters,
                                     &device),
              Result::InvalidCall);
    EXPECT_FALSE(device);
    // Nothing but the processing flag differs from the refused call, so the parameters cannot be
    // what it failed on.
    ASSERT_EQ(software->CreateDevice(0, DeviceType::Hardware, nullptr, kCreateSoftwareVertexProcessing, &parameters,
                                     &device),
              Result::Ok);
    EXPECT_EQ(device->GetBehaviour(), kCreateSoftwareVertexProcessing);
    // One of the processing flags must be given.
    EXPECT_EQ(software->CreateDevice(0, DeviceType::Hardware, nullptr, 0, &parameters, &device),
              Result::InvalidCall);
}

TEST_F(DriverTest, WindowedDeviceTakesTheClientSizeAndDesktopFormat) {
    auto window = Window::Create({u"Test", 320, 200, kStyleOverlappedWindow, nullptr});
    ASSERT_TRUE(window);
    PresentParameters parameters;
    parameters.window = window.get();
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = Format::D32;
    std::unique_ptr<Device> device;
    ASSERT_EQ(driver->CreateDevice(0, DeviceType::Hardware, window.get(), kCreateHardwareVertexProcessing,
                                   &parameters, &device),
              Result::Ok);
    // CreateDevice writes what it settled on back into the caller's parameters. The size was left
    // unset and comes from the window's client area; the format comes from the 32-bit desktop.
    EXPECT_EQ(parameters.backBufferWidth, 320u);
    EXPECT_EQ(parameters.backBufferHeight, 200u);
    EXPECT_EQ(parameters.backBufferFormat, Format::X8R8G8B8);
    EXPECT_EQ(device->State().viewport, (Viewport{0, 0, 320, 200, 0.0f, 1.0f}));
    EXPECT_EQ(device->State().Get(RenderState::ZEnable), uint32_t{ZBufferOn});
}

TEST_F(DriverTest, CreationRefusesParametersItCannotTake) {
    auto window = Window::Create({u"Test", 320, 200, kStyleOverlappedWindow, nullptr});
    ASSERT_TRUE(window);
    std::unique_ptr<Device> device;
    // Takes the parameters by value, so whatever CreateDevice writes back lands in a copy.
    auto attempt = [&](PresentParameters parameters) {
        return driver->CreateDevice(0, DeviceType::Hardware, window.get(), kCreateHardwareVertexProcessing,
                                    &parameters, &device);
    };
    PresentParameters noDepth;
    noDepth.enableAutoDepthStencil = true;
    noDepth.autoDepthStencilFormat = Format::D15S1;
    EXPECT_EQ(attempt(noDepth), Result::InvalidCall);

    PresentParameters tooManyBuffers;
    tooManyBuffers.backBufferCount = 4;
    EXPECT_EQ(attempt(tooManyBuffers), Result::InvalidCall);

    PresentParameters fullscreenOddSize;
    fullscreenOddSize.windowed = false;
    // The size is the fault here: the next test gets a full-screen device with the same format at
    // 1024x768.
    fullscreenOddSize.backBufferWidth = 1280;
    fullscreenOddSize.backBufferHeight = 1024;
    fullscreenOddSize.backBufferFormat = Format::A8R8G8B8;
    EXPECT_EQ(attempt(fullscreenOddSize), Result::InvalidCall);
    // A failed creation must not leave the window switched to full screen.
    EXPECT_FALSE(window->IsFullscreen());

    PresentParameters windowless;
    EXPECT_EQ(driver->CreateDevice(0, DeviceType::Hardware, nullptr, kCreateHardwareVertexProcessing, &windowless,
                                   &device),
              Result::InvalidCall);
}

TEST_F(DriverTest, FullScreenSwitchesTheWindowAndResetLeavesIt) {
    auto window = Window::Create({u"Test", 320, 200, kStyleOverlappedWindow, nullptr});
    ASSERT_TRUE(window);
    PresentParameters parameters;
    parameters.window = window.get();
    parameters.windowed = false;
    parameters.backBufferWidth = 1024;
    parameters.backBufferHeight = 768;
    parameters.backBufferFormat = Format::A8R8G8B8;
    parameters.swapEffect = SwapEffect::Flip;
    std::unique_ptr<Device> device;
    ASSERT_EQ(driver->CreateDevice(0, DeviceType::Hardware, window.get(), kCreateHardwareVertexProcessing,
                                   &parameters, &device),
              Result::Ok);
    EXPECT_TRUE(window->IsFullscreen());
    DisplayMode mode;
    ASSERT_EQ(device->GetDisplayMode(&mode), Result::Ok);
    EXPECT_EQ(mode.width, 1024u);
    EXPECT_EQ(mode.height, 768u);

    // A default parameter block is windowed and names no size. Reset therefore has to restore the
    // window before it reads the client area; a width of 320 below shows that the old size is back
    // and not 1024.
    PresentParameters windowed;
    windowed.window = window.get();
    ASSERT_EQ(device->Reset(&windowed), Result::Ok);
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(windowed.backBufferWidth, 320u);
    ASSERT_EQ(device->GetDisplayMode(&mode), Result::Ok);
    // Once windowed, the device reports the desktop's mode, not the size of its back buffer.
    EXPECT_EQ(mode.width, 1920u);
}

TEST_F(DriverTest, NullIdentityAndRecordingDefault) {
    AdapterIdentifier identity;
    ASSERT_EQ(driver->GetAdapterIdentifier(0, &identity), Result::Ok);
    EXPECT_FALSE(identity.description.empty());
    EXPECT_EQ(driver->GetAdapterIdentifier(1, &identity), Result::InvalidCall);
    std::unique_ptr<Device> device;
    ASSERT_EQ(kv3test::MakeDevice(*driver, 8, 8, &device), Result::Ok);
    ASSERT_EQ(device->BeginScene(), Result::Ok);
    // BeginScene accounts for the single entry, so the record held nothing from device creation.
    // SetUp sets no option for recording, which makes this the default.
    EXPECT_EQ(device->Record().size(), 1u);
}

}  // namespace
}  // namespace plat::gfx
