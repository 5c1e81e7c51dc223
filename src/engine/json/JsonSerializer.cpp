#include "engine/json/JsonSerializer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <typeinfo>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Math.h"

namespace Engine::Json {
namespace {

// Deeper nesting than this only comes from hostile or broken text (a recursive type fed a
// pathological chain); it is refused before it can exhaust the stack.
constexpr int kMaxDepth = 200;
// The same guard while a text is parsed, counting every array and object: a stored text nested a
// few hundred thousand levels deep is unreadable, not a stack overflow further on.
constexpr int kMaxParseDepth = 256;

constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kNegativeInfinity = "-Infinity";

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y && std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

bool IsIdentifier(std::string_view s) {
    if (s.empty()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        bool ok = std::isalpha(c) || c == '_' || (i > 0 && std::isdigit(c));
        if (!ok) return false;
    }
    return true;
}

/// A text for messages: quoted, and cut short when long.
std::string Quote(std::string_view s) {
    constexpr std::size_t kMax = 48;
    std::string body = nlohmann::json(std::string(s.substr(0, kMax))).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (s.size() > kMax) body.insert(body.size() - 1, "...");
    return body;
}

bool IsFloatField(const NumberValue& v) { return typeid(v) == typeid(detail::NumberAdapter<float>); }

/// The shortest decimal that reads back to the same float, as the double nearest to it (so the
/// double writer prints the same digits). Text is read as a double and then narrowed, and for a
/// very few floats (7.038531e-26) that double rounding lands on the neighbour; those are written
/// with the float's exact value, which always comes back.
double ShortestFloat(float f) {
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = f;
    std::from_chars(buf, end, d);
    if (static_cast<float>(d) != f) d = f;
    return d;
}

const char* FloatArrayComponents(FloatArrayKind kind, std::size_t i) {
    static const char* vector[] = {"x", "y", "z", "w"};
    static const char* color[] = {"r", "g", "b", "a"};
    static const char* rect[] = {"x", "y", "width", "height"};
    switch (kind) {
        case FloatArrayKind::Color: return color[i];
        case FloatArrayKind::Rect: return rect[i];
        default: return vector[i];
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

template <class J>
class Writer {
public:
    explicit Writer(const WriteOptions& options) : _options(options) {}

    J Value(FieldValue& fv) {
        switch (fv.Kind()) {
            case FieldKind::Bool: return J(static_cast<BoolValue&>(fv).Get());
            case FieldKind::Integer: return J(static_cast<IntegerValue&>(fv).Get());
            case FieldKind::Number: {
                auto& n = static_cast<NumberValue&>(fv);
                return Number(n.Get(), IsFloatField(n));
            }
            case FieldKind::String: return J(static_cast<StringValue&>(fv).Get());
            case FieldKind::Enum: return J(static_cast<EnumValue&>(fv).Get());
            case FieldKind::FloatArray: {
                auto& a = static_cast<FloatArrayValue&>(fv);
                J out = J::array();
                const float* data = a.Data();
                for (std::size_t i = 0; i < a.Count(); ++i) out.push_back(Number(data[i], true));
                return out;
            }
            case FieldKind::Struct: return Struct(static_cast<StructValue&>(fv));
            case FieldKind::List: {
                auto& l = static_cast<ListValue&>(fv);
                J out = J::array();
                auto& arr = out.template get_ref<typename J::array_t&>();
                arr.reserve(l.Size());
                for (std::size_t i = 0; i < l.Size(); ++i) l.VisitElement(i, [&](FieldValue& e) { arr.push_back(Value(e)); });
                return out;
            }
            case FieldKind::Map: {
                auto& m = static_cast<MapValue&>(fv);
                J out = J::object();
                auto& obj = out.template get_ref<typename J::object_t&>();
                for (auto& key : m.Keys()) {
                    m.VisitEntry(key, false, [&](FieldValue& e) {
                        // Keys of a map are distinct, so the ordered form can skip its search.
                        if constexpr (std::is_same_v<J, OrderedJson>)
                            static_cast<std::vector<std::pair<const std::string, J>>&>(obj).emplace_back(key, Value(e));
                        else
                            obj.emplace_hint(obj.end(), key, Value(e));
                    });
                }
                return out;
            }
            case FieldKind::Reference: {
                auto& r = static_cast<ReferenceValue&>(fv);
                if (!_options.writeReference) return J(nullptr);
                return J(_options.writeReference(r));
            }
        }
        return J(nullptr);
    }

    J Struct(StructValue& sv) {
        if (sv.Nullable() && sv.IsNull()) return J(nullptr);
        struct Fields final : FieldVisitor {
            Writer& w;
            J out = J::object();
            explicit Fields(Writer& writer) : w(writer) {}
            void Visit(std::string_view name, FieldValue& value, FieldFlags flags) override {
                if (w._options.skipNoJson && HasFlag(flags, FieldFlags::NoJson)) return;
                out[std::string(name)] = w.Value(value);
            }
        } fields(*this);
        sv.VisitFields(fields);
        return std::move(fields.out);
    }

private:
    static J Number(double v, bool isFloat) {
        if (std::isnan(v)) return J(kNaN);
        if (std::isinf(v)) return J(v > 0 ? kInfinity : kNegativeInfinity);
        return J(isFloat ? ShortestFloat(static_cast<float>(v)) : v);
    }

    const WriteOptions& _options;
};

// ---------------------------------------------------------------------------------------------
// Reading

/// Where the reader is in the text. Segments point into the JSON being read (which outlives the
/// read), and the text form is only built when a fault is reported.
class JsonPath {
public:
    explicit JsonPath(std::string base) : _base(std::move(base)) {}
    void PushMember(std::string_view name) { _segments.push_back({name, 0, false}); }
    void PushIndex(std::size_t index) { _segments.push_back({{}, index, true}); }
    void Pop() { _segments.pop_back(); }
    std::string Text() const {
        std::string out = _base;
        for (auto& s : _segments) {
            if (s.isIndex) {
                out += '[' + std::to_string(s.index) + ']';
            } else if (IsIdentifier(s.name)) {
                out += '.';
                out += s.name;
            } else {
                std::string quoted;
                for (char c : s.name) {
                    if (c == '\'' || c == '\\') quoted += '\\';
                    quoted += c;
                }
                out += "['" + quoted + "']";
            }
        }
        return out;
    }

private:
    struct Segment {
        std::string_view name;
        std::size_t index;
        bool isIndex;
    };
    std::string _base;
    std::vector<Segment> _segments;
};

// ---------------------------------------------------------------------------------------------
// Parsing

/// "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ..."
std::string LibraryDetail(const std::string& what) {
    std::string detail = what;
    if (!detail.empty() && detail.front() == '[') {
        auto close = detail.find("] ");
        if (close != std::string::npos) detail.erase(0, close + 2);
    }
    return detail;
}

/// Builds the document from the parser's events. Nesting is counted as it opens, so a text nested
/// deeper than kMaxParseDepth is refused before it is built; object members are added in linear time
/// (a repeated name keeps its first place and takes the last value, as the library's own reader
/// does); and a fault names the place in the document where the parser stopped.
template <class J>
class DocumentBuilder {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    DocumentBuilder(J& root, const std::string& fileName) : _root(root), _fileName(fileName) {}

    bool null() { return Put(J(nullptr)), true; }
    bool boolean(bool v) { return Put(J(v)), true; }
    bool number_integer(number_integer_t v) { return Put(J(v)), true; }
    bool number_unsigned(number_unsigned_t v) { return Put(J(v)), true; }
    bool number_float(number_float_t v, const string_t&) { return Put(J(v)), true; }
    bool string(string_t& v) { return Put(J(std::move(v))), true; }
    bool binary(binary_t& v) { return Put(J::binary(std::move(v))), true; }
    bool start_object(std::size_t) { return Open(J::object(), false); }
    bool start_array(std::size_t) { return Open(J::array(), true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(string_t& k) {
        _frames.back().key = std::move(k);
        _frames.back().awaitingValue = true;
        return true;
    }
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& e) {
        if (e.id == 406) Fail("a number out of range ('" + lastToken + "') at byte " + std::to_string(position));
        Fail(LibraryDetail(e.what()));
        return false;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        std::string message;
        if (!_fileName.empty()) message = _fileName + ": ";
        message += PathText() + ": not valid JSON: " + what;
        throw FormatException(message);
    }

private:
    using Members = std::vector<std::pair<const std::string, J>>;
    // Objects up to this size look their names up by scanning; larger ones get an index.
    static constexpr std::size_t kScanLimit = 16;

    struct Frame {
        J* value;
        bool isArray;
        std::size_t count = 0;  // elements or members put so far
        std::string key;  // the member name just read, until its value is put
        const std::string* openKey = nullptr;  // the name of the member whose value is open now
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
        bool awaitingValue = false;  // a member name was read, its value not yet
    };

    bool Open(J value, bool isArray) {
        if (_frames.size() >= static_cast<std::size_t>(kMaxParseDepth))
            Fail("nested more than " + std::to_string(kMaxParseDepth) + " levels deep");
        J* slot = Put(std::move(value));
        _frames.push_back(Frame{slot, isArray, 0, {}, nullptr, nullptr, false});
        return true;
    }

    bool Close() {
        _frames.pop_back();
        return true;
    }

    J* Put(J value) {
        if (_frames.empty()) {
            _root = std::move(value);
            return &_root;
        }
        Frame& f = _frames.back();
        ++f.count;
        if (f.isArray) {
            auto& array = f.value->template get_ref<typename J::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& object = f.value->template get_ref<typename J::object_t&>();
        f.awaitingValue = false;
        if constexpr (std::is_same_v<J, OrderedJson>) {
            auto& members = static_cast<Members&>(object);
            std::size_t found = members.size();
            if (f.index) {
                if (auto it = f.index->find(f.key); it != f.index->end()) found = it->second;
            } else {
                for (std::size_t i = 0; i < members.size(); ++i)
                    if (members[i].first == f.key) {
                        found = i;
                        break;
                    }
            }
            if (found < members.size()) {
                members[found].second = std::move(value);
                f.openKey = &members[found].first;
                return &members[found].second;
            }
            // The name moves into the document; while the value is open (a nested object or
            // array), nothing is added here, so the pointer to the name stays valid.
            members.emplace_back(std::move(f.key), std::move(value));
            if (!f.index && members.size() > kScanLimit) {
                f.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
                f.index->reserve(members.size() * 2);
                for (std::size_t i = 0; i < members.size(); ++i) f.index->emplace(members[i].first, i);
            } else if (f.index) {
                f.index->emplace(members.back().first, members.size() - 1);
            }
            f.openKey = &members.back().first;
            return &members.back().second;
        } else {
            auto it = object.insert_or_assign(std::move(f.key), std::move(value)).first;
            f.openKey = &it->first;
            return &it->second;
        }
    }

    /// Where the parser is: the open containers, each at the element or member being read (the
    /// innermost one at the element that comes next).
    std::string PathText() const {
        JsonPath path("$");
        for (std::size_t i = 0; i < _frames.size(); ++i) {
            const Frame& f = _frames[i];
            const bool innermost = i + 1 == _frames.size();
            if (f.isArray) {
                std::size_t at = innermost ? f.count : f.count - 1;
                path.PushIndex(at);
            } else if (f.awaitingValue) {
                path.PushMember(f.key);
            } else if (!innermost && f.openKey) {
                path.PushMember(*f.openKey);
            }  // between two members the fault belongs to the object itself
        }
        return path.Text();
    }

    J& _root;
    const std::string& _fileName;
    std::vector<Frame> _frames;
};

template <class J>
J ParseText(std::string_view text, const std::string& fileName) {
    // The library's reader stops at a NUL as if the text ended there; the text is read to its
    // end here, and a NUL anywhere is a fault (JSON has no place for one outside an escape).
    const std::size_t nul = text.find('\0');
    const std::string_view body = nul == std::string_view::npos ? text : text.substr(0, nul);
    J root;
    DocumentBuilder<J> builder(root, fileName);
    try {
        J::sax_parse(body.begin(), body.end(), &builder);
    } catch (const FormatException&) {
        if (nul == std::string_view::npos) throw;
        // The document is cut short by the NUL: that is the fault to name.
        builder.Fail("a NUL character at byte " + std::to_string(nul));
    } catch (const nlohmann::json::exception& e) {
        builder.Fail(LibraryDetail(e.what()));
    }
    if (nul != std::string_view::npos) builder.Fail("a NUL character at byte " + std::to_string(nul));
    return root;
}

template <class J>
class Reader {
public:
    Reader(const ReadOptions& options, std::string basePath) : _options(options), _path(std::move(basePath)) {}

    void Value(const J& j, FieldValue& fv) {
        switch (fv.Kind()) {
            case FieldKind::Bool: return Bool(j, static_cast<BoolValue&>(fv));
            case FieldKind::Integer: return Integer(j, static_cast<IntegerValue&>(fv));
            case FieldKind::Number: return Number(j, static_cast<NumberValue&>(fv));
            case FieldKind::String: return String(j, static_cast<StringValue&>(fv));
            case FieldKind::Enum: return Enum(j, static_cast<EnumValue&>(fv));
            case FieldKind::FloatArray: return FloatArray(j, static_cast<FloatArrayValue&>(fv));
            case FieldKind::Struct: return Struct(j, static_cast<StructValue&>(fv));
            case FieldKind::List: return List(j, static_cast<ListValue&>(fv));
            case FieldKind::Map: return Map(j, static_cast<MapValue&>(fv));
            case FieldKind::Reference: return Reference(j, static_cast<ReferenceValue&>(fv));
        }
    }

    void Struct(const J& j, StructValue& sv) {
        if (auto* kept = dynamic_cast<KeptValue*>(&sv)) {
            Kept& target = kept->Target();
            if constexpr (std::is_same_v<J, OrderedJson>)
                target.value = j;
            else
                target.value = OrderedJson::parse(j.dump());  // not reached by file readers, which read in text order
            target.path = _path.Text();
            target.present = true;
            return;
        }
        if (j.is_null()) {
            if (sv.Nullable()) return sv.SetNull();
            Fail("expected an object (" + sv.TypeName() + "), found null");
        }
        if (!j.is_object()) Fail("expected an object (" + sv.TypeName() + "), found " + Found(j));
        DepthGuard depth(*this);
        sv.CreateDefault();

        // The field names first, then each member's field, then the values in the order of the
        // text. The field views only live inside a visit, so values are applied by visiting again;
        // a text in field order (what the writer produces) takes one visit.
        std::vector<std::string> names;
        std::vector<bool> visible;
        {
            struct Names final : FieldVisitor {
                std::vector<std::string>& names;
                std::vector<bool>& visible;
                bool lenient;
                Names(std::vector<std::string>& n, std::vector<bool>& v, bool l) : names(n), visible(v), lenient(l) {}
                void Visit(std::string_view name, FieldValue&, FieldFlags flags) override {
                    names.emplace_back(name);
                    visible.push_back(!(lenient && HasFlag(flags, FieldFlags::NoJson)));
                }
            } collect(names, visible, !_options.strict);
            sv.VisitFields(collect);
        }

        struct Member {
            const std::string* key;
            const J* value;
            int field;
        };
        std::vector<Member> members;
        const auto& object = j.template get_ref<const typename J::object_t&>();
        members.reserve(object.size());
        for (auto& [key, value] : object) {
            int field = Match(names, visible, key);
            if (field < 0 && !_options.strict) continue;  // unknown members are ignored
            members.push_back({&key, &value, field});
        }

        std::size_t next = 0;
        auto failIfUnknown = [&] {
            if (next < members.size() && members[next].field < 0) {
                _path.PushMember(*members[next].key);
                Fail("unknown field " + Quote(*members[next].key) + " of " + sv.TypeName());
            }
        };
        failIfUnknown();
        while (next < members.size()) {
            std::size_t before = next;
            struct Apply final : FieldVisitor {
                Reader& r;
                const std::vector<std::string>& names;
                std::vector<Member>& members;
                std::size_t& next;
                decltype(failIfUnknown)& checkNext;
                int index = 0;
                Apply(Reader& reader, const std::vector<std::string>& n, std::vector<Member>& m, std::size_t& p, decltype(failIfUnknown)& f)
                    : r(reader), names(n), members(m), next(p), checkNext(f) {}
                void Visit(std::string_view name, FieldValue& value, FieldFlags) override {
                    // The name check guards against a field list that changed under the visit.
                    while (next < members.size() && members[next].field == index && static_cast<std::size_t>(index) < names.size() &&
                           names[index] == name) {
                        r._path.PushMember(*members[next].key);
                        r.Value(*members[next].value, value);
                        r._path.Pop();
                        ++next;
                        checkNext();
                    }
                    ++index;
                }
            } apply(*this, names, members, next, failIfUnknown);
            sv.VisitFields(apply);
            if (next == before) {
                // The field list changed while the text was applied (a class whose fields depend
                // on its state): what no longer matches is an unknown member.
                if (_options.strict) {
                    members[next].field = -1;
                    failIfUnknown();
                }
                ++next;
                failIfUnknown();
            }
        }
    }

    [[noreturn]] void Fail(const std::string& what) { ThrowReadError(_options.fileName, _path.Text(), what); }

private:
    struct DepthGuard {
        Reader& r;
        explicit DepthGuard(Reader& reader) : r(reader) {
            if (++r._depth > kMaxDepth) {
                --r._depth;
                r.Fail("nested more than " + std::to_string(kMaxDepth) + " levels deep");
            }
        }
        ~DepthGuard() { --r._depth; }
    };

    static int Match(const std::vector<std::string>& names, const std::vector<bool>& visible, std::string_view key) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (visible[i] && names[i] == key) return static_cast<int>(i);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (visible[i] && EqualsIgnoreCase(names[i], key)) return static_cast<int>(i);
        return -1;
    }

    static std::string Found(const J& j) { return DescribeValue(j); }

    static std::string NumberText(const J& j) { return j.dump(); }

    enum class IntResult { Ok, NotNumber, Fraction, Range };

    /// A JSON number as a 64-bit integer; an integral float (2.0, 1e3) counts as an integer.
    static IntResult ToInt64(const J& j, std::int64_t& out) {
        if (j.is_number_unsigned()) {
            auto u = j.template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return IntResult::Range;
            out = static_cast<std::int64_t>(u);
            return IntResult::Ok;
        }
        if (j.is_number_integer()) {
            out = j.template get<std::int64_t>();
            return IntResult::Ok;
        }
        if (j.is_number_float()) {
            double d = j.template get<double>();
            if (!std::isfinite(d) || d != std::trunc(d)) return IntResult::Fraction;
            if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return IntResult::Range;
            out = static_cast<std::int64_t>(d);
            return IntResult::Ok;
        }
        return IntResult::NotNumber;
    }

    /// A JSON number, or one of the texts the writer uses for NaN and infinities.
    static bool ToDouble(const J& j, double& out) {
        if (j.is_number()) {
            out = j.template get<double>();
            return true;
        }
        if (j.is_string()) {
            const auto& s = j.template get_ref<const std::string&>();
            if (s == kNaN) out = std::numeric_limits<double>::quiet_NaN();
            else if (s == kInfinity) out = std::numeric_limits<double>::infinity();
            else if (s == kNegativeInfinity) out = -std::numeric_limits<double>::infinity();
            else return false;
            return true;
        }
        return false;
    }

    /// Reads a number for a float or double field; a finite number beyond a float's range is a
    /// fault rather than a silent infinity.
    double ReadNumber(const J& j, bool isFloat) {
        double d = 0;
        if (!ToDouble(j, d)) Fail("expected a number, found " + Found(j));
        if (isFloat && std::isfinite(d) && !std::isfinite(static_cast<float>(d)))
            Fail("expected a number within the range of float, found " + NumberText(j));
        return d;
    }

    void Bool(const J& j, BoolValue& v) {
        if (!j.is_boolean()) Fail("expected a boolean, found " + Found(j));
        v.Set(j.template get<bool>());
    }

    void Integer(const J& j, IntegerValue& v) {
        std::int64_t x = 0;
        switch (ToInt64(j, x)) {
            case IntResult::Ok:
                if (x >= v.Min() && x <= v.Max()) return v.Set(x);
                [[fallthrough]];
            case IntResult::Range:
                Fail("expected an integer within the range of " + v.TypeName() + " [" + std::to_string(v.Min()) + ", " +
                     std::to_string(v.Max()) + "], found " + NumberText(j));
            case IntResult::Fraction: Fail("expected an integer, found " + NumberText(j));
            case IntResult::NotNumber: Fail("expected an integer, found " + Found(j));
        }
    }

    void Number(const J& j, NumberValue& v) { v.Set(ReadNumber(j, IsFloatField(v))); }

    void String(const J& j, StringValue& v) {
        if (j.is_null()) return v.Set({});
        if (!j.is_string()) Fail("expected a string, found " + Found(j));
        v.Set(j.template get<std::string>());
    }

    void Enum(const J& j, EnumValue& v) {
        const EnumInfo& info = v.Info();
        std::int64_t x = 0;
        if (j.is_string()) {
            const auto& s = j.template get_ref<const std::string&>();
            if (!EnumFromName(info, s, x)) Fail("expected a value name of " + info.typeName + ", found " + Quote(s));
        } else {
            switch (ToInt64(j, x)) {
                case IntResult::Ok: break;
                case IntResult::NotNumber: Fail("expected a " + info.typeName + " (a number or a value name), found " + Found(j));
                default: Fail("expected a value of " + info.typeName + ", found " + NumberText(j));
            }
        }
        // The enumeration's storage size is not known here: a value that does not survive the
        // round trip through it does not fit.
        std::int64_t old = v.Get();
        v.Set(x);
        if (v.Get() != x) {
            v.Set(old);
            Fail("expected a value of " + info.typeName + ", found " + std::to_string(x));
        }
    }

    /// A value name, or for flags a list of names separated by commas ("Money, Stars").
    static bool EnumFromName(const EnumInfo& info, std::string_view text, std::int64_t& out) {
        if (!info.isFlags) {
            auto v = info.ValueOf(text);
            if (!v) return false;
            out = *v;
            return true;
        }
        out = 0;
        bool any = false;
        while (true) {
            auto comma = text.find(',');
            std::string_view part = text.substr(0, comma);
            while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
            while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
            auto v = info.ValueOf(part);
            if (!v) return false;
            out |= *v;
            any = true;
            if (comma == std::string_view::npos) break;
            text.remove_prefix(comma + 1);
        }
        return any;
    }

    void FloatArray(const J& j, FloatArrayValue& v) {
        const std::size_t n = v.Count();
        const FloatArrayKind kind = v.ArrayKind();
        float values[4];
        float* data = v.Data();
        for (std::size_t i = 0; i < n; ++i) values[i] = data[i];

        if (j.is_array()) {
            const std::size_t size = j.size();
            bool euler = kind == FloatArrayKind::Quaternion && size == 3;
            bool rgb = kind == FloatArrayKind::Color && size == 3;
            if (size != n && !euler && !rgb) Fail("expected " + FloatArrayShape(v) + ", found an array of " + std::to_string(size));
            for (std::size_t i = 0; i < size; ++i) {
                _path.PushIndex(i);
                values[i] = static_cast<float>(ReadNumber(j[i], true));
                _path.Pop();
            }
            if (euler) {
                Quaternion q = Rotations::Euler(values[0], values[1], values[2]);
                values[0] = q.x, values[1] = q.y, values[2] = q.z, values[3] = q.w;
            }
            if (rgb) values[3] = 1;
        } else if (j.is_object()) {
            // {"x": 1, "y": 2} and the like; components the text omits keep their values.
            for (auto& [key, value] : j.template get_ref<const typename J::object_t&>()) {
                int found = -1;
                for (std::size_t i = 0; i < n && found < 0; ++i)
                    if (key == FloatArrayComponents(kind, i)) found = static_cast<int>(i);
                for (std::size_t i = 0; i < n && found < 0; ++i)
                    if (EqualsIgnoreCase(key, FloatArrayComponents(kind, i))) found = static_cast<int>(i);
                _path.PushMember(key);
                if (found < 0) {
                    if (_options.strict) Fail("unknown field " + Quote(key) + " of " + v.TypeName());
                } else {
                    values[found] = static_cast<float>(ReadNumber(value, true));
                }
                _path.Pop();
            }
        } else {
            Fail("expected " + FloatArrayShape(v) + ", found " + Found(j));
        }
        for (std::size_t i = 0; i < n; ++i) data[i] = values[i];
    }

    static std::string FloatArrayShape(const FloatArrayValue& v) {
        if (v.ArrayKind() == FloatArrayKind::Quaternion) return "a Quaternion (an array of 4 numbers, or 3 Euler angles)";
        if (v.ArrayKind() == FloatArrayKind::Color) return "a Color (an array of 3 or 4 numbers)";
        return "a " + v.TypeName() + " (an array of " + std::to_string(v.Count()) + " numbers)";
    }

    void List(const J& j, ListValue& v) {
        if (j.is_null()) return v.Resize(0);
        if (!j.is_array()) Fail("expected an array (" + v.TypeName() + "), found " + Found(j));
        DepthGuard depth(*this);
        // Replaced as a whole: every element starts from code defaults.
        v.Resize(0);
        v.Resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            _path.PushIndex(i);
            v.VisitElement(i, [&](FieldValue& e) { Value(j[i], e); });
            _path.Pop();
        }
    }

    void Map(const J& j, MapValue& v) {
        if (j.is_null()) return v.Clear();
        if (!j.is_object()) Fail("expected an object (" + v.TypeName() + "), found " + Found(j));
        DepthGuard depth(*this);
        v.Clear();
        for (auto& [key, value] : j.template get_ref<const typename J::object_t&>()) {
            _path.PushMember(key);
            if (!v.IsValidKey(key)) Fail("expected a key of " + v.TypeName() + ", found " + Quote(key));
            v.VisitEntry(key, true, [&](FieldValue& e) { Value(value, e); });
            _path.Pop();
        }
    }

    void Reference(const J& j, ReferenceValue& v) {
        if (j.is_null()) {
            v.Set(nullptr);
            return;
        }
        if (!_options.resolveReference) {
            if (_options.strict) Fail("cannot resolve a reference to " + v.TypeName() + " here");
            return;
        }
        std::string error;
        bool ok;
        if constexpr (std::is_same_v<J, nlohmann::json>)
            ok = _options.resolveReference(j, v, error);
        else
            ok = _options.resolveReference(nlohmann::json(j), v, error);
        if (!ok) Fail(error.empty() ? "cannot resolve the reference to " + v.TypeName() : error);
    }

    const ReadOptions& _options;
    JsonPath _path;
    int _depth = 0;
};

template <class J>
void PopulateRoot(const J& json, StructValue& value, const ReadOptions& options) {
    Reader<J> reader(options, "$");
    reader.Struct(json, value);
}

}  // namespace

nlohmann::json ToJson(StructValue& value, const WriteOptions& options) { return Writer<nlohmann::json>(options).Struct(value); }

OrderedJson ToOrderedJson(StructValue& value, const WriteOptions& options) { return Writer<OrderedJson>(options).Struct(value); }

OrderedJson ValueToJson(FieldValue& value, const WriteOptions& options) { return Writer<OrderedJson>(options).Value(value); }

std::string ToText(StructValue& value, const WriteOptions& options) {
    // Invalid UTF-8 in a text field is written as U+FFFD rather than failing the whole save.
    return ToOrderedJson(value, options).dump(options.indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Populate(const nlohmann::json& json, StructValue& value, const ReadOptions& options) { PopulateRoot(json, value, options); }

void Populate(const OrderedJson& json, StructValue& value, const ReadOptions& options) { PopulateRoot(json, value, options); }

void PopulateValue(const nlohmann::json& json, FieldValue& value, const ReadOptions& options, const std::string& path) {
    Reader<nlohmann::json>(options, path).Value(json, value);
}

void PopulateValue(const OrderedJson& json, FieldValue& value, const ReadOptions& options, const std::string& path) {
    Reader<OrderedJson>(options, path).Value(json, value);
}

nlohmann::json Parse(std::string_view text, const std::string& fileName) { return ParseText<nlohmann::json>(text, fileName); }

OrderedJson ParseOrdered(std::string_view text, const std::string& fileName) { return ParseText<OrderedJson>(text, fileName); }

void ThrowReadError(const std::string& fileName, const std::string& path, const std::string& message) {
    throw FormatException((fileName.empty() ? std::string() : fileName + ": ") + path + ": " + message);
}

std::string MemberPath(const std::string& base, std::string_view name) {
    JsonPath path(base);
    path.PushMember(name);
    return path.Text();
}

std::string IndexPath(const std::string& base, std::size_t index) { return base + "[" + std::to_string(index) + "]"; }

void PopulateFromText(std::string_view text, StructValue& value, const ReadOptions& options) {
    PopulateRoot(ParseOrdered(text, options.fileName), value, options);
}

}  // namespace Engine::Json
