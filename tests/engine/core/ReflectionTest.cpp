/*
 * Checks that enums and struct fields can be listed, read and written by name at run time. A
 * type's Fields method hands each member to a FieldVisitor, which sees it as a typed FieldValue
 * view; writing to the view changes the member itself. The sample types hold a number, an enum, a
 * list of structs, a map with enum keys and a flagged string, so that each kind of view is used.
 */
#include <gtest/gtest.h>

#include "engine/core/Enum.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"

using namespace Engine;

namespace Sample {
enum class ProjectileKind : int { Glow = 0, Car = 1, Raccoon = 2, None = -1 };
ENGINE_ENUM(ProjectileKind, Glow, Car, Raccoon, None)

struct Inner {
    int count = 0;
    void Fields(FieldVisitor& v) { v("_count", count); }
};
struct Holder {
    float speed = 1;
    ProjectileKind kind = ProjectileKind::Car;
    std::vector<Inner> items;
    std::map<ProjectileKind, int> byKind;
    std::string secret;
    void Fields(FieldVisitor& v) {
        v("_speed", speed);
        v("_kind", kind);
        v("_items", items);
        v("_byKind", byKind);
        // The flag is only passed along: the visitor still sees this field and decides itself what
        // to do with it.
        v("_secret", secret, FieldFlags::NoJson);
    }
};
}  // namespace Sample

TEST(EnumReflection, NamesInValueOrderAndConversions) {
    using Sample::ProjectileKind;
    EXPECT_EQ(Enums::TypeName<ProjectileKind>(), "ProjectileKind");
    // Value order reads values as unsigned, so None (-1) comes last.
    EXPECT_EQ(Enums::Names<ProjectileKind>(), (std::vector<std::string>{"Glow", "Car", "Raccoon", "None"}));
    EXPECT_EQ(Enums::ToString(ProjectileKind::Raccoon), "Raccoon");
    // Parsing ignores case, and an unknown name gives nullopt instead of a default. A value
    // without a name prints as its number.
    EXPECT_EQ(Enums::Parse<ProjectileKind>("car"), ProjectileKind::Car);
    EXPECT_EQ(Enums::Parse<ProjectileKind>("Truck"), std::nullopt);
    EXPECT_EQ(Enums::ToString(static_cast<ProjectileKind>(42)), "42");
}

TEST(FieldReflection, VisitorSeesEveryFieldWithKindAndFlags) {
    struct Lister : FieldVisitor {
        std::vector<std::string> seen;
        void Visit(std::string_view name, FieldValue& value, FieldFlags flags) override {
            seen.push_back(std::string(name) + ":" + value.TypeName() + (HasFlag(flags, FieldFlags::NoJson) ? ":nojson" : ""));
        }
    };
    Sample::Holder h;
    Lister l;
    h.Fields(l);
    EXPECT_EQ(l.seen, (std::vector<std::string>{"_speed:float", "_kind:ProjectileKind", "_items:List<Inner>",
                                                "_byKind:Dictionary<ProjectileKind,int>", "_secret:string:nojson"}));
}

TEST(FieldReflection, ViewsWriteThroughToStorage) {
    Sample::Holder h;
    struct Writer : FieldVisitor {
        void Visit(std::string_view name, FieldValue& value, FieldFlags) override {
            // The casts are unchecked, so each name must be matched with the view type of its
            // member in Holder.
            if (name == "_speed") static_cast<NumberValue&>(value).Set(4.5);
            if (name == "_items") {
                auto& list = static_cast<ListValue&>(value);
                // The list starts empty. Resizing adds two default elements, and only index 1 is
                // then set to 9.
                list.Resize(2);
                struct SetNine : FieldVisitor {
                    void Visit(std::string_view, FieldValue& v, FieldFlags) override { static_cast<IntegerValue&>(v).Set(9); }
                } setNine;
                list.VisitElement(1, [&](FieldValue& element) { static_cast<StructValue&>(element).VisitFields(setNine); });
            }
            if (name == "_byKind") {
                auto& map = static_cast<MapValue&>(value);
                // A key may be the enum's name or its number, so "2" and "Raccoon" mean the same
                // entry. Text that is neither is refused.
                EXPECT_TRUE(map.IsValidKey("Raccoon"));
                EXPECT_TRUE(map.IsValidKey("2"));
                EXPECT_FALSE(map.IsValidKey("x2"));
                // The map is empty at this point. Passing true lets the entry be created, and the
                // 5 then lands under Raccoon.
                map.VisitEntry("2", true, [](FieldValue& v) { static_cast<IntegerValue&>(v).Set(5); });
            }
        }
    } w;
    h.Fields(w);
    EXPECT_FLOAT_EQ(h.speed, 4.5f);
    ASSERT_EQ(h.items.size(), 2u);
    EXPECT_EQ(h.items[1].count, 9);
    EXPECT_EQ(h.byKind.at(Sample::ProjectileKind::Raccoon), 5);
}

TEST(FieldReflection, IntegerRangeIsChecked) {
    std::uint8_t small = 0;
    detail::IntegerAdapter<std::uint8_t> a(small);
    // The adapter writes through to small. A std::uint8_t ends at 255, so 300 must throw, where a
    // plain cast would quietly store 300 - 256 = 44.
    EXPECT_THROW(a.Set(300), ArgumentException);
    a.Set(200);
    EXPECT_EQ(small, 200);
}
