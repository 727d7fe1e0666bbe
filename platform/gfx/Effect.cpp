/*
 * Holds an effect's parameter values and turns them, pass by pass, into states, textures and a
 * program on the device. The setters only write into m_values; the device sees a value when
 * BeginPass or CommitChanges runs ApplyPass. Calls nest as Begin, BeginPass, EndPass, End, with
 * m_begun and m_inPass refusing calls made out of order. Begin may copy the device's state into
 * m_saved, and End then puts back what the technique's passes touched. The device may go away
 * first: m_device is then null and these drawing calls answer InvalidCall.
 */
#include "platform/gfx/Effect.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/EffectProgram.h"
#include "platform/gfx/EffectSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat::gfx {
namespace {

// Technique handles follow the parameter handles (1 to the parameter count).
constexpr EffectHandle kTechniqueBase = 0x10000;

int32_t ToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

// The device state a Begin without flags keeps for End.
// Made by the first Begin that saves and kept for the later ones.
struct Effect::Saved {
    // True while an open Begin has something for End to restore. The block outlives that Begin, so
    // its mere existence says nothing.
    bool active = false;
    PipelineState state;
    // Borrowed pointers. Each has its id beside it so that ResourceGone can find and clear it
    // before RestoreState would bind a destroyed texture.
    Texture* textures[kStageCount] = {};
    uint32_t textureIds[kStageCount] = {};
    // False when Begin was told not to save sampler states; render states and textures are
    // restored all the same.
    bool samplers = true;
};

// Seeds the current values from the file's defaults and picks the starting technique. The value at
// index i belongs to parameter i of m_desc, and the other methods rely on that pairing.
Effect::Effect(const ResourceInit& init, Device* device, EffectDesc desc, std::vector<Technique> techniques)
    : Resource(init), m_device(device), m_desc(std::move(desc)), m_techniques(std::move(techniques)) {
    m_values.resize(m_desc.parameters.size());
    for (size_t i = 0; i < m_values.size(); ++i) {
        std::memcpy(m_values[i].floats, m_desc.parameters[i].floats, sizeof m_values[i].floats);
        m_values[i].integer = m_desc.parameters[i].integer;
    }
    const auto first = std::find_if(m_techniques.begin(), m_techniques.end(),
                                    [](const Technique& technique) { return technique.valid; });
    // With valid flags false, true, true this picks 1. When none is valid it settles on 0, which
    // Begin then refuses because that technique's flag is false.
    m_technique = first == m_techniques.end() ? 0 : static_cast<uint32_t>(first - m_techniques.begin());
}

// The device is told whether a pass is open because its m_effectProgram may still point at a
// program this effect owns and is about to destroy.
Effect::~Effect() {
    if (m_device != nullptr) m_device->EffectGone(*this, m_inPass);
}

// The new count is copied to a local first, since m_refCount is gone once the object deletes
// itself.
int32_t Effect::Release() {
    const int32_t count = --m_refCount;
    if (count <= 0) delete this;
    return count;
}

// ---- Parameters ----

EffectHandle Effect::GetParameter(uint32_t index) const {
    // Handles count from 1, so index 0 becomes handle 1; ParameterIndex undoes the shift.
    return index < m_desc.parameters.size() ? index + 1 : kNoEffectHandle;
}

EffectHandle Effect::GetParameterByName(const char* name) const {
    if (name == nullptr) return kNoEffectHandle;
    const int32_t index = m_desc.FindParameter(name);
    return index < 0 ? kNoEffectHandle : static_cast<EffectHandle>(index) + 1;
}

// The pointer leads into the string held by m_desc, so it is good for no longer than the effect
// itself.
const char* Effect::GetParameterName(EffectHandle parameter) const {
    const int32_t index = ParameterIndex(parameter, nullptr);
    return index < 0 ? nullptr : m_desc.parameters[static_cast<size_t>(index)].name.c_str();
}

Result Effect::GetParameterType(EffectHandle parameter, EffectParameterType* type) const {
    const int32_t index = ParameterIndex(parameter, nullptr);
    if (index < 0 || type == nullptr) return Result::InvalidCall;
    *type = m_desc.parameters[static_cast<size_t>(index)].type;
    return Result::Ok;
}

// Turns a handle back into an index, the gate for parameter access by handle. Technique handles
// start at 0x10001, far above the parameter count the parser lets through, so they fail the range
// test here.
int32_t Effect::ParameterIndex(EffectHandle parameter, const EffectParameterType* type) const {
    if (parameter == kNoEffectHandle || parameter > m_desc.parameters.size()) return -1;
    const int32_t index = static_cast<int32_t>(parameter - 1);
    if (type != nullptr && m_desc.parameters[static_cast<size_t>(index)].type != *type) return -1;
    return index;
}

// Accepts int and float parameters alike, which lets the four number accessors convert between the
// two kinds instead of refusing.
int32_t Effect::NumberIndex(EffectHandle parameter) const {
    const int32_t index = ParameterIndex(parameter, nullptr);
    if (index < 0) return -1;
    const EffectParameterType type = m_desc.parameters[static_cast<size_t>(index)].type;
    return type == EffectParameterType::Int || type == EffectParameterType::Float ? index : -1;
}

// The elements are copied as they lie in memory, without transposing, and GetMatrix copies them
// back the same way.
Result Effect::SetMatrix(EffectHandle parameter, const Matrix4& matrix) {
    constexpr EffectParameterType kType = EffectParameterType::Matrix;
    const int32_t index = ParameterIndex(parameter, &kType);
    if (index < 0) return Result::InvalidCall;
    std::memcpy(m_values[static_cast<size_t>(index)].floats, &matrix.m[0][0], sizeof matrix.m);
    return Result::Ok;
}

Result Effect::GetMatrix(EffectHandle parameter, Matrix4* matrix) const {
    constexpr EffectParameterType kType = EffectParameterType::Matrix;
    const int32_t index = ParameterIndex(parameter, &kType);
    if (index < 0 || matrix == nullptr) return Result::InvalidCall;
    std::memcpy(&matrix->m[0][0], m_values[static_cast<size_t>(index)].floats, sizeof matrix->m);
    return Result::Ok;
}

// Reads exactly four floats, so the caller's array must hold at least that many.
Result Effect::SetVector(EffectHandle parameter, const float vector[4]) {
    constexpr EffectParameterType kType = EffectParameterType::Vector;
    const int32_t index = ParameterIndex(parameter, &kType);
    if (index < 0 || vector == nullptr) return Result::InvalidCall;
    std::copy(vector, vector + 4, m_values[static_cast<size_t>(index)].floats);
    return Result::Ok;
}

Result Effect::GetVector(EffectHandle parameter, float vector[4]) const {
    constexpr EffectParameterType kType = EffectParameterType::Vector;
    const int32_t index = ParameterIndex(parameter, &kType);
    if (index < 0 || vector == nullptr) return Result::InvalidCall;
    std::copy(m_values[static_cast<size_t>(index)].floats, m_values[static_cast<size_t>(index)].floats + 4, vector);
    return Result::Ok;
}

// Stores both forms of the number, so either kind of parameter ends up with its own form filled.
// Setting 2.7 on an int parameter keeps 2 as the integer, and GetFloat then gives 2.0.
Result Effect::SetFloat(EffectHandle parameter, float value) {
    const int32_t index = NumberIndex(parameter);
    if (index < 0) return Result::InvalidCall;
    EffectParameterValue& slot = m_values[static_cast<size_t>(index)];
    slot.floats[0] = value;
    slot.integer = ToInt(value);
    return Result::Ok;
}

Result Effect::GetFloat(EffectHandle parameter, float* value) const {
    const int32_t index = NumberIndex(parameter);
    if (index < 0 || value == nullptr) return Result::InvalidCall;
    // The declared type decides which form is read. The forms can differ: the parser fills only
    // the integer for an int default, and SetFloat leaves the fraction in floats[0].
    const bool isInt = m_desc.parameters[static_cast<size_t>(index)].type == EffectParameterType::Int;
    const EffectParameterValue& slot = m_values[static_cast<size_t>(index)];
    *value = isInt ? static_cast<float>(slot.integer) : slot.floats[0];
    return Result::Ok;
}

Result Effect::SetInt(EffectHandle parameter, int32_t value) {
    const int32_t index = NumberIndex(parameter);
    if (index < 0) return Result::InvalidCall;
    EffectParameterValue& slot = m_values[static_cast<size_t>(index)];
    slot.integer = value;
    // A float holds integers exactly only up to 16777216, so 16777217 set on a float parameter
    // reads back as 16777216. An int parameter keeps the exact value in the integer.
    slot.floats[0] = static_cast<float>(value);
    return Result::Ok;
}

// An int parameter returns its stored integer; a float one is converted on reading, so -1.5 gives
// -1.
Result Effect::GetInt(EffectHandle parameter, int32_t* value) const {
    const int32_t index = NumberIndex(parameter);
    if (index < 0 || value == nullptr) return Result::InvalidCall;
    const bool isInt = m_desc.parameters[static_cast<size_t>(index)].type == EffectParameterType::Int;
    const EffectParameterValue& slot = m_values[static_cast<size_t>(index)];
    *value = isInt ? slot.integer : ToInt(slot.floats[0]);
    return Result::Ok;
}

Result Effect::SetTexture(EffectHandle parameter, Texture* texture) {
    constexpr EffectParameterType kType = EffectParameterType::Texture;
    const int32_t index = ParameterIndex(parameter, &kType);
    if (index < 0) return Result::InvalidCall;
    EffectParameterValue& slot = m_values[static_cast<size_t>(index)];
    slot.texture = texture;
    // The id is noted while the texture is known to be alive, so that ResourceGone can match by id
    // without touching the pointer. An empty slot has id 0.
    slot.textureId = texture != nullptr ? texture->Id() : 0;
    return Result::Ok;
}

Result Effect::GetTexture(EffectHandle parameter, Texture** texture) const {
    constexpr EffectParameterType kType = EffectParameterType::Texture;
    const int32_t index = ParameterIndex(parameter, &kType);
    if (index < 0 || texture == nullptr) return Result::InvalidCall;
    *texture = m_values[static_cast<size_t>(index)].texture;
    return Result::Ok;
}

// Clears the references to a destroyed resource, both in the parameters and in the textures
// waiting for End. The same texture may sit in several slots, so both loops run to the end.
void Effect::ResourceGone(uint32_t id) {
    if (id == 0) return;
    for (EffectParameterValue& value : m_values) {
        if (value.textureId != id) continue;
        value.texture = nullptr;
        value.textureId = 0;
    }
    // Without an open save the stored pointers are stale but unused: the next SaveState that saves
    // overwrites each stage.
    if (!m_saved || !m_saved->active) return;
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        if (m_saved->textureIds[stage] != id) continue;
        m_saved->textures[stage] = nullptr;
        m_saved->textureIds[stage] = 0;
    }
}

