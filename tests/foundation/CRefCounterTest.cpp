/*
 * Checks when a counted object dies and how the holder class moves the count. Tracked reports each
 * destruction through a counter owned by the test, so the count and the lifetime can be checked
 * side by side. Assign adds a reference of the holder's own, Adopt takes over the caller's, Get
 * hands out a new one and Peek does not.
 */
#include "foundation/CRefCounter.h"

#include <gtest/gtest.h>

namespace {

// Counts destructions so a test can see exactly when an object dies.
class Tracked : public KV3::CRefCounter {
public:
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    ~Tracked() override { ++*m_deaths; }

private:
    // Points at a local of the test, which has to outlive the object because the destructor writes
    // through it.
    int* m_deaths;
};

}  // namespace

TEST(CRefCounter, NewObjectHasOneReferenceAndOneReleaseDestroysIt) {
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(deaths, 1);
}

TEST(CRefCounter, ReleaseBelowZeroStillDestroysOnce) {
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    // Raises the count to 2, so the first Release only lowers it and the second one destroys.
    object->AddRef();
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(deaths, 1);
}

TEST(CGCountedRef, AssignReleasesTheOldObjectAndRaisesTheNew) {
    int deathsA = 0, deathsB = 0;
    auto* a = new Tracked(&deathsA);
    auto* b = new Tracked(&deathsB);
    KV3::CGCountedRef<Tracked> holder;
    holder.Assign(a);
    a->Release();  // the holder's reference is now the only one
    EXPECT_EQ(a->GetRefCount(), 1);
    holder.Assign(b);
    EXPECT_EQ(deathsA, 1);
    // One reference is the test's own, the other the holder's.
    EXPECT_EQ(b->GetRefCount(), 2);
    holder.Assign(nullptr);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(holder.Get(), nullptr);
    b->Release();
    EXPECT_EQ(deathsB, 1);
}

TEST(CGCountedRef, AssigningTheHeldObjectKeepsItAlive) {
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    KV3::CGCountedRef<Tracked> holder;
    holder.Assign(object);
    object->Release();
    // The holder has the only reference, so giving up the old one before raising the new would
    // destroy the object here.
    holder.Assign(object);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(object->GetRefCount(), 1);
    Tracked* got = holder.Get();
    EXPECT_EQ(got, object);
    // Get raised the count for the caller, hence the Release that follows.
    EXPECT_EQ(object->GetRefCount(), 2);
    got->Release();
    holder.Release();
    EXPECT_EQ(deaths, 1);
    holder.Release();  // an empty holder stays empty
    EXPECT_EQ(holder.Peek(), nullptr);
}

TEST(CGCountedRef, AdoptTakesOverTheCallersReference) {
    int deathsA = 0, deathsB = 0;
    auto* a = new Tracked(&deathsA);
    KV3::CGCountedRef<Tracked> holder;
    holder.Adopt(a);
    EXPECT_EQ(holder.Peek(), a);
    EXPECT_EQ(a->GetRefCount(), 1) << "the count is not raised";
    a->AddRef();
    // The count goes in as 2. The holder keeps the reference handed over and gives up the one it
    // had, which leaves 1.
    holder.Adopt(a);
    EXPECT_EQ(a->GetRefCount(), 1) << "adopting the held object gives the surplus back";
    EXPECT_EQ(deathsA, 0);
    holder.Adopt(new Tracked(&deathsB));
    EXPECT_EQ(deathsA, 1) << "the old object is given back";
    holder.Adopt(nullptr);
    EXPECT_EQ(deathsB, 1);
    EXPECT_EQ(holder.Peek(), nullptr);
}
