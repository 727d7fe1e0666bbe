#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"
#include "objects/CGFontLineLevelObject.h"

namespace KV3 {

// Factory id 38: an answer field drawn as one line in a bitmap font. Each
// command string addressed to it appends its text ("cmd_clean" or an empty
// text empties the field); the field completes itself while its text equals
// the expected answer (any non-empty text when no answer is set) and
// un-completes otherwise.
//
// Own record after the common one: int32 version 2, position (3 floats),
// alpha, font name, name, value, expected value, colour, anchor flags; from
// 2 the maximum length. The saved state holds int32 1 and every field, and
// int32 1 in the second stream.
class CGEditStringLevelObject : public CGFontLineLevelObject {
    KV3_PROPERTY_INTERFACE(CGFontLineLevelObject)

public:
    static constexpr int32_t kClassID = 0x45A;
    static constexpr int32_t kOwnVersion = 2;
    static constexpr int32_t kStateVersion = 1;

    CGEditStringLevelObject();
    ~CGEditStringLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    CGLevelObject* Duplicate() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    void RefreshText() override;
    // Replace or extend the text, cut it to the maximum length, size the
    // rect by the font and check the answer.
    void SetText(const char16_t* text);
    void AppendText(const char16_t* text);

    CGString m_strValue;
    CGString m_strTrueValue;
    int32_t m_nMaxStrLen = -1;

protected:
    // Only a non-empty value is drawn.
    const CGString& GetLine() const override { return m_strValue; }

private:
    struct Rows;
    void TextChanged();
    bool TransferOwn(CRecordTransfer& t, bool state);
};

}  // namespace KV3
