#pragma once
// The UI toolkit: include this for everything, or the one header you need.
//
//   Canvas.h             canvases (overlay, through a camera, in the world), sorting, scale factor
//   CanvasScaler.h       scale factor from a reference resolution
//   CanvasGroup.h        alpha, interactable and blocks-raycasts for a subtree
//   RectTransform.h      anchors, pivot, size delta, anchored position, offsets, corners
//   RectTransformUtility.h  screen points against rects through a camera
//   Graphic.h            the base of drawn things; generated geometry (VertexHelper.h); mesh effects
//   Image.h  Text.h  Font.h  Shadow.h
//   Mask.h               rectangular masks (RectMask2D, Mask) for scroll views and maps
//   Selectable.h  Button.h  Toggle.h  ToggleGroup.h  Dropdown.h  InputField.h
//   LayoutGroup.h  LayoutElement.h  LayoutFitters.h (content size, aspect ratio)  LayoutRebuilder.h
//   EventSystem.h  GraphicRaycaster.h  EventInterfaces.h  PointerEventData.h  ExecuteEvents.h
//   UIModule.h           the toolkit's place in the frame loop and in drawing
//
// A screen: a root object with a RectTransform, a Canvas (ScreenSpaceCamera through the UI
// camera), a CanvasScaler and a GraphicRaycaster; an EventSystem somewhere in the loaded scenes;
// graphics and controls below the canvas. See assets/scenes/UISandbox.scene.json.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutFitters.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIModule.h"
