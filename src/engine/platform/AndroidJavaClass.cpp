/*
 * Keeps a process-wide table of native functions under Java class and method names, and routes
 * static calls to them. Registration fills the table; a handle holds only a class name and looks
 * it up again for each call. A call finds the class, then the method, then converts every argument
 * to its declared type before the function runs. A failure at any of these stages logs an error
 * and calls nothing.
 */
#include "engine/platform/AndroidJavaClass.h"

#include <map>

#include "engine/core/Log.h"

namespace Engine {
namespace {

struct Method {
    std::vector<JavaType> parameters;
    AndroidJavaClass::StaticMethod fn;
};

/// Class name -> method name -> stand-in. Registrations happen during static start-up, so the
/// table is made on first use and lives for the process.
std::map<std::string, std::map<std::string, Method, std::less<>>, std::less<>>& Classes() {
    // Allocated and never deleted, so lookups from other static destructors at exit still find a
    // live table.
    static auto* c = new std::map<std::string, std::map<std::string, Method, std::less<>>, std::less<>>();
    return *c;
}

const char* TypeName(JavaType t) {
    switch (t) {
        case JavaType::Boolean: return "boolean";
        case JavaType::Int: return "int";
        case JavaType::Long: return "long";
        case JavaType::Float: return "float";
        case JavaType::Double: return "double";
        case JavaType::String: return "String";
    }
    return "?";
}

const char* ValueTypeName(const JavaValue& v) {
    // Indexed by the variant's alternative, so the order must match the types listed in JavaValue.
    static const char* names[] = {"boolean", "int", "long", "float", "double", "String"};
    return names[v.index()];
}

/// Java's method-invocation conversion: the same type, or a widening one.
bool Convert(const JavaValue& v, JavaType to, JavaValue& out) {
    // Writes out only on a match; a failed conversion leaves it untouched.
    auto take = [&](JavaValue value) {
        out = std::move(value);
        return true;
    };
    switch (to) {
        case JavaType::Boolean:
            if (auto* b = std::get_if<bool>(&v)) return take(*b);
            return false;
        case JavaType::Int:
            if (auto* i = std::get_if<std::int32_t>(&v)) return take(*i);
            return false;
        case JavaType::Long:
            // Widening: an int 50 passed for a long arrives as a 64-bit 50. The reverse, a long
            // for an int, is refused even when the value would fit.
            if (auto* i = std::get_if<std::int32_t>(&v)) return take(static_cast<std::int64_t>(*i));
            if (auto* l = std::get_if<std::int64_t>(&v)) return take(*l);
            return false;
        case JavaType::Float:
            if (auto* f = std::get_if<float>(&v)) return take(*f);
            return false;
        case JavaType::Double:
            if (auto* f = std::get_if<float>(&v)) return take(static_cast<double>(*f));
            if (auto* d = std::get_if<double>(&v)) return take(*d);
            return false;
        case JavaType::String:
            if (auto* s = std::get_if<std::string>(&v)) return take(*s);
            return false;
    }
    return false;
}

// Builds text such as "(long, int)" for the mismatch message; the overload below does the same
// from actual arguments.
std::string Signature(const std::vector<JavaType>& params) {
    std::string s = "(";
    for (std::size_t i = 0; i < params.size(); ++i) s += (i ? ", " : "") + std::string(TypeName(params[i]));
    return s + ")";
}
std::string Signature(const std::vector<JavaValue>& args) {
    std::string s = "(";
    for (std::size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + std::string(ValueTypeName(args[i]));
    return s + ")";
}

}  // namespace

// A missing class is only logged. The handle stays usable and starts working if the class is
// registered later, since nothing is cached.
AndroidJavaClass::AndroidJavaClass(std::string className) : _className(std::move(className)) {
    if (!Exists()) Debug::LogError("AndroidJavaClass: class '" + _className + "' not found");
}

bool AndroidJavaClass::Exists() const { return Classes().count(_className) > 0; }

void AndroidJavaClass::CallStaticWith(std::string_view method, std::vector<JavaValue> args) const {
    auto cls = Classes().find(_className);
    if (cls == Classes().end()) {
        Debug::LogError("AndroidJavaClass: class '" + _className + "' not found; " + std::string(method) + " not called");
        return;
    }
    // The table's transparent comparator lets a string_view be looked up without building a
    // string.
    auto m = cls->second.find(method);
    if (m == cls->second.end()) {
        Debug::LogError("AndroidJavaClass: no static method '" + std::string(method) + "' in '" + _className + "'");
        return;
    }
    const Method& target = m->second;
    bool matches = args.size() == target.parameters.size();
    std::vector<JavaValue> converted(args.size());
    // The size test comes first, so parameters[i] stays in range, and the loop ends at the first
    // mismatch. For declared (long, int), arguments (int 50, int 255) pass with the first one
    // widened.
    for (std::size_t i = 0; matches && i < args.size(); ++i) matches = Convert(args[i], target.parameters[i], converted[i]);
    if (!matches) {
        Debug::LogError("AndroidJavaClass: '" + _className + "." + std::string(method) + "' takes " + Signature(target.parameters) +
                        ", not " + Signature(args));
        return;
    }
    target.fn(converted);
}

void AndroidJavaClass::RegisterStaticMethod(std::string className, std::string method, std::vector<JavaType> parameters, StaticMethod fn) {
    // A method is keyed by name alone, so registering the same name again replaces the earlier
    // one, even with other parameter types. The class entry is created on its first method.
    Classes()[std::move(className)][std::move(method)] = Method{std::move(parameters), std::move(fn)};
}

}  // namespace Engine
