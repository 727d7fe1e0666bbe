#pragma once

namespace KV3 {

// Borrows a kept list (any container with clear()) for one road, or a list
// of its own when the kept one is already in use further up the stack; the
// list is left empty, its storage kept for the next road.
template <class Container>
class KeptListLease {
public:
    KeptListLease(Container& kept, bool& busy) : m_pBusy(busy ? nullptr : &busy) {
        if (m_pBusy) {
            *m_pBusy = true;
            m_pList = &kept;
        } else {
            m_pList = &m_Own;
        }
    }
    ~KeptListLease() {
        m_pList->clear();
        if (m_pBusy) *m_pBusy = false;
    }
    KeptListLease(const KeptListLease&) = delete;
    KeptListLease& operator=(const KeptListLease&) = delete;
    Container& List() { return *m_pList; }

private:
    bool* m_pBusy;
    Container* m_pList = nullptr;
    Container m_Own;
};

}  // namespace KV3
