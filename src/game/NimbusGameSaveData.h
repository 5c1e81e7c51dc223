#pragma once
// NimbusGameSaveData: the framework's save-data base — the currency balances, the sound and haptics
// switches and the first-launch flag — and NimbusGameSaveData<T>, the typed process-wide instance.
//
//   GameSaveData* save = NimbusGameSaveData<GameSaveData>::Instance();   // loads on first use
//   save->CurrencyChanged.Subscribe([](int slot, int value, int change, const std::string& where) { ... });
//
// Balances live in numbered slots (0 money, 1 stars); a slot past the end reads as 0. Changing a
// balance raises CurrencyChanged but does not save; the game's own setters save after each change.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/GameDataManager.h"
#include "game/IGameData.h"

namespace NimbusTools {

template <class T = void>
class NimbusGameSaveData;

/// The untyped save-data base (NimbusGameSaveData<>).
template <>
class NimbusGameSaveData<void> : public IGameData {
public:
    /// (slot, new value, change, placement): raised on every SetCurrency, even without a change.
    using CurrencyChangedEvent = Engine::Event<int, int, int, const std::string&>;
    CurrencyChangedEvent CurrencyChanged;

    /// The save-data object of the process, or null before it was loaded.
    static NimbusGameSaveData<>* Instance();
    /// Makes `data` the instance and records its identifier. Throws InvalidOperationException
    /// ("The singleton instance already exists and cannot be replaced.") when one exists.
    static void SetInstance(NimbusGameSaveData<>* data, std::string identifier);

    void Fields(Engine::FieldVisitor& v) override;

    /// The balance of slot `idx`; 0 for a negative slot or one past the end.
    int GetCurrency(int idx) const;
    /// The list is not grown past this many slots (the game uses two); slots a loaded save
    /// already holds beyond it stay usable.
    static constexpr int MaxCurrencySlots = 64;
    /// Sets slot `idx` (padding the list with zeros when it is past the end) and raises
    /// CurrencyChanged with the change. False, and nothing raised, for a negative slot (and,
    /// with an error logged, for a new slot that would grow the list past MaxCurrencySlots).
    bool SetCurrency(int idx, int value, const std::string& placement);
    /// Sets the slot to its balance plus `diff` (kept within the int range); returns the balance
    /// after the call, which is GetCurrency(idx): unchanged when SetCurrency refuses the slot.
    int ChangeCurrency(int idx, int diff, const std::string& placement);
    const std::vector<int>& Currencies() const { return _currencies; }

    /// The stored first-launch flag goes to IsFirstLaunch and is cleared for the next save.
    void OnAfterLoad() override;
    void OnBeforeSave() override {}
    void OnApplicationClose() override {}
    /// Saves through the persistence manager under the recorded identifier (nothing without one).
    void Save();
    const std::string& Identifier() const { return _identifier; }

    bool MuteMusic() const { return _muteMusic; }
    void SetMuteMusic(bool mute) { _muteMusic = mute; }
    bool MuteSfx() const { return _muteSfx; }
    void SetMuteSfx(bool mute) { _muteSfx = mute; }
    bool IsHapticEnabled() const { return _isHapticEnabled; }
    void SetIsHapticEnabled(bool enabled) { _isHapticEnabled = enabled; }
    /// True during the first run only.
    bool IsFirstLaunch() const { return _isFirstLaunchNow; }

private:
    std::string _identifier;
    bool _muteMusic = false;
    bool _muteSfx = false;
    bool _isHapticEnabled = true;
    bool _isFirstLaunch = true;
    bool _isFirstLaunchNow = true;
    std::vector<int> _currencies;
};

/// The typed save-data singleton; T derives from NimbusGameSaveData<T>.
template <class T>
class NimbusGameSaveData : public NimbusGameSaveData<> {
public:
    /// GetInstance().
    static T* Instance() { return GetInstance(); }
    /// The instance as a T (null when it is of another type); loads T under its identifier and
    /// makes it the instance when there is none yet.
    static T* GetInstance() {
        if (NimbusGameSaveData<>* existing = NimbusGameSaveData<>::Instance()) return dynamic_cast<T*>(existing);
        const std::string identifier = GameDataManager::GetIdentifierFromType<T>();
        T* data = GameDataManager::Instance().Load<T>(identifier);
        SetInstance(data, identifier);
        return data;
    }
    /// Loads the instance early and drops the result.
    static void Preload() { (void)GetInstance(); }
};

/// Static forwards to the current save-data object (the game calls the instance directly).
struct NimbusSaveData {
    static NimbusGameSaveData<>* Instance() { return NimbusGameSaveData<>::Instance(); }
    /// The current object's event; null before the save data is loaded.
    static NimbusGameSaveData<>::CurrencyChangedEvent* CurrencyChanged();
    /// 0 before the save data is loaded.
    static int GetCurrency(int idx);
    /// False before the save data is loaded.
    static bool SetCurrency(int idx, int value, const std::string& placement);
};

/// A base for other persisted objects: Instance() loads T under its type's identifier.
template <class T>
class GameDataSingleton : public IGameData {
public:
    static T* Instance() {
        auto& identifier = Identifier();
        if (identifier.empty()) identifier = GameDataManager::GetIdentifierFromType<T>();
        return GameDataManager::Instance().Load<T>(identifier);
    }
    /// Saves under the identifier Instance() used.
    void Save() {
        if (!Identifier().empty()) GameDataManager::Instance().Save(Identifier(), *this);
    }
    void OnAfterLoad() override {}
    void OnBeforeSave() override {}
    void OnApplicationClose() override {}

private:
    static std::string& Identifier() {
        static std::string identifier;
        return identifier;
    }
};

}  // namespace NimbusTools
