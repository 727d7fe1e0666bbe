#pragma once

namespace KV3 {

class CGUIControl3;
class CGUIMessageArray;

// Sends every message of the array in order: to the control that the
// sender's manager finds at the message's path (with that control's own
// ID), else from the sender itself with the message's address. True when
// any message was taken; false without a sender or a manager.
bool GUIMessageArray_SendAll(CGUIMessageArray* array, CGUIControl3* sender);
// Posts every message of the array from the control in order; each climbs
// to the root and is delivered by path when nobody takes it. True when any
// message was taken; false without a control.
bool GUIMessageArray_PostAll(CGUIMessageArray* array, CGUIControl3* control);

}  // namespace KV3
