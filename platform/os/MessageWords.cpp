/*
 * Moves held-state bits one by one into the input handlers' layout, because the two differ: the
 * right button is 0x20 in modifiers but 0x02 here.
 */
#include "platform/os/MessageWords.h"

namespace plat {

uint32_t MouseButtonWord(uint32_t modifiers) {
    uint32_t word = 0;
    if (modifiers & kHeldLeftButton) word |= kMkLButton;
    if (modifiers & kHeldRightButton) word |= kMkRButton;
    if (modifiers & kModifierShift) word |= kMkShift;
    if (modifiers & kModifierControl) word |= kMkControl;
    if (modifiers & kHeldMiddleButton) word |= kMkMButton;
    return word;
}

uint32_t KeyFlagsWord(const Message& message) { return message.repeat ? kKeyFlagRepeat : 0; }

}  // namespace plat
