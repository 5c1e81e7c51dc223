/*
 * Bounds-checked access to a collision's contacts: negative indices and those at or past the count
 * throw, so an empty collision always throws.
 */
#include "engine/physics/PhysicsTypes.h"

#include <string>

#include "engine/core/Exceptions.h"

namespace Engine {

const ContactPoint& Collision::GetContact(int index) const {
    if (index < 0 || index >= ContactCount())
        throw IndexOutOfRangeException("Contact index " + std::to_string(index) + " is outside the " + std::to_string(ContactCount()) +
                                       " contacts of this collision.");
    return _contacts[index];
}

}  // namespace Engine
