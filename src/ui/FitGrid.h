#pragma once
// FitGrid: a panel that fits any screen shape. It lays the active children of `_grid` out in a grid
// of fixed cells, picks the number of columns that lets the whole panel show largest inside its
// parent's rect, sizes the panel to that grid (plus the bands reserved above and below it and at
// the sides) and scales it down uniformly when even the best grid does not fit. A tall portrait
// screen gets two columns; a landscape window gets four or five, so nothing falls off the screen.
//
//   Panel (FitGrid: _grid=@cells, _cellSize=(470,118), _top=250, _minWidth=1000)
//     Header, buttons ... anchored to the panel's top
//     Cells               the grid, anchored to the panel's top as well
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace NimbusTools {

class FitGrid : public Engine::UIBehaviour {
public:
    /// The columns, panel size and scale chosen for `count` cells inside `available`.
    struct Choice {
        int columns = 1;
        Engine::Vector2 size;
        float scale = 1;
    };
    /// Picks the column count (from 1 to `maxColumns`) with the largest fitting scale; with equal
    /// scales the fewer columns win. The scale never exceeds `maxScale`.
    static Choice Choose(int count, Engine::Vector2 cell, Engine::Vector2 available, float top, float bottom, float side,
                         float minWidth, int maxColumns, float maxScale = 1);

    /// Lays the grid out again now for its parent's rect.
    void Layout();
    const Choice& Current() const { return _choice; }

    void Fields(Engine::FieldVisitor& v) override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::RectTransform> _grid;
    Engine::Vector2 _cellSize{470, 118};
    float _top = 0, _bottom = 0, _side = 0;
    float _minWidth = 0;
    /// Room kept free around the panel inside the parent, in parent units.
    float _margin = 20;
    int _maxColumns = 6;
    float _maxScale = 1;
    Choice _choice;
    Engine::Vector2 _lastAvailable{-1, -1};
    int _lastCount = -1;
};

}  // namespace NimbusTools
