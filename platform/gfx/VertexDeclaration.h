#pragma once
#include "platform/gfx/Resource.h"

#include <vector>

namespace plat::gfx {

enum class DeclType : uint8_t { Float1, Float2, Float3, Float4, Color };
enum class DeclUsage : uint8_t { Position, PositionTransformed, Normal, Color, TexCoord };

// One element of a vertex layout in stream 0.
struct VertexElement {
    uint16_t offset = 0;
    DeclType type = DeclType::Float3;
    DeclUsage usage = DeclUsage::Position;
    uint8_t usageIndex = 0;
    bool operator==(const VertexElement&) const = default;
};

uint32_t DeclTypeSize(DeclType type);

// The layout a flexible vertex format code describes; false for bits the
// layer does not know (see kFvfXyz and its neighbours).
bool FvfLayout(uint32_t fvf, std::vector<VertexElement>* elements);

// The size of one vertex of a flexible vertex format, 0 for unknown codes.
uint32_t FvfStride(uint32_t fvf);

// A vertex layout made by the device. It survives resets.
class VertexDeclaration : public Resource {
public:
    VertexDeclaration(const ResourceInit& init, std::vector<VertexElement> elements)
        : Resource(init), m_elements(std::move(elements)) {}
    const std::vector<VertexElement>& Elements() const { return m_elements; }

private:
    std::vector<VertexElement> m_elements;
};

}  // namespace plat::gfx
