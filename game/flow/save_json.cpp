/*
 * Turns the game's save data into JSON text and back. Writing appends straight to one string:
 * WriteTo opens an Obj for the braces and commas, and the WriteValue and WriteList overloads fill
 * in the members, with a TextCache, when given, supplying text for entries that have not changed.
 * Reading parses the text with nlohmann::json, then a Reader copies the members it finds into a
 * copy of the caller's data, which replaces the original only at the end. A member that is missing
 * or of the wrong kind keeps its earlier value, so the key names on both sides must stay the same.
 */
#include "game/flow/save_json.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>

namespace game::savejson {
namespace {

// ---- writing ----

void AppendInt(std::string& s, long long v) {
    // The longest value, the lowest long long, takes 20 characters, so to_chars cannot run out of
    // room and its error code needs no check.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

void AppendFloat(std::string& s, float v) {
    if (!std::isfinite(v)) {
        s += "null";  // JSON has no NaN or infinity; a reader keeps its own value instead
        return;
    }
    // The shortest text that reads back to the same float.
    fmt::format_to(std::back_inserter(s), "{}", v);
}

// Length of a valid UTF-8 sequence starting at p, or 0.
size_t Utf8Length(const unsigned char* p, size_t left) {
    // Reads the first byte before looking at left, so the caller must have at least one byte. The
    // lead byte gives the length and the top bits of the code point; each byte after it adds six
    // more. For E2 82 AC: n is 3 and cp starts at 2, becomes 0x82, then 0x20AC.
    const unsigned char c = p[0];
    size_t n;
    uint32_t cp;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        // A continuation byte (0x80 to 0xBF) or a lead byte from 0xF8 up cannot start a sequence.
        return 0;
    }
    // Has to come before the loop, which would otherwise read past the end of a string cut off in
    // the middle of a character.
    if (n > left) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) return 0;  // overlong
    // Refuses values beyond Unicode's last code point, such as F4 90 80 80 (0x110000), and the
    // surrogate halves, which UTF-8 may not encode.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// A JSON string; bytes that are not valid UTF-8 become U+FFFD so the file always reads back.
void AppendString(std::string& s, const std::string& v) {
    s += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    const size_t len = v.size();
    // The loop header does not step i; every branch must move it on by at least one byte or the
    // loop would not end.
    for (size_t i = 0; i < len;) {
        // Plain printable ASCII goes over in one piece.
        size_t run = i;
        while (run < len && p[run] >= 0x20 && p[run] < 0x80 && p[run] != '"' && p[run] != '\\') ++run;
        if (run > i) {
            s.append(v, i, run - i);
            i = run;
            continue;
        }
        const unsigned char c = p[i];
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            switch (c) {
                case '\n':
                    s += "\\n";
                    break;
                case '\r':
                    s += "\\r";
                    break;
                case '\t':
                    s += "\\t";
                    break;
                default:
                    fmt::format_to(std::back_inserter(s), "\\u{:04x}", c);
            }
            ++i;
        } else if (c < 0x80) {
            s += static_cast<char>(c);
            ++i;
        } else {
            const size_t n = Utf8Length(p + i, len - i);
            // Only one byte is given up, so the next is tried as a start of its own: C3 followed
            // by the letter A gives one U+FFFD and then the A, not a lost letter.
            if (n == 0) {
                s += "\xEF\xBF\xBD";
                ++i;
            } else {
                s.append(v, i, n);
                i += n;
            }
        }
    }
    s += '"';
}

// One JSON object being written: the constructor adds the opening brace and the destructor the
// closing one, so the object's lifetime sets where it ends. A temporary closes at the end of its
// statement; a named Obj closes at the end of its scope, and nothing that belongs after the object
// may be appended before that. Copying is barred because a copy would add a second closing brace.
class Obj {
  public:
    explicit Obj(std::string& s) : s_(s) { s_ += '{'; }
    ~Obj() { s_ += '}'; }
    Obj(const Obj&) = delete;
    Obj& operator=(const Obj&) = delete;
    // Writes the comma, if one is due, and the key, then hands back the string so that the caller
    // can append the value right away. Exactly one value must follow each call. The key is not
    // escaped, so it must hold no quotes, backslashes or control characters.
    std::string& Key(const char* k) {
        if (!first_) s_ += ',';
        first_ = false;
        s_ += '"';
        s_ += k;
        s_ += "\":";
        return s_;
    }
    Obj& Int(const char* k, long long v) {
        AppendInt(Key(k), v);
        return *this;
    }
    Obj& Float(const char* k, float v) {
        AppendFloat(Key(k), v);
        return *this;
    }
    Obj& Bool(const char* k, bool v) {
        Key(k) += v ? "true" : "false";
        return *this;
    }
    Obj& Str(const char* k, const std::string& v) {
        AppendString(Key(k), v);
        return *this;
    }

