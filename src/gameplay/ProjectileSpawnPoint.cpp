/*
 * Picks the camera anchor that suits a projectile type and gives the spawn point a readable name.
 */
#include "gameplay/ProjectileSpawnPoint.h"

namespace Glowshot {

using namespace Engine;

void ProjectileSpawnPoint::Fields(FieldVisitor& v) {
    QuestElement::Fields(v);
    v("_projectileInitialCameraAnhor", _projectileInitialCameraAnhor);
    v("_carInitialCameraAnhor", _carInitialCameraAnhor);
    v("_racoonInitialCameraAnhor", _racoonInitialCameraAnhor);
}

Transform* ProjectileSpawnPoint::GetInitialCameraAnhor(ProjectileType type) const {
    // The chosen anchor may be null: the spawn-point set then refuses to start the level, while
    // ProjectileBase::PlaceCamera falls back to another transform.
    switch (type) {
        case ProjectileType::Raccoon: return _racoonInitialCameraAnhor.Get();
        case ProjectileType::Car: return _carInitialCameraAnhor.Get();
        default: return _projectileInitialCameraAnhor.Get();
    }
}

std::string ProjectileSpawnPoint::PointName() const {
    // An untagged point goes by its object's name, so log messages can still identify it.
    return _tag.empty() ? GetGameObject()->Name() : _tag;
}

void ProjectileSpawnPoint::SetAnchors(Transform* projectile, Transform* car, Transform* raccoon) {
    _projectileInitialCameraAnhor.Reset(projectile);
    _carInitialCameraAnhor.Reset(car);
    _racoonInitialCameraAnhor.Reset(raccoon);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::ProjectileSpawnPoint)
