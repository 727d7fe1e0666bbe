#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "objects/CGButtonLevelObject.h"

namespace KV3 {

class CGCmdEvent;

// Factory id 64: a button that, after its click events, sends the command
// "InvertConstructFrame" (39) addressed to the system with a frame path of
// its own. Its duplicate keeps the name (no "_clone").
//
// Own record after the button's: int32 version 1 and the frame path. The
// saved state adds int32 1 and the path to the first stream, int32 1 to the
// second.
class CGConstructButtonLevelObject : public CGButtonLevelObject {
    KV3_PROPERTY_INTERFACE(CGButtonLevelObject)

public:
    static constexpr int32_t kClassID = 0x408;

    CGConstructButtonLevelObject();
    ~CGConstructButtonLevelObject() override;

    // Stores the path and gives it to the command.
    void SetFramePath(const char16_t* path);
    const CGString& GetFramePath() const { return m_strFramePath; }
    CGCmdEvent* PeekCommand() const { return m_pCommand.Peek(); }

    // The button's press, then the command on the same road.
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;

    int32_t GetClassID() override { return kClassID; }
    CGLevelObject* Duplicate() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;
    const char16_t* GetEditorKind(const char16_t* name) override;

private:
    struct Rows;
    CGCountedRef<CGCmdEvent> m_pCommand;
    CGString m_strFramePath;
};

}  // namespace KV3
