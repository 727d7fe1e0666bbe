#pragma once
// The saved signature block of the controls that mirror scene content, with the three data-block
// slots those controls declare and define alike over their own signature member.
#include <cstdint>

#include "gui/CGUIControlDataBlock.h"

namespace KV3 {

// The saved state of a control that mirrors scene content: the common block
// and the content signature of its last layout, so a control restored from
// a saved game does not announce unchanged content again.
//
// Record after the common part: int32 version 1 and the int32 signature.
class CGUISignatureDataBlock : public CGUIControlDataBlock {
public:
    static constexpr int32_t kOwnVersion = 1;

    explicit CGUISignatureDataBlock(int32_t type) : CGUIControlDataBlock(type) {}

    bool Write(CGFile* file) override;
    bool Read(CGFile* file) override;

    int32_t m_nSignature = 0;
};

// One block type per control family, as the block factory makes them.
template <int32_t Type>
class TGUISignatureDataBlock : public CGUISignatureDataBlock {
public:
    TGUISignatureDataBlock() : CGUISignatureDataBlock(Type) {}
};

using CGUIInventoryDataBlock = TGUISignatureDataBlock<GUIBlock_Inventory>;
using CGUIISpyListDataBlock = TGUISignatureDataBlock<GUIBlock_ISpyList>;
using CGUITargetListDataBlock = TGUISignatureDataBlock<GUIBlock_TargetList>;

// The signature a block of that type carries; null for another block.
CGUISignatureDataBlock* GUISignatureBlock_Of(CGUIControlDataBlock* block, int32_t type);

}  // namespace KV3

// The data-block slots (KV3_CONTROL_BLOCK_SLOTS) of a control whose block is
// a signature block, defined in the class's .cpp: a block of type `Type`
// made and filled; filling and applying run `Base`'s part first, then copy
// the signature to or from the member `Signature`.
#define KV3_SIGNATURE_BLOCK_DEFINITIONS(Class, Base, Type, Signature)                                  \
    CGUIControlDataBlock* Class::CreateDataBlock() {                                                   \
        auto* block = new TGUISignatureDataBlock<Type>();                                              \
        FillDataBlock(block);                                                                          \
        return block;                                                                                  \
    }                                                                                                  \
    bool Class::FillDataBlock(CGUIControlDataBlock* block) {                                           \
        if (!Base::FillDataBlock(block)) return false;                                                 \
        if (auto* own = GUISignatureBlock_Of(block, Type)) own->m_nSignature = Signature;              \
        return true;                                                                                   \
    }                                                                                                  \
    bool Class::ApplyDataBlock(CGUIControlDataBlock* block) {                                          \
        if (!Base::ApplyDataBlock(block)) return false;                                                \
        if (auto* own = GUISignatureBlock_Of(block, Type)) Signature = own->m_nSignature;              \
        return true;                                                                                   \
    }
