#pragma once
#include <cstdint>

#include "foundation/CGVector3.h"
#include "movie/CGMovieParamController.h"

namespace KV3 {

// Moves a vector parameter (a layer's position, mostly) along a straight
// line from the start to the end position over the action time.
// Own record: int32 version 1 (any version reads), the start and the end
// position as three floats each.
class CGMovieLinePathController : public CGMovieParamController {
    KV3_PROPERTY_INTERFACE(CGMovieParamController)
public:
    static constexpr int32_t kClassID = 0x204;

    CGMovieLinePathController();

    int32_t GetClassID() override { return kClassID; }
    bool AcceptsType(int32_t type) override;
    // Passes the restart on, then writes the start position.
    void NotifyDependents() override;
    bool SetState(int32_t stamp, float dt) override;
    const CGVector3& GetValue() const { return m_vValue; }

    CGVector3 m_vStartPos{};
    CGVector3 m_vEndPos{};

protected:
    bool TransferOwn(CRecordTransfer& t) override;

private:
    void WriteValue(const CGVector3& value);

    CGVector3 m_vValue{};
};

}  // namespace KV3
