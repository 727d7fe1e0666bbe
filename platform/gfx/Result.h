#pragma once
#include <cstdint>

namespace plat::gfx {

// Result of a device call: zero for success, negative for a failure.
enum class Result : int32_t {
    Ok = 0,
    Fail = static_cast<int32_t>(0x80004005u),
    InvalidArg = static_cast<int32_t>(0x80070057u),
    OutOfMemory = static_cast<int32_t>(0x8007000Eu),
    InvalidCall = static_cast<int32_t>(0x8876086Cu),
    NotAvailable = static_cast<int32_t>(0x8876086Au),
    DeviceLost = static_cast<int32_t>(0x88760868u),
    DeviceNotReset = static_cast<int32_t>(0x88760869u),
    DeviceRemoved = static_cast<int32_t>(0x88760870u),
    DriverInternalError = static_cast<int32_t>(0x88760827u),
    OutOfVideoMemory = static_cast<int32_t>(0x8876017Cu),
};

inline bool Succeeded(Result result) { return static_cast<int32_t>(result) >= 0; }
inline bool Failed(Result result) { return static_cast<int32_t>(result) < 0; }

// The name the log prints for a result ("D3DERR_DEVICELOST" and the like),
// "UNKNOWN_RESULT" for codes outside the table.
const char16_t* ResultName(Result result);
// A one-line description of the result for the log.
const char16_t* ResultDescription(Result result);

}  // namespace plat::gfx
