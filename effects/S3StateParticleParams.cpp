/*
 * Saves, loads and edits the parameter block of the three-state particle kinds. The record
 * functions walk the block in file order, which differs from the order of the struct. The property
 * functions look a name up in the emitter table and use the resulting row index to pick the field,
 * so the table, the row enum and the two switches depend on each other. C3StateKindRows places a
 * kind's own head and tail rows around the shared ones and presents the three as one list. Setting
 * a row only reports that a reset is due; carrying it out is left to the caller.
 */
#include "effects/S3StateParticleParams.h"

#include "effects/ParticleRecordFields.h"
#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"

namespace KV3 {

namespace {

// A row's position is its identity, because the index Find returns is compared with the ERow
// constants. A row added or moved here needs the same change in the enum: m_fLifeTime stands
// third, at index 2, and kLifeTime is 2. The tag column is also the tag SetEmitter demands of an
// incoming value.
constexpr SEditPropertyInfo kEmitterRows[] = {
    {u"btnResetSystem", nEPT_Command, u"Reset system"},
    {u"m_nParticlesCount", nEPT_Int, u"Particles Count"},
    {u"m_fLifeTime", nEPT_Range, u"Life Time"},
    {u"m_fBornWaiting", nEPT_Range, u"Born Waiting"},
    {u"m_nMaxLifeCycles", nEPT_Int, u"Max Life Cycles"},
    {u"m_fMass", nEPT_Range, u"Particle mass"},
    {u"m_fViscosity", nEPT_Range, u"Viscosity"},
    {u"m_fStartSize", nEPT_Range, u"Start Size"},
    {u"m_fMidSize", nEPT_Range, u"Mid Size"},
    {u"m_fEndSize", nEPT_Range, u"End Size"},
    {u"m_fSizeMidPercent", nEPT_Range, u"MidSize point"},
    {u"m_vColorStart", nEPT_Color, u"Start Color"},
    {u"m_vColorMid", nEPT_Color, u"Mid Color"},
    {u"m_vColorEnd", nEPT_Color, u"End Color"},
    {u"m_fColorMidPercent", nEPT_Range, u"MidColor point"},
    {u"m_fInitAngelVelocity", nEPT_Float, u"Init Angel Velocity"},
    {u"m_blAngelVelocityOneDirection", nEPT_Bool, u"Angel Velocity Single Direction"},
    {u"m_vInitVelocity", nEPT_Vector3, u"Init Velocity"},
    {u"m_vInitVelocityDisp", nEPT_Vector3, u"Init Velocity Dispersion"},
    {u"m_vInitAccel", nEPT_Vector3, u"InitAccel"},
    {u"m_vInitAccelDisp", nEPT_Vector3, u"InitAccel Dispersion"},
    {u"m_rcBornArea", nEPT_Rect, u"Born rect"},
    {u"m_nClipRectEnable", nEPT_Bool, u"ClipRect Enable"},
    {u"m_rcClipRect", nEPT_Rect, u"ClipRect"},
    {u"m_vGlobalForce", nEPT_Vector3, u"GlobalForce"},
};
constexpr CEditPropertyBlock kEmitterBlock(kEmitterRows);

// Counts from zero in row order, so kGlobalForce comes out as 24, the index of the last of the 25
// rows. Appending a name at the end without its row, or the other way round, breaks the match.
enum ERow : int32_t {
    kReset, kParticlesCount, kLifeTime, kBornWaiting, kMaxLifeCycles, kMass, kViscosity, kStartSize, kMidSize,
    kEndSize, kSizeMidPercent, kColorStart, kColorMid, kColorEnd, kColorMidPercent, kAngleVelocity, kOneDirection,
    kVelocity, kVelocityDisp, kAccel, kAccelDisp, kBornArea, kClipEnable, kClipRect, kGlobalForce,
};

// Ranges live in the block as a vector with the minimum in x and the maximum in y. GetEmitter and
// the split born waiting fields of the record rely on the same convention.
CGVector2 RangeOf(const CEditParamValue& value) { return {value.m_fMin, value.m_fMax}; }

// Stores a value of the row's tag.
void Store(S3StateParticleParams& p, int32_t row, const CEditParamValue& value) {
    // Each case reads just the member of value that belongs to the row's tag, so the tags must
    // have been compared before the call, as SetEmitter does. The reset row has no field and ends
    // in the default.
    switch (row) {
        case kParticlesCount: p.m_nParticlesCount = value.m_nValue; break;
        case kLifeTime: p.m_fLifeTime = RangeOf(value); break;
        case kBornWaiting: p.m_fBornWaiting = RangeOf(value); break;
        case kMaxLifeCycles: p.m_nMaxLifeCycles = value.m_nValue; break;
        case kMass: p.m_fMass = RangeOf(value); break;
        case kViscosity: p.m_fViscosity = RangeOf(value); break;
        case kStartSize: p.m_fStartSize = RangeOf(value); break;
        case kMidSize: p.m_fMidSize = RangeOf(value); break;
        case kEndSize: p.m_fEndSize = RangeOf(value); break;
        case kSizeMidPercent: p.m_fSizeMidPercent = RangeOf(value); break;
        case kColorStart: p.m_vColorStart = value.m_Color; break;
        case kColorMid: p.m_vColorMid = value.m_Color; break;
        case kColorEnd: p.m_vColorEnd = value.m_Color; break;
        case kColorMidPercent: p.m_fColorMidPercent = RangeOf(value); break;
        case kAngleVelocity: p.m_fInitAngelVelocity = value.m_fValue; break;
        // The flag is kept as an integer in the block, so the boolean is turned into exactly 1 or
        // 0. The clip flag below is treated the same way.
        case kOneDirection: p.m_blAngelVelocityOneDirection = value.m_blValue ? 1 : 0; break;
        case kVelocity: p.m_vInitVelocity = value.m_vVector3; break;
        case kVelocityDisp: p.m_vInitVelocityDisp = value.m_vVector3; break;
        case kAccel: p.m_vInitAccel = value.m_vVector3; break;
        case kAccelDisp: p.m_vInitAccelDisp = value.m_vVector3; break;
        case kBornArea: p.m_rcBornArea = value.m_rcRect; break;
        case kClipEnable: p.m_nClipRectEnable = value.m_blValue ? 1 : 0; break;
        case kClipRect: p.m_rcClipRect = value.m_rcRect; break;
        case kGlobalForce: p.m_vGlobalForce = value.m_vVector3; break;
        default: break;
    }
}

}  // namespace

// This chain is the file layout, so changing its order changes the format. The born waiting range
// is split: for a range of 1 to 3, the 3 is written right after the life time and the 1 only after
// the global force. A failed write ends the chain and leaves a partial record behind.
bool ThreeStateParams_Write(CGFile& f, const S3StateParticleParams& p) {
    return Record_WriteInt32(f, p.m_nParticlesCount) && ParticleRecord_WriteRange(f, p.m_fLifeTime) &&
           Record_WriteFloat(f, p.m_fBornWaiting.y) && Record_WriteInt32(f, p.m_nMaxLifeCycles) &&
           ParticleRecord_WriteRange(f, p.m_fStartSize) && ParticleRecord_WriteRange(f, p.m_fEndSize) &&
           ParticleRecord_WriteColor(f, p.m_vColorStart) && ParticleRecord_WriteColor(f, p.m_vColorEnd) &&
           Record_WriteFloat(f, p.m_fInitAngelVelocity) && ParticleRecord_WriteVector(f, p.m_vInitVelocity) &&
           ParticleRecord_WriteVector(f, p.m_vInitVelocityDisp) && ParticleRecord_WriteVector(f, p.m_vInitAccel) &&
           ParticleRecord_WriteVector(f, p.m_vInitAccelDisp) && ParticleRecord_WriteRect(f, p.m_rcBornArea) &&
           Record_WriteInt32(f, p.m_nClipRectEnable) && ParticleRecord_WriteRect(f, p.m_rcClipRect) &&
           ParticleRecord_WriteVector(f, p.m_vGlobalForce) && Record_WriteFloat(f, p.m_fBornWaiting.x) &&
           ParticleRecord_WriteColor(f, p.m_vColorMid) && ParticleRecord_WriteRange(f, p.m_fColorMidPercent) &&
           ParticleRecord_WriteRange(f, p.m_fMidSize) && ParticleRecord_WriteRange(f, p.m_fSizeMidPercent) &&
           ParticleRecord_WriteRange(f, p.m_fMass) && ParticleRecord_WriteRange(f, p.m_fViscosity) &&
           Record_WriteBool(f, p.m_blAngelVelocityOneDirection != 0);
}

// Fields go straight into p as they are read, so after a false return p mixes new values with old
// ones. Mass, viscosity and the one-direction flag are not touched even on success; they hold
// whatever the caller put there until it reads or sets them.
bool ThreeStateParams_ReadCore(CGFile& f, S3StateParticleParams& p, bool midAlpha) {
    // Must mirror ThreeStateParams_Write step by step. The && operator guarantees evaluation from
    // left to right, which is what keeps the reads in file order.
    if (!(Record_ReadInt32(f, p.m_nParticlesCount) && ParticleRecord_ReadRange(f, p.m_fLifeTime) &&
          Record_ReadFloat(f, p.m_fBornWaiting.y) && Record_ReadInt32(f, p.m_nMaxLifeCycles) &&
          ParticleRecord_ReadRange(f, p.m_fStartSize) && ParticleRecord_ReadRange(f, p.m_fEndSize) &&
          ParticleRecord_ReadColor(f, p.m_vColorStart) && ParticleRecord_ReadColor(f, p.m_vColorEnd) &&
          Record_ReadFloat(f, p.m_fInitAngelVelocity) && ParticleRecord_ReadVector(f, p.m_vInitVelocity) &&
          ParticleRecord_ReadVector(f, p.m_vInitVelocityDisp) && ParticleRecord_ReadVector(f, p.m_vInitAccel) &&
          ParticleRecord_ReadVector(f, p.m_vInitAccelDisp) && ParticleRecord_ReadRect(f, p.m_rcBornArea) &&
          Record_ReadInt32(f, p.m_nClipRectEnable) && ParticleRecord_ReadRect(f, p.m_rcClipRect) &&
          ParticleRecord_ReadVector(f, p.m_vGlobalForce) && Record_ReadFloat(f, p.m_fBornWaiting.x))) {
        return false;
    }
    CGColor& mid = p.m_vColorMid;
    // Without alpha just three floats are taken and mid.a keeps its value from before the call, so
    // the caller settles the alpha of such a record. Reading a fourth float there would swallow
    // the first half of the colour middle point and shift every later field.
    const bool midRead = midAlpha ? ParticleRecord_ReadColor(f, mid)
                                  : Record_ReadFloat(f, mid.r) && Record_ReadFloat(f, mid.g) &&
                                        Record_ReadFloat(f, mid.b);
    return midRead && ParticleRecord_ReadRange(f, p.m_fColorMidPercent) &&
           ParticleRecord_ReadRange(f, p.m_fMidSize) && ParticleRecord_ReadRange(f, p.m_fSizeMidPercent);
}

int32_t C3StateKindRows::GetCount() const { return m_Head.GetCount() + kEmitterBlock.GetCount() + m_Tail.GetCount(); }

// Walks the three blocks by rebasing the index. With a head of 4 rows, index 10 becomes 6 in the
// emitter block, which is m_fViscosity, while index 29 becomes 25, one past the shared rows, and
// so turns into row 0 of the tail.
const char16_t* C3StateKindRows::GetName(int32_t index) const {
    // Has to come first, since a negative index would pass the comparison with the head count and
    // reach the head block.
    if (index < 0) return nullptr;
    if (index < m_Head.GetCount()) return m_Head.GetName(index);
    index -= m_Head.GetCount();
    if (index < kEmitterBlock.GetCount()) return kEmitterBlock.GetName(index);
    // No upper check is made here; an index past the end is passed on for the tail block to
    // answer.
    return m_Tail.GetName(index - kEmitterBlock.GetCount());
}

// A tag of 0 means the name was not found, so the search moves on to the next block. The first
// block that knows a name wins: a head row would hide an emitter row of the same name.
int32_t C3StateKindRows::GetType(const char16_t* name) const {
    if (const int32_t type = m_Head.GetType(name)) return type;
    if (const int32_t type = kEmitterBlock.GetType(name)) return type;
    return m_Tail.GetType(name);
}

// Searches in the same order as GetType, with null as the sign to go on to the next block.
const char16_t* C3StateKindRows::GetCaption(const char16_t* name) const {
    if (const char16_t* caption = m_Head.GetCaption(name)) return caption;
    if (const char16_t* caption = kEmitterBlock.GetCaption(name)) return caption;
    return m_Tail.GetCaption(name);
}

// When the name is not an emitter row, result and reset are left as they were, so the caller may
// look at them only after a true return.
bool C3StateKindRows::SetEmitter(S3StateParticleParams& params, const char16_t* name, const CEditParamValue& value,
                                 bool& result, bool& reset) {
    const int32_t row = kEmitterBlock.Find(name);
    if (row < 0) return false;
    // The reset command fires whatever value comes with it, but the particle count needs an int,
    // so a rejected value causes no reset. An int for m_nParticlesCount gives result true and
    // reset true; a float gives false for both, and the function still returns true because the
    // name was recognised.
    reset = row == kReset || (row == kParticlesCount && value.m_nType == nEPT_Int);
    // The reset row is excluded by name because a value tagged nEPT_Command would otherwise match
    // the table and be reported as stored.
    result = row != kReset && value.m_nType == kEmitterRows[row].type;
    if (result) Store(params, row, value);
    return true;
}

// The counterpart of Store, with one case for each row. An unknown name gives a negative index,
// lands in the default and leaves value untouched.
bool C3StateKindRows::GetEmitter(const S3StateParticleParams& p, const char16_t* name, CEditParamValue& value) {
    switch (kEmitterBlock.Find(name)) {
        // The command has no state in the block, so it reads as a constant true.
        case kReset: value.SetBool(true); return true;
        case kParticlesCount: value.SetInt(p.m_nParticlesCount); return true;
        case kLifeTime: value.SetRange(p.m_fLifeTime.x, p.m_fLifeTime.y); return true;
        case kBornWaiting: value.SetRange(p.m_fBornWaiting.x, p.m_fBornWaiting.y); return true;
        case kMaxLifeCycles: value.SetInt(p.m_nMaxLifeCycles); return true;
        case kMass: value.SetRange(p.m_fMass.x, p.m_fMass.y); return true;
        case kViscosity: value.SetRange(p.m_fViscosity.x, p.m_fViscosity.y); return true;
        case kStartSize: value.SetRange(p.m_fStartSize.x, p.m_fStartSize.y); return true;
        case kMidSize: value.SetRange(p.m_fMidSize.x, p.m_fMidSize.y); return true;
        case kEndSize: value.SetRange(p.m_fEndSize.x, p.m_fEndSize.y); return true;
        case kSizeMidPercent: value.SetRange(p.m_fSizeMidPercent.x, p.m_fSizeMidPercent.y); return true;
        case kColorStart: value.SetColor(p.m_vColorStart); return true;
        case kColorMid: value.SetColor(p.m_vColorMid); return true;
        case kColorEnd: value.SetColor(p.m_vColorEnd); return true;
        case kColorMidPercent: value.SetRange(p.m_fColorMidPercent.x, p.m_fColorMidPercent.y); return true;
        case kAngleVelocity: value.SetFloat(p.m_fInitAngelVelocity); return true;
        case kOneDirection: value.SetBool(p.m_blAngelVelocityOneDirection != 0); return true;
        case kVelocity: value.SetVector3(p.m_vInitVelocity); return true;
        case kVelocityDisp: value.SetVector3(p.m_vInitVelocityDisp); return true;
        case kAccel: value.SetVector3(p.m_vInitAccel); return true;
        case kAccelDisp: value.SetVector3(p.m_vInitAccelDisp); return true;
        case kBornArea: value.SetRect(p.m_rcBornArea); return true;
        // The record reader keeps the clip flag as the int32 it found, so any nonzero number, 2
        // for example, reads as true here.
        case kClipEnable: value.SetBool(p.m_nClipRectEnable != 0); return true;
        case kClipRect: value.SetRect(p.m_rcClipRect); return true;
        case kGlobalForce: value.SetVector3(p.m_vGlobalForce); return true;
        default: return false;
    }
}

}  // namespace KV3
