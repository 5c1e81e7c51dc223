/*
 * Tries each column count up to the cap and the number of cells, keeps the one that gives the
 * panel its largest scale, then writes the panel's size and scale and places the cells. OnEnable
 * forces a layout. After that, LateUpdate compares the parent's size and the active child count
 * with the values saved by the last Layout and runs it again on a difference. Choose is a pure
 * calculation that touches no object.
 */
#include "ui/FitGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace NimbusTools {

using Engine::Vector2;

FitGrid::Choice FitGrid::Choose(int count, Vector2 cell, Vector2 available, float top, float bottom, float side, float minWidth,
                                int maxColumns, float maxScale) {
    Choice best;
    best.scale = -1;
    // An empty grid is measured as one cell, so the panel keeps the height of one row.
    count = std::max(count, 1);
    for (int columns = 1; columns <= std::max(1, std::min(maxColumns, count)); ++columns) {
        // Rounds up. Ten 470x118 cells with top 250, minWidth 1000, no other bands and 1880x1040
        // available: one column needs 1000x1430 and scales to about 0.73, two need 1000x840 and
        // reach 1.
        const int rows = (count + columns - 1) / columns;
        const Vector2 size{std::max(minWidth, columns * cell.x + 2 * side), top + rows * cell.y + bottom};
        float scale = maxScale;
        if (size.x > 0) scale = std::min(scale, available.x / size.x);
        if (size.y > 0) scale = std::min(scale, available.y / size.y);
        // The small threshold stops rounding noise from trading an equal scale for more columns.
        if (scale > best.scale + 1e-4f) best = {columns, size, scale};
    }
    best.scale = std::max(best.scale, 0.05f);  // a window shrunk to nothing still draws something
    return best;
}

void FitGrid::Fields(Engine::FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_grid", _grid);
    v("_cellSize", _cellSize);
    v("_top", _top);
    v("_bottom", _bottom);
    v("_side", _side);
    v("_minWidth", _minWidth);
    v("_margin", _margin);
    v("_maxColumns", _maxColumns);
    v("_maxScale", _maxScale);
}

void FitGrid::OnEnable() {
    _lastCount = -1;
    Layout();
}

void FitGrid::LateUpdate() {
    // Cheap to check every frame: a resized window or a cell switched on or off lays out again.
    Engine::RectTransform* self = Engine::RectTransform::Of(GetGameObject());
    if (!self) return;
    const Engine::Rect parent = self->ParentRect();
    int count = 0;
    if (Engine::RectTransform* grid = _grid.Get())
        for (int i = 0; i < grid->ChildCount(); ++i)
            if (grid->GetChild(i)->GetGameObject()->ActiveSelf()) ++count;
    // _lastAvailable changes only in Layout, so slow drift adds up until it passes half a unit.
    if (count != _lastCount || std::abs(parent.width - _lastAvailable.x) > 0.5f || std::abs(parent.height - _lastAvailable.y) > 0.5f)
        Layout();
}

void FitGrid::Layout() {
    Engine::RectTransform* self = Engine::RectTransform::Of(GetGameObject());
    if (!self) return;
    const Engine::Rect parent = self->ParentRect();
    _lastAvailable = {parent.width, parent.height};
    Engine::RectTransform* grid = _grid.Get();
    std::vector<Engine::RectTransform*> cells;
    if (grid)
        for (int i = 0; i < grid->ChildCount(); ++i)
            if (auto* c = Engine::RectTransform::Of(grid->GetChild(i)->GetGameObject()); c && c->GetGameObject()->ActiveSelf())
                cells.push_back(c);
    _lastCount = static_cast<int>(cells.size());
    // Keeps the scales positive: a parent 30 wide with a margin of 20 counts as 1, not -10.
    const Vector2 available{std::max(parent.width - 2 * _margin, 1.0f), std::max(parent.height - 2 * _margin, 1.0f)};
    _choice = Choose(_lastCount, _cellSize, available, _top, _bottom, _side, _minWidth, _maxColumns, _maxScale);
    self->SetSizeDelta(_choice.size);
    self->SetLocalScale({_choice.scale, _choice.scale, 1});
    if (!grid) return;
    // The grid hangs from the panel's top, below the reserved band, centred across.
    const float gridWidth = _choice.columns * _cellSize.x;
    grid->SetAnchorMin({0.5f, 1});
    grid->SetAnchorMax({0.5f, 1});
    grid->SetPivot({0.5f, 1});
    grid->SetAnchoredPosition({0, -_top});
    // Zero cells give zero rows here, although the panel itself was sized for one.
    const int rows = (_lastCount + _choice.columns - 1) / std::max(_choice.columns, 1);
    grid->SetSizeDelta({gridWidth, rows * _cellSize.y});
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Fills row by row: index 5 with 4 columns is column 1, row 1, centred at (705, -177) for
        // 470x118 cells.
        const int col = static_cast<int>(i) % _choice.columns, row = static_cast<int>(i) / _choice.columns;
        Engine::RectTransform* c = cells[i];
        c->SetAnchorMin({0, 1});
        c->SetAnchorMax({0, 1});
        c->SetPivot({0.5f, 0.5f});
        c->SetSizeDelta(_cellSize);
        c->SetAnchoredPosition({(col + 0.5f) * _cellSize.x, -(row + 0.5f) * _cellSize.y});
    }
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::FitGrid)
