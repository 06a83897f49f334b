/*
 * Checks how reflected fields get their names: memberFieldName drops the class qualifier and one
 * trailing underscore. The second half registers a component and finds the same names in its type
 * record.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace engine;

namespace {

class Gauge : public Component {
  FIZZ_COMPONENT(Gauge)
 public:
  static void reflect(Reflect<Gauge>& r) {
    // Being a member, reflect can name the private size_ and mode_. The enum's names are given in
    // the order of its values, so Off stands for 0 and On for 1.
    r.FIZZ_FIELD(Gauge::level).FIZZ_FIELD(Gauge::size_).FIZZ_FIELD(Gauge::mode_, {"Off", "On"});
  }
  int level = 0;

 private:
  enum class Mode { Off, On };
  float size_ = 0;
  Mode mode_ = Mode::Off;
};

TEST(ReflectTest, FieldNamesComeFromTheMembers) {
  const struct {
    const char* member;
    const char* name;
  } cases[] = {
      {"Player::speed", "speed"}, {"game::Player::offestZ2", "offestZ2"},
      {"G::size_", "size"},        // a private member's trailing underscore goes
      {"G::friend__", "friend_"},  // only one of them
      {"speed", "speed"},
  };
  for (const auto& c : cases) EXPECT_EQ(memberFieldName(c.member), c.name) << c.member;

  Registry::instance().add<Gauge>();
  const ComponentType* t = Registry::instance().find("Gauge");
  ASSERT_NE(t, nullptr);
  std::vector<std::string> names;
  for (const auto& f : t->fields) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"level", "size", "mode"}));
  EXPECT_EQ(t->field("mode")->type->enumNames, (std::vector<std::string>{"Off", "On"}));
}

}  // namespace
