// The path container's own record.
#include "effects/CGPathEffectContainer.h"
#include "effects/EffectChildQueries.h"
#include "foundation/CGBaseScalarFunction.h"
#include "foundation/CGBaseVectorFunction.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"

namespace KV3 {
namespace {

// A controlled-effect record without its effect: version, four floats and
// the present word.
constexpr uint32_t kMinRecordBytes = 24;

// The floats of a controlled-effect record, in record order.
struct SRecordFields {
    float startLength = 0.0f;
    float elapsed = 0.0f;
    // The same neutral value as in a fresh record: motion time runs at the speed of elapsed time.
    float timeFactor = 1.0f;
    float delay = 0.0f;
};

}  // namespace

// One controlled effect: its own version word, the four floats and the
// optional effect record. A reader builds the record from what it read,
// its motion starting afresh, and appends it.
bool CGPathEffectContainer::TransferRecord(CRecordTransfer& t, int32_t index, bool drawFiltered) {
    // Stays null when reading, so the tests of held below also tell writing from reading.
    Record* held = t.IsWriting() ? m_arrEffects.GetItems()[index] : nullptr;
    SRecordFields fields;
    // The values follow the order of SRecordFields, which differs from the member order of the
    // record class, where the delay comes first.
    if (held) fields = {held->m_fStartLength, held->m_fElapsedTime, held->m_fTimeFactor, held->m_fDelay};
    bool present = held && held->PeekEffect();
    CGEffect* effect = nullptr;
    CRecordTransfer b = t.Sub(Record::kRecordVersion);
    // The order of this chain is the layout of the record, for reading and writing alike. The
    // first failure stops it, so nothing later is taken from a stream that is out of step.
    const bool done = b.Version() && b.Float(fields.startLength) && b.Float(fields.elapsed) &&
                      b.Float(fields.timeFactor) && b.Float(fields.delay) && b.Optional(present, [&] {
                          if (held) return held->PeekEffect()->Save(&b.File());
                          effect = CGEffect::ReadFromStream(&b.File(), PeekRenderer(), PeekSoundManager(),
                                                            PeekGUIManager(), drawFiltered);
                          return effect != nullptr;
                      });
    if (!t.Check(done) || held) return done;
    Record* record = MakeRecord(effect);
    // MakeRecord holds its own reference by now. An absent effect leaves the pointer null and
    // still yields a record, so empty records survive saving and loading.
    if (effect) effect->Release();
    record->m_fStartLength = fields.startLength;
    record->m_fTimeFactor = fields.timeFactor;
    record->m_fDelay = fields.delay;
    // The stored elapsed time is read only to keep the stream in step. A record saved at 5 with
    // delay 2 starts at 0 again and waits out its delay once more.
    record->m_fElapsedTime = 0.0f;
    const bool added = m_arrEffects.Add(record);
    record->Release();
    return added;
}

bool CGPathEffectContainer::TransferRecords(CRecordTransfer& t, bool drawFiltered) {
    int32_t count = m_arrEffects.GetCount();
    auto item = [&](int32_t i) { return TransferRecord(t, i, drawFiltered); };
    if (t.IsWriting()) return t.List(count, kMinRecordBytes, item);
    // Reading a child can load another path container and come back here. The guard must therefore
    // live until List returns, so that the depth counts while the children load; writing needs no
    // such bound.
    const EffectChildren_LoadNesting nesting;
    if (!nesting.Allowed(m_strID.GetText())) return t.Check(false);
    return t.List(count, kMinRecordBytes, item);
}

// A reader replaces each curve by what it reads, clearing it when the
// curve record is damaged.
bool CGPathEffectContainer::TransferCurves(CRecordTransfer& t) {
    bool hasPath = m_pPath.Peek() != nullptr;
    bool hasVelocity = m_pVelocity.Peek() != nullptr;
    return t.Optional(hasPath, [&] {
        if (t.IsWriting()) return m_pPath->Write(&t.File());
        CGBaseVectorFunction* path = CGBaseVectorFunction::ReadFromFile(&t.File());
        SetPath(path);
        // SetPath has taken its own reference, so the one from the reader is dropped. A failed
        // read passes null, which lets go of the old path before the failure is returned.
        if (path) path->Release();
        return path != nullptr;
    }) && t.Optional(hasVelocity, [&] {
        if (t.IsWriting()) return m_pVelocity->Write(&t.File());
        CGBaseScalarFunction* velocity = CGBaseScalarFunction::ReadFromFile(&t.File());
        SetVelocity(velocity);
        if (velocity) velocity->Release();
        return velocity != nullptr;
    });
}

bool CGPathEffectContainer::Transfer(CRecordTransfer& t, bool drawFiltered) {
    // The alive flag is part of the record, so a container killed by command is still dead after
    // loading.
    return t.Version() && TransferRecords(t, drawFiltered) && t.Int32(m_nDeathMethod) && t.Bool(m_blAlive) &&
           TransferCurves(t) && t.Bool(m_blUseDirection) && t.Bool(m_blCorrectVelocityByPath) &&
           t.Float(m_fVelocityFactor);
}

bool CGPathEffectContainer::Save(CGFile* file) {
    if (!CGEffect::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The filter flag matters only to a reader, which passes it on to the children it loads.
    return Transfer(t, false);
}

bool CGPathEffectContainer::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                                 IGEffectGUIServices* gui, bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t, drawFiltered)) {
        GLog_Write(nullptr, u"CGPathEffectContainer::Load() ->> damaged record of \"%s\"", m_strID.GetText());
        return false;
    }
    // Placing has to wait for the whole record, because the use-direction flag is read after the
    // effects and the path.
    Init();
    return true;
}

}  // namespace KV3
