/*
 * Keeps one descriptor per C++ type and builds the readable names used in messages. TypeOf caches
 * what Intern returns, while RuntimeTypeOf derives a descriptor for an instance whose dynamic type
 * differs from its static one. Both work on one mutex-guarded table that owns the descriptors.
 */
#include "host/ServiceType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace Arbor::Ioc {
namespace {
struct TypeTable {
    std::mutex mutex;
    std::map<std::type_index, std::unique_ptr<ServiceType>> types;
    std::map<std::pair<std::type_index, TypeRef>, std::unique_ptr<ServiceType>> runtimeTypes;
};
TypeTable& Table() {
    // Never deleted, so descriptors stay valid even while other statics are destroyed at exit.
    static auto* t = new TypeTable();
    return *t;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // Stepping past the inserted text keeps a replacement that contains the pattern from matching
    // again.
    for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
}
}  // namespace

std::string GetTypeDisplayName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && out ? out.get() : type.name();
    // The standard library's spellings are noise in messages.
    ReplaceAll(name, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "string");
    // Must follow the string replacement, whose pattern still contains this prefix.
    ReplaceAll(name, "std::__cxx11::", "std::");
    ReplaceAll(name, "unsigned int", "uint");
    ReplaceAll(name, "unsigned long", "ulong");
    ReplaceAll(name, "unsigned short", "ushort");
    ReplaceAll(name, "unsigned char", "byte");
    ReplaceAll(name, "signed char", "sbyte");
    ReplaceAll(name, " >", ">");
    if (name == "long long") name = "long";
    return name;
}

namespace detail {
const ServiceType* Intern(std::type_index id, const std::function<void(ServiceType&)>& fill) {
    auto& table = Table();
    {
        std::lock_guard lock(table.mutex);
        auto it = table.types.find(id);
        if (it != table.types.end()) return it->second.get();
    }
    // Filling may intern other types (parameters, elements), so it runs outside the lock.
    auto type = std::make_unique<ServiceType>();
    type->id = id;
    fill(*type);
    std::lock_guard lock(table.mutex);
    // If another thread interned the same id meanwhile, emplace keeps that entry and this one is
    // dropped, so both callers get one pointer.
    auto [it, inserted] = table.types.emplace(id, std::move(type));
    return it->second.get();
}
}  // namespace detail

const std::vector<ConstructorInfo>& ServiceType::Constructors() const {
    std::call_once(constructorsOnce, [this] {
        if (describeConstructors) constructors = describeConstructors();
    });
    return constructors;
}

TypeRef RuntimeTypeOf(const std::type_info& dynamicType, TypeRef staticType) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto key = std::make_pair(std::type_index(dynamicType), staticType);
    auto it = table.runtimeTypes.find(key);
    if (it != table.runtimeTypes.end()) return it->second.get();
    // The copy keeps the static type's cast and dispose functions, because the erased pointer
    // still points at the static type.
    auto type = std::make_unique<ServiceType>(*staticType);
    type->id = dynamicType;
    type->displayName = GetTypeDisplayName(dynamicType);
    // Without a describer, Constructors() gives an empty list for this type.
    type->describeConstructors = nullptr;
    return table.runtimeTypes.emplace(key, std::move(type)).first->second.get();
}

}  // namespace Arbor::Ioc
