#pragma once
// Field reflection: one list of fields per class drives scene and prefab loading, Instantiate,
// settings assets, the JSON serializer and development tools.
//
//   class Projectile : public Behaviour {
//       float _speed = 10;
//       Ref<Rigidbody> _rigidbody;
//       std::vector<Vector3> _points;
//   public:
//       void Fields(FieldVisitor& v) override { Behaviour::Fields(v); v("_speed", _speed); v("_rigidbody", _rigidbody); v("_points", _points); }
//   };
//
// A visitor sees each field as a FieldValue: a typed view that can read and write the storage.
// Supported field types: bool, integers, float, double, std::string, reflected enumerations
// (Enum.h), Vector2/3/4, Quaternion, Color, Rect, plain structs with a Fields(FieldVisitor&) member,
// std::optional / std::unique_ptr of such structs (nullable), std::vector of any supported type,
// std::map / std::unordered_map keyed by text, integers or enumerations, and Ref<T> to engine
// objects, components, prefabs and assets.
#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Rect.h"

namespace Engine {

class FieldVisitor;

enum class FieldKind { Bool, Integer, Number, String, Enum, FloatArray, Struct, List, Map, Reference };

/// What a float array stands for (it decides how it is written and read).
enum class FloatArrayKind { Vector, Quaternion, Color, Rect };

/// Per-field options.
enum class FieldFlags : std::uint32_t {
    None = 0,
    /// Hidden from the JSON serializer (saves, remote configuration); scene and asset files still set it.
    NoJson = 1u << 0,
};
constexpr FieldFlags operator|(FieldFlags a, FieldFlags b) { return FieldFlags(std::uint32_t(a) | std::uint32_t(b)); }
constexpr bool HasFlag(FieldFlags set, FieldFlags f) { return (std::uint32_t(set) & std::uint32_t(f)) != 0; }

/// Demangled C++ name of a type, without namespaces ("Rigidbody", "vector<int>").
std::string ShortTypeName(const std::type_info& type);

/// A typed view of one field's storage.
class FieldValue {
public:
    explicit FieldValue(FieldKind kind) : _kind(kind) {}
    virtual ~FieldValue() = default;
    FieldKind Kind() const { return _kind; }
    /// A readable type name for messages ("int", "float", "Vector3", "ProjectileType", "List<int>").
    virtual std::string TypeName() const = 0;

private:
    FieldKind _kind;
};

class BoolValue : public FieldValue {
public:
    BoolValue() : FieldValue(FieldKind::Bool) {}
    virtual bool Get() const = 0;
    virtual void Set(bool v) = 0;
};

class IntegerValue : public FieldValue {
public:
    IntegerValue() : FieldValue(FieldKind::Integer) {}
    virtual std::int64_t Get() const = 0;
    /// Throws ArgumentException when the value does not fit the field's type.
    virtual void Set(std::int64_t v) = 0;
    virtual std::int64_t Min() const = 0;
    virtual std::int64_t Max() const = 0;
};

class NumberValue : public FieldValue {
public:
    NumberValue() : FieldValue(FieldKind::Number) {}
    virtual double Get() const = 0;
    virtual void Set(double v) = 0;
};

class StringValue : public FieldValue {
public:
    StringValue() : FieldValue(FieldKind::String) {}
    virtual const std::string& Get() const = 0;
    virtual void Set(std::string v) = 0;
};

class EnumValue : public FieldValue {
public:
    EnumValue() : FieldValue(FieldKind::Enum) {}
    virtual const EnumInfo& Info() const = 0;
    virtual std::int64_t Get() const = 0;
    virtual void Set(std::int64_t v) = 0;
};

/// Vector2/3/4, Quaternion (x, y, z, w), Color (r, g, b, a), Rect (x, y, width, height).
class FloatArrayValue : public FieldValue {
public:
    FloatArrayValue() : FieldValue(FieldKind::FloatArray) {}
    virtual FloatArrayKind ArrayKind() const = 0;
    virtual std::size_t Count() const = 0;
    virtual float* Data() = 0;
};

/// A nested object with its own field list. Nullable structs (optional, unique_ptr) can be absent.
class StructValue : public FieldValue {
public:
    StructValue() : FieldValue(FieldKind::Struct) {}
    virtual bool Nullable() const { return false; }
    virtual bool IsNull() const { return false; }
    virtual void SetNull() {}
    /// Makes the value present with code defaults (no-op if present).
    virtual void CreateDefault() {}
    /// Visits the fields; only call when present.
    virtual void VisitFields(FieldVisitor& v) = 0;
};

class ListValue : public FieldValue {
public:
    ListValue() : FieldValue(FieldKind::List) {}
    virtual std::size_t Size() const = 0;
    /// Grows with default elements or shrinks from the end.
    virtual void Resize(std::size_t n) = 0;
    virtual void VisitElement(std::size_t index, const std::function<void(FieldValue&)>& fn) = 0;
};

/// A map keyed by text; integer and enumeration keys are written as their numbers in text.
class MapValue : public FieldValue {
public:
    MapValue() : FieldValue(FieldKind::Map) {}
    virtual std::vector<std::string> Keys() const = 0;
    virtual void Clear() = 0;
    /// True if the text is a valid key for this map (a number for integer keys, a value number or
    /// name for enumeration keys).
    virtual bool IsValidKey(const std::string& key) const = 0;
    /// Visits the value under `key`, creating a default one first if `create` and missing.
    /// Returns false when the key is invalid or missing (and not created).
    virtual bool VisitEntry(const std::string& key, bool create, const std::function<void(FieldValue&)>& fn) = 0;
};

/// A Ref<T> field.
class ReferenceValue : public FieldValue {
public:
    ReferenceValue() : FieldValue(FieldKind::Reference) {}
    /// The referenced object, or nullptr.
    virtual Object* Get() const = 0;
    /// Whether the field was ever set (even if its object is gone).
    virtual bool WasSet() const = 0;
    /// Assigns the object if it is of the field's type. A game object assigned to a component-typed
    /// field gives that object's first component of the type. Returns false (field unchanged) when
    /// nothing fits. nullptr clears the field.
    virtual bool Set(Object* object) = 0;
    virtual const std::type_info& TargetType() const = 0;
};

/// Sees every field of a reflected class.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(std::string_view name, FieldValue& value, FieldFlags flags) = 0;

