// The slot runs the control kinds declare alike in their class: the kind, the record, the resources and
// the frame, the data block, the shape, the message slot and the mouse sets several controls share.
#pragma once

// The kind slots of a control with a class id of its own (its kClassID):
// the id, and the copy: a new control of its class `Class` given this
// one's fields by CopyFrom.
#define KV3_CONTROL_KIND_SLOTS(Class)                                                                  \
    int32_t GetClassID() override { return kClassID; }                                                 \
    Class* Clone() override {                                                                          \
        auto* copy = new Class();                                                                      \
        copy->CopyFrom(this);                                                                          \
        return copy;                                                                                   \
    }

// KV3_CONTROL_KIND_SLOTS and the property classes of the control's own rows.
#define KV3_CONTROL_KIND_ROW_SLOTS(Class)                                                              \
    KV3_CONTROL_KIND_SLOTS(Class)                                                                      \
    int32_t GetPropertyClassID(const char16_t* name) override;

// The record slots of a control with fields of its own: releasing them,
// and writing and reading the record.
#define KV3_CONTROL_RECORD_SLOTS                                                                       \
    void Clear() override;                                                                             \
    bool Write(CGFile* file) override;                                                                 \
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) override;

// The resource slots of a control drawing resources of its own: remaking
// and freeing them when the device is lost and back, and drawing.
#define KV3_CONTROL_RESOURCE_SLOTS                                                                     \
    void OnCreateResources(CGERenderer* renderer, int32_t type) override;                              \
    void OnReleaseResources(CGERenderer* renderer, int32_t type) override;                             \
    bool Render(CGERenderer* renderer) override;

// The frame slots of a control that also moves on in time:
// KV3_CONTROL_RESOURCE_SLOTS and the update.
#define KV3_CONTROL_FRAME_SLOTS                                                                        \
    KV3_CONTROL_RESOURCE_SLOTS                                                                         \
    void Update(float seconds) override;

// The data-block slots of a control keeping a block of its own: making,
// filling and applying it.
#define KV3_CONTROL_BLOCK_SLOTS                                                                        \
    CGUIControlDataBlock* CreateDataBlock() override;                                                  \
    bool FillDataBlock(CGUIControlDataBlock* block) override;                                          \
    bool ApplyDataBlock(CGUIControlDataBlock* block) override;

// The shape slots of a control with an area of its own: the hit test and
// the rect.
#define KV3_CONTROL_SHAPE_SLOTS                                                                        \
    bool HitTest(float x, float y, float* depth, bool visibleOnly) override;                           \
    bool GetRect(CGRect& out, bool world) override;

// The message slot of a control answering commands of its own.
#define KV3_CONTROL_MESSAGE_SLOT                                                                       \
    bool OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,     \
                   int32_t flags) override;

// The mouse slots of a control pressed with the left button: the press,
// the moves and the leaving.
#define KV3_CONTROL_PRESS_SLOTS                                                                        \
    int32_t OnLButtonDown(float x, float y, uint32_t keys) override;                                   \
    int32_t OnMouseMove(float x, float y, uint32_t keys) override;                                     \
    void OnMouseLeave(uint32_t keys) override;

// The mouse slots of a control clicked with the left button:
// KV3_CONTROL_PRESS_SLOTS and the release.
#define KV3_CONTROL_CLICK_SLOTS                                                                        \
    KV3_CONTROL_PRESS_SLOTS                                                                            \
    int32_t OnLButtonUp(float x, float y, uint32_t keys) override;

// The presses and releases of both buttons and the moves of the mouse over
// a control.
#define KV3_CONTROL_BUTTON_SLOTS                                                                       \
    int32_t OnLButtonDown(float x, float y, uint32_t keys) override;                                   \
    int32_t OnLButtonUp(float x, float y, uint32_t keys) override;                                     \
    int32_t OnRButtonDown(float x, float y, uint32_t keys) override;                                   \
    int32_t OnRButtonUp(float x, float y, uint32_t keys) override;                                     \
    int32_t OnMouseMove(float x, float y, uint32_t keys) override;

// The mouse slots of a control following the mouse over it: the leaving
// and the passing over.
#define KV3_CONTROL_HOVER_SLOTS                                                                        \
    void OnMouseLeave(uint32_t keys) override;                                                         \
    int32_t OnMouseOver(float x, float y, uint32_t keys) override;
