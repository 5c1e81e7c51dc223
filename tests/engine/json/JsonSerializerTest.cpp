/*
 * Pins down how Json fills C++ objects from text and writes them back. The sample types describe
 * themselves through Fields, which hands a visitor a name and a reference per member; reading
 * assigns through those references and writing follows the same order. The lenient tests mostly
 * start from MakeAsset, whose authored values show whether a member was kept, reset or replaced.
 * The strict tests add a file name, a base path and a reference resolver. The rest covers round
 * trips, deep nesting and unreadable text, with ErrorOf turning a fault into text that can be
 * compared.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Enum.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/json/JsonSerializer.h"

using namespace Engine;

namespace JsonSample {

// None is negative, so the numeric form must carry a sign: {"_kind":-1} reads as None.
enum class Kind : int { Glow = 0, Car = 1, Raccoon = 2, None = -1 };
ENGINE_ENUM(Kind, Glow, Car, Raccoon, None)

enum class Family : int { Strike = 0, Electric = 1, Animal = 4, None = -1 };
// The values have a gap, so a number is not a position in this list: Animal is third but is read
// and written as 4.
ENGINE_ENUM(Family, Strike, Electric, Animal, None)

enum class Tiny : std::uint8_t { A = 0, B = 1 };
// Backed by one byte, so 300 and -1 cannot be stored and are refused, while Kind, backed by int,
// takes even a number without a name, such as 42.
ENGINE_ENUM(Tiny, A, B)

enum class Reward : int { None = 0, Money = 1, Stars = 2 };
// Flags combine by bits: the text "Money, stars" gives 1 | 2 = 3, a value with no name of its own.
ENGINE_FLAGS_ENUM(Reward, None, Money, Stars)

class Token : public Asset {};

// The defaults 50, 3 and {1, 2} are what a newly created Economy shows; one that was filled in
// place shows the authored numbers from MakeAsset instead.
struct Economy {
    int _resultMoney = 50;
    int _resultRewardStars = 3;
    std::vector<int> _unlockSteps{1, 2};
    void Fields(FieldVisitor& v) {
        // The call order is the order of members in the written text, and the strings are the JSON
        // names, so moving or renaming a line changes the saved format.
        v("_resultMoney", _resultMoney);
        v("_resultRewardStars", _resultRewardStars);
        v("_unlockSteps", _unlockSteps);
    }
};

// Serves as a list element and behind a nullable pointer. A result with 5 and "cage" means that a
// new Level was made rather than an old one reused.
struct Level {
    Kind _projectileType = Kind::None;
    float _autoFinishRadius = 5;
    std::string _target = "cage";
    void Fields(FieldVisitor& v) {
        v("_projectileType", _projectileType);
        v("_autoFinishRadius", _autoFinishRadius);
        v("_target", _target);
    }
};

// A settings-like object; MakeAsset() gives it authored values that differ from the code defaults.
struct Settings {
    float _glowSpeed = 10;
    bool _useJoystick = false;
    int _count = 1;
    std::string _title = "Glowshot";
    Kind _kind = Kind::Car;
    Tiny _tiny = Tiny::A;
    Reward _reward = Reward::None;
    short _short = 0;
    std::uint8_t _byte = 0;
    double _precise = 0;
    Economy _economySettings;
    // Two kinds of nullable object, an optional and an owning pointer. MakeAsset gives the first a
    // value and leaves the second null, which covers both filling in place and creating.
    std::optional<Economy> _bonus;
    std::unique_ptr<Level> _tutorial;
    std::vector<Level> _levels;
    std::vector<int> _numbers;
    std::map<Family, Kind> _current;
    std::map<Family, std::vector<Kind>> _unlocked;
    std::map<std::string, int> _named;
    Vector3 _offset{1, 2, 3};
    Quaternion _rotation{1, 0, 0, 0};
    Color _tint{0.25f, 0.5f, 0.75f, 0.5f};
    Rect _area;
    std::string _secret = "kept";
    Ref<Token> _token;
    // Two names that differ in the case of one letter. An exact match wins; failing that, the
    // field visited first, _mode, takes the value.
    int _mode = 0;
    int _Mode = 0;
    void Fields(FieldVisitor& v) {
        v("_glowSpeed", _glowSpeed);
        v("_useJoystick", _useJoystick);
        v("_count", _count);
        v("_title", _title);
        v("_kind", _kind);
        v("_tiny", _tiny);
        v("_reward", _reward);
        v("_short", _short);
        v("_byte", _byte);
        v("_precise", _precise);
        v("_economySettings", _economySettings);
        v("_bonus", _bonus);
        v("_tutorial", _tutorial);
        v("_levels", _levels);
        v("_numbers", _numbers);
        v("_current", _current);
        v("_unlocked", _unlocked);
        v("_named", _named);
        v("_offset", _offset);
        v("_rotation", _rotation);
        v("_tint", _tint);
        v("_area", _area);
        // The flag hides the field from default writing and from lenient reading; strict reading,
        // and writing with skipNoJson off, do reach it.
        v("_secret", _secret, FieldFlags::NoJson);
        v("_token", _token);
        v("_mode", _mode);
        v("_Mode", _Mode);
    }
};

// The lists and the map hold content that must disappear when the text replaces them; three levels
// with 9 and "statue" make a leftover element easy to spot. The caller owns a fresh object, so
// cases cannot affect one another.
std::unique_ptr<Settings> MakeAsset() {
    auto s = std::make_unique<Settings>();
    s->_economySettings._resultMoney = 99;
    s->_economySettings._unlockSteps = {5};
    s->_bonus = Economy{77, 8, {9}};
    Level authored;
    authored._autoFinishRadius = 9;
    authored._target = "statue";
    s->_levels = {authored, authored, authored};
    s->_numbers = {7, 8, 9};
    s->_current = {{Family::Strike, Kind::Glow}};
    return s;
}

// The shape of the saved progress: a few values, lists and maps keyed by enumerations.
struct SaveLike {
    bool IsRateAppShown = false;
    int _levelIndex = 0;
    float _speed = 0;
    std::vector<Kind> _availableProjectiles;
    std::map<Family, std::vector<Kind>> _unlockedProjectiles;
    std::map<Family, Kind> _currentProjectile;
    std::string _identifier;
    std::vector<int> _currencies;
    Vector2 _position;
    Color _tint;
    std::optional<Economy> _bonus;
    void Fields(FieldVisitor& v) {
        v("IsRateAppShown", IsRateAppShown);
        v("_levelIndex", _levelIndex);
        v("_speed", _speed);
        v("_availableProjectiles", _availableProjectiles);
        v("_unlockedProjectiles", _unlockedProjectiles);
        v("_currentProjectile", _currentProjectile);
        v("_identifier", _identifier, FieldFlags::NoJson);
        v("_currencies", _currencies);
        v("_position", _position);
        v("_tint", _tint);
        v("_bonus", _bonus);
    }
};

// Contains itself through an owning pointer, so the text alone decides how deep the object goes.
// The nesting limit is tested with it.
struct Node {
    int _value = 0;
    std::unique_ptr<Node> _child;
    void Fields(FieldVisitor& v) {
        v("_value", _value);
        v("_child", _child);
    }
};

struct Floats {
    std::vector<float> _floats;
    std::vector<double> _doubles;
    void Fields(FieldVisitor& v) {
        v("_floats", _floats);
        v("_doubles", _doubles);
    }
};

}  // namespace JsonSample

using namespace JsonSample;

namespace {

// Returns the fault's message, or "(no error)" when nothing was thrown, so a missing fault shows
// up as a plain text mismatch. Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const FormatException& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(JsonLenient, PopulateRules) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void(const Settings&)> check;
    };
    const Case cases[] = {
        {"unknown members are ignored", R"({"_nope":1,"_glowSpeed":12,"_deeper":{"a":[1]}})",
         [](const Settings& s) {
             EXPECT_EQ(s._glowSpeed, 12);
             EXPECT_EQ(s._count, 1);
         }},
        {"names match regardless of letter case", R"({"_GLOWSPEED":12,"_economysettings":{"_RESULTREWARDSTARS":7}})",
         [](const Settings& s) {
             EXPECT_EQ(s._glowSpeed, 12);
             EXPECT_EQ(s._economySettings._resultRewardStars, 7);
         }},
        {"an exact name wins over a letter-case match", R"({"_Mode":5})",
         [](const Settings& s) {
             EXPECT_EQ(s._Mode, 5);
             EXPECT_EQ(s._mode, 0);
         }},
        {"a letter-case match takes the first field", R"({"_MODE":5})",
         [](const Settings& s) {
             // _MODE equals neither name exactly, so the visiting order decides and _mode gets the
             // 5.
             EXPECT_EQ(s._mode, 5);
             EXPECT_EQ(s._Mode, 0);
         }},
        {"a list is replaced, not appended to", R"({"_numbers":[1]})",
         [](const Settings& s) { EXPECT_EQ(s._numbers, std::vector<int>{1}); }},
        {"list elements start from code defaults, not the old elements", R"({"_levels":[{"_target":"a"},{"_projectileType":1}]})",
         [](const Settings& s) {
             ASSERT_EQ(s._levels.size(), 2u);
             EXPECT_EQ(s._levels[0]._target, "a");
             // 5 is the code default. The authored element at this index had 9, so the elements
             // were rebuilt and not filled in place.
             EXPECT_EQ(s._levels[0]._autoFinishRadius, 5);
             EXPECT_EQ(s._levels[0]._projectileType, Kind::None);
             EXPECT_EQ(s._levels[1]._projectileType, Kind::Car);
             EXPECT_EQ(s._levels[1]._target, "cage");
         }},
        {"a nested object is filled in place", R"({"_economySettings":{"_resultRewardStars":7}})",
         [](const Settings& s) {
             // 99 is the authored amount: filling in place leaves members that the text does not
             // name, where a rebuilt object would show 50.
             EXPECT_EQ(s._economySettings._resultMoney, 99);
             EXPECT_EQ(s._economySettings._resultRewardStars, 7);
             EXPECT_EQ(s._economySettings._unlockSteps, std::vector<int>{5});
         }},
        {"a list inside a nested object is replaced", R"({"_economySettings":{"_unlockSteps":[3,4]}})",
         [](const Settings& s) {
             EXPECT_EQ(s._economySettings._unlockSteps, (std::vector<int>{3, 4}));
             EXPECT_EQ(s._economySettings._resultMoney, 99);
         }},
        {"a null nullable object is created with code defaults", R"({"_tutorial":{"_target":"x"}})",
         [](const Settings& s) {
             // The pointer was null in the asset. ASSERT leaves the check here if nothing was
             // created, because the lines below dereference it.
             ASSERT_NE(s._tutorial, nullptr);
             EXPECT_EQ(s._tutorial->_target, "x");
             EXPECT_EQ(s._tutorial->_autoFinishRadius, 5);
         }},
        {"a present nullable object is filled in place", R"({"_bonus":{"_resultRewardStars":1}})",
         [](const Settings& s) {
             ASSERT_TRUE(s._bonus.has_value());
             // The optional already held a value, so 77 stays instead of falling back to the
             // default 50.
             EXPECT_EQ(s._bonus->_resultMoney, 77);
             EXPECT_EQ(s._bonus->_resultRewardStars, 1);
         }},
        {"null clears objects, lists, maps and texts", R"({"_bonus":null,"_levels":null,"_title":null,"_current":null,"_token":null})",
         [](const Settings& s) {
             EXPECT_FALSE(s._bonus.has_value());
             EXPECT_TRUE(s._levels.empty());
             EXPECT_EQ(s._title, "");
             EXPECT_TRUE(s._current.empty());
         }},
        {"enumeration by number", R"({"_kind":2})", [](const Settings& s) { EXPECT_EQ(s._kind, Kind::Raccoon); }},
        {"enumeration by negative number", R"({"_kind":-1})", [](const Settings& s) { EXPECT_EQ(s._kind, Kind::None); }},
        {"enumeration by name in any letter case", R"({"_kind":"raccoon"})", [](const Settings& s) { EXPECT_EQ(s._kind, Kind::Raccoon); }},
        {"flags by a list of names", R"({"_reward":"Money, stars"})", [](const Settings& s) { EXPECT_EQ(int(s._reward), 3); }},
        {"map keys by value name or number; the map is replaced", R"({"_current":{"Electric":1,"4":"Raccoon"}})",
         [](const Settings& s) {
             // The authored Strike entry is gone. "4" is taken as the number of Animal, and the
             // mapped values may be numbers or names as well.
             EXPECT_EQ(s._current, (std::map<Family, Kind>{{Family::Electric, Kind::Car}, {Family::Animal, Kind::Raccoon}}));
         }},
        {"integers into float fields, integral floats into integer fields", R"({"_glowSpeed":3,"_precise":-7,"_count":2.0,"_short":1e3})",
         [](const Settings& s) {
             EXPECT_EQ(s._glowSpeed, 3.0f);
             EXPECT_EQ(s._precise, -7.0);
             // 2.0 and 1e3 are written as floats but have no fraction, so they fit integer fields;
             // 1.5 is a fault in the next test.
             EXPECT_EQ(s._count, 2);
             EXPECT_EQ(s._short, 1000);
         }},
        {"integer limits are accepted", R"({"_count":-2147483648,"_byte":255,"_short":-32768})",
         [](const Settings& s) {
             EXPECT_EQ(s._count, std::numeric_limits<int>::min());
             EXPECT_EQ(s._byte, 255);
             EXPECT_EQ(s._short, -32768);
         }},
        {"a quaternion from three Euler angles", R"({"_rotation":[0,90,0]})",
         [](const Settings& s) {
             // An array of three is read as Euler angles, one of four as components. 90 about Y
             // gives w and y of about 0.7071 each.
             Quaternion q = Rotations::Euler(0, 90, 0);
             EXPECT_FLOAT_EQ(s._rotation.w, q.w);
             EXPECT_FLOAT_EQ(s._rotation.y, q.y);
         }},
        {"a quaternion from x, y, z, w", R"({"_rotation":[0,0,0.6,0.8]})",
         [](const Settings& s) {
             // The text puts w last. 0.36 + 0.64 = 1, so these numbers already form a unit
             // quaternion.
             EXPECT_FLOAT_EQ(s._rotation.z, 0.6f);
             EXPECT_FLOAT_EQ(s._rotation.w, 0.8f);
         }},
        {"vector and colour objects keep the components they omit", R"({"_offset":{"Y":5},"_tint":{"r":1},"_area":{"width":3}})",
         [](const Settings& s) {
             // "Y" finds y despite its letter case, while x and z keep 1 and 3 from the code
             // defaults.
             EXPECT_EQ(s._offset, Vector3(1, 5, 3));
             EXPECT_EQ(s._tint, Color(1, 0.5f, 0.75f, 0.5f));
             EXPECT_EQ(s._area, Rect(0, 0, 3, 0));
         }},
        {"a colour of three numbers is opaque", R"({"_tint":[0.1,0.2,0.3]})",
         [](const Settings& s) { EXPECT_EQ(s._tint, Color(0.1f, 0.2f, 0.3f, 1)); }},
        {"NoJson fields are not read", R"({"_secret":"changed"})", [](const Settings& s) { EXPECT_EQ(s._secret, "kept"); }},
        {"references without a resolver are left alone", R"({"_token":"res:Something"})",
         [](const Settings& s) { EXPECT_FALSE(s._token.WasSet()); }},
        {"the texts for NaN and infinities", R"({"_glowSpeed":"NaN","_precise":"-Infinity"})",
         [](const Settings& s) {
             // NaN compares unequal even to itself, so an equality check could not pass here.
             EXPECT_TRUE(std::isnan(s._glowSpeed));
             EXPECT_EQ(s._precise, -std::numeric_limits<double>::infinity());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = MakeAsset();
        // ASSERT ends the test on a throw, so check does not run on a half-filled object.
        ASSERT_NO_THROW(Json::PopulateObject(c.text, *s));
        c.check(*s);
    }
}

TEST(JsonLenient, FaultsNameThePathAndWhatWasExpected) {
    struct Case {
        const char* text;
        // Compared in full, so a change of wording in the reader needs the same change here.
        const char* message;
    };
    // A path starts at $ for the root, adds .name for plain names and [index] for list elements,
    // and puts other keys in quotes: 'a b' has a space and '1' is a digit. The messages say byte
    // and List<Level> where the C++ types are std::uint8_t and std::vector<Level>.
    const Case cases[] = {
        {R"({"_glowSpeed":"fast"})", "$._glowSpeed: expected a number, found a string"},
        {R"({"_glowSpeed":null})", "$._glowSpeed: expected a number, found null"},
        {R"({"_useJoystick":null})", "$._useJoystick: expected a boolean, found null"},
        {R"({"_useJoystick":1})", "$._useJoystick: expected a boolean, found a number"},
        {R"({"_count":null})", "$._count: expected an integer, found null"},
        {R"({"_count":1.5})", "$._count: expected an integer, found 1.5"},
        {R"({"_count":"3"})", "$._count: expected an integer, found a string"},
        {R"({"_count":3000000000})", "$._count: expected an integer within the range of int [-2147483648, 2147483647], found 3000000000"},
        {R"({"_count":18446744073709551615})",
         "$._count: expected an integer within the range of int [-2147483648, 2147483647], found 18446744073709551615"},
        {R"({"_byte":256})", "$._byte: expected an integer within the range of byte [0, 255], found 256"},
        {R"({"_byte":-1})", "$._byte: expected an integer within the range of byte [0, 255], found -1"},
        {R"({"_short":1e20})", "$._short: expected an integer within the range of short [-32768, 32767], found 1e+20"},
        {R"({"_glowSpeed":1e39})", "$._glowSpeed: expected a number within the range of float, found 1e+39"},
        {R"({"_title":5})", "$._title: expected a string, found a number"},
        {R"({"_kind":"Laser"})", R"($._kind: expected a value name of Kind, found "Laser")"},
        {R"({"_kind":true})", "$._kind: expected a Kind (a number or a value name), found a boolean"},
        {R"({"_kind":null})", "$._kind: expected a Kind (a number or a value name), found null"},
        {R"({"_tiny":300})", "$._tiny: expected a value of Tiny, found 300"},
        {R"({"_tiny":-1})", "$._tiny: expected a value of Tiny, found -1"},
        {R"({"_economySettings":null})", "$._economySettings: expected an object (Economy), found null"},
        {R"({"_economySettings":{"_unlockSteps":[1,"2"]}})", "$._economySettings._unlockSteps[1]: expected an integer, found a string"},
        {R"({"_levels":{}})", "$._levels: expected an array (List<Level>), found an object"},
        {R"({"_levels":[{},{"_autoFinishRadius":"far"}]})", "$._levels[1]._autoFinishRadius: expected a number, found a string"},
        {R"({"_current":[]})", "$._current: expected an object (Dictionary<Family,Kind>), found an array"},
        {R"({"_current":{"Laser":1}})", R"($._current.Laser: expected a key of Dictionary<Family,Kind>, found "Laser")"},
        {R"({"_named":{"a b":"x"}})", "$._named['a b']: expected an integer, found a string"},
        {R"({"_unlocked":{"1":[0,"Toaster"]}})", R"($._unlocked['1'][1]: expected a value name of Kind, found "Toaster")"},
        {R"({"_offset":[1,2]})", "$._offset: expected a Vector3 (an array of 3 numbers), found an array of 2"},
        {R"({"_offset":[1,"x",3]})", "$._offset[1]: expected a number, found a string"},
        {R"({"_offset":"up"})", "$._offset: expected a Vector3 (an array of 3 numbers), found a string"},
        {R"({"_rotation":[1,2]})", "$._rotation: expected a Quaternion (an array of 4 numbers, or 3 Euler angles), found an array of 2"},
        {R"({"_tint":{"g":"x"}})", "$._tint.g: expected a number, found a string"},
        {R"([1,2])", "$: expected an object (Settings), found an array"},
        {R"("text")", "$: expected an object (Settings), found a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = MakeAsset();
        EXPECT_EQ(ErrorOf([&] { Json::PopulateObject(c.text, *s); }), c.message);
    }
}

TEST(JsonLenient, FaultKeepsWhatTheTextAppliedBeforeIt) {
    // Text order differs from both the field order and the name order: exactly the members
    // before the faulty one are applied, in the order of the text.
    auto s = MakeAsset();
    EXPECT_THROW(Json::PopulateObject(R"({"_title":"new","_count":5,"_useJoystick":1,"_glowSpeed":12})", *s), FormatException);
    EXPECT_EQ(s->_title, "new");
    EXPECT_EQ(s->_count, 5);
    // Reading stops at the 1, which is not a boolean: _useJoystick keeps false, and _glowSpeed
    // after it keeps 10 although its 12 was valid.
    EXPECT_FALSE(s->_useJoystick);
    EXPECT_EQ(s->_glowSpeed, 10);

    // Inside a nested object, too; an enumeration that does not fit keeps its old value.
    s = MakeAsset();
    s->_tiny = Tiny::B;
    EXPECT_THROW(Json::PopulateObject(R"({"_economySettings":{"_resultRewardStars":7,"_resultMoney":true},"_tiny":300})", *s), FormatException);
    // The nested object keeps what came before its own fault: 7 is applied, while true is not an
    // integer and leaves the authored 99.
    EXPECT_EQ(s->_economySettings._resultRewardStars, 7);
    EXPECT_EQ(s->_economySettings._resultMoney, 99);
    EXPECT_EQ(s->_tiny, Tiny::B);

    // A text that is not an object at all changes nothing.
    s = MakeAsset();
    EXPECT_THROW(Json::PopulateObject(R"([{"_count":5}])", *s), FormatException);
    EXPECT_EQ(s->_count, 1);
}

TEST(JsonParse, NotJsonNamesTheFileAndPosition) {
    Settings s;
    std::string bare = ErrorOf([&] { Json::PopulateObject(R"({"_count":)", s); });
    // rfind(text, 0) == 0 tests for a prefix, so the words that follow it are not fixed by this
    // test. The input has 10 characters, so it breaks off at column 11, where the value of _count
    // should start.
    EXPECT_EQ(bare.rfind("$._count: not valid JSON: parse error at line 1, column 11", 0), 0u) << bare;
    Json::ReadOptions options;
    options.fileName = "save.json";
    // Empty text is not JSON either. No member was begun, so the path stays at $, with the file
    // name in front.
    std::string named = ErrorOf([&] { Json::PopulateObject("", s, options); });
    EXPECT_EQ(named.rfind("save.json: $: not valid JSON: ", 0), 0u) << named;
    EXPECT_EQ(ErrorOf([] { Json::Parse("nul", "a.json"); }).rfind("a.json: $: not valid JSON: parse error", 0), 0u);
}

TEST(JsonWrite, FieldOrderNumbersForEnumsNoWhitespace) {
    SaveLike save;
    save.IsRateAppShown = true;
    save._levelIndex = 3;
    // Must come out as 0.1, a short text that reads back as the same float, and not as the digits
    // of its double value, 0.10000000149.
    save._speed = 0.1f;
    save._availableProjectiles = {Kind::Car, Kind::Raccoon};
    // Listed here as Animal, Strike but written by key: std::map sorts by the enumeration's value,
    // so "0" precedes "4", and "-1" precedes "4" in the next map.
    save._unlockedProjectiles = {{Family::Animal, {Kind::Raccoon, Kind::None}}, {Family::Strike, {Kind::Glow}}};
    save._currentProjectile = {{Family::None, Kind::Glow}, {Family::Animal, Kind::Raccoon}};
    // Set so that its absence from the expected text means something: the field is marked NoJson.
    save._identifier = "GameSaveData";
    save._currencies = {120, 7};
    save._position = {-0.5f, 1e-7f};
    save._tint = Color(1, 0.5f, 0, 1);
    EXPECT_EQ(Json::Serialize(save),
              R"({"IsRateAppShown":true,"_levelIndex":3,"_speed":0.1,"_availableProjectiles":[1,2],)"
              R"("_unlockedProjectiles":{"0":[0],"4":[2,-1]},"_currentProjectile":{"-1":0,"4":2},)"
              R"("_currencies":[120,7],"_position":[-0.5,1e-07],"_tint":[1.0,0.5,0.0,1.0],"_bonus":null})");

    // The scene writers keep NoJson fields and choose how references are written.
    Settings s;
    Token token;
    s._token = &token;
    Json::WriteOptions keep;
    keep.skipNoJson = false;
    // Decides what is written in place of a reference. Without such a function even a set
    // reference is written as null, as the last check shows.
    keep.writeReference = [](ReferenceValue& r) { return nlohmann::json(r.Get() ? "token" : "none"); };
    Json::OrderedJson json;
    // WithStructValue hands the lambda a view of s, from which ToOrderedJson reads the fields; the
    // result leaves through the captured json.
    WithStructValue(s, [&](StructValue& sv) { json = Json::ToOrderedJson(sv, keep); });
    EXPECT_EQ(json["_secret"], "kept");
    EXPECT_EQ(json["_token"], "token");
    EXPECT_EQ(Json::Serialize(s).find("_secret"), std::string::npos);
    EXPECT_NE(Json::Serialize(s).find(R"("_token":null)"), std::string::npos);
}

TEST(JsonRoundTrip, SaveShapedObjectWithEnumKeyedMaps) {
    SaveLike save;
    save.IsRateAppShown = true;
    save._levelIndex = 41;
    save._speed = 1.0f / 3.0f;
    // 42 has no name in Kind. Written as a number, it must come back unchanged instead of being
    // refused.
    save._availableProjectiles = {Kind::Raccoon, Kind::None, static_cast<Kind>(42)};
    // The empty list under None must survive as a key with an empty list and not vanish from the
    // map.
    save._unlockedProjectiles = {{Family::Animal, {Kind::Raccoon}}, {Family::None, {}}, {Family::Electric, {Kind::Car, Kind::Glow}}};
    save._currentProjectile = {{Family::Strike, Kind::Glow}, {Family::Animal, Kind::Raccoon}};
    save._identifier = "not saved";
    save._currencies = {0, -5, std::numeric_limits<int>::max()};
    // The largest finite float and the smallest normal one, negated. A text that rounded the first
    // upwards could overflow on reading.
    save._position = {3.4028235e38f, -1.17549435e-38f};
    save._tint = Color(0.2f, 0.4f, 0.6f, 0.8f);
    // _unlockSteps is empty here while its code default is {1, 2}, so reading [] has to clear the
    // list of the newly created Economy.
    save._bonus = Economy{1, 2, {}};

    std::string text = Json::Serialize(save);
    auto copy = Json::Deserialize<SaveLike>(text);
    EXPECT_EQ(copy.IsRateAppShown, save.IsRateAppShown);
    EXPECT_EQ(copy._levelIndex, save._levelIndex);
    EXPECT_EQ(copy._speed, save._speed);
    EXPECT_EQ(copy._availableProjectiles, save._availableProjectiles);
    EXPECT_EQ(copy._unlockedProjectiles, save._unlockedProjectiles);
    EXPECT_EQ(copy._currentProjectile, save._currentProjectile);
    EXPECT_EQ(copy._identifier, "");
    EXPECT_EQ(copy._currencies, save._currencies);
    EXPECT_EQ(copy._position, save._position);
    EXPECT_EQ(copy._tint, save._tint);
    ASSERT_TRUE(copy._bonus.has_value());
    EXPECT_EQ(copy._bonus->_unlockSteps, std::vector<int>{});
    // Writing the copy again gives the same text, which also covers what is not compared above,
    // such as the two amounts in _bonus.
    EXPECT_EQ(Json::Serialize(copy), text);
}

TEST(JsonRoundTrip, FloatsAndDoublesReadBackBitForBit) {
    Floats f;
    // Edge values, and one whose shortest decimal rounds to its neighbour when read through a double.
    f._floats = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 16777217.0f, std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                 std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), std::bit_cast<float>(0x15ae43fdu),
                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    f._doubles = {0.1, -0.0, 1.0 / 3.0, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), 5e-324,
                  std::numeric_limits<double>::infinity()};
    // A fixed seed and a generator whose sequence is set by the C++ standard give the same numbers
    // on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        // Random bits reach tiny, huge and subnormal numbers alike, which a uniform range would
        // hardly do. The cast is needed because the generator's result type may be wider than 32
        // bits, and bit_cast requires equal sizes.
        float x = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        // Infinities are already in the lists above, and NaN is checked on its own below.
        if (std::isfinite(x)) f._floats.push_back(x);
        double d = std::bit_cast<double>((std::uint64_t(rng()) << 32) | rng());
        if (std::isfinite(d)) f._doubles.push_back(d);
    }
    auto copy = Json::Deserialize<Floats>(Json::Serialize(f));
    // ASSERT, because the loop below indexes both lists by the length of the original.
    ASSERT_EQ(copy._floats.size(), f._floats.size());
    for (std::size_t i = 0; i < f._floats.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(copy._floats[i]), std::bit_cast<std::uint32_t>(f._floats[i])) << f._floats[i];
    ASSERT_EQ(copy._doubles.size(), f._doubles.size());
    for (std::size_t i = 0; i < f._doubles.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(copy._doubles[i]), std::bit_cast<std::uint64_t>(f._doubles[i])) << f._doubles[i];

    // JSON has no number for NaN, so it is written as the text "NaN". The check asks for a NaN
    // again, not for the same bits.
    Floats nan;
    nan._floats = {std::numeric_limits<float>::quiet_NaN()};
    EXPECT_EQ(Json::Serialize(nan), R"({"_floats":["NaN"],"_doubles":[]})");
    EXPECT_TRUE(std::isnan(Json::Deserialize<Floats>(Json::Serialize(nan))._floats.at(0)));
}

TEST(JsonStrict, FaultsNameTheFileAndTheFullPath) {
    Json::ReadOptions strict;
    // Strict reading makes a fault of what lenient reading lets pass: an unknown name, or a
    // reference when there is no resolver.
    strict.strict = true;
    strict.fileName = "assets/scenes/Main.scene.json";
    // PopulateValue is told where its value sits in a larger document, and the fault's path goes
    // on from there: this base followed by "._sped".
    const std::string base = "$.objects[0].components[1].fields";
    struct Case {
        const char* text;
        const char* fault;  // after "<file>: <base>"
    };
    const Case cases[] = {
        {R"({"_sped":1})", R"(._sped: unknown field "_sped" of Settings)"},
        {R"({"_glowSpeed":"x"})", "._glowSpeed: expected a number, found a string"},
        {R"({"_levels":[{},{"_targte":"x"}]})", R"(._levels[1]._targte: unknown field "_targte" of Level)"},
        {R"({"_offset":{"x":1,"q":2}})", R"(._offset.q: unknown field "q" of Vector3)"},
        {R"({"_token":"res:Token"})", "._token: cannot resolve a reference to Token here"},
        {R"({"_economySettings":[]})", "._economySettings: expected an object (Economy), found an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string expected = strict.fileName + ": " + base + c.fault;
        // Scene readers work on both JSON flavours; both report the same fault.
        Settings a;
        // Parse sorts members by name and ParseOrdered keeps the order of the text. The cases hold
        // one fault each, so the order cannot change which one is reported.
        auto sorted = Json::Parse(c.text, strict.fileName);
        EXPECT_EQ(ErrorOf([&] { WithStructValue(a, [&](StructValue& sv) { Json::PopulateValue(sorted, sv, strict, base); }); }), expected);
        // A second object, so nothing applied by the first read can affect this one.
        Settings b;
        auto ordered = Json::ParseOrdered(c.text, strict.fileName);
        EXPECT_EQ(ErrorOf([&] { WithStructValue(b, [&](StructValue& sv) { Json::PopulateValue(ordered, sv, strict, base); }); }), expected);
    }
}

TEST(JsonStrict, ReadsNoJsonFieldsAndResolvesReferences) {
    Token token;
    std::vector<std::string> seen;
    Json::ReadOptions strict;
    strict.strict = true;
    // The resolver returns whether it set the field; on false, the reader puts the path in front
    // of the reason left in error. For "@7", substr(1) drops the @ and the fault reads "$._token:
    // no object with id 7".
    strict.resolveReference = [&](const nlohmann::json& value, ReferenceValue& field, std::string& error) {
        seen.push_back(value.get<std::string>());
        if (value == "@1") return field.Set(&token);
        error = "no object with id " + value.get<std::string>().substr(1);
        return false;
    };
    Settings s;
    // Strict mode alone is enough to have the NoJson field _secret read; no further option is set.
    Json::PopulateObject(R"({"_secret":"read","_token":"@1"})", s, strict);
    EXPECT_EQ(s._secret, "read");
    EXPECT_EQ(s._token.Get(), &token);
    EXPECT_EQ(ErrorOf([&] { Json::PopulateObject(R"({"_count":4,"_token":"@7"})", s, strict); }), "$._token: no object with id 7");
    EXPECT_EQ(s._count, 4);
    EXPECT_EQ(seen, (std::vector<std::string>{"@1", "@7"}));
    // Null clears the reference without asking the resolver, whose get<std::string>() would throw
    // on a null value.
    Json::PopulateObject(R"({"_token":null})", s, strict);
    EXPECT_EQ(s._token.Get(), nullptr);
}

TEST(JsonRobustness, DeepNestingIsRefusedNotACrash) {
    // Builds depth objects inside one another: chain(2) is
    // {"_value":1,"_child":{"_value":1,"_child":null}}.
    auto chain = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += R"({"_value":1,"_child":)";
        text += "null";
        for (int i = 0; i < depth; ++i) text += "}";
        return text;
    };
    Node shallow;
    Json::PopulateObject(chain(50), shallow);
    int depth = 0;
    // Counts the root as well, so chain(50) gives the root plus 49 children.
    for (Node* n = &shallow; n; n = n->_child.get()) ++depth;
    EXPECT_EQ(depth, 50);

    Node deep;
    std::string message = ErrorOf([&] { Json::PopulateObject(chain(5000), deep); });
    // Prints just the first 200 characters, since the path of a deep fault can be very long.
    EXPECT_NE(message.find("nested more than"), std::string::npos) << message.substr(0, 200);
}

TEST(JsonRobustness, TextNestedHundredsOfThousandsDeepIsUnreadable) {
    // A stored progress text of about 500 KB that is nothing but nesting.
    for (std::string open : {"[", R"({"a":)"}) {
        std::string text;
        while (text.size() < 500'000) text += open;
        Settings s;
        // The text is never closed, so it is broken at its end too. Reporting the nesting instead
        // shows that parsing gave up before it got there.
        std::string message = ErrorOf([&] { Json::PopulateObject(text, s); });
        EXPECT_NE(message.find("not valid JSON: nested more than"), std::string::npos) << message.substr(0, 200);
        EXPECT_THROW(Json::Parse(text, "deep.json"), FormatException);
        EXPECT_THROW(Json::ParseOrdered(text, "deep.json"), FormatException);
    }
}

TEST(JsonRobustness, OverflowAndNulAreFormatErrorsNamingFileAndPath) {
    Json::ReadOptions options;
    options.fileName = "save.json";
    struct Case {
        // A std::string, because a const char* would end at the embedded NUL and the reader would
        // not get the rest.
        std::string text;
        std::string start;
    };
    // The object fills bytes 0 to 11, so the NUL is at byte 12, counted from zero. The root is
    // already closed, hence the bare $ in the path.
    const std::string nulSave = std::string(R"({"_count":5})") + '\0' + "garbage";
    // 24 bytes come before this NUL, which sits inside the text of _note, so the path names that
    // member.
    const std::string nulInside = std::string(R"({"_count":5, "_note": "a)") + '\0' + R"(b"})";
    for (const Case& c : {Case{R"({"_count":1.5e+9999})", "save.json: $._count: not valid JSON: a number out of range"},
                          Case{R"({"_list":[1, -2e999]})", "save.json: $._list[1]: not valid JSON: a number out of range"},
                          Case{nulSave, "save.json: $: not valid JSON: a NUL character at byte 12"},
                          Case{nulInside, "save.json: $._note: not valid JSON: a NUL character at byte 24"}}) {
        Settings s;
        std::string message = ErrorOf([&] { Json::PopulateObject(c.text, s, options); });
        EXPECT_TRUE(message.starts_with(c.start)) << message;
        // The text is parsed to its end before a field is assigned: in both NUL cases "_count":5
        // comes first and is still not applied, unlike the members before a type fault in the
        // tests above.
        EXPECT_EQ(s._count, 1) << "nothing is applied from an unreadable text";
        // Every entry point reads the whole text and fails the same way.
        EXPECT_EQ(ErrorOf([&] { Json::Parse(c.text, "save.json"); }), message);
        EXPECT_EQ(ErrorOf([&] { Json::ParseOrdered(c.text, "save.json"); }), message);
        EXPECT_EQ(ErrorOf([&] { (void)Json::Deserialize<Settings>(c.text, options); }), message);
    }
}

TEST(JsonRobustness, ManyMembersKeepTextOrderAndTheLastOfARepeatedName) {
    std::string text = "{";
    // Names repeat after 1000 members: m5 occurs with 5, 1005 and 2005, and the last value counts.
    for (int i = 0; i < 3000; ++i) text += "\"m" + std::to_string(i % 1000) + "\":" + std::to_string(i) + ",";
    text += R"("_count":7})";
    auto ordered = Json::ParseOrdered(text);
    // 1000 different names plus _count; the repeats add no members.
    ASSERT_EQ(ordered.size(), 1001u);
    auto it = ordered.begin();
    EXPECT_EQ(it.key(), "m0");
    // m0 keeps the place of its first occurrence but has the value of its last, 2000.
    EXPECT_EQ(it.value(), 2000);
    EXPECT_EQ((++it).key(), "m1");
    EXPECT_EQ(ordered["m999"], 2999);
    EXPECT_EQ(Json::Parse(text)["m5"], 2005);
    Settings s;
    Json::PopulateObject(text, s);
    // Lenient reading ignores the unknown m names and still finds _count, the last of 3001
    // members.
    EXPECT_EQ(s._count, 7);
}
