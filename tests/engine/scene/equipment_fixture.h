#pragma once
// Equipment as data, the shape of a store's wares: a rack of hats, colours and
// upgrades, and an outfit that picks from it by number through choice fields.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace scene_test {

struct Upgrade : engine::Asset {
  static constexpr const char* kAssetType = "Upgrade";
  const char* assetType() const override { return kAssetType; }
  int price = 0;
  static void reflect(engine::Reflect<Upgrade>& r) { r.FIZZ_FIELD(Upgrade::price); }
};

class EquipmentRack : public engine::Component {
  FIZZ_COMPONENT(EquipmentRack)
  static void reflect(engine::Reflect<EquipmentRack>& r) {
    r.FIZZ_FIELD(EquipmentRack::hats)
        .FIZZ_FIELD(EquipmentRack::colours)
        .FIZZ_FIELD(EquipmentRack::upgrades)
        .FIZZ_FIELD(EquipmentRack::titles);
  }
  std::vector<engine::Template> hats;
  std::vector<engine::Color> colours;
  std::vector<Upgrade*> upgrades;
  std::vector<std::string> titles;
};

enum class Ware { Hat, Colour };

class Outfit : public engine::Component {
  FIZZ_COMPONENT(Outfit)
  static void reflect(engine::Reflect<Outfit>& r) {
    r.FIZZ_FIELD(Outfit::hat)
        .choice("EquipmentRack.hats")
        .FIZZ_FIELD(Outfit::colour)
        .choice("EquipmentRack.colours")
        .FIZZ_FIELD(Outfit::upgrades)
        .choice("EquipmentRack.upgrades")
        .FIZZ_FIELD(Outfit::rack)
        .FIZZ_FIELD(Outfit::title)
        .choice(".rack.titles")
        .FIZZ_FIELD(Outfit::ware, {"Hat", "Colour"})
        .FIZZ_FIELD(Outfit::item)
        .choice("EquipmentRack.hats|EquipmentRack.colours", "ware")
        .FIZZ_FIELD(Outfit::worn)
        .FIZZ_STATIC(Outfit::speed);
  }
  int hat = 0;
  int colour = 0;
  std::vector<int> upgrades;
  engine::Ref<EquipmentRack> rack;
  int title = 0;
  Ware ware = Ware::Hat;
  int item = 0;   // a hat or a colour, as ware says
  int worn = -1;  // the hat as the game last saw it
  inline static float speed = 4.5f;

  void onFrame() override { worn = hat; }
};

inline void registerEquipment() {
  engine::Registry::instance().add<EquipmentRack>();
  engine::Registry::instance().add<Outfit>();
  engine::Registry::instance().addAsset<Upgrade>();
}

}  // namespace scene_test
