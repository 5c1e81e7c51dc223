/*
 * Holds the requested start level in one static int, where 0 means no request; storing and
 * validating are separate, so SetStartLevel accepts a number that ValidateStartLevel would refuse.
 */
#include "game/LaunchOptions.h"

#include "game/GameSettings.h"

namespace Glowshot {

int LaunchOptions::StartLevel() { return _startLevel; }
void LaunchOptions::SetStartLevel(int level) { _startLevel = level; }

int LaunchOptions::TakeStartLevel() {
    const int level = _startLevel;
    _startLevel = 0;
    return level;
}

bool LaunchOptions::ValidateStartLevel(int level, std::string& error) {
    const int count = static_cast<int>(GameSettings::Instance()->Levels().size());
    // An empty catalogue refuses every number.
    if (level >= 1 && level <= count) return true;
    error = "--level takes a level number from 1 to " + std::to_string(count) + ", not " + std::to_string(level);
    return false;
}

}  // namespace Glowshot
