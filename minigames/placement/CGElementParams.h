#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"

namespace KV3 {

// The editable base of the element classes whose caption of a name they do
// not list is the name itself (the pieces, parts, regions and paints of the
// carry-and-drop puzzles). Elements add their rows with
// KV3_PROPERTY_INTERFACE(CGElementParams); every other name gets the
// failure answer, but its caption is the name.
class CGElementParams : public CEditParams {
public:
    int32_t GetPropertyCount() override { return 0; }
    const char16_t* GetPropertyName(int32_t) override { return nullptr; }
    int32_t GetPropertyType(const char16_t*) override { return 0; }
    const char16_t* GetPropertyCaption(const char16_t* name) override { return name; }
    bool SetProperty(const char16_t*, const CEditParamValue&) override { return false; }
    bool GetProperty(const char16_t*, CEditParamValue&) override { return false; }
};

}  // namespace KV3
