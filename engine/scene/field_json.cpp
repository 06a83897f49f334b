/*
 * Converts between JSON and the memory of reflected fields, driven by a TypeDesc that tells the
 * kind of a slot. readValue checks a JSON value and stores it, calling itself for list elements
 * and readBinding for bindings; problems are added to a list of errors along with their place.
 * References are not resolved while reading: the path goes to the reader's callback, and
 * setReference can resolve it against a world. writeValue is the way back, and shortestDouble
 * keeps its numbers short without changing the float they stand for.
 */
#include "engine/scene/field_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/asset.h"
#include "engine/core/world.h"
#include "engine/scene/scene_path.h"

namespace engine {

namespace {

bool isReference(FieldKind k) {
  return k == FieldKind::Object || k == FieldKind::ComponentRef || k == FieldKind::Template;
}

// The range is checked on the double, since casting one beyond the float range is undefined: 1e39
// is refused. out is written on success only.
bool readFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

// A failure midway leaves the earlier elements of out already written, so the callers here read
// into a local array and copy it to the field only on success.
bool readFloats(const Json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!readFloat(j[i], out[i])) return false;
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts three or four numbers, or '#' with six or eight hex digits; alpha is 1 when left out.
// Numbers in an array are not limited to 0..1. out changes only on success.
bool readColor(const Json& j, Color& out) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float v[4] = {1, 1, 1, 1};
    if (!readFloats(j, v, j.size())) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float v[4] = {1, 1, 1, 1};
  // The digit pairs start at positions 1, 3, 5 and, with nine characters, 7. "#ff8000" gives
  // 255/255, 128/255 and 0/255, about 1, 0.5 and 0.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

Json floats(std::initializer_list<float> v) {
  Json a = Json::array();
  for (float f : v) a.push_back(shortestDouble(f));
  return a;
}

const char* argText(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "a whole-number argument";
    case ArgKind::Float: return "a number argument";
    case ArgKind::Text: return "a text argument";
  }
  return "";
}

// Checks the binding against the operations its component kind declares before storing anything.
// Errors that later checks depend on, such as a missing target, return at once; an unknown key or
// a wrong argument is only noted, so several can be reported together.
void readBinding(void* slot, const Json& j, const ValueReader& reader, const std::string& where,
                 std::vector<std::string>& errors, const TypeDesc& d) {
  const size_t before = errors.size();
  auto fail = [&](const std::string& what) { errors.push_back(where + ": " + what); };
  if (!d.setOp || !d.setRef) return fail("the binding type " + d.typeName + " declares no operation access");
  if (!j.is_object())
    return fail("expected a binding {\"target\": \"path:Kind\", \"op\": \"Name\"}, got " + describeJson(j));
  for (const auto& [key, value] : j.items())
    if (key != "target" && key != "op" && key != "arg") fail("unknown key \"" + key + "\" in a binding");
  const auto target = j.find("target");
  const auto op = j.find("op");
  if (target == j.end() || !target->is_string()) return fail("a binding needs a \"target\" path with a component kind");
  if (op == j.end() || !op->is_string()) return fail("a binding needs an \"op\" name");
  std::string path, kind, error;
  if (!splitKind(target->get<std::string>(), path, kind, error)) return fail(error);
  if (kind.empty()) return fail("the target '" + path + "' names no component kind (write \"path:Kind\")");
  const ComponentType* type = Registry::instance().find(kind);
  if (!type) return fail("unknown component kind '" + kind + "'");
  const std::string name = op->get<std::string>();
  const OpInfo* info = type->op(name);
  if (!info) return fail(kind + " has no operation '" + name + "'");
  OpArg arg;
  const auto a = j.find("arg");
  const bool has = a != j.end();
  switch (info->arg) {
    case ArgKind::None:
      if (has) fail(kind + "." + name + " takes no argument");
      break;
    case ArgKind::Int:
      if (has && a->is_number_integer() && a->get<long long>() >= std::numeric_limits<int>::min() &&
          a->get<long long>() <= std::numeric_limits<int>::max())
        arg = static_cast<int>(a->get<long long>());
      else fail(kind + "." + name + " takes " + argText(info->arg) + (has ? ", got " + describeJson(*a) : ""));
      break;
    case ArgKind::Float: {
      float f = 0;
      if (has && readFloat(*a, f)) arg = f;
      else fail(kind + "." + name + " takes " + argText(info->arg) + (has ? ", got " + describeJson(*a) : ""));
      break;
    }
    case ArgKind::Text:
      if (has && a->is_string()) arg = a->get<std::string>();
      else fail(kind + "." + name + " takes " + argText(info->arg) + (has ? ", got " + describeJson(*a) : ""));
      break;
  }
  // The list may already hold errors of other fields, so success is judged by whether it has
  // grown.
  if (errors.size() != before) return;
  d.setOp(slot, name, std::move(arg));
  // The old target is cleared first, so it does not stay paired with the new operation when the
  // reader has no callback or the path does not resolve.
  d.setRef(slot, nullptr);
  if (reader.reference) reader.reference(d, slot, target->get<std::string>(), where);
}

}  // namespace

