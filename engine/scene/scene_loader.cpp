/*
 * Builds a scene in fixed passes: read the file and its imports, create and fill assets, declare
 * and complete templates, build the live objects, resolve references, validate. References wait in
 * a list until their targets exist; a template is completed earlier when an instance has to copy
 * it. Most problems are only noted and the load goes on, so one run can report many, but a single
 * one ends in unloadScene instead of activation. Pending slots, template entries and definitions
 * are held by pointer, so what they point into must not move during a load.
 */
#include "engine/scene/scene_loader.h"

#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/world.h"
#include "engine/scene/choice.h"
#include "engine/scene/field_json.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_path.h"

namespace engine {

namespace {

constexpr size_t kMaxObjects = 100000;  // after template instances are expanded
// Counts the nesting written in one tree, starting from 0 at a live root or a template's root. The
// levels inside a copied template are not added, so a finished tree can be deeper than this.
constexpr int kMaxTreeDepth = 32;
constexpr int kMaxTemplateNesting = 16;
constexpr size_t kMaxFiles = 64;
constexpr size_t kMaxErrors = 500;

// One file of the load. Template definitions and asset fields point into doc, and pending
// references point to the Source, so both must stay in place and unchanged until the load ends.
struct Source {
  std::string path, label;
  Json doc;
  std::string dir, labelDir;  // the folders of path and label, where the names in it start
};

// A reference read before its target exists; resolved once the tree it
// belongs to is built.
struct PendingRef {
  const TypeDesc* type;
  // Points at the value inside the component, or inside a list that it holds, so that storage must
  // not be replaced before the reference is resolved.
  void* slot;
  std::string path;
  SceneObject* context;
  const Source* source;
  std::string where;  // "object path: Kind.field"
};

// A Shell has only its root object. Building fills it in, Built has all its objects but unresolved
// references, and only Done may be copied. A template met in Building or Resolving is still being
// worked on further up the call stack.
struct TemplateEntry {
  enum class State { Shell, Building, Built, Resolving, Done };
  const Json* def = nullptr;
  const Source* source = nullptr;
  SceneObject* root = nullptr;
  State state = State::Shell;
  std::vector<PendingRef> refs;
};

size_t countObjects(const SceneObject& o) {
  size_t n = 1;
  for (const auto& c : o.children()) n += countObjects(*c);
  return n;
}

// Names the first key that is not allowed and stops there. Callers report it and carry on with the
// keys they know, so a misspelt key does not hide later problems.
bool checkKeys(const Json& j, std::initializer_list<const char*> allowed, std::string& unknown) {
  for (const auto& [key, value] : j.items()) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || key == a;
    if (!ok) {
      unknown = key;
      return false;
    }
  }
  return true;
}

class Loader {
 public:
  Loader(World& world, std::vector<std::string>& errors) : world_(world), errors_(errors) {}

  bool run(const SceneFile& file) {
    before_ = errors_.size();
    if (!readSource(file.path, file.label, true)) return finish();
    {
      // No callback runs until the whole scene is built and checked.
      World::BuildScope scope(world_);
      // Assets come first because fields of components name them. Declaring every template before
      // completing one lets a template use another that is written further down or in another
      // file.
      loadAssets();
      declareTemplates();
      // The result can be ignored: at this level no template is Building or Resolving, the only
      // states for which complete returns false.
      for (TemplateEntry* t : templateOrder_) complete(*t);
      const Source& scene = sources_.front();
      // setField queues references in whatever list refs_ points to. Outside buildStructure that
      // is null until this line, so it has to come before the first build.
      refs_ = &liveRefs_;
      if (const auto it = scene.doc.find("objects"); it != scene.doc.end()) {
        if (!it->is_array()) fail(scene, nullptr, "\"objects\" must be a list of objects");
        else
          for (const Json& def : *it)
            if (SceneObject* o = build(def, nullptr, scene, 0)) liveRoots_.push_back(o);
      }
      resolve(liveRefs_, false);
      // Validation waits until references are resolved, so a component's own checks see them set.
      // Templates are validated as well, which reports a bad one even if nothing places it.
      const ChoiceLookup lists(world_);
      for (TemplateEntry* t : templateOrder_) validate(*t->root, *t->source, lists);
      for (SceneObject* o : liveRoots_) validate(*o, scene, lists);
      // Only live objects are counted here: a template may hold such a kind, and each copy placed
      // in the scene then counts. One map serves all roots, so copies under different roots are
      // noticed too.
      std::map<std::string, std::string> firstOfKind;
      for (SceneObject* o : liveRoots_) checkOneOfAKind(*o, scene, firstOfKind);
    }
    return finish();
  }

