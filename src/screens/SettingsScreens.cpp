// The settings (pause) screen and the rate-app prompt.
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/StoreLink.h"
#include "engine/publisher/Quillet.h"
#include "engine/tween/Tweens.h"
#include "game/GameSaveData.h"
#include "screens/RateAppScreen.h"
#include "screens/SettingsScreen.h"
#include "screens/UIAnimationExtensions.h"
#include "services/AudioService.h"
#include "services/BuildInfo.h"
#include "services/HapticService.h"
#include "util/TweenExtensions.h"

namespace Glowshot {

using namespace Engine;
using UI = UIAnimationExtensions;
using Args = NimbusTools::BackButtonPressedEventArgsExtensions;

namespace {
// A throw from Instance() becomes null here, so callers need only a null test and the switches
// still work on the save data alone.
NimbusTools::IAudioService* Audio() {
    try {
        return NimbusTools::AudioService::Instance();
    } catch (...) {
        return nullptr;
    }
}
NimbusTools::IHapticService* Haptics() {
    try {
        return NimbusTools::HapticService::Instance();
    } catch (...) {
        return nullptr;
    }
}
}  // namespace

// ---- settings ----

void SettingsScreen::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v("_shade", _shade);
    v("_back", _back);
    v("_closeButton", _closeButton);
    v("_canvasGroup", _canvasGroup);
    v("_bgmToggle", _bgmToggle);
    v("_sfxToggle", _sfxToggle);
    v("_hapticToggle", _hapticToggle);
    v("_gdprButton", _gdprButton);
    v("_version", _version);
}

void SettingsScreen::OnLoaded(const int& parameters) {
    // Scaled time stands still from here until OnDestroy. The panel's own scale tweens therefore
    // call SetUpdate(true); on scaled time the opening one would never finish and the panel would
    // stay locked.
    Time::SetTimeScale(0);
    // Input stays off until the opening tween completes. OnBackButtonPressed reads the same flag,
    // so the back button is suppressed for that time too.
    if (CanvasGroup* g = _canvasGroup.Get()) g->SetInteractable(false);
    if (auto* b = _closeButton.Get()) b->OnClick().Subscribe([this] { Close(); });
    if (Text* t = _version.Get()) t->SetText(NimbusTools::BuildInfo::FormatedVersion());
    NimbusTools::IAudioService* audio = Audio();
    NimbusTools::IHapticService* haptics = Haptics();
    GameSaveData* save = GameSaveData::Instance();
    // The audio side stores "muted" while the switch shows "on", hence the negation: MuteMusic()
    // true gives a switch that is off. The service is asked first and the save is the fallback.
    // Haptics are stored as "enabled" and go in unchanged.
    if (auto* t = _bgmToggle.Get()) t->InitWith(audio ? !audio->MuteMusic() : !save->MuteMusic());
    if (auto* t = _sfxToggle.Get()) t->InitWith(audio ? !audio->MuteSfx() : !save->MuteSfx());
    if (auto* t = _hapticToggle.Get()) t->InitWith(haptics ? haptics->IsEnabled() : save->IsHapticEnabled());
    // The handlers are attached after InitWith, so setting the starting state cannot run them and
    // write the value back.
    if (auto* t = _bgmToggle.Get())
        t->OnValueChanged().Subscribe([](bool on) {
            // Turning the switch off passes false, so SetMuteMusic(true) goes to the save and then
            // to the service if there is one. The service is looked up on each change, so no
            // pointer is kept between clicks.
            GameSaveData::Instance()->SetMuteMusic(!on);
            if (auto* a = Audio()) a->SetMuteMusic(!on);
        });
    if (auto* t = _sfxToggle.Get())
        t->OnValueChanged().Subscribe([](bool on) {
            GameSaveData::Instance()->SetMuteSfx(!on);
            if (auto* a = Audio()) a->SetMuteSfx(!on);
        });
    if (auto* t = _hapticToggle.Get())
        t->OnValueChanged().Subscribe([](bool on) {
            GameSaveData::Instance()->SetIsHapticEnabled(on);
            if (auto* h = Haptics()) h->SetIsEnabled(on);
        });
    if (auto* b = _gdprButton.Get()) {
        // Only a definite Yes shows the button; any other answer hides it.
        const bool applies = Quillet::GdprApplicability() == ConsentApplicability::Yes;
        b->GetGameObject()->SetActive(applies);
        Ref<NimbusTools::NimbusButton> ref(b);
        b->OnClick().Subscribe([ref] {
            // The button hides itself before the consent is revoked, so one opening of the panel
            // does not offer it again.
            if (auto* x = ref.Get()) x->GetGameObject()->SetActive(false);
            Quillet::RevokeGdprConsent();
        });
    }
    UIScreen::OnLoaded(parameters);

    if (Image* shade = _shade.Get()) {
        // The shade's own alpha must be read before the zero-length fade clears it. With 0.6 set
        // on the image, it drops to 0 and returns to 0.6 in 0.3 seconds; read afterwards, the
        // target would be 0.
        const float alpha = shade->GetColor().a;
        UI::FadeGraphic(shade, 0, 0);
        UI::FadeGraphic(shade, alpha, 0.3f);
    }
    if (CanvasGroup* g = _canvasGroup.Get()) {
        g->SetAlpha(0);
        UI::FadeGroup(g, 1, 0.3f);
    }
    Ref<SettingsScreen> self(this);
    // Holds the screen through a Ref, because the screen may be destroyed before the tween
    // completes.
    auto ready = [self] {
        if (SettingsScreen* s = self.Get())
            if (CanvasGroup* g = s->_canvasGroup.Get()) g->SetInteractable(true);
    };
    if (Image* back = _back.Get()) {
        back->GetTransform()->SetLocalScale({0, 0, 0});
        // The transform serves as the tween's id, which lets Close kill the opening while it is
        // still running.
        Tweens::Scale(back->GetTransform(), 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true).SetId(back->GetTransform()).OnComplete(ready);
    } else {
        ready();
    }
}

