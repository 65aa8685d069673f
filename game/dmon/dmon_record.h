#pragma once

// Records: copying a DMON table into and out of the public members of a struct.
//
// C++ cannot list a struct's members at run time, so a record names them once, next to the struct, in
// the same namespace:
//
//     struct Car { int seats = 0; std::string model; float ratio = 0; std::vector<char> tags; };
//     FORECOURT_DMON_DESCRIBE(Car, seats, model, ratio, tags)
//
// Then table.ToClass(car) fills the members whose names are keys of the table, and table.FromClass(car)
// stores every listed member under its name. Members that are not listed are never touched. ToClass
// works on a copy and assigns it back at the end, so a record type must be copyable.
//
// ToClass reads a child's value; a child that is a table (not a leaf) is read as that table. The value
// is converted to the member's type by these rules, and anything else throws DMONError naming the
// member, leaving the whole record unchanged:
//   - bool               from a boolean only;
//   - char               from a character only;
//   - other integers     from any whole number (32-bit, signed 64-bit or unsigned 64-bit) that fits
//                        the member's range; a float is never truncated into an integer;
//   - float, double      from a float or any whole number;
//   - std::string        from a string only (a copy of it);
//   - std::vector<T>     from an array, each element converted to T by these rules;
//   - a described record from a table, by these rules recursively (keys it lacks keep their values);
//   - DMONValue          any value, as it is (a view: valid as long as the table's document);
//   - const DMONTable*   the child itself, a table or a leaf (valid as long as the table's document);
//                        an array element must be a table.
// No value (an unquoted word in the text) converts only to a DMONValue member.
//
// FromClass stores, under each member's name, the value the reader would have produced for it: bool,
// char and std::string as themselves; a whole number that fits 32 bits as int32_t, any other as int64_t
// (signed types) or uint64_t (unsigned types); float and double as float (a double is rounded);
// std::vector<T> as an array; a described record as a table; a DMONValue, or the value or table a
// DMONTable pointer points at, as a copy (a null pointer as no value). Everything stored is held by the
// table's document. So ToClass after FromClass gives the record back (doubles to float precision).

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/dmon/dmon_table.h"