 private:
  bool finish() {
    if (skipped_) errors_.push_back("... and " + std::to_string(skipped_) + " more errors");
    // The caller's list may have held messages before the load, so success means that it has not
    // grown, not that it is empty. On the success path run has already left its BuildScope, so
    // activation happens outside it.
    if (errors_.size() == before_) {
      // By reference: a created callback may load another scene, which destroys this one.
      std::vector<Ref<SceneObject>> roots(liveRoots_.begin(), liveRoots_.end());
      for (const Ref<SceneObject>& o : roots)
        if (o) world_.activate(*o);
      return true;
    }
    world_.unloadScene();  // nothing was activated, so no callback has run
    return false;
  }

  void fail(const Source& src, const SceneObject* o, const std::string& what) {
    // The limit applies to this load alone. If the list held 3 messages at the start, it stops
    // growing at 503; later failures only raise skipped_, which finish turns into one closing
    // line.
    if (errors_.size() - before_ >= kMaxErrors) {
      ++skipped_;
      return;
    }
    errors_.push_back(src.label + ": " + (o ? objectPath(*o) + ": " : "") + what);
  }
  void failAll(const Source& src, const SceneObject* o, const std::vector<std::string>& whats) {
    for (const auto& w : whats) fail(src, o, w);
  }

  // ---- Files

  bool readSource(const std::string& path, const std::string& label, bool isScene) {
    // Every path is the scene's folder joined with import names, so resolving
    // "." and ".." in the text finds the same file named twice without asking
    // the file system (which costs milliseconds a load on the page).
    if (!seenFiles_.insert(std::filesystem::path(path).lexically_normal().string()).second)
      return true;  // imported twice: once is enough
    // The scene file counts as one of the 64. A false from here or from a failed read travels up
    // through all importing files and ends the load, while other problems are noted and reading
    // goes on.
    if (sources_.size() == kMaxFiles) {
      errors_.push_back(label + ": more than " + std::to_string(kMaxFiles) + " files are imported");
      return false;
    }
    // src is still used after the recursive calls below have added more sources. A deque leaves
    // existing elements in place when it grows at the end; a vector could move them.
    Source& src = sources_.emplace_back(Source{path,
                                               label,
                                               {},
                                               std::filesystem::path(path).parent_path().string(),
                                               std::filesystem::path(label).parent_path().string()});
    std::string error;
    if (!readJsonFile(path, src.doc, error)) {
      errors_.push_back(label + ": " + error);
      return false;
    }
    if (!src.doc.is_object()) {
      fail(src, nullptr, "a scene file holds one JSON object, not " + describeJson(src.doc));
      return false;
    }
    std::string unknown;
    if (isScene ? !checkKeys(src.doc, {"imports", "assets", "templates", "objects"}, unknown)
                : !checkKeys(src.doc, {"imports", "assets", "templates"}, unknown))
      fail(src, nullptr,
           "unknown key \"" + unknown + "\"" +
               (isScene ? "" : " (an imported file holds only imports, assets and templates)"));
    const auto imports = src.doc.find("imports");
    if (imports == src.doc.end()) return true;
    if (!imports->is_array()) {
      fail(src, nullptr, "\"imports\" must be a list of file names");
      return true;
    }
    for (const Json& name : *imports) {
      if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
        fail(src, nullptr, "an import must be a file name, not " + describeJson(name));
        continue;
      }
      const std::string& n = name.get_ref<const std::string&>();
      // Names start at the folder of the importing file: "b.json" named in "parts/a.json" is read
      // as "parts/b.json", and the label is joined the same way for messages. Files that import
      // each other come to an end because the second visit finds the path in seenFiles_.
      if (!readSource((std::filesystem::path(src.dir) / n).string(), src.labelDir.empty() ? n : src.labelDir + "/" + n,
                      false))
        return false;
    }
    return true;
  }

  // ---- Assets: created first (so they may name each other), then filled.

