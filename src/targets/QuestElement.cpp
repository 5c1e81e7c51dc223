/*
 * Matches a quest element's tag against the level's target list and hands its tag and decoration
 * flag to the field visitor.
 */
#include "targets/QuestElement.h"

#include <algorithm>

namespace Glowshot {

bool QuestElement::IsListed(const std::string& tag, const std::vector<std::string>& priorityTargets) {
    if (tag.empty()) return false;
    return std::find(priorityTargets.begin(), priorityTargets.end(), tag) != priorityTargets.end();
}

void QuestElement::Fields(Engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_tag", _tag);
    v("_useAsDecoration", _useAsDecoration);
}

}  // namespace Glowshot