  private:
    std::string& s_;
    bool first_ = true;
};

// The overloads of WriteValue let the list templates below write an element by its type alone.
// Those for int32_t and bool must stay above the templates, since for built-in types a template
// finds only the overloads declared before it.
void WriteValue(std::string& s, int32_t v) {
    AppendInt(s, v);
}
void WriteValue(std::string& s, bool v) {
    s += v ? "true" : "false";
}
void WriteValue(std::string& s, const TimeStamp& t) {
    Obj(s).Int("hour", t.hour).Int("minute", t.minute).Int("second", t.second);
}
void WriteValue(std::string& s, const glm::vec3& v) {
    Obj(s).Float("x", v.x).Float("y", v.y).Float("z", v.z);
}
// The sold list is what grows with play (thousands of entries), so its entries are put together in
// a small buffer and appended in one piece instead of member by member.
template <size_t N>
char* PutLiteral(char* p, const char (&lit)[N]) {
    // N counts the literal's closing zero, which must not end up in the JSON.
    std::memcpy(p, lit, N - 1);
    return p + (N - 1);
}
char* PutInt(char* p, int32_t v) {
    return std::to_chars(p, p + 12, v).ptr;  // "-2147483648" is 11 characters
}
void WriteValue(std::string& s, const CarSoldData& c) {
    // The 11 is the length of the literal without its closing zero: the brace, the quoted key of 9
    // characters and the colon. It must change along with the key.
    s.append("{\"carName\":", 11);
    // The name goes directly to s because it needs escaping and has no fixed length, so it could
    // not share the fixed buffer.
    AppendString(s, c.carName);
    // At most 65 bytes are used: 31 for the three keys with their punctuation, 33 for three
    // numbers of 11 characters, and the closing brace. Nothing checks this at run time, so a new
    // field has to be counted in.
    char buf[96];
    char* p = PutLiteral(buf, ",\"salePrice\":");
    p = PutInt(p, c.salePrice);
    p = PutLiteral(p, ",\"cost\":");
    p = PutInt(p, c.cost);
    p = PutLiteral(p, ",\"profit\":");
    p = PutInt(p, c.profit);
    *p++ = '}';
    s.append(buf, static_cast<size_t>(p - buf));
}
void WriteValue(std::string& s, const EngineeringFirms& f) {
    Obj(s)
        .Int("price", f.price)
        .Str("typeSpecialty", f.typeSpecialty)
        .Int("carType", f.carType)
        .Int("maxCars", f.maxCars)
        .Int("curCar", f.curCar);
}
void WriteValue(std::string& s, const empStatClass_Sales& e) {
    Obj(s).Float("level", e.level).Float("a", e.a).Float("b", e.b).Float("c", e.c).Int("salary", e.salary);
}
void WriteValue(std::string& s, const empStatClass_Mechanics& e) {
    Obj(s).Int("level", e.level).Float("a", e.a).Float("b", e.b).Float("c", e.c).Int("salary", e.salary);
}
void WriteValue(std::string& s, const myProp& p) {
    // A named Obj, since the orientation and position are objects written through Key. Each of
    // them closes its own brace within its WriteValue call, before the next member is added to
    // this one.
    Obj o(s);
    o.Bool("tileObjectUsed", p.tileObjectUsed).Int("currentObjectOn", p.currentObjectOn);
    WriteValue(o.Key("currentObjectOrientation"), p.currentObjectOrientation);
    WriteValue(o.Key("currentObjectPosition"), p.currentObjectPosition);
    o.Int("daysOnLot", p.daysOnLot);
}

template <typename T>
void WriteList(std::string& s, const std::vector<T>& v) {
    s += '[';
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) s += ',';
        WriteValue(s, static_cast<T>(v[i]));
    }
    s += ']';
}
// vector<bool> hands out proxies; the cast above turns them into bools.
template <typename T>
void WriteList(std::string& s, const SharedList<T>& v) {
    // Null and empty stay apart: a null list is written as null and an empty one as [], and the
    // Reader restores each as it was.
    if (!v)
        s += "null";
    else
        WriteList(s, *v);
}

