#pragma once

namespace KV3 {

// What the logic machine asks of a copy of a balloon template (a scene
// object of class 29) when it shows it as a dialog or a tooltip. The balloon
// kind implements it next to CGLevelObject; the machine reaches it on the
// template's duplicate.
class IGDialogBalloon {
public:
    // Stores the already translated text as the string id and lays the
    // balloon out around the text itself.
    virtual void SetDialogText(const char16_t* text) = 0;
    // Whether the template fixes where its dialogs stand (no placing).
    virtual bool IsPlacedByTemplate() const = 0;
    // Opens the balloon away from the point, towards the screen's centre.
    virtual void PlaceAt(float x, float y) = 0;
    // The variable set true when the dialog closes (empty: none).
    virtual void SetCloseVariableName(const char16_t* name) = 0;
    // Makes the balloon a modal dialog wanting time and the UI.
    virtual void Activate() = 0;

protected:
    ~IGDialogBalloon() = default;
};

}  // namespace KV3
