#pragma once
// IBaseFactoryProduct and IBaseFactory: what factories and their products know of each other.
namespace Engine {
class GameObject;
}

namespace NimbusTools {

/// A scene object made by a factory. Owners hand it back with Destroy(), never by destroying it.
class IBaseFactoryProduct {
public:
    virtual ~IBaseFactoryProduct() = default;
    /// Gives the product back to its factory (pooled or destroyed by the factory's mode).
    virtual void Destroy() = 0;
    /// Asks the factory to free the product for good.
    virtual void Unload() = 0;
    /// The product's scene object.
    virtual Engine::GameObject* SceneObject() = 0;
};

/// The bulk operations every factory offers (FactoryManager calls them on all factories).
class IBaseFactory {
public:
    virtual ~IBaseFactory() = default;
    /// Gives back every product that is handed out.
    virtual void ReturnAllProducts() = 0;
    /// Frees every pooled product of an Unloadable factory.
    virtual void UnloadInactiveProducts() = 0;
};

}  // namespace NimbusTools
