/*
 * Walks a stack of handlers from newest to oldest on a back press until one of them stops it.
 * Update() polls the key and starts the walk, and each handler answers through one args object
 * shared by the whole walk. While _inProgress is set, Add and Remove only queue their changes,
 * which are applied once the walk has ended. A handler that held an earlier press keeps the Hold
 * status in its entry and stops later walks, without being asked again, until it is removed.
 */
#include "services/BackButtonController.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

ENGINE_COMPONENT(NimbusTools::LegacyBackButtonController)

namespace NimbusTools {

std::string DescribeBackButtonHandler(IBackButtonHandler* handler) {
    if (!handler) return "null";
    // The cast goes sideways from the interface to Engine::Object, which works because the handler
    // is polymorphic; typeid then names the concrete class.
    if (auto* object = dynamic_cast<Engine::Object*>(handler)) return object->Name() + " (" + typeid(*handler).name() + ")";
    return typeid(*handler).name();
}

BackButtonController::BackButtonController() { _entities.reserve(16); }

bool BackButtonController::Contains(IBackButtonHandler* handler) const {
    return std::any_of(_entities.begin(), _entities.end(), [&](const Entity& e) { return e.Handler == handler; });
}

void BackButtonController::Add(IBackButtonHandler* handler) {
    if (!handler) return;
    if (Contains(handler) || std::find(_handlersToAdd.begin(), _handlersToAdd.end(), handler) != _handlersToAdd.end()) {
        Engine::Debug::LogWarning("The handelr " + DescribeBackButtonHandler(handler) + " already exists in queue.");
        return;
    }
    if (_inProgress)
        _handlersToAdd.push_back(handler);
    else
        _entities.push_back({handler, BackButtonPressedEventResult::None});
}

void BackButtonController::Remove(IBackButtonHandler* handler) {
    if (_inProgress)
        _handlersToRemove.push_back(handler);
    else
        RemoveNow(handler);
}

void BackButtonController::RemoveNow(IBackButtonHandler* handler) {
    for (auto it = _entities.rbegin(); it != _entities.rend(); ++it)
        if (it->Handler == handler) {
            // A reverse iterator's base() lies one element further on, so next(it).base() is the
            // match itself: for a match at index 1, it.base() is begin + 2 and next(it).base() is
            // begin + 1.
            _entities.erase(std::next(it).base());
            return;
        }
}

void BackButtonController::PropagateBackButtonPressed() {
    if (_inProgress) return;  // a handler pressing back again from inside the walk is ignored
    _inProgress = true;
    BackButtonPressedEventArgs args;
    // Entities do not move during the walk (changes are deferred), so indices stay valid.
    for (std::size_t i = _entities.size(); i-- > 0;) {
        if (_entities[i].Status == BackButtonPressedEventResult::Hold) break;
        // Each handler answers for itself: one that sets nothing after a pass-through above it
        // holds the press rather than inheriting the pass-through.
        args.SetResult(BackButtonPressedEventResult::None);
        try {
            _entities[i].Handler->OnBackButtonPressed(args);
        } catch (const std::exception& e) {
            // After a throw the code still reads the result and later clears _inProgress; a
            // handler that threw before setting anything counts as None and holds.
            Engine::Debug::LogException(e);
        } catch (...) {
            Engine::Debug::LogError("A back-button handler failed with an unknown error.");
        }
        const auto result = args.Result();
        if (result == BackButtonPressedEventResult::PassThrough) continue;
        if (result == BackButtonPressedEventResult::Suppress) break;
        // None and Hold both end up here, so staying silent has the same effect as asking to hold.
        _entities[i].Status = BackButtonPressedEventResult::Hold;
        break;
    }
    _inProgress = false;
    if (!_handlersToRemove.empty()) {
        for (auto* h : _handlersToRemove) RemoveNow(h);
        _handlersToRemove.clear();
    }
    if (!_handlersToAdd.empty()) {
        for (auto* h : _handlersToAdd)
            if (!Contains(h)) _entities.push_back({h, BackButtonPressedEventResult::None});
        _handlersToAdd.clear();
    }
}

void LegacyBackButtonController::Update() {
    if (_controller.IsEnabled() && Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) _controller.PropagateBackButtonPressed();
}

}  // namespace NimbusTools