// ---- Techniques ----

EffectHandle Effect::TechniqueHandle(uint32_t index) { return kTechniqueBase + index + 1; }

// Subtracts the base and the one-based shift. With three techniques, 0x10001 gives 0, 0x10003
// gives 2 and 0x10004 gives -1. The first test also turns away parameter handles.
int32_t Effect::TechniqueIndex(EffectHandle technique) const {
    if (technique <= kTechniqueBase || technique - kTechniqueBase > m_techniques.size()) return -1;
    return static_cast<int32_t>(technique - kTechniqueBase - 1);
}

EffectHandle Effect::GetTechnique(uint32_t index) const {
    return index < m_techniques.size() ? TechniqueHandle(index) : kNoEffectHandle;
}

EffectHandle Effect::GetTechniqueByName(const char* name) const {
    if (name == nullptr) return kNoEffectHandle;
    // Names live in m_desc and validity in m_techniques; the two lists run in parallel, so an
    // index found in one serves for the other.
    for (size_t i = 0; i < m_desc.techniques.size(); ++i) {
        if (m_desc.techniques[i].name == name) return TechniqueHandle(static_cast<uint32_t>(i));
    }
    return kNoEffectHandle;
}

const char* Effect::GetTechniqueName(EffectHandle technique) const {
    const int32_t index = TechniqueIndex(technique);
    return index < 0 ? nullptr : m_desc.techniques[static_cast<size_t>(index)].name.c_str();
}