// Entry i's text, taken from the cache while the entry is the value it was made from.
template <typename T>
void WriteCached(std::string& s, const T& v, std::vector<std::pair<T, std::string>>* cache, size_t i) {
    if (!cache) {
        WriteValue(s, v);
        return;
    }
    // Grows on demand and never shrinks. Slots left over from a longer list do no harm, as each is
    // compared with the current entry before its text is used. The resize must come before the
    // reference below is taken, because it can move the slots.
    if (cache->size() <= i) cache->resize(i + 1);
    auto& [was, text] = (*cache)[i];
    // Empty text marks a slot that was never filled. Without that test an entry equal to a default
    // T would match the new slot's default value, and nothing would be written for it.
    if (text.empty() || !(was == v)) {
        text.clear();
        WriteValue(text, v);
        was = v;
    }
    s += text;
}

template <typename T>
void WriteList(std::string& s, const SharedList<T>& v, std::vector<std::pair<T, std::string>>* cache) {
    if (!v) {
        s += "null";
        return;
    }
    s += '[';
    for (size_t i = 0; i < v->size(); ++i) {
        if (i) s += ',';
        WriteCached(s, (*v)[i], cache, i);
    }
    s += ']';
}

// The sold list: only the entries past the kept text are made.
void WriteSoldList(std::string& s, const SharedList<CarSoldData>& v, TextCache* c) {
    // Without a cache, or with a null list, there is no kept text to extend, so the plain form
    // does the work.
    if (!v || !c) {
        WriteList(s, v);
        return;
    }
    const std::vector<CarSoldData>& list = *v;
    // The kept text counts only if this is the same list object, it has not become shorter, and
    // the last entry already written is unchanged. Entries before that one are not compared, so
    // this relies on the list changing only by growth at its end.
    const bool keep = c->soldList.lock() == v && c->soldCount <= list.size() &&
                      (c->soldCount == 0 || list[c->soldCount - 1] == c->soldLast);
    if (!keep) {
        // Remembers the new list and drops the old text; with the count at 0 the loop below writes
        // the whole list.
        c->soldList = v;
        c->soldCount = 0;
        c->soldText.clear();
    }
    for (size_t i = c->soldCount; i < list.size(); ++i) {
        // The comma depends on the place in the whole list, not on the first entry of this run, so
        // new text joins onto the kept text. With 3 entries kept and 5 in the list, a comma and
        // entry 3, then a comma and entry 4 are added.
        if (i) c->soldText += ',';
        WriteValue(c->soldText, list[i]);
    }
    c->soldCount = list.size();
    // An empty list leaves soldLast as it was; the count of 0 keeps it from being looked at next
    // time.
    if (!list.empty()) c->soldLast = list.back();
    s += '[';
    s += c->soldText;
    s += ']';
}

// ---- reading ----

using json = nlohmann::json;

