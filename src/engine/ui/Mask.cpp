/*
 * Registers each mask with its object in detail::UINodes from Awake until OnDestroy, so disabling
 * one does not unregister it here; Mask inherits this and adds one stored field.
 */
#include "engine/ui/Mask.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* RectMask2D::GetRectTransform() const { return RectTransform::Of(GetGameObject()); }

void RectMask2D::Awake() { detail::UINodes::AddMask(GetGameObject(), this); }
void RectMask2D::OnDestroy() { detail::UINodes::RemoveMask(GetGameObject(), this); }

void Mask::Fields(FieldVisitor& v) {
    RectMask2D::Fields(v);
    v("_showMaskGraphic", _showMaskGraphic);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::RectMask2D)
ENGINE_COMPONENT(Engine::Mask)
