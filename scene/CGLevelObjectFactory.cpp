// Scene objects made from their factory class id, from records and from
// saved states.
#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/RecordIO.h"
#include "scene/CGLevelObject.h"
#include "scene/IGVideoPlayback.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// Reads the class id and makes the object; null with a log line naming the
// reader `where` when the id is missing or names no kind.
CGLevelObject* CreateFromId(CGFile& file, const char16_t* where) {
    // Zero is only a starting value. A failed read returns before clsid is used.
    int32_t clsid = 0;
    if (!Record_ReadInt32(file, clsid)) {
        GLog_Write(nullptr, u"%s: the class id is missing", where);
        return nullptr;
    }
    CGLevelObject* object = CGLevelObject::CreateByClassID(clsid);
    if (!object) GLog_Write(nullptr, u"%s: no scene object kind has the class id %d", where, clsid);
    return object;
}

// Shared last step of both factories. On success the object goes on to the caller. On failure it
// is released here, so the caller gets null and has nothing to free.
CGLevelObject* Loaded(CGLevelObject* object, bool loaded, const char16_t* where) {
    if (loaded) return object;
    // The class id is asked for before Release, because the object may be gone afterwards.
    const char16_t* name = CGLevelObject::GetClassDisplayName(object->GetCLSID());
    GLog_Write(nullptr, u"%s: damaged record of a %s", where, name ? name : u"scene object");
    object->Release();
    return nullptr;
}

}  // namespace

TKindTable<CGLevelObject>& CGLevelObject::Kinds() {
    // The table is built on the first call, so code that runs during the static initialization of
    // another source file can already use it.
    static TKindTable<CGLevelObject> table(u"CGLevelObject");
    return table;
}

CGLevelObject* CGLevelObject::CreateByClassID(int32_t clsid) { return Kinds().Create(clsid); }

const char16_t* CGLevelObject::GetClassDisplayName(int32_t clsid) {
    const SLevObjClassInfo* info = LevObjClass_Find(clsid);
    return info ? info->displayName : nullptr;
}

CGLevelObject* CGLevelObject::CreateFromFile(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                             bool loadResources) {
    constexpr const char16_t* kWhere = u"CGLevelObject::CreateFromFile";
    if (!file || !file->IsOpen()) return nullptr;
    CGLevelObject* object = CreateFromId(*file, kWhere);
    if (!object) return nullptr;
    // CreateFromId has consumed the class id, so Load starts at the version word behind it. Load
    // runs first, as an argument, and Loaded sees only its outcome.
    return Loaded(object, object->Load(file, renderer, sound, loadResources), kWhere);
}

CGLevelObject* CGLevelObject::CreateFromStateFile(CGFile* state, CGFile* second, CGERenderer* renderer,
                                                  CGSndManager* sound, bool loadResources) {
    constexpr const char16_t* kWhere = u"CGLevelObject::CreateFromStateFile";
    // A null or closed state stream gives null without a log line; second is handed on as it is.
    if (!state || !state->IsOpen()) return nullptr;
    CGLevelObject* object = CreateFromId(*state, kWhere);
    if (!object) return nullptr;
    return Loaded(object, object->LoadState(state, second, renderer, sound, loadResources), kWhere);
}

IGVideoPlayback* VideoPlayback_Of(CGLevelObject* object) {
    // The class id decides first: an object of another class gives null even if it implements the
    // interface.
    if (!object || object->GetCLSID() != EGLevObjCLSID_Video2) return nullptr;
    return dynamic_cast<IGVideoPlayback*>(object);
}

}  // namespace KV3
