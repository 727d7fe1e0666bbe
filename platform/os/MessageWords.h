#pragma once
#include <cstdint>

#include "platform/os/Message.h"

namespace plat {

// The words the game's input handlers take, built from a message.

// Bits of the mouse button word.
constexpr uint32_t kMkLButton = 0x01;
constexpr uint32_t kMkRButton = 0x02;
constexpr uint32_t kMkShift = 0x04;
constexpr uint32_t kMkControl = 0x08;
constexpr uint32_t kMkMButton = 0x10;
// Bit of the key-flags word: the key was already down (auto-repeat).
constexpr uint32_t kKeyFlagRepeat = 0x4000;

// The mouse button word of the buttons and keys held (Message::modifiers).
uint32_t MouseButtonWord(uint32_t modifiers);
// The key-flags word of a key message.
uint32_t KeyFlagsWord(const Message& message);

}  // namespace plat
