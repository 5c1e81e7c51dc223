#pragma once
// Tabs: TabsControl pairs tab buttons with pages by index; clicking an unlocked tab selects it,
// deselecting the previous tab and hiding its page.
//
//   tabs->SetSelectedIdx(0);
//   tabs->SelectionChanged.Subscribe([](int idx) { ... });
#include <climits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/INimbusUi.h"
#include "ui/NimbusButton.h"

namespace NimbusTools {

class TabButton : public NimbusButton {
public:
    bool IsSelected() const { return _isSelected; }
    /// Raises Selected or Deselected when the value changes.
    void SetIsSelected(bool selected);

    /// Its place among the tabs (set by the tabs control).
    int Idx = INT_MIN;
    /// A locked tab ignores clicks.
    bool IsLocked = false;

    Engine::Event<TabButton*> Selected;
    Engine::Event<TabButton*> Deselected;

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    bool _isSelected = false;
};

class TabPage : public Engine::Behaviour, public INimbusUi {
public:
    float Alpha() const override { return _group ? _group->Alpha() : 0.0f; }
    void SetAlpha(float alpha) override {
        if (_group) _group->SetAlpha(alpha);
    }
    Engine::Transform* UiTransform() const override { return GetTransform(); }

    bool IsSelected() const { return _isSelected; }
    /// Shows the page's object when selected, hides it when deselected; raises the matching event.
    void SetIsSelected(bool selected);

    int Idx = INT_MIN;
    Engine::Event<TabPage*> Selected;
    Engine::Event<TabPage*> Deselected;

    void Fields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::CanvasGroup> _group;
    bool _isSelected = false;
};

class TabsControl : public Engine::Behaviour, public INimbusUi {
public:
    float Alpha() const override { return _group ? _group->Alpha() : 0.0f; }
    void SetAlpha(float alpha) override {
        if (_group) _group->SetAlpha(alpha);
    }
    Engine::Transform* UiTransform() const override { return GetTransform(); }

    int SelectedIdx() const { return _selectedIdx; }
    /// Deselects the current tab and page, selects those at `idx` and raises SelectionChanged;
    /// nothing when it is already selected.
    void SetSelectedIdx(int idx);
    int TabCount() const { return static_cast<int>(_tabs.size()); }
    TabButton* Tab(int idx) const;
    /// The tabs and pages (normally set in the scene; paired when the control is created).
    void SetTabsAndPages(std::vector<Engine::Ref<TabButton>> tabs, std::vector<Engine::Ref<TabPage>> pages) {
        _tabs = std::move(tabs);
        _pages = std::move(pages);
    }
    TabPage* Page(int idx) const;

    Engine::Event<int> SelectionChanged;

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void OnTabSelected(TabButton* tab);
    virtual void OnTabDeselected(TabButton* tab);

private:
    Engine::Ref<Engine::CanvasGroup> _group;
    std::vector<Engine::Ref<TabButton>> _tabs;
    std::vector<Engine::Ref<TabPage>> _pages;
    int _selectedIdx = -1;
    std::vector<std::pair<Engine::EventToken, Engine::EventToken>> _tokens;
};

}  // namespace NimbusTools