// Copies JSON values into typed fields and notes what it had to refuse. The Get overloads return
// false when the value was refused, and out then keeps what it held. For a nested object a second
// Reader shares the same warnings but has a longer path, so a bad hour inside curDayTime is
// reported as "curDayTime.hour: expected a whole number".
struct Reader {
    std::vector<std::string>& warnings;
    std::string path;

    void Skip(const std::string& key, const char* want) {
        warnings.push_back(fmt::format("{}{}: expected {}", path, key, want));
    }
    // The pointer leads into the parsed document and is good only as long as that document lives.
    const json* Member(const json& o, const char* key) {
        auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    }
    bool Get(const json& j, const std::string& key, int32_t& out) {
        if (j.is_number_integer()) {
            const auto v = j.get<long long>();
            // A number too large for the field is refused, not cut down: 2147483648 is one past
            // the top, so it brings a warning and the field keeps its value. A number written as
            // 3.0 is refused too, because the parser stores it as floating point.
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                out = static_cast<int32_t>(v);
                return true;
            }
        } else if (j.is_number_unsigned()) {
            const auto v = j.get<unsigned long long>();
            if (v <= static_cast<unsigned long long>(std::numeric_limits<int32_t>::max())) {
                out = static_cast<int32_t>(v);
                return true;
            }
        }
        Skip(key, "a whole number");
        return false;
    }
    bool Get(const json& j, const std::string& key, float& out) {
        if (j.is_number()) {
            const double v = j.get<double>();
            // The range is checked while the value is still a double, since converting one that a
            // float cannot hold is undefined. A value such as 1e39 brings a warning.
            if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) {
                out = static_cast<float>(v);
                return true;
            }
        }
        // Null passes without a warning because AppendFloat writes it for NaN and infinity.
        if (!j.is_null()) Skip(key, "a number");
        return false;
    }
    bool Get(const json& j, const std::string& key, bool& out) {
        if (j.is_boolean()) {
            out = j.get<bool>();
            return true;
        }
        Skip(key, "true or false");
        return false;
    }
    bool Get(const json& j, const std::string& key, std::string& out) {
        if (j.is_string()) {
            out = j.get<std::string>();
            return true;
        }
        if (!j.is_null()) Skip(key, "a text");
        return false;
    }
    bool Get(const json& j, const std::string& key, TimeStamp& out) {
        // The comma operator records the warning and then yields false. Null is refused here as
        // well, unlike in the overloads for sold cars, firms and employees.
        if (!j.is_object()) return Skip(key, "an object"), false;
        Reader n{warnings, path + key + "."};
        n.Field(j, "hour", out.hour);
        n.Field(j, "minute", out.minute);
        n.Field(j, "second", out.second);
        return true;
    }
    bool Get(const json& j, const std::string& key, glm::vec3& out) {
        if (!j.is_object()) return Skip(key, "an object"), false;
        Reader n{warnings, path + key + "."};
        n.Field(j, "x", out.x);
        n.Field(j, "y", out.y);
        n.Field(j, "z", out.z);
        return true;
    }
    bool Get(const json& j, const std::string& key, CarSoldData& out) {
        // Null counts as read and leaves out as it was, with no warning. Inside a list that gives
        // an entry with default values, so the entries after it keep their places.
        if (!j.is_object()) return j.is_null() || (Skip(key, "an object"), false);
        Reader n{warnings, path + key + "."};
        n.Field(j, "carName", out.carName);
        n.Field(j, "salePrice", out.salePrice);
        n.Field(j, "cost", out.cost);
        n.Field(j, "profit", out.profit);
        return true;
    }
    bool Get(const json& j, const std::string& key, EngineeringFirms& out) {
        if (!j.is_object()) return j.is_null() || (Skip(key, "an object"), false);
        Reader n{warnings, path + key + "."};
        n.Field(j, "price", out.price);
        n.Field(j, "typeSpecialty", out.typeSpecialty);
        n.Field(j, "carType", out.carType);
        n.Field(j, "maxCars", out.maxCars);
        n.Field(j, "curCar", out.curCar);
        return true;
    }
    // Salespeople and mechanics keep the same fields (the level's number type differs).
    template <typename Stats>
    requires std::is_same_v<Stats, empStatClass_Sales> || std::is_same_v<Stats, empStatClass_Mechanics>
    bool Get(const json& j, const std::string& key, Stats& out) {
        if (!j.is_object()) return j.is_null() || (Skip(key, "an object"), false);
        Reader n{warnings, path + key + "."};
        n.Field(j, "level", out.level);
        n.Field(j, "a", out.a);
        n.Field(j, "b", out.b);
        n.Field(j, "c", out.c);
        n.Field(j, "salary", out.salary);
        return true;
    }
    bool Get(const json& j, const std::string& key, myProp& out) {
        if (!j.is_object()) return Skip(key, "an object"), false;
        Reader n{warnings, path + key + "."};
        n.Field(j, "tileObjectUsed", out.tileObjectUsed);
        n.Field(j, "currentObjectOn", out.currentObjectOn);
        n.Field(j, "currentObjectOrientation", out.currentObjectOrientation);
        n.Field(j, "currentObjectPosition", out.currentObjectPosition);
        n.Field(j, "daysOnLot", out.daysOnLot);
        return true;
    }
    // A list member: null sets the list to null; an element of the wrong kind keeps a fresh value.
    template <typename T>
    bool Get(const json& j, const std::string& key, SharedList<T>& out) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_array()) return Skip(key, "a list or null"), false;
        // Builds a new list instead of refilling the old one, which the caller's data may still
        // share through the copy made in Read.
        auto list = MakeList<T>();
        list->reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // A fresh value for each element, added whether or not Get accepted it, so that
            // positions hold: in a list of whole numbers, 1, "x", 3 reads as 1, 0, 3 with a
            // warning for element [1].
            T v{};
            Get(j[i], fmt::format("{}[{}]", key, i), v);
            list->push_back(v);
        }
        out = std::move(list);
        return true;
    }

    template <typename T>
    void Field(const json& o, const char* key, T& out) {
        // A missing key is no error and gives no warning; the field keeps the value it came with.
        // That lets a save without a newer field still load.
        if (const json* m = Member(o, key)) Get(*m, key, out);
    }
};

