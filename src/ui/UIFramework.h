#pragma once
// The game's UI framework: include this for everything, or the one header you need.
//
//   UIScreen.h            screens in scenes of their own: Show / ReloadAndShow / Close and results
//   UIScreenLayout.h      the open screens' sorting orders, plane distances and back-key order
//   UIScreenConfig.h      the layout's start values (the framework configuration copies them in)
//   UICamera.h            the camera every screen canvas renders through
//   SafeAreaCanvas.h      a rect anchored to the device's safe area
//   SafeArea.h            a stretched rect inset by the safe area, less what it gives back
//   NimbusButton.h        buttons with click sound, haptics and press animations
//   NimbusButtonModule.h  jobs for buttons; CurrencyButtonModule.h sells for a saved currency
//   NimbusToggle.h        the switch toggle        Tabs.h  tab buttons, pages and their control
//   DuplicatesList.h      items cloned from a template item
//   HudManager.h          the HUD: currency counters (CurrencyControl.h, UiTextValue.h), the
//                         transit shadow (UIShadow.h); ProgressBar.h, CurrencyDefinition.h
//   ProceduralImages.h    rays, a rect with a hole, rounded rects, an invisible touch area
//   LayoutHelpers.h       a mesh quad the size of a rect, a stepwise rotator
//   INimbusUi.h           what the framework's tweens fade and move
//   UiServices.h          how controls reach sound and haptics (silent without services)
//   SandboxScreens.h      the UIFrameworkSandbox scene's screens and driver
//
// A screen: a root object of assets/scenes/<ScreenClass>.scene.json with a RectTransform, a
// Canvas, a CanvasScaler (ScaleWithScreenSize from 1080x1920, Expand) and a GraphicRaycaster,
// and the screen component. See assets/scenes/SandboxPanelScreen.scene.json.
#include "ui/CurrencyButtonModule.h"
#include "ui/CurrencyControl.h"
#include "ui/CurrencyDefinition.h"
#include "ui/DuplicatesList.h"
#include "ui/HudManager.h"
#include "ui/INimbusUi.h"
#include "ui/LayoutHelpers.h"
#include "ui/NimbusButton.h"
#include "ui/NimbusButtonModule.h"
#include "ui/NimbusToggle.h"
#include "ui/ProceduralImages.h"
#include "ui/ProgressBar.h"
#include "ui/SafeArea.h"
#include "ui/SafeAreaCanvas.h"
#include "ui/Tabs.h"
#include "ui/UICamera.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenConfig.h"
#include "ui/UIScreenLayout.h"
#include "ui/UIShadow.h"
#include "ui/UiServices.h"
#include "ui/UiTextValue.h"
