/*
 * Turns flexible vertex format bits into a list of elements, from which the stride follows.
 */
#include "platform/gfx/VertexDeclaration.h"

#include "platform/gfx/Types.h"

namespace plat::gfx {

uint32_t DeclTypeSize(DeclType type) {
    switch (type) {
    case DeclType::Float1: return 4;
    case DeclType::Float2: return 8;
    case DeclType::Float3: return 12;
    case DeclType::Float4: return 16;
    case DeclType::Color: return 4;
    }
    return 0;
}

bool FvfLayout(uint32_t fvf, std::vector<VertexElement>* elements) {
    // A position is required, and on refusal the caller's list is left untouched.
    if ((fvf & ~(kFvfXyz | kFvfDiffuse | kFvfTex1)) != 0 || (fvf & kFvfXyz) == 0) return false;
    elements->clear();
    uint16_t offset = 0;
    elements->push_back({offset, DeclType::Float3, DeclUsage::Position, 0});
    offset += 12;
    if (fvf & kFvfDiffuse) {
        elements->push_back({offset, DeclType::Color, DeclUsage::Color, 0});
        offset += 4;
    }
    if (fvf & kFvfTex1) elements->push_back({offset, DeclType::Float2, DeclUsage::TexCoord, 0});
    return true;
}

uint32_t FvfStride(uint32_t fvf) {
    std::vector<VertexElement> elements;
    if (!FvfLayout(fvf, &elements)) return 0;
    const VertexElement& last = elements.back();
    // Elements are appended by rising offset, so the last one ends the vertex: with all three bits
    // set, texture coordinates start at 16 and take 8, giving 24.
    return last.offset + DeclTypeSize(last.type);
}

}  // namespace plat::gfx
