#pragma once
// The few kinds of failure the engine and the game raise. Each carries the exact message text.
#include <stdexcept>
#include <string>

namespace Engine {

/// An operation is not valid in the object's current state.
struct InvalidOperationException : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// A required argument is missing (null).
struct ArgumentNullException : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};
/// An argument has a value the operation cannot take.
struct ArgumentException : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};
/// The operation is not supported for this type or value.
struct NotSupportedException : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// An index or key is outside the collection.
struct IndexOutOfRangeException : std::out_of_range {
    using std::out_of_range::out_of_range;
};
/// A value is not of the expected type.
struct InvalidCastException : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// An engine object was used through a reference after it had been destroyed.
struct MissingReferenceException : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// A reference that was never set was dereferenced.
struct NullReferenceException : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// An asynchronous operation was cancelled through its token.
struct OperationCanceledException : std::runtime_error {
    OperationCanceledException() : std::runtime_error("The work was called off before it finished.") {}
    using std::runtime_error::runtime_error;
};
/// Data (a scene, a prefab, an asset, a saved text) could not be read.
struct FormatException : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
