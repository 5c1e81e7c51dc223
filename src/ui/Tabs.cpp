/*
 * Keeps one tab button and its page selected together by index. A click on an unlocked button
 * changes only that button's flag; the Selected event it raises reaches the control, which
 * switches the old pair off and the new page on and then announces the index. Clicks and code both
 * end in SetSelectedIdx, and the equality checks in the setters stop the events from going round
 * in circles. The handlers rely on the indices that Awake gives the tabs.
 */
#include "ui/Tabs.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace NimbusTools {

// ---- TabButton ----

void TabButton::Fields(Engine::FieldVisitor& v) {
    NimbusButton::Fields(v);
    v("IsLocked", IsLocked);
}

void TabButton::Awake() {
    NimbusButton::Awake();
    OnClick().Subscribe([this] {
        if (!IsLocked) SetIsSelected(true);
    });
}

void TabButton::SetIsSelected(bool selected) {
    if (_isSelected == selected) return;
    // Stored before the event, so a handler that sets the same value again returns at once.
    _isSelected = selected;
    (selected ? Selected : Deselected).Invoke(this);
}

// ---- TabPage ----

void TabPage::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_group", _group);
}

void TabPage::SetIsSelected(bool selected) {
    if (_isSelected == selected) return;
    _isSelected = selected;
    (selected ? Selected : Deselected).Invoke(this);
    // Listeners have already been told by now, so they run while the page's object is still in its
    // previous active state.
    if (Engine::GameObject* go = GetGameObject()) go->SetActive(selected);
}

// ---- TabsControl ----

void TabsControl::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_group", _group);
    v("_tabs", _tabs);
    v("_pages", _pages);
}

void TabsControl::Awake() {
    // Pairing is by position, so lists of different lengths disable the control and leave the
    // indices unset.
    if (_tabs.size() != _pages.size()) {
        Engine::Debug::LogError("TabsControl (" + (GetGameObject() ? GetGameObject()->Name() : std::string()) + "): Tabs and Pages don't match!");
        SetEnabled(false);
        return;
    }
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        if (_tabs[i]) _tabs[i]->Idx = static_cast<int>(i);
        if (_pages[i]) _pages[i]->Idx = static_cast<int>(i);
    }
}

void TabsControl::OnEnable() {
    _tokens.clear();
    for (auto& tab : _tabs) {
        if (!tab) {
            // A placeholder for an empty slot keeps _tokens parallel to _tabs, which OnDisable
            // relies on.
            _tokens.emplace_back(0, 0);
            continue;
        }
        _tokens.emplace_back(tab->Selected.Subscribe([this](TabButton* t) { OnTabSelected(t); }),
                             tab->Deselected.Subscribe([this](TabButton* t) { OnTabDeselected(t); }));
    }
}

void TabsControl::OnDisable() {
    for (std::size_t i = 0; i < _tabs.size() && i < _tokens.size(); ++i) {
        if (!_tabs[i]) continue;
        _tabs[i]->Selected.Unsubscribe(_tokens[i].first);
        _tabs[i]->Deselected.Unsubscribe(_tokens[i].second);
    }
    _tokens.clear();
}

TabButton* TabsControl::Tab(int idx) const { return idx >= 0 && idx < static_cast<int>(_tabs.size()) ? _tabs[idx].Get() : nullptr; }
TabPage* TabsControl::Page(int idx) const { return idx >= 0 && idx < static_cast<int>(_pages.size()) ? _pages[idx].Get() : nullptr; }

void TabsControl::OnTabSelected(TabButton* tab) {
    if (tab) SetSelectedIdx(tab->Idx);
}

void TabsControl::OnTabDeselected(TabButton*) {}

void TabsControl::SetSelectedIdx(int idx) {
    // Clicking tab 2 while 0 is selected arrives here with tab 2 already flagged: pair 0 goes off,
    // page 2 comes on, and listeners get 2.
    if (idx == _selectedIdx) return;
    if (_selectedIdx >= 0) {
        if (TabButton* t = Tab(_selectedIdx)) t->SetIsSelected(false);
        if (TabPage* p = Page(_selectedIdx)) p->SetIsSelected(false);
    }
    // Must be stored before the new tab is selected: its Selected event comes back through
    // OnTabSelected and has to find the index unchanged. An index outside the list, such as -1,
    // selects nothing but is still stored and announced.
    _selectedIdx = idx;
    if (TabButton* t = Tab(idx)) t->SetIsSelected(true);
    if (TabPage* p = Page(idx)) p->SetIsSelected(true);
    SelectionChanged.Invoke(idx);
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::TabButton)
ENGINE_COMPONENT(NimbusTools::TabPage)
ENGINE_COMPONENT(NimbusTools::TabsControl)