Result Effect::ValidateTechnique(EffectHandle technique) const {
    const int32_t index = TechniqueIndex(technique);
    if (index < 0) return Result::InvalidCall;
    return m_techniques[static_cast<size_t>(index)].valid ? Result::Ok : Result::Fail;
}

// With valid flags true, false, true, asking after 0x10001 gives 0x10003. Asking again after that
// one returns Ok with kNoEffectHandle, so the end of the list is not an error.
Result Effect::FindNextValidTechnique(EffectHandle after, EffectHandle* next) const {
    if (next == nullptr) return Result::InvalidCall;
    *next = kNoEffectHandle;
    size_t start = 0;
    if (after != kNoEffectHandle) {
        const int32_t index = TechniqueIndex(after);
        if (index < 0) return Result::InvalidCall;
        start = static_cast<size_t>(index) + 1;
    }
    for (size_t i = start; i < m_techniques.size(); ++i) {
        if (!m_techniques[i].valid) continue;
        *next = TechniqueHandle(static_cast<uint32_t>(i));
        break;
    }
    return Result::Ok;
}

// The technique must stay fixed while Begin is open, because m_pass indexes its passes and
// RestoreState walks them to learn what to put back.
Result Effect::SetTechnique(EffectHandle technique) {
    const int32_t index = TechniqueIndex(technique);
    if (index < 0 || m_begun) return Result::InvalidCall;
    m_technique = static_cast<uint32_t>(index);
    return Result::Ok;
}