  void loadAssets() {
    struct Filling {
      const AssetType* type;
      Asset* asset;
      const Json* fields;
      const Source* source;
    };
    std::vector<Filling> fills;
    std::set<std::string> declared;
    ReadFiles read;
    for (const Source& src : sources_) {
      const auto assets = src.doc.find("assets");
      if (assets == src.doc.end()) continue;
      if (!assets->is_object()) {
        fail(src, nullptr, "\"assets\" must be an object of asset types");
        continue;
      }
      for (const auto& [typeName, byName] : assets->items()) {
        const AssetType* type = Registry::instance().findAsset(typeName);
        if (!type) {
          fail(src, nullptr, "assets: unknown asset type '" + typeName + "'");
          continue;
        }
        if (!byName.is_object()) {
          fail(src, nullptr, "assets: " + typeName + " must be an object of named assets");
          continue;
        }
        for (const auto& [name, fields] : byName.items()) {
          // The set spans all files, so the same asset in two imports is an error too. The type is
          // part of the key, so a Mesh and a Texture may both be called "rock".
          if (!declared.insert(typeName + "/" + name).second) {
            fail(src, nullptr, "assets: " + typeName + " '" + name + "' is declared twice");
            continue;
          }
          // An asset of that name from an earlier scene is updated in place, so
          // objects kept across loads keep a valid pointer.
          Asset* a = world_.assets().find(typeName, name);
          if (!a) a = type->create(world_.assets(), name);
          fills.push_back({type, a, &fields, &src});
        }
      }
    }
    for (const Filling& f : fills) {
      const std::string where = "assets: " + f.type->name + " '" + f.asset->name + "'";
      if (!f.fields->is_object()) {
        fail(*f.source, nullptr, where + ": expected an object of fields, got " + describeJson(*f.fields));
        continue;
      }
      std::vector<std::string> problems;
      ValueReader reader;
      reader.assets = &world_.assets();
      // Assets are filled before any object exists and are kept across loads, so a reference to a
      // scene object is reported instead of queued.
      reader.reference = [&](const TypeDesc&, void*, const std::string& path, const std::string& w) {
        problems.push_back(w + ": an asset cannot refer to the scene object '" + path + "'");
      };
      for (const auto& [key, value] : f.fields->items()) {
        const AssetFieldInfo* field = f.type->field(key);
        if (!field) {
          problems.push_back(where + ": " + f.type->name + " has no field '" + key + "'");
          continue;
        }
        readValue(*field->type, field->address(*f.asset), value, reader, where + ": " + key, problems);
      }
      // loadFiles works from the fields just read, so it is skipped when one of them failed. File
      // names start at the folder of the file that declares the asset, not at the scene's.
      if (problems.empty()) {
        std::vector<std::string> fileProblems;
        f.asset->loadFiles(f.source->dir, f.source->labelDir, read, fileProblems);
        for (const std::string& p : fileProblems) problems.push_back(where + ": " + p);
      }
      failAll(*f.source, nullptr, problems);
    }
  }

  // ---- Templates: declared in file order, built on first need.

  void declareTemplates() {
    for (const Source& src : sources_) {
      const auto list = src.doc.find("templates");
      if (list == src.doc.end()) continue;
      if (!list->is_array()) {
        fail(src, nullptr, "\"templates\" must be a list of objects");
        continue;
      }
      for (const Json& def : *list) {
        const auto name = def.is_object() ? def.find("name") : def.end();
        if (!def.is_object() || name == def.end() || !name->is_string()) {
          fail(src, nullptr, "a template must be an object with a \"name\"");
          continue;
        }
        const std::string n = name->get<std::string>();
        if (const std::string why = badNameReason(n); !why.empty()) {
          fail(src, nullptr, "template '" + n + "': " + why);
          continue;
        }
        if (def.contains("instance")) {
          fail(src, nullptr,
               "template '" + n + "': a template cannot itself be an instance; place the instance inside it");
          continue;
        }
        if (templates_.count(n)) {
          fail(src, nullptr, "template '" + n + "' is declared twice");
          continue;
        }
        // A map entry keeps its address when others are added, so templateOrder_ can hold pointers
        // to them. That second list is needed for the order of declaration, since the map sorts by
        // name.
        TemplateEntry& t = templates_[n];
        t.def = &def;
        t.source = &src;
        t.root = world_.createTemplate(n);
        templateOrder_.push_back(&t);
      }
    }
  }

