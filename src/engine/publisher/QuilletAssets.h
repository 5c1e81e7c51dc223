#pragma once
// QuilletAssets: the templates supplied with the SDK — its interface overlay and its banner —
// loaded by the name "QuilletAssets". CreateQuilletUI / CreateQuilletBanner copy one template and
// give the copy's canvas the sorting order of QuilletSettings, so the SDK draws above the game.
//
// The canvas belongs to the UI toolkit, which installs the CanvasSorter that finds a copy's
// canvas and sets its order; a copy without a canvas (or no sorter yet) logs
// "Failed to setup canvas sorting order for <name>".
#include <functional>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"

namespace Engine {

/// The SDK's template asset (see the top of this file).
class QuilletAssets : public Asset {
public:
    static constexpr const char* ResourceName = "QuilletAssets";

    /// The asset from resources, or nullptr when the project has none (a broken one is logged).
    static QuilletAssets* Instance();

    /// The two templates (nullptr when not set).
    GameObject* QuilletUITemplate() const { return _quilletUI.Get(); }
    GameObject* QuilletBannerTemplate() const { return _quilletBanner.Get(); }
    /// Sets both templates (tests, tools).
    void SetTemplates(GameObject* ui, GameObject* banner) { _quilletUI = ui, _quilletBanner = banner; }

    /// A copy of the overlay template in the active scene, or nullptr (logged) without a template.
    GameObject* CreateQuilletUI() const;
    /// A copy of the banner template in the active scene, or nullptr (logged) without a template.
    GameObject* CreateQuilletBanner() const;

    /// Sets the sorting order of the canvas on (or under) a copy; false when it has none.
    using CanvasSorter = std::function<bool(GameObject& copy, int sortingOrder)>;
    /// Installed once by the UI toolkit; it survives resets, as registrations do.
    static void SetCanvasSorter(CanvasSorter sorter);
    static const CanvasSorter& GetCanvasSorter();

    /// The SDK's start: makes the overlay and banner copies that QuilletSettings asks for, kept
    /// across scene changes. Nothing happens without the asset.
    static void AutoCreate();
    /// The copies AutoCreate made (nullptr when none, or destroyed).
    static GameObject* CreatedUI();
    static GameObject* CreatedBanner();
    /// Forgets the copies made (between tests).
    static void ResetForTests();

    /// The asset file's fields.
    void Fields(FieldVisitor& v) override {
        Asset::Fields(v);
        v("_quilletUI", _quilletUI);
        v("_quilletBanner", _quilletBanner);
    }

private:
    GameObject* CreateFrom(const Ref<GameObject>& templ, const char* what) const;

    Ref<GameObject> _quilletUI;
    Ref<GameObject> _quilletBanner;
};

}  // namespace Engine