    template <class T>
    void operator()(std::string_view name, T& field, FieldFlags flags = FieldFlags::None);
};

/// A type with a field list.
template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) { t.Fields(v); };

namespace detail {
/// First component of `gameObject` (an Object that is a GameObject) for which `matches` is true.
Object* FindComponentMatching(Object* gameObject, bool (*matches)(Object*));
std::string ListTypeName(const std::string& element);

template <class T>
struct FieldAdapter;  // specialised below for every supported category

template <class T>
concept Integral = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <Integral T>
class IntegerAdapter final : public IntegerValue {
public:
    explicit IntegerAdapter(T& v) : _v(v) {}
    std::int64_t Get() const override { return static_cast<std::int64_t>(_v); }
    void Set(std::int64_t v) override;
    std::int64_t Min() const override { return static_cast<std::int64_t>(std::numeric_limits<T>::min()); }
    std::int64_t Max() const override {
        if constexpr (std::is_same_v<T, std::uint64_t>)
            return std::numeric_limits<std::int64_t>::max();
        else
            return static_cast<std::int64_t>(std::numeric_limits<T>::max());
    }
    std::string TypeName() const override;

private:
    T& _v;
};
void ThrowIntegerRange(std::int64_t v, std::int64_t lo, std::int64_t hi, const char* type);
template <Integral T>
void IntegerAdapter<T>::Set(std::int64_t v) {
    if (v < Min() || v > Max()) ThrowIntegerRange(v, Min(), Max(), sizeof(T) == 8 ? "long" : "int");
    _v = static_cast<T>(v);
}
template <Integral T>
std::string IntegerAdapter<T>::TypeName() const {
    return sizeof(T) == 8 ? "long" : (sizeof(T) == 1 ? "byte" : (sizeof(T) == 2 ? "short" : "int"));
}

template <class T>
class NumberAdapter final : public NumberValue {
public:
    explicit NumberAdapter(T& v) : _v(v) {}
    double Get() const override { return _v; }
    void Set(double v) override { _v = static_cast<T>(v); }
    std::string TypeName() const override { return sizeof(T) == 4 ? "float" : "double"; }

private:
    T& _v;
};

class BoolAdapter final : public BoolValue {
public:
    explicit BoolAdapter(bool& v) : _v(v) {}
    bool Get() const override { return _v; }
    void Set(bool v) override { _v = v; }
    std::string TypeName() const override { return "bool"; }

private:
    bool& _v;
};

class StringAdapter final : public StringValue {
public:
    explicit StringAdapter(std::string& v) : _v(v) {}
    const std::string& Get() const override { return _v; }
    void Set(std::string v) override { _v = std::move(v); }
    std::string TypeName() const override { return "string"; }

private:
    std::string& _v;
};

template <ReflectedEnum E>
class EnumAdapter final : public EnumValue {
public:
    explicit EnumAdapter(E& v) : _v(v) {}
    const EnumInfo& Info() const override { return Enums::Info<E>(); }
    std::int64_t Get() const override { return static_cast<std::int64_t>(_v); }
    void Set(std::int64_t v) override { _v = static_cast<E>(v); }
    std::string TypeName() const override { return Info().typeName; }

private:
    E& _v;
};

template <class T, std::size_t N, FloatArrayKind K>
class FloatArrayAdapter final : public FloatArrayValue {
public:
    explicit FloatArrayAdapter(T& v) : _v(v) {}
    FloatArrayKind ArrayKind() const override { return K; }
    std::size_t Count() const override { return N; }
    float* Data() override { return reinterpret_cast<float*>(&_v); }
    std::string TypeName() const override;

private:
    T& _v;
};
std::string FloatArrayTypeName(FloatArrayKind kind, std::size_t n);
template <class T, std::size_t N, FloatArrayKind K>
std::string FloatArrayAdapter<T, N, K>::TypeName() const {
    return FloatArrayTypeName(K, N);
}

/// Quaternion storage is w, x, y, z in glm; the view exposes x, y, z, w.
class QuaternionAdapter final : public FloatArrayValue {
public:
    explicit QuaternionAdapter(Quaternion& q) : _q(q) { _xyzw[0] = q.x, _xyzw[1] = q.y, _xyzw[2] = q.z, _xyzw[3] = q.w; }
    ~QuaternionAdapter() override { _q = Quaternion(_xyzw[3], _xyzw[0], _xyzw[1], _xyzw[2]); }
    FloatArrayKind ArrayKind() const override { return FloatArrayKind::Quaternion; }
    std::size_t Count() const override { return 4; }
    float* Data() override { return _xyzw; }
    std::string TypeName() const override { return "Quaternion"; }

private:
    Quaternion& _q;
    float _xyzw[4];
};

template <Reflectable S>
class StructAdapter final : public StructValue {
public:
    explicit StructAdapter(S& v) : _v(v) {}
    void VisitFields(FieldVisitor& v) override { _v.Fields(v); }
    /// The run-time class, so messages about a component or asset name the real type.
    std::string TypeName() const override { return ShortTypeName(typeid(_v)); }

private:
    S& _v;
};

template <Reflectable S>
class OptionalStructAdapter final : public StructValue {
public:
    explicit OptionalStructAdapter(std::optional<S>& v) : _v(v) {}
    bool Nullable() const override { return true; }
    bool IsNull() const override { return !_v.has_value(); }
    void SetNull() override { _v.reset(); }
    void CreateDefault() override {
        if (!_v) _v.emplace();
    }
    void VisitFields(FieldVisitor& v) override { _v->Fields(v); }
    std::string TypeName() const override { return ShortTypeName(typeid(S)); }

private:
    std::optional<S>& _v;
};

template <Reflectable S>
class UniqueStructAdapter final : public StructValue {
public:
    explicit UniqueStructAdapter(std::unique_ptr<S>& v) : _v(v) {}
    bool Nullable() const override { return true; }
    bool IsNull() const override { return !_v; }
    void SetNull() override { _v.reset(); }
    void CreateDefault() override {
        if (!_v) _v = std::make_unique<S>();
    }
    void VisitFields(FieldVisitor& v) override { _v->Fields(v); }
    std::string TypeName() const override { return ShortTypeName(typeid(S)); }

private:
    std::unique_ptr<S>& _v;
};

template <class T>
class ListAdapter final : public ListValue {
public:
    explicit ListAdapter(std::vector<T>& v) : _v(v) {}
    std::size_t Size() const override { return _v.size(); }
    void Resize(std::size_t n) override { _v.resize(n); }
    void VisitElement(std::size_t i, const std::function<void(FieldValue&)>& fn) override;
    std::string TypeName() const override;

private:
    std::vector<T>& _v;
};

/// std::vector<bool> has no element references; view it through a copy.
template <>
class ListAdapter<bool> final : public ListValue {
public:
    explicit ListAdapter(std::vector<bool>& v) : _v(v) {}
    std::size_t Size() const override { return _v.size(); }
    void Resize(std::size_t n) override { _v.resize(n); }
    void VisitElement(std::size_t i, const std::function<void(FieldValue&)>& fn) override {
        bool b = _v[i];
        BoolAdapter a(b);
        fn(a);
        _v[i] = b;
    }
    std::string TypeName() const override { return "List<bool>"; }

private:
    std::vector<bool>& _v;
};

template <class K>
concept MapKey = std::is_same_v<K, std::string> || Integral<K> || ReflectedEnum<K>;

template <MapKey K>
std::optional<K> ParseMapKey(const std::string& text);
template <MapKey K>
std::string MapKeyText(const K& key);

template <class M>
class MapAdapter final : public MapValue {
public:
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    explicit MapAdapter(M& m) : _m(m) {}
    std::vector<std::string> Keys() const override {
        std::vector<std::string> out;
        for (auto& [k, v] : _m) out.push_back(MapKeyText<K>(k));
        return out;
    }
    void Clear() override { _m.clear(); }
    bool IsValidKey(const std::string& key) const override { return ParseMapKey<K>(key).has_value(); }
    bool VisitEntry(const std::string& key, bool create, const std::function<void(FieldValue&)>& fn) override;
    std::string TypeName() const override;

private:
    M& _m;
};

template <class T>
class ReferenceAdapter final : public ReferenceValue {
public:
    explicit ReferenceAdapter(Ref<T>& r) : _r(r) {}
    Object* Get() const override {
        T* p = _r.Get();
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return p;
        else
            return dynamic_cast<Object*>(p);
    }
    bool WasSet() const override { return _r.WasSet(); }
    bool Set(Object* object) override {
        if (!object) {
            _r.Reset();
            return true;
        }
        if (T* p = dynamic_cast<T*>(object)) {
            _r.Reset(p);
            return true;
        }
        Object* found = FindComponentMatching(object, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
        if (!found) return false;
        _r.Reset(dynamic_cast<T*>(found));
        return true;
    }
    const std::type_info& TargetType() const override { return typeid(T); }
    std::string TypeName() const override { return ShortTypeName(typeid(T)); }

private:
    Ref<T>& _r;
};

template <class T>
struct IsStdVector : std::false_type {};
template <class T, class A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsStdMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsStdMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsUniquePtr : std::false_type {};
template <class T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

/// Calls fn with the FieldValue view of `field`.
template <class T, class Fn>
void WithFieldValue(T& field, Fn&& fn) {
    if constexpr (std::is_same_v<T, bool>) {
        BoolAdapter a(field);
        fn(a);
    } else if constexpr (Integral<T>) {
        IntegerAdapter<T> a(field);
        fn(a);
    } else if constexpr (std::is_floating_point_v<T>) {
        NumberAdapter<T> a(field);
        fn(a);
    } else if constexpr (std::is_same_v<T, std::string>) {
        StringAdapter a(field);
        fn(a);
    } else if constexpr (ReflectedEnum<T>) {
        EnumAdapter<T> a(field);
        fn(a);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        FloatArrayAdapter<T, 2, FloatArrayKind::Vector> a(field);
        fn(a);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        FloatArrayAdapter<T, 3, FloatArrayKind::Vector> a(field);
        fn(a);
    } else if constexpr (std::is_same_v<T, Vector4>) {
        FloatArrayAdapter<T, 4, FloatArrayKind::Vector> a(field);
        fn(a);
    } else if constexpr (std::is_same_v<T, Color>) {
        FloatArrayAdapter<T, 4, FloatArrayKind::Color> a(field);
        fn(a);
    } else if constexpr (std::is_same_v<T, Rect>) {
        FloatArrayAdapter<T, 4, FloatArrayKind::Rect> a(field);
        fn(a);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        QuaternionAdapter a(field);
        fn(a);
    } else if constexpr (IsRef<T>::value) {
        ReferenceAdapter<typename T::element_type> a(field);
        fn(a);
    } else if constexpr (IsStdVector<T>::value) {
        ListAdapter<typename T::value_type> a(field);
        fn(a);
    } else if constexpr (IsStdMap<T>::value) {
        MapAdapter<T> a(field);
        fn(a);
    } else if constexpr (IsOptional<T>::value) {
        OptionalStructAdapter<typename T::value_type> a(field);
        fn(a);
    } else if constexpr (IsUniquePtr<T>::value) {
        UniqueStructAdapter<typename T::element_type> a(field);
        fn(a);
    } else if constexpr (Reflectable<T>) {
        StructAdapter<T> a(field);
        fn(a);
    } else {
        static_assert(sizeof(T) == 0, "field type is not supported by reflection");
    }
}

template <class T>
void ListAdapter<T>::VisitElement(std::size_t i, const std::function<void(FieldValue&)>& fn) {
    WithFieldValue(_v.at(i), fn);
}
template <class T>
std::string ListAdapter<T>::TypeName() const {
    T probe{};
    std::string element;
    WithFieldValue(probe, [&](FieldValue& fv) { element = fv.TypeName(); });
    return ListTypeName(element);
}

template <MapKey K>
std::optional<K> ParseMapKey(const std::string& text) {
    if constexpr (std::is_same_v<K, std::string>) {
        return text;
    } else {
        if constexpr (ReflectedEnum<K>) {
            if (auto v = Enums::Info<K>().ValueOf(text)) return static_cast<K>(*v);
        }
        // Only plain decimal digits with an optional minus, within the key type's range.
        if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
        std::size_t used = 0;
        long long v = 0;
        try {
            v = std::stoll(text, &used);
        } catch (...) {
            return std::nullopt;
        }
        if (used != text.size()) return std::nullopt;
        using Storage = std::conditional_t<std::is_enum_v<K>, std::underlying_type_t<K>, K>;
        if constexpr (std::is_integral_v<Storage>) {
            if (v < static_cast<long long>(std::numeric_limits<Storage>::min())) return std::nullopt;
            if (static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<Storage>::max()) && v >= 0) return std::nullopt;
        }
        return static_cast<K>(v);
    }
}
template <MapKey K>
std::string MapKeyText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>)
        return key;
    else
        return std::to_string(static_cast<long long>(key));
}
template <class M>
bool MapAdapter<M>::VisitEntry(const std::string& key, bool create, const std::function<void(FieldValue&)>& fn) {
    auto k = ParseMapKey<K>(key);
    if (!k) return false;
    auto it = _m.find(*k);
    if (it == _m.end()) {
        if (!create) return false;
        it = _m.emplace(*k, V{}).first;
    }
    WithFieldValue(it->second, fn);
    return true;
}
template <class M>
std::string MapAdapter<M>::TypeName() const {
    V probe{};
    std::string value;
    WithFieldValue(probe, [&](FieldValue& fv) { value = fv.TypeName(); });
    return "Dictionary<" + ShortTypeName(typeid(K)) + "," + value + ">";
}
}  // namespace detail

template <class T>
void FieldVisitor::operator()(std::string_view name, T& field, FieldFlags flags) {
    detail::WithFieldValue(field, [&](FieldValue& fv) { Visit(name, fv, flags); });
}

/// Visits the fields of any reflected value (a struct, or a component/asset through its Fields).
template <Reflectable T>
void VisitFields(T& value, FieldVisitor& visitor) {
    value.Fields(visitor);
}

/// Calls fn with a StructValue view of a reflected object (the root the serializer works on).
template <Reflectable T, class Fn>
void WithStructValue(T& value, Fn&& fn) {
    detail::StructAdapter<T> a(value);
    fn(static_cast<StructValue&>(a));
}

}  // namespace Engine