// Plays the exit first and reaches the base Close only when it ends. _closing turns repeated calls
// into no-ops.
void SettingsScreen::Close(SettingsScreenResult result) {
    if (_closing) return;
    _closing = true;
    if (CanvasGroup* g = _canvasGroup.Get()) g->SetInteractable(false);
    UI::FadeGraphic(_shade.Get(), 0, 0.3f);
    UI::FadeGroup(_canvasGroup.Get(), 0, 0.3f, Ease::OutExpo);
    Ref<SettingsScreen> self(this);
    auto done = [self, result] {
        SettingsScreen* s = self.Get();
        if (!s) return;
        // The call must name the base class: a plain Close would enter this override again, stop
        // at _closing and leave the screen open.
        s->UIScreen::Close(result);  // the game's time comes back when the panel is gone (OnDestroy)
    };
    if (Image* back = _back.Get()) {
        // Without this, a Close during the opening would leave two tweens driving one scale, and
        // the opening's completion would make the panel interactable again in mid-exit.
        Tweens::Kill(back->GetTransform());
        Tweens::Scale(back->GetTransform(), 0.0f, 0.3f).SetUpdate(true).SetId(back->GetTransform()).OnComplete(done);
    } else {
        done();
    }
}

void SettingsScreen::OnDestroy() {
    // Done on destruction rather than in Close, so time also resumes when the screen is destroyed
    // without its exit.
    Time::SetTimeScale(1);
    UIScreen::OnDestroy();
}

void SettingsScreen::OnBackButtonPressed(NimbusTools::IBackButtonPressedEventArgs& args) {
    CanvasGroup* g = _canvasGroup.Get();
    // Back acts as the close button only while the panel accepts input; during the opening and the
    // exit the press is suppressed.
    if (g && g->Interactable() && !_closing) {
        Close();
        Args::Hold(args);
    } else {
        Args::Suppress(args);
    }
}

// ---- rate app ----

bool RateAppScreen::IsAvailable() { return !GameSaveData::Instance()->IsRateAppShown(); }

// The callback runs on both paths: at once when the prompt was shown before, otherwise when the
// screen closes.
void RateAppScreen::ShowIfRequired(std::function<void()> callback) {
    if (!IsAvailable()) {
        if (callback) callback();
        return;
    }
    // Set before the screen opens, so closing it without rating still counts and the next call
    // goes straight to the callback.
    GameSaveData::Instance()->SetIsRateAppShown(true);
    Show(0, [callback](RateAppScreenResult) {
        if (callback) callback();
    });
}

std::string RateAppScreen::StoreUrl() { return std::string(StoreLink::Prefix) + Application::Identifier(); }

void RateAppScreen::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v("_shade", _shade);
    v("_rootGroup", _rootGroup);
    v("_logo", _logo);
    v("_text", _text);
    v("_rateButton", _rateButton);
    v("_closeButton", _closeButton);
}

