/*
 * Turns result codes into a name and a one-line description for the log. Both lookups go through
 * Find and put a fixed text in place of a missing entry, so callers get a printable string for
 * whatever code they pass.
 */
#include "platform/gfx/Result.h"

namespace plat::gfx {
namespace {

struct ResultText {
    Result result;
    const char16_t* name;
    const char16_t* description;
};

// A code added to Result needs a row here too, or it is logged as unknown. The texts are literals,
// so the returned pointers stay valid for the whole run and must not be freed.
constexpr ResultText kTexts[] = {
    {Result::Ok, u"D3D_OK", u"The call succeeded."},
    {Result::Fail, u"E_FAIL", u"The call failed for a reason the driver did not name."},
    {Result::InvalidArg, u"E_INVALIDARG", u"An argument of the call is not acceptable."},
    {Result::OutOfMemory, u"E_OUTOFMEMORY", u"There was not enough system memory for the call."},
    {Result::InvalidCall, u"D3DERR_INVALIDCALL",
     u"The call is not allowed with these arguments or in the device's present state."},
    {Result::NotAvailable, u"D3DERR_NOTAVAILABLE", u"The device does not offer the format or feature asked for."},
    {Result::DeviceLost, u"D3DERR_DEVICELOST", u"The device is lost and cannot be reset yet."},
    {Result::DeviceNotReset, u"D3DERR_DEVICENOTRESET", u"The device is lost and can be reset now."},
    {Result::DeviceRemoved, u"D3DERR_DEVICEREMOVED", u"The graphics adapter is gone; the device cannot be used again."},
    {Result::DriverInternalError, u"D3DERR_DRIVERINTERNALERROR", u"The graphics driver failed inside itself."},
    {Result::OutOfVideoMemory, u"D3DERR_OUTOFVIDEOMEMORY", u"There was not enough video memory for the call."},
};

const ResultText* Find(Result result) {
    for (const ResultText& text : kTexts) {
        if (text.result == result) return &text;
    }
    // Reached for values cast from a number outside the table; both callers test for null.
    return nullptr;
}

}  // namespace

const char16_t* ResultName(Result result) {
    const ResultText* text = Find(result);
    return text != nullptr ? text->name : u"UNKNOWN_RESULT";
}

const char16_t* ResultDescription(Result result) {
    const ResultText* text = Find(result);
    return text != nullptr ? text->description : u"The result code is not one this layer knows.";
}

}  // namespace plat::gfx
