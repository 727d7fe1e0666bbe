#pragma once
#include <cstdint>

#include "movie/CGVisualMovieLayer.h"

namespace KV3 {

// What the particle and animation layers share: the five placement
// parameters, the playback command input "cmdCtrlInput" (an enumeration of
// int values that controllers write through SetProperty), and the matrix
// set-up around drawing the hosted effect at the layer's effective alpha.
class CGPSAnimMovieLayer : public CGVisualMovieLayer {
public:
    static constexpr float kMinAlpha = 0.002f;

    explicit CGPSAnimMovieLayer(int32_t kind) : CGVisualMovieLayer(kind) {}

    // The five placement parameters and "cmdCtrlInput".
    bool IsControllableParam(const char16_t* name) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

    bool Render(CGERenderer* renderer) override;
    // In viewport space the layer matrix replaces the world matrix under an
    // orthographic projection of the target's size centred on the origin.
    bool RenderInRect(CGERenderer* renderer, const CGRect& target) override;

    // Stores the command and hands it to the effect; false when the kind
    // has no effect to command.
    virtual bool ApplyCommand(int32_t command) = 0;
    int32_t GetCommand() const { return m_nCtrlCommand; }

protected:
    // Whether there is an effect to draw.
    virtual bool HasEffect() const = 0;
    // Sets the effect's alpha and draws it under the matrices in place.
    virtual bool DrawEffect(CGERenderer* renderer, float alpha) = 0;
    // The layer matrix used for drawing (the particle layer may drop the
    // translation).
    virtual void GetDrawMatrix(CGMatrix& out) const { GetLocalMatrix(out); }

    static bool IsCommandName(const char16_t* name);
    // The row functions of "cmdCtrlInput": the last command, and a write of
    // the int tag applied as a command.
    static bool GetCommandValue(CGPSAnimMovieLayer& layer, CEditParamValue& value);
    static bool SetCommandValue(CGPSAnimMovieLayer& layer, const CEditParamValue& value);

    int32_t m_nCtrlCommand = 1;

private:
    bool CanDraw(CGERenderer* renderer, float& alpha);
};

}  // namespace KV3