bool ParseObject(const std::string& text, json& out, ReadResult& res) {
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before anything else is asked of it.
    out = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        res.error = "not valid JSON";
        return false;
    }
    if (!out.is_object()) {
        res.error = "not a JSON object";
        return false;
    }
    return true;
}

}  // namespace

// Appends to s without clearing it, so the caller decides what stands before the object. The chain
// of calls breaks off wherever a member is an object or a list, as those are written through Key.
// A member added here needs its match, under the same key, in Read.
void WriteTo(std::string& s, const GameData& d, TextCache* cache) {
    Obj o(s);
    o.Int("curDay", d.curDay)
        .Int("curCash", d.curCash)
        .Int("curLevel", d.curLevel)
        .Float("xp", d.xp)
        .Float("curXPFill", d.curXPFill)
        .Float("curXpNumFillAmt", d.curXpNumFillAmt)
        .Int("mascotNumber", d.mascotNumber)
        .Str("mascotName", d.mascotName);
    WriteValue(o.Key("curDayTime"), d.curDayTime);
    WriteList(o.Key("adValues"), d.adValues);
    o.Bool("didTutorial", d.didTutorial);
    WriteList(o.Key("Locked_Concession"), d.Locked_Concession);
    WriteList(o.Key("boughtVendors"), d.boughtVendors);
    WriteList(o.Key("hired_Mech"), d.hired_Mech);
    WriteList(o.Key("hired_Sales"), d.hired_Sales);
    WriteList(o.Key("firms"), d.firms);
    WriteSoldList(o.Key("carsSoldForeverReport"), d.carsSoldForeverReport, cache);
    o.Int("coupeLvl", d.coupeLvl)
        .Int("sportsLvl", d.sportsLvl)
        .Int("trucksLvl", d.trucksLvl)
        .Int("coupePerMin", d.coupePerMin)
        .Int("sportsPerMin", d.sportsPerMin)
        .Int("trucksPerMin", d.trucksPerMin)
        .Int("coupeCost", d.coupeCost)
        .Int("sportsCost", d.sportsCost)
        .Int("trucksCost", d.trucksCost)
        .Int("showroomLvl", d.showroomLvl)
        .Int("performanceLvl", d.performanceLvl)
        .Int("shopLvl", d.shopLvl)
        .Int("trainingLvl", d.trainingLvl)
        .Int("parkingLotLvl", d.parkingLotLvl)
        .Int("parkingCost", d.parkingCost)
        .Bool("unlockedMechanic", d.unlockedMechanic)
        .Bool("unlockedCarWash", d.unlockedCarWash)
        .Int("vehSales", d.vehSales)
        .Int("serviceRev", d.serviceRev)
        .Int("vehProfit", d.vehProfit)
        .Int("wagesPaid", d.wagesPaid);
}