  TemplateEntry* templateNamed(const std::string& path) {
    // Cuts out the name between "#" and the first "/" or ":": for "#Arm/Hand" end is 4 and
    // substr(1, 3) gives "Arm". The path must not be empty; both callers have already seen the
    // "#".
    const size_t end = path.find_first_of("/:");
    const auto it = templates_.find(path.substr(1, end == std::string::npos ? std::string::npos : end - 1));
    return it == templates_.end() ? nullptr : &it->second;
  }

  void buildStructure(TemplateEntry& t) {
    t.state = TemplateEntry::State::Building;
    // Builds can nest, because an instance inside this template may complete another one. Without
    // putting the old list back, references read afterwards for the outer template would land in
    // the inner one's list.
    std::vector<PendingRef>* saved = refs_;
    refs_ = &t.refs;
    fill(*t.root, *t.def, *t.source, 0);
    refs_ = saved;
    t.state = TemplateEntry::State::Built;
  }

  // Builds a template and resolves its references, so it can be copied.
  bool complete(TemplateEntry& t) {
    using S = TemplateEntry::State;
    if (t.state == S::Done) return true;
    // The request comes from within this template's own completion, so a copy would be taken of a
    // half-made tree. The caller reports it.
    if (t.state == S::Building || t.state == S::Resolving) return false;
    // A template can already be Built here, when a reference from another one needed its objects.
    // Then only its own references are left to resolve.
    if (t.state == S::Shell) buildStructure(t);
    t.state = S::Resolving;
    resolve(t.refs, true);
    t.state = S::Done;
    return true;
  }

  // ---- Objects

  SceneObject* build(const Json& def, SceneObject* parent, const Source& src, int depth) {
    // A refusal here or below drops this object with its children and returns null; the caller
    // goes on with the siblings.
    if (!def.is_object()) {
      fail(src, parent, "expected an object, got " + describeJson(def));
      return nullptr;
    }
    // Depths 0 to 31 pass, which makes 32 levels. The limit also bounds the recursion through
    // fill.
    if (depth >= kMaxTreeDepth) {
      fail(src, parent, "objects nest deeper than " + std::to_string(kMaxTreeDepth) + " levels");
      return nullptr;
    }
    // Instances branch off before the name check because they may leave the name out and keep the
    // one they were copied with.
    if (def.contains("instance")) return instantiate(def, parent, src, depth);
    const auto name = def.find("name");
    if (name == def.end() || !name->is_string()) {
      fail(src, parent, "an object needs a \"name\"");
      return nullptr;
    }
    if (const std::string why = badNameReason(name->get<std::string>()); !why.empty()) {
      fail(src, parent, "object '" + name->get<std::string>() + "': " + why);
      return nullptr;
    }
    if (!spend(1, src, parent)) return nullptr;
    SceneObject* o = world_.create(name->get<std::string>(), parent);
    fill(*o, def, src, depth);
    return o;
  }

  bool spend(size_t n, const Source& src, const SceneObject* at) {
    // The count is not taken back on refusal. At 99990 objects a copy of 20 brings it to 100010,
    // and from then on even a single object is refused, while overBudget_ keeps the message to
    // one.
    objects_ += n;
    if (objects_ <= kMaxObjects) return true;
    if (!overBudget_) fail(src, at, "the scene has more than " + std::to_string(kMaxObjects) + " objects");
    overBudget_ = true;
    return false;
  }

  void fill(SceneObject& o, const Json& def, const Source& src, int depth) {
    std::string unknown;
    if (!checkKeys(def, {"name", "tag", "active", "transform", "components", "children"}, unknown))
      fail(src, &o, "unknown key \"" + unknown + "\" in an object");
    applyProps(o, def, src);
    if (const auto it = def.find("components"); it != def.end()) {
      if (!it->is_array()) fail(src, &o, "\"components\" must be a list");
      else
        for (const Json& c : *it) addComponent(o, c, src);
    }
    if (const auto it = def.find("children"); it != def.end()) {
      if (!it->is_array()) fail(src, &o, "\"children\" must be a list of objects");
      else
        for (const Json& c : *it) build(c, &o, src, depth + 1);
    }
  }

