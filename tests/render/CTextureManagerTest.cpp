/*
 * Checks how textures are shared, counted, unloaded and brought back by CTextureManager, largely
 * through a renderer with a device and picture files in a folder. The manager's list holds a
 * reference of its own, so a texture released by its user stays listed and can be reused or
 * dropped later. Two byte sums run side by side: the total covers the listed textures, the
 * in-memory sum only those that have a device texture at the moment. Unloading lowers the second
 * sum and leaves the CGERTexture valid, and the next use loads it again if it came from a file or
 * is dynamic.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "render/CGImg32.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3 {
namespace {

using kv3test::Pattern;
using plat::gfx::Format;
using plat::gfx::Pool;

// Adds picture makers and list checks to the shared fixture. Textures of 3 x 5 recur in the tests
// because files are padded to powers of two: 4 x 8 at 4 bytes gives the 128 bytes seen in many
// sums.
class TextureManagerTest : public kv3test::TextureTest {
protected:
    // A w x h PNG in the data folder (or, with "loc/", the search folder).
    void WritePng(const std::string& relative, uint32_t width, uint32_t height) {
        // Writing to a name that exists replaces the picture, which the reload tests use to change
        // a file behind a loaded texture.
        folder.WriteBytes(relative, kv3test::PngBytes(width, height, Pattern));
    }
    // The caller owns the returned image and must Release it. The name matters because image
    // textures are looked up by it. EXPECT is used since a googletest ASSERT cannot stand in a
    // function that returns a value.
    CGImg32* MakeImage(const char16_t* name, int32_t width, int32_t height) {
        auto* image = new CGImg32();
        EXPECT_TRUE(image->Create(width, height, 0xFF204060u));
        image->GetName().Assign(name);
        return image;
    }
    // Whether the manager's list is in key order.
    bool ListSorted() const {
        // Neighbours must be strictly ascending, so two entries with equal keys also count as
        // unsorted. An empty list or a single entry passes.
        for (int32_t i = 1; i < manager->GetCount(); ++i) {
            CGERTexture* a = manager->PeekAt(i - 1);
            CGERTexture* b = manager->PeekAt(i);
            if (CTextureManager::CompareKeys(&a, &b) >= 0) return false;
        }
        return true;
    }
    bool Listed(const CGERTexture* texture) const {
        // Compares addresses one by one and does not rely on the key order, so it stays valid when
        // the order itself is in doubt.
        for (int32_t i = 0; i < manager->GetCount(); ++i) {
            if (manager->PeekAt(i) == texture) return true;
        }
        return false;
    }
};

// A shared texture is identified by its name without regard to case, together with format and
// pool. A repeated request adds a reference to the texture found and loads nothing, so the bytes
// are counted once.
TEST_F(TextureManagerTest, SharedRequestsDifferingInCaseGiveOneTexture) {
    WritePng("Stone.png", 3, 5);
    CGERTexture* first = Shared(u"stone.PNG");
    ASSERT_NE(first, nullptr);
    CGERTexture* second = Shared(u"STONE.png");
    EXPECT_EQ(second, first);
    // The list's reference and one for each request.
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(manager->GetCount(), 1);
    // Serials count up from 1 as textures are registered; the second request registered nothing.
    EXPECT_EQ(first->GetSerial(), 1);
    EXPECT_EQ(manager->GetTotalBytes(), 4 * 8 * 4);

    // Another format or pool is another texture.
    CGERTexture* grey = Hold(renderer->GetTexture(Format::A8, 1, Pool::Managed, 1, true, u"stone.png", nullptr));
    // Format::Unknown leaves the choice to the loading, which settles on A8R8G8B8 for this file.
    // The pool alone is enough to keep it apart from the first texture.
    CGERTexture* system = Hold(renderer->GetTexture(Format::Unknown, 1, Pool::SystemMemory, 1, true, u"stone.png",
                                                    nullptr));
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(grey, first);
    EXPECT_NE(system, first);
    EXPECT_EQ(system->GetFormat(), Format::A8R8G8B8);
    EXPECT_EQ(manager->GetCount(), 3);
    EXPECT_TRUE(ListSorted());
}

// Each private request makes a texture with its own device texture, even for a name that is
// already loaded. The same file therefore counts twice, 2 x 128 bytes.
TEST_F(TextureManagerTest, PrivateRequestsLoadAgainAndEachStaysListed) {
    WritePng("a.png", 3, 5);
    CGERTexture* first = Private(u"a.png");
    CGERTexture* second = Private(u"a.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->GetD3DTexture(), second->GetD3DTexture());
    EXPECT_FALSE(first->IsShared());
    // Both are counted and both are listed, so the budget reaches them.
    EXPECT_EQ(manager->GetTotalBytes(), 2 * 128);
    EXPECT_EQ(manager->GetCount(), 2);
    // One reference belongs to the list and one to the request; a second private request adds
    // nothing to the first texture.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(second->GetRefCount(), 2);
    // A shared request does not hand out a private texture.
    CGERTexture* shared = Shared(u"a.png");
    EXPECT_NE(shared, first);
    EXPECT_NE(shared, second);
    // Three entries now carry the same name, and the strict order still has to tell them apart.
    EXPECT_TRUE(ListSorted());
}

// Files are padded to powers of two before they are counted, while image and dynamic textures keep
// their exact size. The same number has to come out of the stored count, the count in memory and a
// fresh computation.
TEST_F(TextureManagerTest, BytesFollowFormatSizeAndLevels) {
    WritePng("wide.png", 5, 3);
    struct Case {
        const char* what;
        CGERTexture* texture;
        int32_t bytes;
    };
    CGImg32* chain = MakeImage(u"chain", 8, 8);
    CGImg32* odd = MakeImage(u"odd", 6, 3);
    // A level count of 0 asks for the full chain, counted as a third more than the top level, with
    // the division done first on whole numbers. For 8 x 8 that is 256 / 3 = 85, times 4 = 340, the
    // exact sum of 64 + 16 + 4 + 1 texels. For 6 x 3 it is 72 / 3 x 4 = 96.
    const Case cases[] = {
        {"file, 32 bits, padded to 8 x 4", Shared(u"wide.png"), 8 * 4 * 4},
        {"file, 8 bits", Hold(renderer->GetTexture(Format::A8, 1, Pool::Managed, 1, true, u"wide.png", nullptr)),
         8 * 4},
        {"image with a full chain", Hold(renderer->CreateTextureFromImage(chain, 0, Format::A8R8G8B8)),
         (8 * 8 * 4 / 3) * 4},
        {"image, odd size, full chain", Hold(renderer->CreateTextureFromImage(odd, 0, Format::X8R8G8B8)),
         (6 * 3 * 4 / 3) * 4},
        {"image, 8 bits, one level", Hold(renderer->CreateTextureFromImage(odd, 1, Format::A8)), 6 * 3},
        {"dynamic", Dynamic(300, 200), 300 * 200 * 4},
    };
    int32_t total = 0;
    for (const Case& c : cases) {
        ASSERT_NE(c.texture, nullptr) << c.what;
        EXPECT_EQ(c.texture->GetAccountedBytes(), c.bytes) << c.what;
        EXPECT_EQ(c.texture->GetBytesInMemory(), c.bytes) << c.what;
        EXPECT_EQ(c.texture->ComputeBytes(), c.bytes) << c.what;
        total += c.bytes;
    }
    // The same image name and format again: the listed texture, whatever the levels.
    EXPECT_EQ(Hold(renderer->CreateTextureFromImage(odd, 1, Format::X8R8G8B8)), cases[3].texture);
    // The images can go only now, since odd was still needed for the repeated request above.
    chain->Release();
    odd->Release();
    EXPECT_EQ(manager->GetTotalBytes(), total);
    EXPECT_EQ(manager->GetInMemoryBytes(), total);
    EXPECT_EQ(renderer->GetTextureTotalBytes(), total);
    EXPECT_EQ(renderer->GetTextureInMemoryBytes(), total);
}

// The budget limits the bytes in memory by unloading device textures in order of age. An image
// texture is passed over however old it is, because nothing could load it again.
TEST_F(TextureManagerTest, BudgetUnloadsTheOldestFileAndDynamicTexturesButNeverImages) {
    for (const char* name : {"a.png", "b.png", "c.png"}) WritePng(name, 16, 16);
    CGImg32* picture = MakeImage(u"picture", 16, 16);
    // Created one frame apart, oldest first: image, a, dynamic, b, c.
    CGERTexture* image = Hold(renderer->CreateTextureFromImage(picture, 1, Format::A8R8G8B8));
    picture->Release();
    // Age is told by the frame of last use, so each texture gets a frame of its own; within one
    // frame the order of unloading would not be settled by this test.
    NextFrame();
    CGERTexture* a = Shared(u"a.png");
    NextFrame();
    CGERTexture* dynamic = Dynamic(16, 16);
    NextFrame();
    CGERTexture* b = Shared(u"b.png");
    NextFrame();
    CGERTexture* c = Shared(u"c.png");
    for (CGERTexture* texture : {image, a, dynamic, b, c}) ASSERT_NE(texture, nullptr);
    const int32_t each = 16 * 16 * 4;
    ASSERT_EQ(manager->GetInMemoryBytes(), 5 * each);

    // Room for three: the two oldest that may go, a and the dynamic texture.
    manager->SetBudget(3 * each);
    manager->FreeOverBudget();
    EXPECT_NE(image->GetD3DTexture(), nullptr);
    EXPECT_EQ(a->GetD3DTexture(), nullptr);
    EXPECT_EQ(dynamic->GetD3DTexture(), nullptr);
    EXPECT_NE(b->GetD3DTexture(), nullptr);
    EXPECT_NE(c->GetD3DTexture(), nullptr);
    EXPECT_EQ(manager->GetInMemoryBytes(), 3 * each);
    EXPECT_EQ(manager->GetTotalBytes(), 5 * each);
    EXPECT_EQ(a->GetBytesInMemory(), 0);
    // The accounted bytes survive the unloading. That keeps the total at five textures while the
    // in-memory sum falls to three.
    EXPECT_EQ(a->GetAccountedBytes(), each);
    EXPECT_TRUE(ListSorted());

    // Drawing a brings it back; b, now the oldest that may go, makes room.
    NextFrame();
    // Setting the draw states loads an unloaded texture and then applies the budget again: four
    // textures would be in memory, so b goes.
    renderer->SetTexturedDrawStates(a);
    EXPECT_NE(a->GetD3DTexture(), nullptr);
    EXPECT_EQ(b->GetD3DTexture(), nullptr);
    EXPECT_NE(c->GetD3DTexture(), nullptr);
    EXPECT_EQ(manager->GetInMemoryBytes(), 3 * each);
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CGERTexture::ReloadTexture()) texture [OK] =  a.png, refs = 2\r\n"), 1);

    // Below the image alone: everything else goes, the image stays.
    manager->SetBudget(each / 2);
    manager->FreeOverBudget();
    EXPECT_NE(image->GetD3DTexture(), nullptr);
    for (CGERTexture* texture : {a, dynamic, b, c}) EXPECT_EQ(texture->GetD3DTexture(), nullptr);
    EXPECT_EQ(manager->GetInMemoryBytes(), each);

    // The default budget leaves everything in place.
    renderer->TrimTextureMemory();
    EXPECT_EQ(manager->GetBudget(), CTextureManager::kDefaultBudget);
    EXPECT_EQ(manager->GetInMemoryBytes(), each);
}

// The budget is in bytes: a new manager starts at 64 MiB, and trimming sets it to the default of
// 256 MiB.
TEST_F(TextureManagerTest, BudgetStartsLowAndRisesOnTrim) {
    CTextureManager fresh;
    EXPECT_EQ(fresh.GetBudget(), 0x4000000);
    fresh.TrimToDefaultBudget();
    EXPECT_EQ(fresh.GetBudget(), 0x10000000);
}

// A dynamic texture that only the list still holds is free, and a later request of the same format
// and pool may take it over if it is large enough both ways. Among several that fit, the one with
// the fewest bytes is taken.
TEST_F(TextureManagerTest, FreeDynamicTexturesAreReusedBySize) {
    // Made without the fixture's Dynamic helper, so that the test itself can give up the only
    // outside reference.
    CGERTexture* big = renderer->CreateDynamicTexture(512, 256, Format::A8R8G8B8, Pool::SystemMemory);
    CGERTexture* small = renderer->CreateDynamicTexture(320, 200, Format::A8R8G8B8, Pool::SystemMemory);
    CGERTexture* other = Dynamic(512, 256, Pool::Default);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(other, nullptr);
    // The device textures are noted before the release, since it is by them that a reuse is
    // recognised afterwards.
    const plat::gfx::Texture* bigDevice = big->GetD3DTexture();
    const plat::gfx::Texture* smallDevice = small->GetD3DTexture();
    plat::gfx::LockedRect locked;
    ASSERT_EQ(big->GetD3DTexture()->LockRect(0, &locked, nullptr, 0), plat::gfx::Result::Ok);
    // Leaves a mark in the first four texels, so that the zero read after the reuse proves the
    // texture was cleared.
    std::memset(locked.bits, 0x7F, 16);
    big->GetD3DTexture()->UnlockRect(0);
    big->Release();
    small->Release();

    // Neither free texture holds 300 x 330: a new one.
    CGERTexture* tall = Dynamic(300, 330);
    ASSERT_NE(tall, nullptr);
    EXPECT_NE(tall->GetD3DTexture(), bigDevice);
    EXPECT_NE(tall->GetD3DTexture(), smallDevice);
    // Both hold 300 x 200: the one with fewer bytes.
    CGERTexture* reused = Dynamic(300, 200);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused, small);
    EXPECT_EQ(reused->GetD3DTexture(), smallDevice);
    EXPECT_EQ(reused->GetRequestedWidth(), 300);

    // The small texture is taken by now and only 200 high, which leaves the large one. The image
    // covers 300 of 512 by 240 of 256 texels, and the texture coordinates are scaled to that part.
    CGERTexture* again = Dynamic(300, 240);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetD3DTexture(), bigDevice);
    EXPECT_EQ(again->GetRefCount(), 2);
    EXPECT_EQ(again->GetImageWidth(), 300u);
    EXPECT_EQ(again->GetImageHeight(), 240u);
    EXPECT_EQ(again->GetRequestedHeight(), 240);
    EXPECT_FALSE(again->IsShared());
    // Cleared, and the image's part of the texture in texture coordinates.
    EXPECT_EQ(kv3test::TexelAt(*again->GetD3DTexture(), 0, 0), 0u);
    EXPECT_FLOAT_EQ(again->GetUVScale().x, 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(again->GetUVScale().y, 240.0f / 256.0f);
    // Moved to its new place in the key order.
    EXPECT_TRUE(ListSorted());
    EXPECT_EQ(manager->GetCount(), 4);
    // Four textures at their real device sizes: taking one over neither adds a list entry nor
    // changes the bytes.
    EXPECT_EQ(manager->GetTotalBytes(), (512 * 256 + 320 * 200 + 512 * 256 + 300 * 330) * 4);
}

// The 64 x 64 texture would be large enough for every request here, so size is not what prevents
// the reuse.
TEST_F(TextureManagerTest, HeldOrMismatchedDynamicTexturesAreNotReused) {
    CGERTexture* held = Dynamic(64, 64);
    ASSERT_NE(held, nullptr);
    struct Case {
        const char* what;
        Format format;
        Pool pool;
    };
    const Case cases[] = {
        {"held elsewhere", Format::A8R8G8B8, Pool::SystemMemory},
        {"another format", Format::A8, Pool::SystemMemory},
        {"another pool", Format::A8R8G8B8, Pool::Default},
    };
    for (const Case& c : cases) {
        CGERTexture* made = Hold(renderer->CreateDynamicTexture(32, 32, c.format, c.pool));
        ASSERT_NE(made, nullptr) << c.what;
        EXPECT_NE(made, held) << c.what;
        // A width of 32 shows a device texture made for this request and not a part of a larger
        // one.
        EXPECT_EQ(made->GetD3DTexture()->LevelWidth(0), 32u) << c.what;
    }
}

// CleanUp drops the list's references, and whoever still holds a texture is named in a warning.
// Such a texture lives on outside the manager with its device texture gone and its bytes cleared.
TEST_F(TextureManagerTest, CleanUpWarnsAboutHeldTexturesAndForgetsEverything) {
    WritePng("a.png", 3, 5);
    WritePng("b.png", 3, 5);
    CGERTexture* a = Shared(u"a.png");
    CGERTexture* b = Shared(u"b.png");
    CGERTexture* dynamic = Dynamic(30, 20);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(dynamic, nullptr);
    // The same file in another format, released at once: with only the list holding it, it must
    // not cause a warning.
    CGERTexture* unheld = renderer->GetTexture(Format::A8, 1, Pool::Managed, 1, true, u"a.png", nullptr);
    unheld->Release();
    dynamic->Release();
    // The dynamic texture was released by hand above and is the last entry in the fixture's list,
    // so it is taken out to avoid a second release at the end.
    held.pop_back();
    // Taken before CleanUp, which sets the sum to 0; it is needed for the STARTED line in the log.
    const int32_t total = manager->GetTotalBytes();

    manager->CleanUp();
    const std::string text = log.Text();
    EXPECT_EQ(kv3test::CountOf(text, "CTextureManager::CleanUp() WARNING texture = "), 2);
    // The count of 2 is read before the list gives up its reference; afterwards one is left, as
    // checked below.
    EXPECT_EQ(kv3test::CountOf(text, "\tCTextureManager::CleanUp() WARNING texture =  a.png, refs = 2\r\n"), 1);
    EXPECT_EQ(kv3test::CountOf(text, "\tCTextureManager::CleanUp() WARNING texture =  b.png, refs = 2\r\n"), 1);
    EXPECT_EQ(kv3test::CountOf(text, "CTextureManager::CleanUp() STARTED:  TotalBytes = " + std::to_string(total) +
                                         ", InMemoryBytes = " + std::to_string(total) + "\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "CTextureManager::CleanUp() ENDED:  TotalBytes = 0, InMemoryBytes = 0\r\n"), 1);
    EXPECT_EQ(manager->GetCount(), 0);
    EXPECT_EQ(manager->GetSerialCounter(), 0);
    for (CGERTexture* texture : {a, b}) {
        EXPECT_EQ(texture->GetManager(), nullptr);
        EXPECT_EQ(texture->GetD3DTexture(), nullptr);
        EXPECT_EQ(texture->GetAccountedBytes(), 0);
        EXPECT_EQ(texture->GetRefCount(), 1);
    }
    // Still usable: it loads again, outside the manager.
    EXPECT_TRUE(a->ReloadTexture(renderer.get()));
    // A texture without a manager loads for its holder alone and no longer adds to the manager's
    // sums.
    EXPECT_EQ(manager->GetInMemoryBytes(), 0);
}

// An entry whose only reference is the list's own is removed, bytes included. Each texture that
// stays is written to the log, by file name if it has one and otherwise by size and format.
TEST_F(TextureManagerTest, FreeUnusedDropsWhatOnlyTheListHoldsAndDescribesTheRest) {
    WritePng("a.png", 3, 5);
    WritePng("b.png", 3, 5);
    CGERTexture* a = Shared(u"a.png");
    CGERTexture* dynamic = Dynamic(30, 20);
    CGERTexture* b = renderer->GetTexture(Format::A8R8G8B8, 1, Pool::Managed, 1, true, u"b.png", u"a.png");
    ASSERT_NE(b, nullptr);
    // Gives up the only outside reference, so of the three textures b is the one to go.
    b->Release();
    ASSERT_EQ(manager->GetCount(), 3);

    EXPECT_TRUE(renderer->FreeUnusedResources());
    EXPECT_EQ(manager->GetCount(), 2);
    EXPECT_TRUE(Listed(a));
    EXPECT_TRUE(Listed(dynamic));
    // What is left is 128 bytes for a and 30 x 20 x 4 = 2400 for the dynamic texture.
    EXPECT_EQ(manager->GetTotalBytes(), a->GetAccountedBytes() + dynamic->GetAccountedBytes());
    const std::string text = log.Text();
    EXPECT_EQ(kv3test::CountOf(text, "\t CTextureManager::FreeUnusedManagedResources() loaded texture =  a.png, "
                                     "refs = 2\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "\t CTextureManager::FreeUnusedManagedResources() loaded texture =  { 30 x 20, "
                                     "D3DFMT_A8R8G8B8 }, refs = 2\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "CTextureManager::FreeUnusedManagedResources() loaded texture =  [b.png"), 0);
    EXPECT_EQ(kv3test::CountOf(text, "CTextureManager::FreeUnusedManagedResources() ENDED:  TotalBytes = " +
                                         std::to_string(manager->GetTotalBytes()) + ", InMemoryBytes = " +
                                         std::to_string(manager->GetInMemoryBytes()) + "\r\n"),
              1);
}

// Only textures found in a search folder are loaded again, since there a name can lead to another
// file after a change of language. The texture object stays the same, so its holders see the new
// picture without asking again.
TEST_F(TextureManagerTest, ReloadTexturesReloadsWhatCameFromSearchFolders) {
    WritePng("loc/title.png", 3, 5);
    WritePng("plain.png", 3, 5);
    CGERTexture* title = Shared(u"title.png");
    CGERTexture* plain = Shared(u"plain.png");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(title->IsFoundInSearchFolder());
    EXPECT_FALSE(plain->IsFoundInSearchFolder());
    const plat::gfx::Texture* plainDevice = plain->GetD3DTexture();
    const int32_t before = manager->GetTotalBytes();

    // Another language: the same name now holds a larger picture.
    WritePng("loc/title.png", 20, 10);
    // Forgets the events of the first loads, so that the single entry expected below belongs to
    // title and shows plain was not read.
    events.clear();
    EXPECT_EQ(renderer->ReloadTextures(), 1);
    EXPECT_EQ(title->GetImageWidth(), 20u);
    EXPECT_EQ(title->GetD3DTexture()->LevelWidth(0), 32u);
    EXPECT_EQ(plain->GetD3DTexture(), plainDevice);
    EXPECT_EQ(events, kv3test::EventLog{"data folder"});
    // The old 128 bytes come off and the new size goes on: 20 x 10 is padded to 32 x 16, which
    // makes 2048 bytes.
    EXPECT_EQ(manager->GetTotalBytes(), before - 128 + 32 * 16 * 4);
    EXPECT_EQ(manager->GetInMemoryBytes(), manager->GetTotalBytes());
    const std::string text = log.Text();
    EXPECT_EQ(kv3test::CountOf(text, "CTextureManager::ReloadTextures() started\r\n"), 1);
    EXPECT_EQ(kv3test::CountOf(text, "CTextureManager::ReloadTextures() ended; total_count=1, failed_count=0\n\r\n"),
              1);

    // Gone from the search folder: the reload fails and is counted.
    std::filesystem::remove(folder.Sub("loc/title.png"));
    // The result counts the attempts, failures included. The failed one also loses its mark of
    // coming from a search folder, which is why the next call finds nothing to do.
    EXPECT_EQ(renderer->ReloadTextures(), 1);
    EXPECT_EQ(title->GetD3DTexture(), nullptr);
    EXPECT_FALSE(title->IsFoundInSearchFolder());
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CGERTexture::ReloadTexture()) texture [FAILED] =  title.png"), 1);
    EXPECT_EQ(kv3test::CountOf(log.Text(), "ended; total_count=1, failed_count=1\n\r\n"), 1);
    // No longer from a search folder: not tried again.
    EXPECT_EQ(renderer->ReloadTextures(), 0);
}

// Here the file is present but unreadable. The texture stays listed without a device texture and
// is tried again when it is next drawn.
TEST_F(TextureManagerTest, FailedReloadIsCountedAndRetriedOnUse) {
    WritePng("loc/title.png", 3, 5);
    CGERTexture* title = Shared(u"title.png");
    ASSERT_NE(title, nullptr);
    // These are the first four bytes of the PNG signature and nothing more, so the file is found
    // but cannot be decoded.
    folder.WriteBytes("loc/title.png", {0x89, 'P', 'N', 'G'});
    EXPECT_EQ(manager->ReloadTextures(renderer.get()), 1);
    EXPECT_EQ(kv3test::CountOf(log.Text(), "ended; total_count=1, failed_count=1\n\r\n"), 1);
    EXPECT_EQ(title->GetD3DTexture(), nullptr);
    EXPECT_EQ(manager->GetInMemoryBytes(), 0);

    WritePng("loc/title.png", 3, 5);
    // No second call of ReloadTextures is needed: the draw finds the device texture missing and
    // loads the repaired file.
    renderer->SetTexturedDrawStates(title);
    EXPECT_NE(title->GetD3DTexture(), nullptr);
    EXPECT_EQ(manager->GetInMemoryBytes(), 128);
}

// Direct3D 9 refuses to reset a device while default-pool resources exist. Their device textures
// are therefore released, but the entries stay in the list so that names, sharing and byte counts
// hold after the reset.
TEST_F(TextureManagerTest, PureReleaseKeepsDefaultPoolTexturesListedSoTheDeviceResets) {
    WritePng("mask.png", 3, 5);
    CGERTexture* video = Dynamic(64, 32, Pool::Default);
    CGERTexture* mask = Hold(renderer->GetTexture(Format::A8, 1, Pool::Default, 1, true, u"mask.png", nullptr));
    CGERTexture* managed = Shared(u"mask.png");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(managed, nullptr);

    // A reset needs every default-pool resource gone.
    EXPECT_TRUE(renderer->ResetDevice());
    EXPECT_EQ(video->GetD3DTexture(), nullptr);
    EXPECT_EQ(mask->GetD3DTexture(), nullptr);
    EXPECT_NE(managed->GetD3DTexture(), nullptr);
    EXPECT_EQ(manager->GetCount(), 3);
    EXPECT_EQ(video->GetManager(), manager);
    // Of the three textures only the managed one is still in memory, so the sum must equal its
    // bytes alone.
    EXPECT_EQ(manager->GetInMemoryBytes(), managed->GetBytesInMemory());

    // They come back on use, counted and shared as before.
    renderer->SetTexturedDrawStates(video);
    EXPECT_NE(video->GetD3DTexture(), nullptr);
    EXPECT_EQ(video->GetD3DTexture()->GetPool(), Pool::Default);
    // A request by name also loads a listed texture that has lost its device texture, just as
    // drawing does. With both back, the two sums are equal again.
    CGERTexture* again = Hold(renderer->GetTexture(Format::A8, 1, Pool::Default, 1, true, u"MASK.png", nullptr));
    EXPECT_EQ(again, mask);
    EXPECT_NE(mask->GetD3DTexture(), nullptr);
    EXPECT_EQ(manager->GetInMemoryBytes(), manager->GetTotalBytes());
}

// A mode switch goes further than a reset: managed textures lose their device texture as well.
// File textures stay listed to be loaded later, while an image texture is dropped from the manager
// because its pixels are not at hand.
TEST_F(TextureManagerTest, ModeSwitchKeepsFileTexturesSharedAndDropsImageTextures) {
    WritePng("a.png", 3, 5);
    CGERTexture* a = Shared(u"a.png");
    CGImg32* picture = MakeImage(u"picture", 4, 4);
    CGERTexture* image = Hold(renderer->CreateTextureFromImage(picture, 1, Format::A8R8G8B8));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(image, nullptr);

    ASSERT_TRUE(renderer->SwitchToFullscreen());
    EXPECT_EQ(a->GetD3DTexture(), nullptr);
    EXPECT_EQ(a->GetManager(), manager);
    // The image texture cannot come back by itself: it has left the manager.
    EXPECT_EQ(image->GetManager(), nullptr);
    EXPECT_EQ(image->GetD3DTexture(), nullptr);
    // The test's own reference keeps the object alive, but a reload has no source to work from and
    // fails.
    EXPECT_FALSE(image->ReloadTexture(renderer.get()));
    EXPECT_EQ(manager->GetCount(), 1);

    // Asked for again after the switch: the same texture, loaded and counted.
    CGERTexture* again = Shared(u"A.PNG");
    EXPECT_EQ(again, a);
    EXPECT_NE(a->GetD3DTexture(), nullptr);
    EXPECT_EQ(manager->GetInMemoryBytes(), 128);
    // A new image texture of the same name is made from the image.
    CGERTexture* remade = Hold(renderer->CreateTextureFromImage(picture, 1, Format::A8R8G8B8));
    picture->Release();
    ASSERT_NE(remade, nullptr);
    EXPECT_NE(remade, image);
    EXPECT_NE(remade->GetD3DTexture(), nullptr);
}

// A file texture is read again and a dynamic one is created again at its size and usage. An image
// texture reports failure, because the manager does not keep the image.
TEST_F(TextureManagerTest, ReloadMakesEachKindAgainTheWayItWasMade) {
    WritePng("a.png", 3, 5);
    CGERTexture* file = Shared(u"a.png");
    CGERTexture* dynamic = Dynamic(30, 20);
    CGImg32* picture = MakeImage(u"picture", 4, 4);
    CGERTexture* image = Hold(renderer->CreateTextureFromImage(picture, 1, Format::A8R8G8B8));
    picture->Release();
    for (CGERTexture* texture : {file, dynamic, image}) {
        ASSERT_NE(texture, nullptr);
        // Drops only the device texture; the object, its list entry and its references stay, as
        // the log's count of 2 shows further down.
        texture->ReleaseTexture();
    }
    EXPECT_EQ(manager->GetInMemoryBytes(), 0);
    events.clear();

    NextFrame();
    EXPECT_TRUE(file->ReloadTexture(renderer.get()));
    // A reload counts as a use and is stamped one past the frame counter, which makes the texture
    // newer than those last used in earlier frames.
    EXPECT_EQ(file->GetLastUse(), renderer->GetFrameCounter() + 1);
    EXPECT_EQ(file->GetImageWidth(), 3u);
    // Checked before the dynamic reload, so the one event is the reading of a.png.
    EXPECT_EQ(events, kv3test::EventLog{"data folder"});
    EXPECT_TRUE(dynamic->ReloadTexture(renderer.get()));
    EXPECT_EQ(dynamic->GetD3DTexture()->LevelWidth(0), 30u);
    EXPECT_EQ(dynamic->GetD3DTexture()->Usage(), CTextureManager::kUsageDynamic);
    EXPECT_FALSE(image->ReloadTexture(renderer.get()));
    EXPECT_EQ(manager->GetInMemoryBytes(), 128 + 30 * 20 * 4);
    const std::string text = log.Text();
    EXPECT_EQ(kv3test::CountOf(text, "CGERTexture::ReloadTexture()) texture [OK] =  a.png, refs = 2\r\n"), 1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERTexture::ReloadTexture()) texture [OK] =  { 30 x 20, D3DFMT_A8R8G8B8 }, "
                                     "refs = 2\r\n"),
              1);
    // The failed image reload writes nothing to the log under its name.
    EXPECT_EQ(kv3test::CountOf(text, "picture"), 0);
    EXPECT_FALSE(file->ReloadTexture(nullptr));
}

// Add accepts a texture that belongs to no manager and refuses null, one it already lists and one
// listed by another manager. That way each texture is counted in one place.
TEST_F(TextureManagerTest, AddRegistersATextureOnce) {
    WritePng("a.png", 3, 5);
    CGERTexture* listed = Shared(u"a.png");
    ASSERT_NE(listed, nullptr);
    EXPECT_FALSE(manager->Add(nullptr));
    EXPECT_FALSE(manager->Add(listed));
    EXPECT_EQ(manager->GetCount(), 1);

    // A texture made outside a manager: counted, listed, cleaned up.
    auto* outside = new CGERTexture();
    // The device texture is set before Add, which takes the byte count from it: 8 x 4 texels of 4
    // bytes.
    outside->SetD3DTexture(renderer->CreateTextureDirect(Pool::Managed, 8, 4, 1, 0, Format::A8R8G8B8));
    CTextureManager other;
    ASSERT_TRUE(other.Add(outside));
    EXPECT_EQ(outside->GetManager(), &other);
    EXPECT_EQ(outside->GetSerial(), 1);
    EXPECT_EQ(other.GetTotalBytes(), 4 * 8 * 4);
    EXPECT_FALSE(manager->Add(outside));
    // Add took a reference of its own, so the texture survives this release and is still counted
    // in the list. From here on the list alone keeps it alive, so the pointer must not be used
    // after CleanUp.
    outside->Release();
    EXPECT_EQ(other.GetCount(), 1);
    other.CleanUp();
    EXPECT_EQ(other.GetCount(), 0);
    EXPECT_EQ(other.GetTotalBytes(), 0);
}

// The first requests fail on their arguments while the device still works; after the renderer's
// CleanUp, well-formed ones fail as well.
TEST_F(TextureManagerTest, RequestsWithoutDeviceOrNameGiveNothing) {
    EXPECT_EQ(renderer->GetTexture(Format::A8R8G8B8, 1, Pool::Managed, 1, true, nullptr, nullptr), nullptr);
    EXPECT_EQ(manager->CreateSharedTexture(nullptr, u"a.png", nullptr, Format::A8R8G8B8, 1, 1, Pool::Managed),
              nullptr);
    EXPECT_EQ(renderer->CreateDynamicTexture(0, 10, Format::A8R8G8B8, Pool::SystemMemory), nullptr);
    EXPECT_EQ(renderer->CreateTextureFromImage(nullptr, 1, Format::A8R8G8B8), nullptr);
    renderer->CleanUp();
    // Written so that the file can be found, which leaves the lack of a device as the reason for
    // the null result.
    WritePng("a.png", 3, 5);
    EXPECT_EQ(renderer->GetTexture(Format::A8R8G8B8, 1, Pool::Managed, 1, true, u"a.png", nullptr), nullptr);
    EXPECT_EQ(renderer->CreateDynamicTexture(10, 10, Format::A8R8G8B8, Pool::SystemMemory), nullptr);
    EXPECT_EQ(renderer->ReloadTextures(), 0);
    // Failed requests must not leave half-made entries in the list.
    EXPECT_EQ(manager->GetCount(), 0);
}

}  // namespace
}  // namespace KV3