void RateAppScreen::OnLoaded(const int& parameters) {
    SetPlaneDistance(100);
    if (auto* b = _rateButton.Get()) b->OnClick().Subscribe([this] { Rate(); });
    if (auto* b = _closeButton.Get()) b->OnClick().Subscribe([this] { Close(); });
    UIScreen::OnLoaded(parameters);
    // Forces the layout now, before the tweens with a shift start, instead of leaving it to a
    // later pass.
    ForceRebuildLayoutImmediate();
    if (CanvasGroup* s = _shade.Get()) {
        s->SetAlpha(0);
        UI::FadeGroup(s, 1, 0.55f, Ease::OutQuad);
    }
    const Vector3 shift{0, 150, 0};
    float delay = 0.1f;
    for (Graphic* g : {static_cast<Graphic*>(_logo.Get()), static_cast<Graphic*>(_text.Get())}) {
        if (g) NimbusTools::TweenExtensions::TweenShow(g, shift, 0.55f, Ease::OutBack, delay);
        // The delay grows even when an element is missing, so the timing stays fixed: logo at 0.1,
        // text at 0.2, rate button at 0.3 seconds.
        delay += 0.1f;
    }
    if (auto* b = _rateButton.Get()) NimbusTools::TweenExtensions::TweenShow(static_cast<NimbusTools::INimbusUi*>(b), shift, 0.55f, Ease::OutBack, delay);
    if (auto* b = _closeButton.Get()) {
        b->SetAlpha(0);
        b->SetInteractable(false);
        Ref<NimbusTools::NimbusButton> ref(b);
        // The close button stays invisible and disabled for CloseButtonDelay seconds, and back is
        // suppressed with it, since OnBackButtonPressed tests the same button.
        Tweens::DelayedCall(b, CloseButtonDelay, [ref] {
            if (auto* x = ref.Get()) {
                x->SetInteractable(true);
                if (x->Group()) UI::FadeGroup(x->Group(), 1, 0.55f, Ease::OutQuad);
            }
        }, true);
    }
}

void RateAppScreen::Rate() {
    // Keeps a second tap during the exit from opening the store again.
    if (_closing) return;
    Application::OpenURL(StoreUrl());
    Close();
}

void RateAppScreen::Close(RateAppScreenResult result) {
    if (_closing) return;
    _closing = true;
    // Stops what still runs on the parts, including the delayed call that would enable the close
    // button during the exit.
    for (Object* o : {static_cast<Object*>(_shade.Get()), static_cast<Object*>(_closeButton.Get()), static_cast<Object*>(_logo.Get()),
                      static_cast<Object*>(_text.Get()), static_cast<Object*>(_rateButton.Get())})
        if (o) Tweens::Kill(o);
    if (CanvasGroup* g = _rootGroup.Get()) g->SetInteractable(false);
    if (auto* b = _closeButton.Get()) {
        b->SetInteractable(false);
        UI::FadeGroup(b->Group(), 0, 0.55f, Ease::InQuad);
    }
    const Vector3 shift{0, -150, 0};
    // The parts leave in reverse order: button, text, logo. The logo starts at 0.3 and takes 0.55,
    // so it ends at 0.85 seconds, exactly when the shade's fade completes and closes the screen.
    // Change these times together.
    if (auto* b = _rateButton.Get()) NimbusTools::TweenExtensions::TweenHide(static_cast<NimbusTools::INimbusUi*>(b), shift, 0.55f, Ease::InBack, 0.1f);
    if (Text* t = _text.Get()) NimbusTools::TweenExtensions::TweenHide(t, shift, 0.55f, Ease::InBack, 0.2f);
    if (Image* l = _logo.Get()) NimbusTools::TweenExtensions::TweenHide(l, shift, 0.55f, Ease::InBack, 0.3f);
    Ref<RateAppScreen> self(this);
    auto done = [self, result] {
        if (RateAppScreen* s = self.Get()) s->UIScreen::Close(result);
    };
    if (CanvasGroup* s = _shade.Get()) {
        Ref<CanvasGroup> ref(s);
        // The completion of this fade is what closes the screen. Without a shade, a delayed call
        // of the same 0.85 seconds does it.
        Tweens::To(s, [ref] { return ref.Get() ? ref->Alpha() : 0.0f; }, [ref](float a) { if (auto* x = ref.Get()) x->SetAlpha(a); }, 0.0f, 0.85f)
            .SetEase(Ease::InQuad)
            .SetUpdate(true)
            .OnComplete(done);
    } else {
        Tweens::DelayedCall(this, 0.85f, done, true);
    }
    Quillet::ShowRateAppPrompt();
}

void RateAppScreen::OnBackButtonPressed(NimbusTools::IBackButtonPressedEventArgs& args) {
    auto* b = _closeButton.Get();
    if (b && b->Interactable() && !_closing) {
        Close();
        Args::Hold(args);
    } else {
        Args::Suppress(args);
    }
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::SettingsScreen)
ENGINE_COMPONENT(Glowshot::RateAppScreen)