void WriteTo(std::string& s, const TileData& d, TextCache* cache) {
    Obj o(s);
    // This is the same string as s, now standing just after the key, so the list can be written by
    // hand.
    std::string& out = o.Key("tileProps");
    out += '[';
    for (size_t i = 0; i < d.tileProps.size(); ++i) {
        if (i) out += ',';
        // An empty tile still writes null, because an entry's place in the list is its tile number
        // when read back.
        if (d.tileProps[i])
            WriteCached(out, *d.tileProps[i], cache ? &cache->tiles : nullptr, i);
        else
            out += "null";
    }
    out += ']';
}

void WriteTo(std::string& s, const EmployeeData& d, TextCache* cache) {
    Obj o(s);
    // Salespeople and mechanics have separate caches, since a slot is found by its index alone
    // within a cache of one entry type.
    WriteList(o.Key("empSalesStats"), d.empSalesStats, cache ? &cache->sales : nullptr);
    WriteList(o.Key("empMechanicsStats"), d.empMechanicsStats, cache ? &cache->mechanics : nullptr);
}

// The three Write functions start from an empty string and use no cache, so they make the whole
// text anew each time. The closing brace is in place once WriteTo returns.
std::string Write(const GameData& d) {
    std::string s;
    WriteTo(s, d);
    return s;
}
std::string Write(const TileData& d) {
    std::string s;
    WriteTo(s, d);
    return s;
}
std::string Write(const EmployeeData& d) {
    std::string s;
    WriteTo(s, d);
    return s;
}

