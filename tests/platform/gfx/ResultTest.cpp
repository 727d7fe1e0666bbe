/*
 * Checks the texts and the sign rule of graphics result codes: each listed code is compared with
 * its Direct3D spelling, a value outside the list has to get fallback texts, and failures have to
 * be told apart from success.
 */
#include "platform/gfx/Result.h"

#include <gtest/gtest.h>

#include <string>

namespace plat::gfx {
namespace {

TEST(ResultTest, NamesTheLogPrints) {
    const struct {
        Result result;
        const char16_t* name;
    } cases[] = {
        {Result::Ok, u"D3D_OK"},
        {Result::Fail, u"E_FAIL"},
        {Result::InvalidArg, u"E_INVALIDARG"},
        {Result::OutOfMemory, u"E_OUTOFMEMORY"},
        {Result::InvalidCall, u"D3DERR_INVALIDCALL"},
        {Result::NotAvailable, u"D3DERR_NOTAVAILABLE"},
        {Result::DeviceLost, u"D3DERR_DEVICELOST"},
        {Result::DeviceNotReset, u"D3DERR_DEVICENOTRESET"},
        {Result::DeviceRemoved, u"D3DERR_DEVICEREMOVED"},
        {Result::DriverInternalError, u"D3DERR_DRIVERINTERNALERROR"},
        {Result::OutOfVideoMemory, u"D3DERR_OUTOFVIDEOMEMORY"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::u16string(ResultName(c.result)), c.name);
        const std::u16string description = ResultDescription(c.result);
        EXPECT_FALSE(description.empty());
        // 12345 is not in the table above, so its description is the fallback text. A listed code
        // that answers the same text has no description of its own.
        EXPECT_NE(description, std::u16string(ResultDescription(static_cast<Result>(12345))));
    }
}

TEST(ResultTest, UnknownCodesStillHaveTexts) {
    const Result unknown = static_cast<Result>(-42);
    EXPECT_EQ(std::u16string(ResultName(unknown)), u"UNKNOWN_RESULT");
    // The wording of the fallback description is left open; it must just not be empty, while the
    // fallback name is fixed.
    EXPECT_FALSE(std::u16string(ResultDescription(unknown)).empty());
}

TEST(ResultTest, FailuresAreNegative) {
    EXPECT_TRUE(Succeeded(Result::Ok));
    EXPECT_FALSE(Failed(Result::Ok));
    for (Result r : {Result::Fail, Result::InvalidArg, Result::InvalidCall, Result::DeviceLost,
                     Result::DeviceNotReset, Result::DeviceRemoved}) {
        EXPECT_TRUE(Failed(r));
    }
}

}  // namespace
}  // namespace plat::gfx
