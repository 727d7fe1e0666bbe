#pragma once
// Internal to the drawing layer.
#include "platform/gfx/DeviceBackend.h"
#include "platform/gfx/PipelineState.h"

#include <optional>

namespace plat::gfx {

// The depth of a draw of the built-in program whose vertices all have the
// same z and whose matrices give x and y no part in depth: every fragment
// it makes then has one depth, and draws with equal inputs make equal
// depths to the bit.
struct FlatDepth {
    float z = 0.0f;
    float world[4] = {};           // the world matrix's _33, _43, _34, _44
    float viewProjection[4] = {};  // the same of view x projection
    float minZ = 0.0f;
    float maxZ = 1.0f;
    bool clip = false;    // the program's variant
    double window = 0.0;  // the depth the draw writes, to within kMargin

    // Null when the draw is not flat or its depth falls outside the range.
    static std::optional<FlatDepth> Of(const PipelineState& state, const DrawInput& input,
                                       const Matrix4& viewProjection);
    // The same inputs (the depth then is the same to the bit).
    bool SameAs(const FlatDepth& other) const;

    // How far the window depth computed here may lie from the one drawn.
    static constexpr double kMargin = 1e-5;
};

// What the whole depth buffer holds, as far as the backend knows: nothing
// known, or one cleared value and (once flat draws wrote) their one depth.
// A depth-tested draw whose test passes against every value held can be
// drawn without the test.
class GlDepthModel {
public:
    void Forget() { m_known = false; }
    // A depth clear of the whole buffer (`whole`) or of a part of it.
    void Cleared(bool whole, float z);
    // Whether a flat draw's test with the compare function passes for
    // every fragment against what the buffer holds.
    bool Passes(const FlatDepth& depth, uint32_t compare) const;
    // A flat draw that passed wrote its depth.
    void Wrote(const FlatDepth& depth);

private:
    bool m_known = false;
    float m_cleared = 1.0f;
    bool m_written = false;
    FlatDepth m_depth;
};

}  // namespace plat::gfx