ReadResult Read(const std::string& text, GameData& out) {
    ReadResult res;
    json j;
    if (!ParseObject(text, j, res)) return res;
    // Fields are read into a copy that starts from the caller's values, and these serve as the
    // defaults for whatever the text lacks. If parsing fails, out has not been touched.
    GameData d = out;
    Reader r{res.warnings, ""};
    r.Field(j, "curDay", d.curDay);
    r.Field(j, "curCash", d.curCash);
    r.Field(j, "curLevel", d.curLevel);
    r.Field(j, "xp", d.xp);
    r.Field(j, "curXPFill", d.curXPFill);
    r.Field(j, "curXpNumFillAmt", d.curXpNumFillAmt);
    r.Field(j, "mascotNumber", d.mascotNumber);
    r.Field(j, "mascotName", d.mascotName);
    r.Field(j, "curDayTime", d.curDayTime);
    r.Field(j, "adValues", d.adValues);
    r.Field(j, "didTutorial", d.didTutorial);
    r.Field(j, "Locked_Concession", d.Locked_Concession);
    r.Field(j, "boughtVendors", d.boughtVendors);
    r.Field(j, "hired_Mech", d.hired_Mech);
    r.Field(j, "hired_Sales", d.hired_Sales);
    r.Field(j, "firms", d.firms);
    r.Field(j, "carsSoldForeverReport", d.carsSoldForeverReport);
    r.Field(j, "coupeLvl", d.coupeLvl);
    r.Field(j, "sportsLvl", d.sportsLvl);
    r.Field(j, "trucksLvl", d.trucksLvl);
    r.Field(j, "coupePerMin", d.coupePerMin);
    r.Field(j, "sportsPerMin", d.sportsPerMin);
    r.Field(j, "trucksPerMin", d.trucksPerMin);
    r.Field(j, "coupeCost", d.coupeCost);
    r.Field(j, "sportsCost", d.sportsCost);
    r.Field(j, "trucksCost", d.trucksCost);
    r.Field(j, "showroomLvl", d.showroomLvl);
    r.Field(j, "performanceLvl", d.performanceLvl);
    r.Field(j, "shopLvl", d.shopLvl);
    r.Field(j, "trainingLvl", d.trainingLvl);
    r.Field(j, "parkingLotLvl", d.parkingLotLvl);
    r.Field(j, "parkingCost", d.parkingCost);
    r.Field(j, "unlockedMechanic", d.unlockedMechanic);
    r.Field(j, "unlockedCarWash", d.unlockedCarWash);
    r.Field(j, "vehSales", d.vehSales);
    r.Field(j, "serviceRev", d.serviceRev);
    r.Field(j, "vehProfit", d.vehProfit);
    r.Field(j, "wagesPaid", d.wagesPaid);
    out = std::move(d);
    // Set even when there are warnings: ok means the text was a JSON object, not that every member
    // was accepted.
    res.ok = true;
    return res;
}

ReadResult Read(const std::string& text, TileData& out) {
    ReadResult res;
    json j;
    if (!ParseObject(text, j, res)) return res;
    TileData d = out;
    Reader r{res.warnings, ""};
    // Read by hand, not through Field, because the tiles are a plain list of pointers with a fixed
    // length. A missing member leaves the caller's tiles as they are.
    if (const json* list = r.Member(j, "tileProps")) {
        if (list->is_array()) {
            // Clears every tile first, so a list shorter than kTileCount leaves the remaining
            // tiles empty instead of holding old props.
            d.tileProps.assign(TileData::kTileCount, nullptr);
            if (list->size() > TileData::kTileCount)
                res.warnings.push_back(fmt::format("tileProps: {} entries, only the first {} are read",
                                                   list->size(), TileData::kTileCount));
            for (size_t i = 0; i < list->size() && i < TileData::kTileCount; ++i) {
                const json& e = (*list)[i];
                // Null is the normal mark of an empty tile; passed to Get it would cause a
                // warning.
                if (e.is_null()) continue;
                auto p = std::make_shared<myProp>();
                // The prop is stored only when its entry was an object; otherwise the tile stays
                // empty and the warning names its index.
                if (r.Get(e, fmt::format("tileProps[{}]", i), *p)) d.tileProps[i] = std::move(p);
            }
        } else if (list->is_null()) {
            // An explicit null empties the lot, whereas a value of any other wrong kind below
            // brings a warning and keeps the tiles.
            d.tileProps.assign(TileData::kTileCount, nullptr);
        } else {
            r.Skip("tileProps", "a list");
        }
    }
    out = std::move(d);
    res.ok = true;
    return res;
}

ReadResult Read(const std::string& text, EmployeeData& out) {
    ReadResult res;
    json j;
    if (!ParseObject(text, j, res)) return res;
    // Works on a copy, as for GameData. A null list replaces the caller's list with null, while a
    // missing one leaves it in place.
    EmployeeData d = out;
    Reader r{res.warnings, ""};
    r.Field(j, "empSalesStats", d.empSalesStats);
    r.Field(j, "empMechanicsStats", d.empMechanicsStats);
    out = std::move(d);
    res.ok = true;
    return res;
}

}  // namespace game::savejson
