#pragma once
// AndroidJavaClass: calls into Android classes by name, as the game's Android code does
// (new AndroidJavaClass("com.custom.tools.VibrationManager").CallStatic("playVibration", ...)).
// A desktop has no Java, so each class the game uses has a native stand-in registered here under
// its Java name with its parameter types; arguments are matched the way Java matches them
// (exact, or widened: int to long, float to double). An unknown class or method, or arguments
// that do not match, log an error and do nothing, as a failed call on the device would.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Engine {

/// Java parameter types a stand-in can declare.
enum class JavaType { Boolean, Int, Long, Float, Double, String };

/// One argument as Java receives it.
using JavaValue = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string>;

/// A handle to a Java class by name, served by registered native stand-ins.
class AndroidJavaClass {
public:
    /// A stand-in's body; its arguments already match its declared parameters.
    using StaticMethod = std::function<void(const std::vector<JavaValue>& args)>;

    /// A handle to the named class; logs an error when no stand-in exists for it.
    explicit AndroidJavaClass(std::string className);
    /// The Java class name it was made with.
    const std::string& ClassName() const { return _className; }
    /// Whether the class exists (has a stand-in).
    bool Exists() const;

    /// Calls a static method with no result.
    template <class... Args>
    void CallStatic(std::string_view method, const Args&... args) const {
        CallStaticWith(method, {ToJava(args)...});
    }
    /// CallStatic with the arguments already converted.
    void CallStaticWith(std::string_view method, std::vector<JavaValue> args) const;

    /// Declares a stand-in static method. `fn` receives the arguments converted to `parameters`.
    static void RegisterStaticMethod(std::string className, std::string method, std::vector<JavaType> parameters, StaticMethod fn);

    /// A C++ value as Java receives it: ints of up to 32 bits become int, wider ones long.
    template <class T>
    static JavaValue ToJava(const T& v) {
        if constexpr (std::is_same_v<T, bool>) return v;
        else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) return static_cast<std::int32_t>(v);
        else if constexpr (std::is_integral_v<T>) return static_cast<std::int64_t>(v);
        else if constexpr (std::is_same_v<T, float>) return v;
        else if constexpr (std::is_floating_point_v<T>) return static_cast<double>(v);
        else return std::string(v);
    }

private:
    std::string _className;
};

}  // namespace Engine