  // tag, active and transform (each part of it optional).
  void applyProps(SceneObject& o, const Json& def, const Source& src) {
    // Serves plain objects, instances and overrides alike. A key that is absent leaves the object
    // as it is, which for an instance means what the template gave it.
    if (const auto it = def.find("tag"); it != def.end()) {
      if (it->is_string()) o.tag = it->get<std::string>();
      else fail(src, &o, "tag: expected a string, got " + describeJson(*it));
    }
    if (const auto it = def.find("active"); it != def.end()) {
      if (it->is_boolean()) o.setActive(it->get<bool>());
      else fail(src, &o, "active: expected true or false, got " + describeJson(*it));
    }
    const auto t = def.find("transform");
    if (t == def.end()) return;
    if (!t->is_object()) return fail(src, &o, "transform: expected an object, got " + describeJson(*t));
    std::string unknown;
    if (!checkKeys(*t, {"position", "rotation", "scale"}, unknown))
      fail(src, &o, "transform: unknown key \"" + unknown + "\" (position, rotation, scale)");
    const TypeDesc& vec = *FieldType<Vec3>::describe();
    std::vector<std::string> problems;
    Vec3 v;
    auto part = [&](const char* key, auto set) {
      const auto it = t->find(key);
      if (it == t->end()) return;
      const size_t before = problems.size();
      readValue(vec, &v, *it, {}, std::string("transform.") + key, problems);
      // v is shared by the three parts and a failed read leaves it alone, so after a bad rotation
      // it may still hold the position. Setting only when no problem was added keeps that value
      // out.
      if (problems.size() == before) set(v);
    };
    part("position", [&](Vec3 p) { o.setLocalPosition(p); });
    part("rotation", [&](Vec3 e) { o.setLocalEulerAngles(e); });
    part("scale", [&](Vec3 s) { o.setLocalScale(s); });
    failAll(src, &o, problems);
  }

  // Completes the template, copies the named part of it and then changes the copy. Overrides are
  // applied before components and children are added, so an override reaches only what came from
  // the template.
  SceneObject* instantiate(const Json& def, SceneObject* parent, const Source& src, int depth) {
    std::string unknown;
    if (!checkKeys(def, {"instance", "name", "tag", "active", "transform", "overrides", "components", "children"},
                   unknown))
      fail(src, parent, "unknown key \"" + unknown + "\" in an instance");
    const Json& ref = def["instance"];
    if (!ref.is_string() || ref.get_ref<const std::string&>().empty() || ref.get_ref<const std::string&>()[0] != '#') {
      fail(src, parent, "instance: expected a template path \"#Name\", got " + describeJson(ref));
      return nullptr;
    }
    const std::string path = ref.get<std::string>();
    TemplateEntry* t = templateNamed(path);
    if (!t) {
      fail(src, parent, "instance: no template '" + path.substr(1, path.find('/') - 1) + "'");
      return nullptr;
    }
    // Bounds the recursion in which an instance completes a template whose own instances complete
    // further ones.
    if (nesting_ >= kMaxTemplateNesting) {
      fail(src, parent,
           "instance " + path + ": templates nest more than " + std::to_string(kMaxTemplateNesting) + " deep");
      return nullptr;
    }
    ++nesting_;
    const bool ready = complete(*t);
    --nesting_;
    if (!ready) {
      fail(src, parent, "instance " + path + ": the template contains itself");
      return nullptr;
    }
    std::string error;
    // The path may lead below the template's root: "#Arm/Hand" copies only the Hand part. This
    // lookup has to follow complete, since the parts exist only from then on.
    const SceneObject* original = resolveObject(world_, path, nullptr, error);
    if (!original) {
      fail(src, parent, "instance: " + error);
      return nullptr;
    }
    // The whole copy is charged before it is made, and copies inside templates count too. A
    // template that holds ten instances of an 11-object one costs 110, and each later instance of
    // it costs its full size again.
    if (!spend(countObjects(*original), src, parent)) return nullptr;
    SceneObject* o = world_.copyTree(*original, parent);
    if (const auto name = def.find("name"); name != def.end()) {
      const std::string why = name->is_string() ? badNameReason(name->get<std::string>()) : "a name must be a string";
      if (why.empty()) o->name = name->get<std::string>();
      else fail(src, o, "name: " + why);
    }
    applyProps(*o, def, src);
    if (const auto it = def.find("overrides"); it != def.end()) applyOverrides(*o, *it, src);
    if (const auto it = def.find("components"); it != def.end()) {
      if (!it->is_array()) fail(src, o, "\"components\" must be a list");
      else
        for (const Json& c : *it) addComponent(*o, c, src);
    }
    if (const auto it = def.find("children"); it != def.end()) {
      if (!it->is_array()) fail(src, o, "\"children\" must be a list of objects");
      else
        for (const Json& c : *it) build(c, o, src, depth + 1);
    }
    return o;
  }

