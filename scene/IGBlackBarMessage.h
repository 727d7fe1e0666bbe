#pragma once

namespace KV3 {

class CGChanelDataEvent;

// What the logic machine asks of a black-bar template (a scene object of
// class 50) when no balloon template shows a dialog's text: its channel-data
// event, unmarked and carrying the text, with a reference (null without
// one). The objects library implements it.
class IGBlackBarMessage {
public:
    virtual CGChanelDataEvent* TakeMessage(const char16_t* text) = 0;

protected:
    ~IGBlackBarMessage() = default;
};

}  // namespace KV3
