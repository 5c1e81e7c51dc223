/*
 * Draws a row of points for the block of levels around the player's current one. Initialize
 * fetches the block from the settings, sets the title, then creates the UI objects centred on the
 * parent, deriving each point's state, marker, size and colour from its index in the block. The
 * block and the points stay in _data and _points for the accessors until the next Initialize
 * replaces them.
 */
#include "game/LevelsMap.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace Glowshot {

using namespace Engine;

// Only the authored references and look are reflected; _data and _points are left out because
// Initialize rebuilds them.
void LevelsMap::Fields(FieldVisitor& v) {
    v("_container", _container);
    v("_levelText", _levelText);
    v("_pointSprite", _pointSprite);
    v("_spacing", _spacing);
    v("_pointSize", _pointSize);
    v("_currentPointSize", _currentPointSize);
    v("_doneColor", _doneColor);
    v("_currentColor", _currentColor);
    v("_nextColor", _nextColor);
}

void LevelsMap::Initialize(int regularLevel) {
    // A point's object may already be gone, so each reference is checked before its object is
    // destroyed.
    for (Point& p : _points)
        if (RectTransform* r = p.rect.Get()) Object::Destroy(r->GetGameObject());
    _points.clear();
    const GameSettings* settings = GameSettings::Instance();
    _data = settings ? settings->GetLevelsMapData(regularLevel) : LevelsMapData{};
    if (Text* t = _levelText.Get()) t->SetText("LEVEL " + std::to_string(regularLevel < 1 ? 1 : regularLevel));
    RectTransform* parent = _container.Get() ? _container.Get() : RectTransform::Of(GetGameObject());
    const int n = _data.LevelsCount;
    // The title and _data are already updated at this point, while _points stays empty.
    if (!parent || n <= 0) return;
    // Centres the row on the parent: five points at spacing 120 start at -240 and end at 240.
    const float x0 = -(n - 1) * _spacing * 0.5f;
    // The line under the points.
    {
        GameObject* line = RectTransform::CreateUIObject("Line", parent);
        auto* r = RectTransform::Of(line);
        r->SetSizeDelta({(n - 1) * _spacing, 10});
        auto* img = line->AddComponent<Image>();
        img->SetColor({1, 1, 1, 0.25f});
        img->SetRaycastTarget(false);
    }
    for (int i = 0; i < n; ++i) {
        Point p;
        // With CurrentLevelIndex 2, points 0 and 1 are Done, point 2 is Current and the rest are
        // Next.
        p.state = i < _data.CurrentLevelIndex ? PointState::Done : i == _data.CurrentLevelIndex ? PointState::Current : PointState::Next;
        // The scan does not stop at a match, so the last entry for an index wins.
        for (const LevelMapObjectData& m : _data.LevelMapObjectsData)
            if (m.LevelObjectIndex == i) p.marker = m.LevelObjectType;
        // Stays null without a marker, settings or a visual for the family; the point is then
        // drawn as a plain one.
        const GameSettings::LevelsMapVisual* visual = p.marker != ProjectileBaseType::None && settings ? settings->GetLevelMapVisual(p.marker) : nullptr;
        GameObject* go = RectTransform::CreateUIObject("Point " + std::to_string(i + 1), parent);
        auto* r = RectTransform::Of(go);
        // A point with a family visual takes the large size whatever its state.
        const float size = p.state == PointState::Current ? _currentPointSize : (visual ? _currentPointSize : _pointSize);
        r->SetSizeDelta({size, size});
        r->SetAnchoredPosition({x0 + i * _spacing, 0});
        auto* img = go->AddComponent<Image>();
        img->SetSprite(_pointSprite.Get());
        img->SetRaycastTarget(false);
        img->SetColor(p.state == PointState::Done ? _doneColor : p.state == PointState::Current ? _currentColor : _nextColor);
        if (visual) {
            // Replaces the state colour set above, so a marked point looks the same whether done,
            // current or next.
            img->SetColor(visual->BackColor());
            if (visual->Icon()) {
                GameObject* icon = RectTransform::CreateUIObject("Family", r);
                RectTransform::Of(icon)->SetSizeDelta({size * 0.7f, size * 0.7f});
                auto* ii = icon->AddComponent<Image>();
                ii->SetSprite(visual->Icon());
                ii->SetPreserveAspect(true);
                ii->SetRaycastTarget(false);
            }
        } else if (p.state != PointState::Next) {
            GameObject* label = RectTransform::CreateUIObject("Number", r);
            auto* lr = RectTransform::Of(label);
            lr->SetSizeDelta({size * 2, size});
            auto* t = label->AddComponent<Text>();
            // Turns the block index back into a level number: for level 7 at CurrentLevelIndex 2,
            // point 0 shows 5 and point 2 shows 7. Unmarked points still ahead get no number.
            t->SetText(std::to_string(regularLevel - _data.CurrentLevelIndex + i));
            t->SetFontSize(p.state == PointState::Current ? 46 : 30);
            t->SetAlignment(TextAnchor::MiddleCenter);
            t->SetColor(p.state == PointState::Current ? Color{0.2f, 0.22f, 0.45f, 1} : Color{0.45f, 0.3f, 0.05f, 1});
            t->SetRaycastTarget(false);
        }
        p.rect = Ref<RectTransform>(r);
        _points.push_back(p);
    }
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::LevelsMap)