std::string expectedText(const TypeDesc& d) {
  switch (d.kind) {
    case FieldKind::Bool: return "true or false";
    case FieldKind::Int: return "a whole number";
    case FieldKind::Float: return "a number";
    case FieldKind::Text: return "a string";
    case FieldKind::Vec2: return "[x, y]";
    case FieldKind::Vec3: return "[x, y, z]";
    case FieldKind::Color: return "a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"";
    case FieldKind::Enum: {
      std::string names;
      for (const auto& n : d.enumNames) names += (names.empty() ? "\"" : ", \"") + n + "\"";
      return "one of " + names;
    }
    case FieldKind::Object: return "an object path or null";
    case FieldKind::ComponentRef: return "a path to a " + d.typeName + " component or null";
    case FieldKind::Template: return "a template path (\"#Name\") or null";
    case FieldKind::Asset: return "the name of a " + d.typeName + " or null";
    case FieldKind::List: return "a list";
    case FieldKind::Binding: return "a binding";
  }
  return "a value";
}

// An unsuitable value adds an error and leaves a plain field as it was. Lists differ: once their
// length is accepted they are resized and filled element by element, so good elements are stored
// even if others fail.
void readValue(const TypeDesc& d, void* slot, const Json& j, const ValueReader& reader, const std::string& where,
               std::vector<std::string>& errors) {
  auto wrong = [&] { errors.push_back(where + ": expected " + expectedText(d) + ", got " + describeJson(j)); };
  switch (d.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return wrong();
      *static_cast<bool*>(slot) = j.get<bool>();
      return;
    case FieldKind::Int: {
      if (!j.is_number_integer()) return wrong();
      // JSON can hold a positive integer as unsigned; read as long long, one above that range
      // could come out negative and pass, so only a value known to be negative is compared as
      // signed.
      const bool negative = !j.is_number_unsigned() && j.get<long long>() < 0;
      if (negative ? j.get<long long>() < std::numeric_limits<int>::min()
                   : j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        return void(errors.push_back(where + ": " + j.dump() + " is out of range for a whole number field"));
      *static_cast<int*>(slot) = static_cast<int>(j.get<long long>());
      return;
    }
    case FieldKind::Float: {
      float f = 0;
      if (!readFloat(j, f)) return wrong();
      *static_cast<float*>(slot) = f;
      return;
    }
    case FieldKind::Text:
      if (!j.is_string()) return wrong();
      *static_cast<std::string*>(slot) = j.get<std::string>();
      return;
    case FieldKind::Vec2: {
      float v[2];
      if (!readFloats(j, v, 2)) return wrong();
      *static_cast<Vec2*>(slot) = {v[0], v[1]};
      return;
    }
    case FieldKind::Vec3: {
      float v[3];
      if (!readFloats(j, v, 3)) return wrong();
      *static_cast<Vec3*>(slot) = {v[0], v[1], v[2]};
      return;
    }
    case FieldKind::Color: {
      Color c;
      if (!readColor(j, c)) return wrong();
      *static_cast<Color*>(slot) = c;
      return;
    }
    case FieldKind::Enum: {
      if (!j.is_string()) return wrong();
      // The position of the name is the value stored, and writeValue uses the same position to get
      // the name back. Matching is exact, including case.
      for (size_t i = 0; i < d.enumNames.size(); ++i)
        if (d.enumNames[i] == j.get_ref<const std::string&>()) return d.setEnum(slot, static_cast<int>(i));
      return wrong();
    }
    case FieldKind::Object:
    case FieldKind::ComponentRef:
    case FieldKind::Template:
      if (j.is_null()) {
        d.setRef(slot, nullptr);
        return;
      }
      if (!j.is_string() || j.get_ref<const std::string&>().empty()) return wrong();
      if (reader.reference) reader.reference(d, slot, j.get<std::string>(), where);
      return;
    case FieldKind::Asset: {
      if (j.is_null()) return d.setAsset(slot, nullptr);
      if (!j.is_string()) return wrong();
      Asset* a = reader.assets ? reader.assets->find(d.typeName, j.get<std::string>()) : nullptr;
      if (!a) return void(errors.push_back(where + ": no " + d.typeName + " named '" + j.get<std::string>() + "'"));
      d.setAsset(slot, a);
      return;
    }
    case FieldKind::List: {
      if (!j.is_array()) return wrong();
      // The length is checked before the resize, so an overlong list is refused without storage
      // being made for it.
      if (j.size() > kMaxListLength)
        return void(errors.push_back(where + ": a list of " + std::to_string(j.size()) +
                                     " is longer than the limit of " + std::to_string(kMaxListLength)));
      if (d.fixedSize && j.size() != d.fixedSize)
        return void(errors.push_back(where + ": expected exactly " + std::to_string(d.fixedSize) + " values, got " +
                                     std::to_string(j.size())));
      // The elements exist before the first is read, so this list does not grow while their
      // addresses are handed to the reader's callback. An error in the third element is reported
      // with "[2]" after where.
      d.resize(slot, j.size());
      for (size_t i = 0; i < j.size(); ++i)
        readValue(*d.element, d.at(slot, i), j[i], reader, where + "[" + std::to_string(i) + "]", errors);
      return;
    }
    case FieldKind::Binding: return readBinding(slot, j, reader, where, errors, d);
  }
}

// Returns false with error filled when the path does not resolve or the target does not fit the
// field. A binding takes a component of whatever kind the path names, a ComponentRef one that its
// setRef accepts, and Object and Template fields a whole object.
bool setReference(const World& world, const TypeDesc& d, void* slot, const std::string& path,
                  const SceneObject* context, std::string& error) {
  if (d.kind == FieldKind::Binding) {
    PathTarget t;
    if (!resolveTarget(world, path, context, t, error)) return false;
    if (!t.component) {
      error = "the target '" + path + "' names no component kind";
      return false;
    }
    d.setRef(slot, t.component);
    return true;
  }
  if (!isReference(d.kind)) {
    error = "not a reference field";
    return false;
  }
  std::string objectPart, kind;
  if (!splitKind(path, objectPart, kind, error)) return false;
  if (d.kind == FieldKind::ComponentRef) {
    PathTarget t;
    // The kind may be left out of the path: for a field of type Player, "Door" is looked up as
    // "Door:Player". A kind that is written is kept, and setRef below decides whether the
    // component fits.
    if (!resolveTarget(world, kind.empty() ? path + ":" + d.typeName : path, context, t, error)) return false;
    if (!d.setRef(slot, t.component)) {
      error = referenceText(t.component) + " is a " + t.component->kind() + ", not a " + d.typeName;
      return false;
    }
    return true;
  }
  if (!kind.empty()) {
    error = "'" + path + "' names a component, but the field holds an object";
    return false;
  }
  SceneObject* o = resolveObject(world, path, context, error);
  if (!o) return false;
  if (d.kind == FieldKind::Template && !o->isTemplate()) {
    error = "'" + path + "' is a live object, not a template (templates are written \"#Name\")";
    return false;
  }
  d.setRef(slot, o);
  return true;
}

// Empty references and assets become null, which readValue takes back as a cleared slot, and a
// colour is written with its four numbers even when alpha is 1.
Json writeValue(const TypeDesc& d, const void* slot) {
  switch (d.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(slot);
    case FieldKind::Int: return *static_cast<const int*>(slot);
    case FieldKind::Float: return shortestDouble(*static_cast<const float*>(slot));
    case FieldKind::Text: return *static_cast<const std::string*>(slot);
    case FieldKind::Vec2: {
      const Vec2 v = *static_cast<const Vec2*>(slot);
      return floats({v.x, v.y});
    }
    case FieldKind::Vec3: {
      const Vec3 v = *static_cast<const Vec3*>(slot);
      return floats({v.x, v.y, v.z});
    }
    case FieldKind::Color: {
      const Color c = *static_cast<const Color*>(slot);
      return floats({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Enum: {
      const int v = d.getEnum(slot);
      if (v >= 0 && static_cast<size_t>(v) < d.enumNames.size()) return d.enumNames[static_cast<size_t>(v)];
      // A value without a name is written as its number, though readValue accepts only names for
      // an enum.
      return v;
    }
    case FieldKind::Object:
    case FieldKind::ComponentRef:
    case FieldKind::Template: {
      const Tracked* t = d.getRef(slot);
      return t ? Json(referenceText(t)) : Json();
    }
    case FieldKind::Asset: {
      const Asset* a = d.getAsset(slot);
      return a ? Json(a->name) : Json();
    }
    case FieldKind::List: {
      Json a = Json::array();
      void* p = const_cast<void*>(slot);
      for (size_t i = 0, n = d.size(slot); i < n; ++i) a.push_back(writeValue(*d.element, d.at(p, i)));
      return a;
    }
    case FieldKind::Binding: {
      if (!d.getOp || !d.getRef) return Json();
      const Tracked* target = d.getRef(slot);
      Json o = Json::object();
      o["target"] = target ? Json(referenceText(target)) : Json();
      o["op"] = d.getOp(slot);
      const OpArg arg = d.getArg(slot);
      // The variant holds one type at a time, so at most one of these adds "arg". With none of the
      // three the key is left out, as readBinding wants for an operation without an argument.
      if (const int* i = std::get_if<int>(&arg)) o["arg"] = *i;
      if (const float* f = std::get_if<float>(&arg)) o["arg"] = shortestDouble(*f);
      if (const std::string* s = std::get_if<std::string>(&arg)) o["arg"] = *s;
      return o;
    }
  }
  return Json();
}

// Tries 6 to 9 significant digits and stops at the first text that reads back as the same float; 9
// are enough for any finite float. 0.1f, which is about 0.10000000149 as a double, comes back as
// 0.1, while 16777216 needs 8 digits.
double shortestDouble(float f) {
  // NaN does not equal itself, so the comparison in the loop could not succeed for it; infinities
  // are passed on unchanged too.
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buf[32];
  for (int precision = 6; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  return std::strtod(buf, nullptr);
}

}  // namespace engine
