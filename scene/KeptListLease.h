#pragma once
#include "scene/CGLevelObject.h"
#include "scene/LevelObjectList.h"

namespace KV3 {

// Borrows a kept list for one road, or a list of its own when the kept one
// is already in use further up the stack.
class LevelObjectListLease {
public:
    LevelObjectListLease(CGLevelObjectList& kept, bool& busy) : m_pBusy(busy ? nullptr : &busy) {
        if (m_pBusy) {
            *m_pBusy = true;
            m_pList = &kept;
        } else {
            m_pList = &m_Own;
        }
    }
    ~LevelObjectListLease() {
        m_pList->clear();
        if (m_pBusy) *m_pBusy = false;
    }
    LevelObjectListLease(const LevelObjectListLease&) = delete;
    LevelObjectListLease& operator=(const LevelObjectListLease&) = delete;
    CGLevelObjectList& List() { return *m_pList; }

private:
    bool* m_pBusy;
    CGLevelObjectList* m_pList = nullptr;
    CGLevelObjectList m_Own;
};

}  // namespace KV3
