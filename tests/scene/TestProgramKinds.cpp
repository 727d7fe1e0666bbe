#include "tests/support/TestProgramKinds.h"

#include "foundation/KindTable.h"
#include "scene/SceneKinds.h"
#include "tests/scene/LevelObjectTestSupport.h"

// The scene library's kinds, and a stand-in for the video object of id 63
// that the video library registers in the game.
void RegisterTestProgramKinds() {
    KV3::Scene_RegisterKinds();
    KV3::CGLevelObject::Kinds().Add<KV3::objtest::FakeVideo2>(63, u"Video 2 LO");
}
