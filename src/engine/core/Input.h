#pragma once
// Input: keys, mouse and touches, as seen this frame. The window feeds platform events; tests feed
// the same calls. The mouse's left button is also reported as touch 0, so touch code works on a
// desktop. Positions are screen pixels from the lower-left corner.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class KeyCode {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Period, Minus, Comma,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

/// One fed event, as the recorder sees it and the replayer feeds it back.
struct InputEvent {
    enum class Kind { Key, Text, MouseMove, MouseButton, Touch };
    Kind kind = Kind::Key;
    int code = 0;          ///< KeyCode, mouse button or finger id
    bool down = false;     ///< key or button pressed
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0, 0};
    std::string text;
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();
    /// Text typed this frame.
    static const std::string& InputString();

    static Vector2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static int TouchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    /// Off: only the first finger is reported.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // ---- feeding (the window's event pump, and tests) ----
    static void FeedKey(KeyCode key, bool down);
    static void FeedText(const std::string& text);
    static void FeedMouseMove(Vector2 position);
    static void FeedMouseButton(int button, bool down, Vector2 position);
    /// A finger went down, moved or went up. Several events per frame per finger are merged.
    static void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);

    // ---- recording and replaying ----
    /// Called with every event fed from now on (the window's, a test's, a bot's), in feeding
    /// order; an empty function stops it. A mouse event is one event (not also its finger 0).
    static void SetFeedListener(std::function<void(const InputEvent&)> listener);
    /// While on, the Feed calls change nothing: a replay owns the input and feeds it with
    /// FeedRecorded, so the window's own events (a mouse that happens to move) are left out.
    static void SetLiveFeedBlocked(bool blocked);
    static bool LiveFeedBlocked();
    /// Feeds a recorded event, even while live feeding is blocked.
    static void FeedRecorded(const InputEvent& event);

    // ---- engine internals ----
    /// Turns the events fed since the last frame into this frame's state.
    static void BeginFrame();
    static void Reset();
};

}  // namespace Engine