// ---- Drawing ----

Result Effect::Begin(uint32_t* passes, uint32_t flags) {
    if (passes == nullptr || m_device == nullptr || m_begun || m_lost) return Result::InvalidCall;
    if (!m_techniques[m_technique].valid) return Result::InvalidCall;
    // The copy has to be taken before the first BeginPass, which starts overwriting the device's
    // state.
    SaveState(flags);
    m_begun = true;
    *passes = static_cast<uint32_t>(m_desc.techniques[m_technique].passes.size());
    return Result::Ok;
}

// Opens one pass of the current technique. Passes may be taken in any order or repeated, as long
// as the previous one has ended.
Result Effect::BeginPass(uint32_t pass) {
    if (m_device == nullptr || !m_begun || m_inPass) return Result::InvalidCall;
    if (pass >= m_desc.techniques[m_technique].passes.size()) return Result::InvalidCall;
    // ApplyPass finds its pass through m_pass, so the index must be stored before the call.
    m_pass = pass;
    m_inPass = true;
    ApplyPass();
    // The device only borrows this pointer; EndPass clears it, and the technique keeps ownership.
    m_device->m_effectProgram = m_techniques[m_technique].programs[m_pass].get();
    // RecordedValues copies each parameter's name and numbers, so that work is done only when the
    // device records.
    if (m_device->m_recording) {
        m_device->Note(cmd::BeginPass{Id(), m_desc.techniques[m_technique].name, pass, RecordedValues()});
    }
    return Result::Ok;
}

// Applies the whole pass again with the current values. The program stays the one BeginPass
// selected, so only its values change.
Result Effect::CommitChanges() {
    if (m_device == nullptr || !m_inPass) return Result::InvalidCall;
    ApplyPass();
    if (m_device->m_recording) m_device->Note(cmd::CommitChanges{Id(), RecordedValues()});
    return Result::Ok;
}

Result Effect::EndPass() {
    if (!m_inPass) return Result::InvalidCall;
    // Cleared before the device is tested, so that the pass counts as closed even when the device
    // has gone.
    m_inPass = false;
    if (m_device == nullptr) return Result::InvalidCall;
    m_device->m_effectProgram = nullptr;
    m_device->Note(cmd::EndPass{Id()});
    return Result::Ok;
}

Result Effect::End() {
    if (!m_begun) return Result::InvalidCall;
    if (m_inPass) EndPass();
    // As in EndPass, the effect closes itself before looking for the device. With the device gone,
    // End answers InvalidCall but leaves nothing open.
    m_begun = false;
    if (m_device == nullptr) return Result::InvalidCall;
    RestoreState();
    return Result::Ok;
}

// Only raises a flag that Begin tests; a Begin already open stays open and still needs its End.
Result Effect::OnLostDevice() {
    m_lost = true;
    return Result::Ok;
}

Result Effect::OnResetDevice() {
    m_lost = false;
    return Result::Ok;
}

// A negative parameter index means the file gave a constant. Otherwise the parameter is read now:
// an int of -1 becomes 0xFFFFFFFF, and a float of 1.9 becomes 1.
uint32_t Effect::StateValue(const EffectStateValue& value) const {
    if (value.parameter < 0) return value.constant;
    const size_t index = static_cast<size_t>(value.parameter);
    if (m_desc.parameters[index].type == EffectParameterType::Int) {
        return static_cast<uint32_t>(m_values[index].integer);
    }
    return static_cast<uint32_t>(ToInt(m_values[index].floats[0]));
}