namespace game {

template <class T>
struct DMONTag {};

template <class C, class M>
struct DMONMember {
    const char* name;
    M C::*pointer;
};

// True for types listed with FORECOURT_DMON_DESCRIBE.
template <class T>
concept DMONDescribed = requires {
    DMONDescribe(DMONTag<T>{});
};

namespace dmon_detail {

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

template <class T>
inline constexpr bool kAlwaysFalse = false;

[[noreturn]] void ThrowConversion(std::string_view member, const DMONValue& value, std::string_view wanted);
[[noreturn]] void ThrowRange(std::string_view member, const DMONValue& value);

// What FromClass needs of a table besides its public face.
struct Builder {
    static DMONArena& ArenaOf(DMONTable& table) { return *table.arena_; }
    // Stores `value` (already held by the table's arena) under `key`, a name that lives for the whole
    // program, without copying either again.
    static void Store(DMONTable& table, std::string_view key, DMONValue value);
    static DMONTable* MakeTable(DMONArena& arena, std::string_view name = {}) {
        return DMONTable::Make(arena, name);
    }
    static void Link(DMONArena& arena, DMONTable& table, std::string_view key, DMONTable* child) {
        table.properties.Link(arena, key, child);
    }
};

template <class T>
constexpr std::string_view WantedKind() {
    if constexpr (std::is_same_v<T, bool>) {
        return "a boolean";
    } else if constexpr (std::is_same_v<T, char>) {
        return "a character";
    } else if constexpr (std::is_integral_v<T>) {
        return "a whole number";
    } else if constexpr (std::is_floating_point_v<T>) {
        return "a number";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "a string";
    } else if constexpr (IsVector<T>::value) {
        return "an array";
    } else {
        return "a table";
    }
}

template <class T>
void ReadTable(const DMONTable& source, T& out, const std::string& member);

template <class T>
void ReadValue(const DMONValue& value, T& out, const std::string& member) {
    if constexpr (std::is_same_v<T, DMONValue>) {
        out = value;
    } else if (const DMONTable* table = value.Table()) {
        if constexpr (DMONDescribed<T> || std::is_same_v<T, const DMONTable*>) {
            ReadTable(*table, out, member);
        } else {
            ThrowConversion(member, value, WantedKind<T>());
        }
    } else if constexpr (std::is_same_v<T, const DMONTable*>) {
        ThrowConversion(member, value, WantedKind<T>());
    } else if constexpr (std::is_same_v<T, bool>) {
        if (const bool* b = std::get_if<bool>(&value)) {
            out = *b;
        } else {
            ThrowConversion(member, value, WantedKind<T>());
        }
    } else if constexpr (std::is_same_v<T, char>) {
        if (const char* c = std::get_if<char>(&value)) {
            out = *c;
        } else {
            ThrowConversion(member, value, WantedKind<T>());
        }
    } else if constexpr (std::is_integral_v<T>) {
        auto assign = [&](auto whole) {
            if (!std::in_range<T>(whole)) ThrowRange(member, value);
            out = static_cast<T>(whole);
        };
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            assign(*i);
        } else if (const int64_t* l = std::get_if<int64_t>(&value)) {
            assign(*l);
        } else if (const uint64_t* u = std::get_if<uint64_t>(&value)) {
            assign(*u);
        } else {
            ThrowConversion(member, value, WantedKind<T>());
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (const float* f = std::get_if<float>(&value)) {
            out = static_cast<T>(*f);
        } else if (const int32_t* i = std::get_if<int32_t>(&value)) {
            out = static_cast<T>(*i);
        } else if (const int64_t* l = std::get_if<int64_t>(&value)) {
            out = static_cast<T>(*l);
        } else if (const uint64_t* u = std::get_if<uint64_t>(&value)) {
            out = static_cast<T>(*u);
        } else {
            ThrowConversion(member, value, WantedKind<T>());
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (const std::string_view* s = value.String()) {
            out.assign(s->data(), s->size());
        } else {
            ThrowConversion(member, value, WantedKind<T>());
        }
    } else if constexpr (IsVector<T>::value) {
        const DMONArray* array = std::get_if<DMONArray>(&value);
        if (array == nullptr) ThrowConversion(member, value, WantedKind<T>());
        T result;
        result.reserve(array->size());
        for (size_t i = 0; i < array->size(); ++i) {
            typename T::value_type element{};
            ReadValue((*array)[i], element, member + "[" + std::to_string(i) + "]");
            result.push_back(std::move(element));
        }
        out = std::move(result);
    } else if constexpr (DMONDescribed<T>) {
        ThrowConversion(member, value, WantedKind<T>());
    } else {
        static_assert(kAlwaysFalse<T>, "this member type has no DMON conversion (see dmon_record.h)");
    }
}

template <class C>
void ReadRecord(const DMONTable& source, C& target, const std::string& prefix) {
    std::apply(
        [&](const auto&... members) {
            (
                [&](const auto& m) {
                    if (const DMONTable* child = source.Find(m.name)) {
                        ReadTable(*child, target.*(m.pointer), prefix + m.name);
                    }
                }(members),
                ...);
        },
        DMONDescribe(DMONTag<C>{}));
}

template <class T>
void ReadTable(const DMONTable& source, T& out, const std::string& member) {
    if constexpr (std::is_same_v<T, const DMONTable*>) {
        out = &source;
    } else if (source.isValue) {
        ReadValue(source.value, out, member);
    } else if constexpr (std::is_same_v<T, DMONValue>) {
        out = source.ToValue();
    } else if constexpr (DMONDescribed<T>) {
        ReadRecord(source, out, member + ".");
    } else {
        ThrowConversion(member, source.ToValue(), WantedKind<T>());
    }
}

template <class T>
DMONValue WriteValue(DMONArena& arena, const T& in);

template <class C>
void WriteMembers(DMONTable& table, const C& source) {
    DMONArena& arena = Builder::ArenaOf(table);
    std::apply(
        [&](const auto&... members) {
            (Builder::Store(table, members.name, WriteValue(arena, source.*(members.pointer))), ...);
        },
        DMONDescribe(DMONTag<C>{}));
}

template <class T>
DMONValue WriteValue(DMONArena& arena, const T& in) {
    if constexpr (std::is_same_v<T, DMONValue>) {
        return CopyValue(arena, in);
    } else if constexpr (std::is_same_v<T, const DMONTable*>) {
        if (in == nullptr) return DMONValue();
        return CopyValue(arena, in->ToValue());
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, char>) {
        return DMONValue(in);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return DMONValue(arena.Copy(in));
    } else if constexpr (std::is_integral_v<T>) {
        if (std::in_range<int32_t>(in)) return DMONValue(static_cast<int32_t>(in));
        if constexpr (std::is_signed_v<T>) {
            return DMONValue(static_cast<int64_t>(in));
        } else {
            return DMONValue(static_cast<uint64_t>(in));
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        return DMONValue(static_cast<float>(in));
    } else if constexpr (IsVector<T>::value) {
        DMONValue* items = arena.AllocateArray<DMONValue>(in.size());
        size_t i = 0;
        for (const auto& element : in) {
            new (items + i) DMONValue(WriteValue<typename T::value_type>(arena, element));
            ++i;
        }
        return DMONValue(DMONArray(items, in.size()));
    } else if constexpr (DMONDescribed<T>) {
        DMONTable* table = Builder::MakeTable(arena);
        WriteMembers(*table, in);
        return DMONValue(*table);
    } else {
        static_assert(kAlwaysFalse<T>, "this member type has no DMON conversion (see dmon_record.h)");
    }
}

}  // namespace dmon_detail

template <class C>
void DMONTable::ToClass(C& target) const {
    static_assert(DMONDescribed<C>, "list the record's members with FORECOURT_DMON_DESCRIBE");
    C staged = target;  // convert everything first, so a failure leaves the record as it was
    dmon_detail::ReadRecord(*this, staged, "");
    target = std::move(staged);
}

template <class C>
void DMONTable::FromClass(const C& source) {
    static_assert(DMONDescribed<C>, "list the record's members with FORECOURT_DMON_DESCRIBE");
    dmon_detail::WriteMembers(*this, source);
}

}  // namespace game

// FORECOURT_DMON_DESCRIBE(Type, member, ...): lists the public members of Type that ToClass and FromClass
// use. Write it at namespace scope, in Type's own namespace.
#define FORECOURT_DMON_DESCRIBE(Type, ...)                                                           \
    [[maybe_unused]] inline auto DMONDescribe(::game::DMONTag<Type>) {                               \
        return std::make_tuple(FORECOURT_DMON_FOR_EACH_(FORECOURT_DMON_MEMBER_, Type, __VA_ARGS__)); \
    }

#define FORECOURT_DMON_MEMBER_(Type, member)           \
    ::game::DMONMember<Type, decltype(Type::member)> { \
#member, &Type::member                         \
    }

// Applies macro(Type, x) to each further argument, separated by commas (up to 60 or so members).
#define FORECOURT_DMON_PARENS_ ()
#define FORECOURT_DMON_EXPAND_(...) \
    FORECOURT_DMON_EXPAND4_(        \
        FORECOURT_DMON_EXPAND4_(FORECOURT_DMON_EXPAND4_(FORECOURT_DMON_EXPAND4_(__VA_ARGS__))))
#define FORECOURT_DMON_EXPAND4_(...) \
    FORECOURT_DMON_EXPAND3_(         \
        FORECOURT_DMON_EXPAND3_(FORECOURT_DMON_EXPAND3_(FORECOURT_DMON_EXPAND3_(__VA_ARGS__))))
#define FORECOURT_DMON_EXPAND3_(...) \
    FORECOURT_DMON_EXPAND2_(         \
        FORECOURT_DMON_EXPAND2_(FORECOURT_DMON_EXPAND2_(FORECOURT_DMON_EXPAND2_(__VA_ARGS__))))
#define FORECOURT_DMON_EXPAND2_(...) __VA_ARGS__
#define FORECOURT_DMON_FOR_EACH_(macro, Type, ...) \
    __VA_OPT__(FORECOURT_DMON_EXPAND_(FORECOURT_DMON_FOR_EACH_HELPER_(macro, Type, __VA_ARGS__)))
#define FORECOURT_DMON_FOR_EACH_HELPER_(macro, Type, first, ...) \
    macro(Type, first)                                           \
        __VA_OPT__(, FORECOURT_DMON_FOR_EACH_AGAIN_ FORECOURT_DMON_PARENS_(macro, Type, __VA_ARGS__))
#define FORECOURT_DMON_FOR_EACH_AGAIN_() FORECOURT_DMON_FOR_EACH_HELPER_
