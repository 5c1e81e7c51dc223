/*
 * Turns input events into a steady view for each frame. The Feed calls write to the fed fields as
 * events arrive; BeginFrame copies these into the fields the getters read and clears the one-frame
 * flags, so answers about keys, buttons and touches hold until the next BeginFrame. It therefore
 * has to run after a frame's feeding and before its reading. The mouse position is the exception:
 * it changes as soon as it is fed. A listener can observe the events, and FeedRecorded can play
 * events back while live feeding is blocked.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace Engine {
namespace {
constexpr int KeyCount = static_cast<int>(KeyCode::Count);
// began and ended are kept apart from phase because a finger can go down and up between two
// frames, and phase holds just the last event.
struct PendingTouch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Stationary;
    Vector2 position{0, 0};
    bool began = false;
    bool ended = false;
};
struct InputState {
    std::array<bool, KeyCount> held{}, down{}, up{};
    std::array<bool, KeyCount> fedHeld{}, fedDown{}, fedUp{};
    std::string text, fedText;
    Vector2 mouse{0, 0};
    std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
    std::array<bool, 3> fedMouseHeld{}, fedMouseDown{}, fedMouseUp{};
    // Events since the last frame, merged per finger, by finger id. A vector keeps its room from
    // frame to frame: a finger held down and moved costs no allocation per frame.
    std::vector<PendingTouch> fedTouches;
    std::map<int, Touch> activeTouches;      // fingers that are down
    std::vector<Touch> touches;              // this frame's report
    std::vector<Touch> reported;             // what callers see (first only without multi-touch)
    bool multiTouch = true;
};
InputState& S() {
    static InputState s;
    return s;
}
// Codes outside the table land on its ends, so no lookup leaves the arrays: a negative code uses
// slot 0, one that is too large uses the last slot.
int Index(KeyCode k) { return std::clamp(static_cast<int>(k), 0, KeyCount - 1); }

// Keeps fedTouches sorted by finger id: with 0 and 2 present, asking for 1 inserts it between
// them. The reference holds only until the next insert or erase.
PendingTouch& FedTouch(InputState& s, int fingerId) {
    auto it = std::lower_bound(s.fedTouches.begin(), s.fedTouches.end(), fingerId, [](const PendingTouch& p, int id) { return p.fingerId < id; });
    if (it == s.fedTouches.end() || it->fingerId != fingerId) {
        PendingTouch fresh;
        fresh.fingerId = fingerId;
        it = s.fedTouches.insert(it, fresh);
    }
    return *it;
}

// Recording and replaying: who listens to the feeding and whether live feeding is blocked.
struct FeedControl {
    std::function<void(const InputEvent&)> listener;
    bool blocked = false;
    bool feedingRecorded = false;
    int depth = 0;  // the mouse feeds finger 0 through FeedTouch: only the outer call is an event
};
FeedControl& F() {
    static FeedControl f;
    return f;
}
// Scope of one public Feed call: whether it may change the state, and whether it is the outer one.
class FeedScope {
public:
    FeedScope() : _outer(F().depth++ == 0) {}
    ~FeedScope() { --F().depth; }
    // Replay sets feedingRecorded, so its events pass while live ones are refused.
    bool Allowed() const { return !F().blocked || F().feedingRecorded; }
    void Notify(const InputEvent& e) const {
        if (_outer && F().listener) F().listener(e);
    }

private:
    bool _outer;
};
}  // namespace

bool Input::GetKey(KeyCode k) { return S().held[Index(k)]; }
bool Input::GetKeyDown(KeyCode k) { return S().down[Index(k)]; }
bool Input::GetKeyUp(KeyCode k) { return S().up[Index(k)]; }
bool Input::AnyKey() { return std::any_of(S().held.begin(), S().held.end(), [](bool b) { return b; }) || S().mouseHeld[0]; }
bool Input::AnyKeyDown() { return std::any_of(S().down.begin(), S().down.end(), [](bool b) { return b; }) || S().mouseDown[0]; }
const std::string& Input::InputString() { return S().text; }

Vector2 Input::MousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouseUp[b]; }

int Input::TouchCount() { return static_cast<int>(S().reported.size()); }
Touch Input::GetTouch(int index) {
    auto& r = S().reported;
    if (index < 0 || index >= static_cast<int>(r.size())) return Touch{};
    return r[index];
}
const std::vector<Touch>& Input::Touches() { return S().reported; }
bool Input::MultiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }

void Input::FeedKey(KeyCode key, bool down) {
    FeedScope scope;
    if (!scope.Allowed()) return;
    if (F().listener) {
        InputEvent e;
        e.kind = InputEvent::Kind::Key, e.code = static_cast<int>(key), e.down = down;
        scope.Notify(e);
    }
    auto& s = S();
    int i = Index(key);
    // A repeated down while held sets no new edge. Down then up before one BeginFrame sets both
    // edges and leaves fedHeld false, so that frame reports GetKeyDown and GetKeyUp true but
    // GetKey false.
    if (down && !s.fedHeld[i]) s.fedDown[i] = true;
    if (!down && s.fedHeld[i]) s.fedUp[i] = true;
    s.fedHeld[i] = down;
}
void Input::FeedText(const std::string& text) {
    FeedScope scope;
    if (!scope.Allowed()) return;
    if (F().listener) {
        InputEvent e;
        e.kind = InputEvent::Kind::Text, e.text = text;
        scope.Notify(e);
    }
    S().fedText += text;
}
void Input::FeedMouseMove(Vector2 p) {
    FeedScope scope;
    if (!scope.Allowed()) return;
    if (F().listener) {
        InputEvent e;
        e.kind = InputEvent::Kind::MouseMove, e.position = p;
        scope.Notify(e);
    }
    auto& s = S();
    s.mouse = p;
    // With the left button held, a mouse move also moves finger 0. The nested call is not the
    // outer scope, so the listener hears the mouse event alone; replaying that event feeds the
    // touch again by this same path.
    if (s.fedMouseHeld[0]) FeedTouch(0, TouchPhase::Moved, p);
}
void Input::FeedMouseButton(int button, bool down, Vector2 p) {
    FeedScope scope;
    if (!scope.Allowed()) return;
    auto& s = S();
    if (button < 0 || button >= 3) return;
    if (F().listener) {
        InputEvent e;
        e.kind = InputEvent::Kind::MouseButton, e.code = button, e.down = down, e.position = p;
        scope.Notify(e);
    }
    s.mouse = p;
    if (down && !s.fedMouseHeld[button]) s.fedMouseDown[button] = true;
    if (!down && s.fedMouseHeld[button]) s.fedMouseUp[button] = true;
    s.fedMouseHeld[button] = down;
    // The left button doubles as finger 0, so touch code can be played with a mouse.
    if (button == 0) FeedTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, p);
}
void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
    FeedScope scope;
    if (!scope.Allowed()) return;
    if (F().listener) {
        InputEvent e;
        e.kind = InputEvent::Kind::Touch, e.code = fingerId, e.phase = phase, e.position = position;
        scope.Notify(e);
    }
    auto& s = S();
    auto& p = FedTouch(s, fingerId);
    p.position = position;
    // Events between frames merge into one entry: began and ended stay set, and the last position
    // wins. A new finger's Began at (10, 10) then Moved to (14, 10) is reported as Began at (14,
    // 10).
    if (phase == TouchPhase::Began) p.began = true;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) p.ended = true;
    p.phase = phase;
}

void Input::BeginFrame() {
    auto& s = S();
    s.held = s.fedHeld;
    s.down = s.fedDown;
    s.up = s.fedUp;
    // Edges are cleared once copied, so each lasts one frame; the held flags stay until a release
    // is fed.
    s.fedDown.fill(false);
    s.fedUp.fill(false);
    s.text = std::move(s.fedText);
    s.fedText.clear();
    s.mouseHeld = s.fedMouseHeld;
    s.mouseDown = s.fedMouseDown;
    s.mouseUp = s.fedMouseUp;
    s.fedMouseDown.fill(false);
    s.fedMouseUp.fill(false);

    // Fingers that ended last frame are gone now.
    for (auto it = s.activeTouches.begin(); it != s.activeTouches.end();)
        it = (it->second.phase == TouchPhase::Ended || it->second.phase == TouchPhase::Canceled) ? s.activeTouches.erase(it) : std::next(it);
    for (auto& [id, t] : s.activeTouches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    for (auto& p : s.fedTouches) {
        const int id = p.fingerId;
        auto it = s.activeTouches.find(id);
        // A finger that is not yet active starts with Began even if its first event was a move.
        if (p.began || it == s.activeTouches.end()) {
            // A finger that went down (and perhaps up) since the last frame reports Began first;
            // its end is carried to the next frame so both phases are seen.
            Touch t;
            t.fingerId = id;
            t.position = p.position;
            t.phase = TouchPhase::Began;
            s.activeTouches[id] = t;
            if (p.ended) {
                PendingTouch carry{id, TouchPhase::Ended, p.position, false, true};
                p = carry;
                // Skips the clearing below, which would wipe the carried end. A quick tap thus
                // gives Began in this frame and Ended in the next.
                continue;
            }
        } else {
            Touch& t = it->second;
            // Measured from the last reported position: from (10, 10) to (13, 14) the delta is (3,
            // 4) with length 5, so Moved. Moving away and back within one frame gives length 0 and
            // Stationary.
            t.deltaPosition = p.position - t.position;
            t.position = p.position;
            t.phase = p.ended ? (p.phase == TouchPhase::Canceled ? TouchPhase::Canceled : TouchPhase::Ended)
                              : (glm::length(t.deltaPosition) > 0 ? TouchPhase::Moved : TouchPhase::Stationary);
        }
        p.phase = TouchPhase::Stationary;
        p.began = false;
        p.ended = false;
        p.position = s.activeTouches[id].position;
    }
    // Entries handled above were reset and go now; a carried end stays for the next frame.
    std::erase_if(s.fedTouches, [](const PendingTouch& p) { return !p.ended && !p.began && p.phase == TouchPhase::Stationary; });
    s.touches.clear();
    for (auto& [id, t] : s.activeTouches) s.touches.push_back(t);
    s.reported = s.touches;
    // The map is ordered by finger id, so the lowest one is kept. The others are still tracked and
    // can show once it is gone.
    if (!s.multiTouch && s.reported.size() > 1) s.reported.resize(1);
}

// Call it between feeds: it sets depth back to 0, and a FeedScope still open would subtract from
// that. The listener, the block and the multi-touch setting return to their defaults too.
void Input::Reset() {
    S() = InputState{};
    F() = FeedControl{};
}

void Input::SetFeedListener(std::function<void(const InputEvent&)> listener) { F().listener = std::move(listener); }
void Input::SetLiveFeedBlocked(bool blocked) { F().blocked = blocked; }
bool Input::LiveFeedBlocked() { return F().blocked; }
void Input::FeedRecorded(const InputEvent& e) {
    // The earlier value is put back at the end, so a nested replay does not end the outer one's
    // permission. Outside another feed, the listener hears replayed events as well.
    const bool was = F().feedingRecorded;
    F().feedingRecorded = true;
    switch (e.kind) {
        case InputEvent::Kind::Key: FeedKey(static_cast<KeyCode>(e.code), e.down); break;
        case InputEvent::Kind::Text: FeedText(e.text); break;
        case InputEvent::Kind::MouseMove: FeedMouseMove(e.position); break;
        case InputEvent::Kind::MouseButton: FeedMouseButton(e.code, e.down, e.position); break;
        case InputEvent::Kind::Touch: FeedTouch(e.code, e.phase, e.position); break;
    }
    F().feedingRecorded = was;
}

}  // namespace Engine