void Effect::ApplyPass() {
    const EffectPassDesc& pass = m_desc.techniques[m_technique].passes[m_pass];
    // EndPass resets no states, so a state set by one pass carries over into the next unless that
    // pass sets it too.
    for (const EffectRenderStateDesc& state : pass.renderStates) {
        m_device->SetRenderState(state.state, StateValue(state.value));
    }
    // Goes through the texture parameters of the whole effect, not just those the pass mentions.
    // An empty parameter sets null on its stage, replacing whatever texture was there.
    for (size_t i = 0; i < m_desc.parameters.size(); ++i) {
        if (m_desc.parameters[i].type != EffectParameterType::Texture) continue;
        m_device->SetTexture(EffectTextureStage(m_desc, i), m_values[i].texture);
    }
    for (const EffectSamplerStateDesc& state : pass.samplerStates) {
        m_device->SetSamplerState(EffectTextureStage(m_desc, state.texture), state.state, StateValue(state.value));
    }
    m_techniques[m_technique].programs[m_pass]->Upload(m_desc.parameters, m_values);
}

// Builds a self-contained copy, so later setter calls do not alter what was recorded. Textures are
// noted by id, which stays meaningful after the texture is destroyed.
std::vector<EffectValue> Effect::RecordedValues() const {
    std::vector<EffectValue> values;
    values.reserve(m_values.size());
    for (size_t i = 0; i < m_values.size(); ++i) {
        const EffectParameterDesc& parameter = m_desc.parameters[i];
        EffectValue value;
        value.name = parameter.name;
        value.type = parameter.type;
        value.floats.assign(m_values[i].floats, m_values[i].floats + FloatCount(parameter.type));
        // SetFloat also fills the integer of a float parameter; writing 0 here keeps that
        // by-product out of the record.
        value.integer = parameter.type == EffectParameterType::Int ? m_values[i].integer : 0;
        value.texture = m_values[i].textureId;
        values.push_back(std::move(value));
    }
    return values;
}

void Effect::SaveState(uint32_t flags) {
    // Cleared first, so that a Begin asking for no save cannot make End restore the state of an
    // earlier one.
    if (m_saved) m_saved->active = false;
    if (flags & kEffectDoNotSaveState) return;
    if (!m_saved) m_saved = std::make_unique<Saved>();
    m_saved->active = true;
    // The full state is copied because which part is needed depends on the technique's passes;
    // RestoreState picks it out.
    m_saved->state = m_device->State();
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        m_saved->textures[stage] = m_device->m_textures[stage];
        m_saved->textureIds[stage] = m_device->m_state.textures[stage];
    }
    m_saved->samplers = (flags & kEffectDoNotSaveSamplerState) == 0;
}

// Puts states back one by one through the device's setters instead of replacing the whole state.
// Changes the caller made between Begin and End to states no pass names therefore survive.
void Effect::RestoreState() {
    if (!m_saved || !m_saved->active) return;
    const Saved* saved = m_saved.get();
    m_saved->active = false;
    // Everything any pass of the technique may have changed, each once.
    bool renderDone[kRenderStateCount] = {};
    // Two passes setting the same state lead to one restoring call. The saved value does not
    // depend on the pass, so it does not matter which one comes first.
    bool samplerDone[kStageCount][kSamplerStateCount] = {};
    for (const EffectPassDesc& pass : m_desc.techniques[m_technique].passes) {
        for (const EffectRenderStateDesc& state : pass.renderStates) {
            bool& done = renderDone[static_cast<uint32_t>(state.state)];
            if (!done) m_device->SetRenderState(state.state, saved->state.Get(state.state));
            done = true;
        }
        // Skips only the sampler states; the render states above and the textures below are still
        // given back.
        if (!saved->samplers) continue;
        for (const EffectSamplerStateDesc& state : pass.samplerStates) {
            const uint32_t stage = EffectTextureStage(m_desc, state.texture);
            bool& done = samplerDone[stage][static_cast<uint32_t>(state.state)];
            if (!done) m_device->SetSamplerState(stage, state.state, saved->state.Get(stage, state.state));
            done = true;
        }
    }
    // Mirrors the texture loop of ApplyPass, so exactly the stages it bound get their earlier
    // textures, or null, again.
    for (size_t i = 0; i < m_desc.parameters.size(); ++i) {
        if (m_desc.parameters[i].type != EffectParameterType::Texture) continue;
        const uint32_t stage = EffectTextureStage(m_desc, i);
        m_device->SetTexture(stage, saved->textures[stage]);
    }
}

}  // namespace plat::gfx
