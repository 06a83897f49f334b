#pragma once
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// The files one load has read, by what was read from them and their path:
// assets that name the same file share one reading of it.
class ReadFiles {
 public:
  template <class T>
  std::shared_ptr<const T> find(const std::string& path) const {
    const auto it = files_.find({tag<T>(), path});
    return it == files_.end() ? nullptr : std::static_pointer_cast<const T>(it->second);
  }
  template <class T>
  void keep(const std::string& path, std::shared_ptr<const T> data) {
    files_[{tag<T>(), path}] = std::move(data);
  }

 private:
  // One address per type read, so a path read as two types is two entries.
  template <class T>
  static const void* tag() {
    static const char t = 0;
    return &t;
  }
  std::map<std::pair<const void*, std::string>, std::shared_ptr<const void>> files_;
};

// Shared resources that fields refer to by name: materials, meshes, pictures,
// sound clips. Each kind declares kAssetType.
class Asset {
 public:
  virtual ~Asset() = default;
  virtual const char* assetType() const = 0;
  // Reads the files its fields name once the fields are set. dir is the folder
  // of the scene file that declares it, labelDir the same as messages show it;
  // a file this load has read already is taken from read. Each problem is
  // appended as a message that names the file.
  virtual void loadFiles(const std::string& dir, const std::string& labelDir, ReadFiles& read,
                         std::vector<std::string>& problems) {}
  std::string name;
};

// Owns every asset of a world; assets live as long as the world.
class Assets {
 public:
  template <class T>
  T* add(std::string name) {
    auto a = std::make_unique<T>();
    a->name = name;
    T* raw = a.get();
    byKey_[key(T::kAssetType, name)] = std::move(a);
    return raw;
  }
  Asset* find(const std::string& type, const std::string& name) const {
    const auto it = byKey_.find(key(type, name));
    return it == byKey_.end() ? nullptr : it->second.get();
  }
  template <class T>
  T* find(const std::string& name) const {
    return static_cast<T*>(find(T::kAssetType, name));
  }
  template <class F>
  void forEach(F&& f) const {
    for (const auto& [k, a] : byKey_) f(*a);
  }

 private:
  static std::string key(const std::string& type, const std::string& name) { return type + "/" + name; }
  std::map<std::string, std::unique_ptr<Asset>> byKey_;
};

}  // namespace engine