  // "Part/Sub": {"active": false}, "Part:Kind": {"field": value}, ":Kind" for the instance itself.
  void applyOverrides(SceneObject& root, const Json& overrides, const Source& src) {
    if (!overrides.is_object())
      return fail(src, &root, "overrides: expected an object, got " + describeJson(overrides));
    // Two different keys can lead to the same component. A second write to a field is refused,
    // because a reference queued by the first would still point into the value that the second
    // replaced.
    std::set<std::pair<const Component*, std::string>> done;
    for (const auto& [key, value] : overrides.items()) {
      std::string path, kind, error;
      if (!splitKind(key, path, kind, error)) {
        fail(src, &root, "overrides: " + error);
        continue;
      }
      // Refusing ".." keeps an override from climbing to the instance's parent or siblings.
      if (path.find("..") != std::string::npos) {
        fail(src, &root, "overrides: '" + key + "' must name a part of the instance");
        continue;
      }
      // The "./" makes the path start at the instance: "Hand/Tip" is looked up as "./Hand/Tip"
      // from root. A key such as ":Kind" leaves the path empty and means root itself.
      SceneObject* target = path.empty() ? &root : resolveObject(world_, "./" + path, &root, error);
      if (!target) {
        fail(src, &root, "overrides: " + error);
        continue;
      }
      if (!value.is_object()) {
        fail(src, target, "overrides: expected an object, got " + describeJson(value));
        continue;
      }
      if (kind.empty()) {
        std::string unknown;
        if (!checkKeys(value, {"tag", "active", "transform"}, unknown))
          fail(src, target, "overrides: unknown key \"" + unknown + "\" (tag, active, transform)");
        applyProps(*target, value, src);
        continue;
      }
      const ComponentType* type = Registry::instance().find(kind);
      Component* c = type ? componentOfKind(*target, kind) : nullptr;
      if (!c) {
        fail(src, target,
             "overrides: " + (type ? "no " + kind + " component here" : "unknown component kind '" + kind + "'"));
        continue;
      }
      for (const auto& [field, v] : value.items()) {
        if (!done.insert({c, field}).second) {
          fail(src, target, "overrides: " + kind + "." + field + " is overridden twice");
          continue;
        }
        setField(*c, *type, field, v, src);
      }
    }
  }

  void addComponent(SceneObject& o, const Json& def, const Source& src) {
    if (!def.is_object()) return fail(src, &o, "a component must be an object {\"kind\": ..., \"fields\": {...}}");
    std::string unknown;
    if (!checkKeys(def, {"kind", "enabled", "fields"}, unknown))
      fail(src, &o, "unknown key \"" + unknown + "\" in a component (kind, enabled, fields)");
    const auto kind = def.find("kind");
    if (kind == def.end() || !kind->is_string()) return fail(src, &o, "a component needs a \"kind\"");
    const ComponentType* type = Registry::instance().find(kind->get<std::string>());
    if (!type) return fail(src, &o, "unknown component kind '" + kind->get<std::string>() + "'");
    // Attached before its fields are read, because setField takes the owning object from the
    // component, both for messages and as the start of relative paths.
    Component* c = o.attach(type->create());
    if (const auto it = def.find("enabled"); it != def.end()) {
      if (it->is_boolean()) c->setEnabled(it->get<bool>());
      else fail(src, &o, type->name + ".enabled: expected true or false, got " + describeJson(*it));
    }
    const auto fields = def.find("fields");
    if (fields == def.end()) return;
    if (!fields->is_object()) return fail(src, &o, type->name + ": \"fields\" must be an object");
    for (const auto& [name, value] : fields->items()) setField(*c, *type, name, value, src);
  }

