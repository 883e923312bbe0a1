// Named containers for the editor's panels and tabs, so that the interface files can
// give each page and section a class of its own. They add nothing to the toolkit's
// view. Who holds each:
//   TaVo_EditorView, TaVo_SetupView        the main view's and the view controller's
//                                          two pages (mEditorView, mSetupView)
//   TaVo_Env1TabView, TaVo_LFO1TabView     the envelope and LFO sections (mEnv1View, mLFO1View)
//   TaVo_Env2TabView, TaVo_LFO2TabView     named for second tabs; nothing refers to them
//   TaVo_FilterTabView, TaVo_DistortionTabView   the effect sections (mFilterView, mDistortionView)
//   TaVo_BassDrumView, TaVo_WoodDrumView, TaVo_ElectroHiHatView   the model editors
//   TaVo_PadMainView, TaVo_PadTriggerView  the pad strip's two top-level views
//                                          (its controller's standardView and triggerView)
#pragma once

#include <AppKit/NSView.h>

class TaVo_EditorView : public NSSubclass<TaVo_EditorView, NSView> {};
class TaVo_SetupView : public NSSubclass<TaVo_SetupView, NSView> {};
class TaVo_Env1TabView : public NSSubclass<TaVo_Env1TabView, NSView> {};
class TaVo_Env2TabView : public NSSubclass<TaVo_Env2TabView, NSView> {};
class TaVo_LFO1TabView : public NSSubclass<TaVo_LFO1TabView, NSView> {};
class TaVo_LFO2TabView : public NSSubclass<TaVo_LFO2TabView, NSView> {};
class TaVo_FilterTabView : public NSSubclass<TaVo_FilterTabView, NSView> {};
class TaVo_DistortionTabView : public NSSubclass<TaVo_DistortionTabView, NSView> {};
class TaVo_BassDrumView : public NSSubclass<TaVo_BassDrumView, NSView> {};
class TaVo_WoodDrumView : public NSSubclass<TaVo_WoodDrumView, NSView> {};
class TaVo_ElectroHiHatView : public NSSubclass<TaVo_ElectroHiHatView, NSView> {};
class TaVo_PadMainView : public NSSubclass<TaVo_PadMainView, NSView> {};
class TaVo_PadTriggerView : public NSSubclass<TaVo_PadTriggerView, NSView> {};
