// The movie library's kinds: which number makes which layer and which
// controller.
#include "movie/MovieKinds.h"

#include "movie/CGMovieAlphaTimeController.h"
#include "movie/CGMovieFloatFuncController.h"
#include "movie/CGMovieIntervalFloatParamController.h"
#include "movie/CGMovieVectorComposerController.h"
#include "movie/CGMovieLinePathController.h"
#include "movie/CGMovieSplineControllers.h"
#include "movie/CGMovieSndController.h"
#include "movie/CGSndMovieLayer.h"
#include "movie/CGContainerMovieLayer.h"
#include "movie/CGParallaxMovieLayer.h"
#include "movie/CGSimpleMovieLayer.h"
#include "movie/CGTextMovieLayer.h"
#include "movie/CGVideoMovieLayer.h"
#include "movie/CGVideo2LevelObject.h"
#include "movie/CGVideoLevelObject.h"
#include "scene/CGLevelObject.h"
#include "scene/LevelObjectClassIds.h"
#include "movie/CGAnimMovieLayer.h"
#include "movie/CGMoviePSAnimController.h"
#include "movie/CGPSMovieLayer.h"
#include "movie/CGMovieViewportController.h"
#include "movie/CGSubtitlesMovieLayer.h"
#include "scene/SceneKinds.h"

namespace KV3 {
namespace {

// The one number serves both as the table key and to look up the display name, so the caller gives
// no name of its own.
template <class Kind>
void AddLayer(int32_t kind) {
    CGMovieLayer::Kinds().Add<Kind>(kind, CGMovieLayer::GetKindName(kind));
}

// The controller counterpart of AddLayer: it goes through the controller class's own Kinds and
// GetKindName.
template <class Kind>
void AddController(int32_t kind) {
    CGMovieParamController::Kinds().Add<Kind>(kind, CGMovieParamController::GetKindName(kind));
}

}  // namespace

void Movie_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    // Set before any kind is added, so a call that came back here during registration would return
    // at once instead of adding entries twice.
    registered = true;
    // The scene library's kinds go in first, since the video level objects below are added to the
    // scene's own CGLevelObject table.
    Scene_RegisterKinds();
    // Class and number are paired by hand in these calls. The number is a plain int32_t, so the
    // compiler does not notice a class registered under another kind's constant. A new kind needs
    // its own line here to enter the table through this function.
    AddLayer<CGSndMovieLayer>(MovieLayer_Sound);
    AddController<CGMovieIntervalFloatParamController>(MovieCtrl_IntervalFloat);
    AddController<CGMovieLinePathController>(MovieCtrl_LinePath);
    AddController<CGMovieSndController>(MovieCtrl_Sound);
    AddLayer<CGSimpleMovieLayer>(MovieLayer_Simple);
    AddLayer<CGTextMovieLayer>(MovieLayer_Text);
    AddLayer<CGParallaxMovieLayer>(MovieLayer_Parallax);
    AddLayer<CGContainerMovieLayer>(MovieLayer_Container);
    AddController<CGMovieAlphaTimeController>(MovieCtrl_AlphaTime);
    AddController<CGMovieFloatFuncController>(MovieCtrl_FloatFunc);
    AddController<CGMovieVectorComposerController>(MovieCtrl_VectorComposer);
    AddController<CGMovieVectorSplineController>(MovieCtrl_VectorSpline);
    AddController<CGMovieFloatSplineController>(MovieCtrl_FloatSpline);
    AddLayer<CGVideoMovieLayer>(MovieLayer_Video);
    // The two video objects are level objects, not movie layers, so neither helper fits: they go
    // straight into the level object table, with names from GetClassDisplayName.
    CGLevelObject::Kinds().Add<CGVideoLevelObject>(EGLevObjCLSID_Video,
                                                   CGLevelObject::GetClassDisplayName(EGLevObjCLSID_Video));
    CGLevelObject::Kinds().Add<CGVideo2LevelObject>(EGLevObjCLSID_Video2,
                                                    CGLevelObject::GetClassDisplayName(EGLevObjCLSID_Video2));
    AddLayer<CGPSMovieLayer>(MovieLayer_PS);
    AddLayer<CGAnimMovieLayer>(MovieLayer_Anim);
    AddController<CGMoviePSAnimController>(MovieCtrl_PSAnim);
    AddController<CGMovieViewportController>(MovieCtrl_Viewport);
    AddLayer<CGSubtitlesMovieLayer>(MovieLayer_Subtitles);
}

}  // namespace KV3
