/*
 * Keeps the process-wide save-data pointer and the currency balances behind it. Balance changes go
 * through SetCurrency, which stores the value and then raises CurrencyChanged; ChangeCurrency adds
 * a difference on top of it. Nothing here writes to storage until Save is called, and the
 * NimbusSaveData forwards answer null, 0 or false while no instance is set.
 */
#include "game/NimbusGameSaveData.h"

#include <algorithm>
#include <limits>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace NimbusTools {
namespace {
NimbusGameSaveData<>*& CurrentInstance() {
    // Owned by the persistence manager, which is reset alongside.
    static NimbusGameSaveData<>* instance = nullptr;
    // A static initializer runs once, so the reset hook is registered on the first call only; the
    // comma expression just supplies a value to initialize with.
    static const bool registered = (Engine::ResetHooks::Register("NimbusTools.NimbusGameSaveData", [] { instance = nullptr; }), true);
    (void)registered;
    return instance;
}
}  // namespace

NimbusGameSaveData<>* NimbusGameSaveData<>::Instance() { return CurrentInstance(); }

void NimbusGameSaveData<>::SetInstance(NimbusGameSaveData<>* data, std::string identifier) {
    auto& instance = CurrentInstance();
    // Checked before anything is assigned, so a refused call leaves both the instance and the
    // identifier of `data` untouched.
    if (instance) throw Engine::InvalidOperationException("The singleton instance already exists and cannot be replaced.");
    instance = data;
    if (data) data->_identifier = std::move(identifier);
}

// These strings are the stored member names: after a rename, old saves no longer fill the field
// and it keeps its default. _isFirstLaunchNow is not stored, as it describes the current run only.
void NimbusGameSaveData<>::Fields(Engine::FieldVisitor& v) {
    v("MuteMusic", _muteMusic);
    v("MuteSfx", _muteSfx);
    v("IsHapticEnabled", _isHapticEnabled);
    v("_isFirstLaunch", _isFirstLaunch);
    v("_currencies", _currencies);
}

int NimbusGameSaveData<>::GetCurrency(int idx) const {
    if (idx < 0 || static_cast<std::size_t>(idx) >= _currencies.size()) return 0;
    return _currencies[static_cast<std::size_t>(idx)];
}

bool NimbusGameSaveData<>::SetCurrency(int idx, int value, const std::string& placement) {
    if (idx < 0) return false;
    if (static_cast<std::size_t>(idx) >= _currencies.size() && idx >= MaxCurrencySlots) {
        // Padding up to a wild slot number would allocate without bound; no caller has a use for
        // it. Slots a loaded save already holds stay usable, however many there are.
        Engine::Debug::LogError("Currency slot " + std::to_string(idx) + " cannot be added: the list grows to at most " +
                                std::to_string(MaxCurrencySlots) + " slots.");
        return false;
    }
    // A slot past the end read as 0 until now, so for a new slot the whole value is the change.
    int change = value;
    if (static_cast<std::size_t>(idx) < _currencies.size()) {
        int& slot = _currencies[static_cast<std::size_t>(idx)];
        // Widened because the difference of two ints can overflow: going from -2000000000 to
        // 2000000000 is reported as 2147483647.
        const long long difference = static_cast<long long>(value) - slot;
        change = static_cast<int>(std::clamp<long long>(difference, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        slot = value;
    } else {
        // Setting slot 1 of an empty list pads slot 0 with 0 and then appends the value.
        _currencies.resize(static_cast<std::size_t>(idx), 0);
        _currencies.push_back(value);
    }
    // Raised after the store, so a listener that calls GetCurrency sees the new balance.
    CurrencyChanged.Invoke(idx, value, change, placement);
    return true;
}

int NimbusGameSaveData<>::ChangeCurrency(int idx, int diff, const std::string& placement) {
    // The sum is clamped to the int range only, not at zero: a balance of 100 changed by -150
    // becomes -50.
    const long long sum = static_cast<long long>(GetCurrency(idx)) + diff;
    const int value = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // A refused slot is left as it was, and the balance answered is then the unchanged one.
    SetCurrency(idx, value, placement);
    return GetCurrency(idx);
}

void NimbusGameSaveData<>::OnAfterLoad() {
    // The copy must come before the clearing, or the first run would not see itself as the first.
    // The cleared flag reaches storage only with a later save.
    _isFirstLaunchNow = _isFirstLaunch;
    _isFirstLaunch = false;
}

void NimbusGameSaveData<>::Save() {
    if (!_identifier.empty()) GameDataManager::Instance().Save(_identifier);
}

NimbusGameSaveData<>::CurrencyChangedEvent* NimbusSaveData::CurrencyChanged() {
    NimbusGameSaveData<>* data = Instance();
    // The pointer leads into the current save object, so it must not be kept beyond that object's
    // life.
    return data ? &data->CurrencyChanged : nullptr;
}

int NimbusSaveData::GetCurrency(int idx) {
    NimbusGameSaveData<>* data = Instance();
    return data ? data->GetCurrency(idx) : 0;
}

bool NimbusSaveData::SetCurrency(int idx, int value, const std::string& placement) {
    NimbusGameSaveData<>* data = Instance();
    return data && data->SetCurrency(idx, value, placement);
}

}  // namespace NimbusTools