  void setField(Component& c, const ComponentType& type, const std::string& name, const Json& value,
                const Source& src) {
    SceneObject& o = c.object();
    const FieldInfo* f = type.field(name);
    if (!f) return fail(src, &o, type.name + " has no field '" + name + "'");
    std::vector<std::string> problems;
    ValueReader reader;
    reader.assets = &world_.assets();
    reader.reference = [&](const TypeDesc& d, void* slot, const std::string& path, const std::string& where) {
      // Only queued here, since the target may not have been built yet. The entry goes to the list
      // of the template being built, or to the live list, and carries its message prefix with it.
      refs_->push_back({&d, slot, path, &o, &src, objectPath(o) + ": " + where});
    };
    readValue(*f->type, f->address(c), value, reader, type.name + "." + name, problems);
    failAll(src, &o, problems);
  }

  // ---- References

  void resolve(std::vector<PendingRef>& refs, bool inTemplate) {
    for (const PendingRef& r : refs) {
      std::string error;
      const char first = r.path[0];
      // Templates are resolved before the live objects are built, so only paths starting with "#"
      // or "." can lead anywhere from inside one.
      if (inTemplate && first != '#' && first != '.') {
        fail(*r.source, nullptr,
             r.where +
                 ": a template can refer to its own objects, other templates and assets, not to the scene object '" +
                 r.path + "'");
        continue;
      }
      if (first == '#') {
        if (TemplateEntry* t = templateNamed(r.path)) {
          // Pointing into a template needs its objects, not its resolved references, so only the
          // structure is built. That lets two templates refer to each other: while A resolves, B
          // is merely built, and B's reference to A is settled when B is completed. References
          // read on the way go to B's own list, so the one in this loop does not grow.
          if (t->state == TemplateEntry::State::Shell) buildStructure(*t);
          else if (t->state == TemplateEntry::State::Building) {
            // Happens when this template is being completed for an instance inside the other one,
            // whose objects are not all there yet.
            fail(*r.source, nullptr, r.where + ": '" + r.path + "' points into a template that contains this one");
            continue;
          }
        }
      }
      if (!setReference(world_, *r.type, r.slot, r.path, r.context, error))
        fail(*r.source, nullptr, r.where + ": " + error);
    }
    refs.clear();
  }

  void validate(SceneObject& o, const Source& src, const ChoiceLookup& lists) {
    for (const auto& c : o.components()) {
      std::vector<std::string> problems;
      c->validate(problems);
      for (const auto& p : problems) fail(src, &o, std::string(c->kind()) + ": " + p);
      // Without a type there are no declared fields to check; the component's own validate has
      // already run.
      if (!c->type()) continue;
      for (const FieldInfo& f : c->type()->fields)
        if (!f.choice.empty())
          for (const auto& p : checkChoice(lists, *c, f))
            fail(src, &o, std::string(c->kind()) + "." + f.name + ": " + p);
    }
    for (const auto& ch : o.children()) validate(*ch, src, lists);
  }

  // Kinds that others find as the one in the scene (by path of the first copy).
  void checkOneOfAKind(SceneObject& o, const Source& src, std::map<std::string, std::string>& first) {
    for (const auto& c : o.components()) {
      const ComponentType* type = c->type();
      if (!type || !type->oneOfAKind) continue;
      // emplace leaves an existing entry alone, so the map keeps the path of the first copy. Three
      // copies give two messages, both naming that first one, and two on the same object count as
      // well.
      const auto [at, isFirst] = first.emplace(type->name, objectPath(o));
      if (!isFirst) fail(src, &o, type->name + ": a second one; a scene holds one, and it is on " + at->second);
    }
    for (const auto& ch : o.children()) checkOneOfAKind(*ch, src, first);
  }

  World& world_;
  std::vector<std::string>& errors_;
  std::deque<Source> sources_;
  std::set<std::string> seenFiles_;
  std::map<std::string, TemplateEntry> templates_;
  std::vector<TemplateEntry*> templateOrder_;
  std::vector<PendingRef> liveRefs_;
  // Where setField queues references at the moment: the list of the template being built, or
  // liveRefs_.
  std::vector<PendingRef>* refs_ = nullptr;
  std::vector<SceneObject*> liveRoots_;
  size_t objects_ = 0;
  int nesting_ = 0;
  bool overBudget_ = false;
  size_t before_ = 0;  // errors already in the list when the load began
  size_t skipped_ = 0;
};

}  // namespace

// Each load gets its own Loader, so the documents, templates and counters start empty and are gone
// when the call returns. The messages stay with the caller.
bool loadSceneFile(World& world, const SceneFile& file, std::vector<std::string>& errors) {
  Loader loader(world, errors);
  return loader.run(file);
}

}  // namespace engine
