#pragma once
// Fakes and fixtures of the movie tests: the font-and-string interface the
// GUI implements, layers with float and vector parameters and a container
// layer (kinds the movie library does not build yet), and a fixture with a
// renderer on the null backend and a sound manager over the offline mixer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "audio/CGSndManager.h"
#include "audio/CSndDevice.h"
#include "effects/IGEffectGUIServices.h"
#include "foundation/CGRefArray.h"
#include "foundation/DataFiles.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/SearchFolders.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieLayer.h"
#include "platform/os/Text.h"
#include "tests/support/OfflineSoundTest.h"
#include "tests/support/RendererTest.h"

namespace kv3test {

// Fonts and strings as the GUI manager or a resource holder gives them.
class CFakeGuiServices : public KV3::IGEffectGUIServices {
public:
    KV3::CGImgFontR* GetFont(const char16_t* name) override {
        fontsAsked.push_back(name ? std::u16string(name) : u"(null)");
        return nullptr;
    }
    const char16_t* Localize(const char16_t* key) override {
        if (!key) return key;
        const auto found = strings.find(key);
        return found == strings.end() ? key : found->second.c_str();
    }

    std::map<std::u16string, std::u16string> strings;
    std::vector<std::u16string> fontsAsked;
};

// A drawable layer in miniature: a float and a vector parameter that
// controllers write through their addresses, and a log of the calls the
// chunk makes.
class CTestLayer : public KV3::CGMovieLayer {
    KV3_PROPERTY_INTERFACE(KV3::CGMovieLayer)
    KV3_CONTROLABLE_ROWS(KV3::CGMovieLayer)
public:
    explicit CTestLayer(const char16_t* id, std::vector<std::string>* calls = nullptr)
        : CGMovieLayer(KV3::MovieLayer_Simple), m_calls(calls) {
        m_strID.Assign(id);
    }
    int32_t GetClassID() override { return 0x208; }
    bool IsControllableParam(const char16_t* name) override { return GetPropertyRows().Lookup(name) != nullptr; }
    void Update(float) override { Note("update"); }
    void Localize() override { Note("localize"); }
    bool LoadResources(KV3::CGERenderer*) override {
        Note("load");
        return true;
    }
    void OnReleaseResources(KV3::CGERenderer*, int32_t type) override { Note("release " + std::to_string(type)); }
    bool RenderInRect(KV3::CGERenderer*, const KV3::CGRect&) override {
        Note("render in rect");
        return true;
    }
    bool Render(KV3::CGERenderer*) override {
        Note("render");
        return true;
    }
    bool HitTest(float x, float, float* depth) override {
        if (x < hitLeft) return false;
        *depth = hitDepth;
        return true;
    }

    float m_fAlpha = 1.0f;
    KV3::CGVector3 m_vPos{};
    float hitLeft = 1e30f;
    float hitDepth = 0.0f;

private:
    void Note(const std::string& call) {
        if (m_calls) m_calls->push_back(plat::Utf16ToUtf8(m_strID.GetText()) + " " + call);
    }
    std::vector<std::string>* m_calls;
};

inline const KV3::CPropertyRowTable& CTestLayer::GetPropertyRows() {
    using R = KV3::TPropertyRows<CTestLayer>;
    static constexpr KV3::SPropertyRow kRows[] = {
        R::Group(u"Test layer"),
        R::Field<KV3::nEPT_Float, &CTestLayer::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Field<KV3::nEPT_Vector3, &CTestLayer::m_vPos>(u"m_vPos", u"Position"),
        R::End(u"__Test layer"),
    };
    static constexpr KV3::CPropertyRowTable kTable(kRows);
    return kTable;
}

// A container of layers, standing in for the container kind.
class CTestContainerLayer : public KV3::CGMovieLayer {
public:
    explicit CTestContainerLayer(const char16_t* id) : CGMovieLayer(KV3::MovieLayer_Container) { m_strID.Assign(id); }
    int32_t GetClassID() override { return 0x210; }
    bool IsContainer() override { return true; }
    int32_t GetChildCount() override { return m_children.GetCount(); }
    KV3::CGMovieLayer* GetChild(int32_t index) override { return m_children.GetAt(index); }
    bool AddChild(KV3::CGMovieLayer* layer) override {
        if (!layer) return false;
        layer->SetParentLayer(this);
        if (GetChunk()) layer->SetChunk(GetChunk());
        return m_children.Add(layer);
    }
    void Detach() override {
        for (int32_t i = 0; i < m_children.GetCount(); ++i) {
            KV3::CGMovieLayer* child = m_children.GetAt(i);
            child->Detach();
            child->Release();
        }
        m_children.Free();
        CGMovieLayer::Detach();
    }

private:
    KV3::CGRefArray<KV3::CGMovieLayer> m_children{8};
};

// A renderer on the null backend and a sound manager over the offline
// mixer, its audio folder a temporary folder.
class MovieTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(Create());
        ASSERT_TRUE(m_Folder.Valid());
        KV3::FileScramble_SetVersion();
        ASSERT_TRUE(KV3::FileScramble_InitKey());
        ASSERT_TRUE(KV3::FileScramble_InitSignature());
        KV3::FileNameMap_Init();
        m_pManager = new KV3::CGSndManager(&m_Device);
        ASSERT_TRUE(m_pManager->Initialize(m_Folder.Path16().c_str()));
    }
    void TearDown() override {
        KV3::SearchFolders_Clear();
        if (m_pManager) {
            m_pManager->CleanUp();
            EXPECT_EQ(m_pManager->Release(), 0) << "something still holds the sound manager";
        }
        RendererTest::TearDown();
    }

    // A sound file of `seconds` of a constant tone in the audio folder.
    void WriteSound(const std::string& name, float seconds) {
        const std::vector<uint8_t> bytes =
            EncodeSound({{static_cast<size_t>(seconds * kRate), 0.5f}}, plat::sound::AudioFileFormat::Wav16);
        ASSERT_FALSE(bytes.empty());
        m_Folder.WriteBytes(name, bytes);
    }

    TempFolder m_Folder;
    KV3::CSndOfflineDevice m_Device;
    KV3::CGSndManager* m_pManager = nullptr;
};

}  // namespace kv3test
