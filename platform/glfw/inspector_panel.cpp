/*
 * Draws a Dear ImGui panel in which the world's objects and static values can be browsed and
 * edited. Each visible draw reads the state afresh as JSON, turns the values into widgets and
 * sends a change back as a JSON command through engine::inspect::handle. Between frames the panel
 * keeps the selected object's id rather than a pointer, so an object that disappears is noticed at
 * the next lookup. The window must be open before the panel is built and must outlive it, since
 * setup and shutdown both use its handle and context.
 */
#include "platform/glfw/inspector_panel.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <array>
#include <cstring>

#include "engine/scene/inspector.h"

namespace platform {

namespace {

using engine::Json;

// Draws one value with the widget its type calls for; returns the new value
// when the person changed it.
std::optional<Json> valueWidget(const char* label, const Json& f) {
  const std::string type = f.value("type", std::string());
  const Json& v = f["value"];
  // Fields with a list of names become a dropdown. An int field stores the index of its entry, an
  // enum field the name itself, so the comparison and the returned value differ between the two.
  if (f.contains("entries") && (type == "int" || type == "enum")) {
    const Json& entries = f["entries"];
    const int current = type == "int" ? v.get<int>() : -1;
    std::string preview = type == "enum" ? v.get<std::string>() : std::to_string(current);
    // An index outside the list shows as the bare number: with three entries, 2 previews with the
    // third name after it, while 7 previews as "7".
    if (type == "int" && current >= 0 && size_t(current) < entries.size())
      preview += "  " + entries[size_t(current)].get<std::string>();
    std::optional<Json> picked;
    if (ImGui::BeginCombo(label, preview.c_str())) {
      for (size_t i = 0; i < entries.size(); ++i) {
        const std::string name = entries[i].get<std::string>();
        const bool on = type == "int" ? int(i) == current : name == v.get<std::string>();
        const std::string item = type == "int" ? std::to_string(i) + "  " + name : name;
        if (ImGui::Selectable(item.c_str(), on)) picked = type == "int" ? Json(int(i)) : Json(name);
      }
      // ImGui wants EndCombo only when BeginCombo returned true.
      ImGui::EndCombo();
    }
    return picked;
  }
  if (type == "bool") {
    bool b = v.get<bool>();
    if (ImGui::Checkbox(label, &b)) return Json(b);
  } else if (type == "int") {
    int i = v.get<int>();
    if (ImGui::InputInt(label, &i)) return Json(i);
  } else if (type == "float") {
    float x = v.get<float>();
    // The speed is per pixel dragged, so 20 pixels change the value by 20 * 0.05 = 1.
    if (ImGui::DragFloat(label, &x, 0.05f)) return Json(x);
  } else if (type == "text") {
    // The buffer is refilled from the live value at each draw; ImGui holds the text being typed
    // itself, and the value is returned only on Enter.
    std::array<char, 256> buf{};
    std::strncpy(buf.data(), v.get<std::string>().c_str(), buf.size() - 1);
    if (ImGui::InputText(label, buf.data(), buf.size(), ImGuiInputTextFlags_EnterReturnsTrue)) return Json(buf.data());
  } else if (type == "vec2" || type == "vec3") {
    std::array<float, 3> xyz{};
    for (size_t i = 0; i < v.size() && i < 3; ++i) xyz[i] = v[i].get<float>();
    const bool changed =
        type == "vec2" ? ImGui::DragFloat2(label, xyz.data(), 0.05f) : ImGui::DragFloat3(label, xyz.data(), 0.05f);
    if (changed) return type == "vec2" ? Json{xyz[0], xyz[1]} : Json{xyz[0], xyz[1], xyz[2]};
  } else if (type == "color" && v.is_array()) {
    // Alpha starts at 1, so a colour of three numbers is shown opaque. A colour that is not an
    // array falls through to the read-only text below.
    std::array<float, 4> rgba{0, 0, 0, 1};
    for (size_t i = 0; i < v.size() && i < 4; ++i) rgba[i] = v[i].get<float>();
    if (ImGui::ColorEdit4(label, rgba.data())) return Json{rgba[0], rgba[1], rgba[2], rgba[3]};
  } else {
    // References, assets, lists and bindings are shown, not edited here.
    std::string text = v.dump();
    // Keeps the label to 80 bytes: 77 of the text and three dots.
    if (text.size() > 80) text = text.substr(0, 77) + "...";
    ImGui::LabelText(label, "%s", text.c_str());
  }
  return std::nullopt;
}

}  // namespace

InspectorPanel::InspectorPanel(GlfwWindow& window, engine::World& world, bool visible)
    : window_(window), world_(world), visible_(visible) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no layout file beside the game
  ImGui::StyleColorsDark();
  // Passing true lets the backend install its own GLFW callbacks, which call the ones already set,
  // so the window's handlers must be registered by now for both to get input.
  ImGui_ImplGlfw_InitForOpenGL(window_.handle(), true);
  ImGui_ImplOpenGL3_Init("#version 330 core");
}

// Takes down in the reverse order of the constructor: both backends keep their data in the ImGui
// context, so the context goes last.
InspectorPanel::~InspectorPanel() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
}

// ImGui refreshes its capture flag only in a new frame, so the flag goes stale while the panel is
// hidden; testing visible_ first keeps a hidden panel from holding the pointer.
bool InspectorPanel::wantsPointer() const { return visible_ && ImGui::GetIO().WantCaptureMouse; }

void InspectorPanel::toggleOnKey() {
  const bool down = glfwGetKey(window_.handle(), GLFW_KEY_F1) == GLFW_PRESS;
  // Acts only on the change from up to down, so holding the key toggles once.
  if (down && !keyWasDown_) visible_ = !visible_;
  keyWasDown_ = down;
}

void InspectorPanel::draw() {
  // Comes before the visibility test, or a hidden panel could never be shown again.
  toggleOnKey();
  if (!visible_) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // With no layout file, these first-use values apply at each start of the program, and later
  // moves and resizes last until it exits.
  ImGui::SetNextWindowPos({0, 0}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({size.x * 0.6f, size.y * 0.7f}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (ImGui::Begin("Inspector (F1)")) {
    // A negative width leaves that much space to the right of the widget: at a font size of 13, 14
    // * 13 = 182 pixels for the name.
    ImGui::PushItemWidth(ImGui::GetFontSize() * -14);  // room for the longer field names
    if (ImGui::CollapsingHeader("Statics", ImGuiTreeNodeFlags_DefaultOpen)) drawStatics();
    if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
      ImGui::BeginChild("tree", {0, size.y * 0.25f}, true);
      for (const Json& root : engine::inspect::tree(world_)) drawTree(root);
      ImGui::EndChild();
    }
    drawSelected();
    ImGui::PopItemWidth();
  }
  // ImGui needs End for each Begin, even when Begin returned false for a collapsed window.
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void InspectorPanel::drawTree(const Json& node) {
  const std::string id = node["id"].get<std::string>();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  // A leaf has no arrow but still counts as open, so it too reaches TreePop below.
  if (node["children"].empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (id == selected_) flags |= ImGuiTreeNodeFlags_Selected;
  const Json& p = node["position"];
  const std::string label = node["name"].get<std::string>() + "  [" + node["tag"].get<std::string>() + "]  (" +
                            p[0].dump() + ", " + p[1].dump() + ", " + p[2].dump() + ")";
  if (!node["activeInHierarchy"].get<bool>()) ImGui::PushStyleColor(ImGuiCol_Text, {0.55f, 0.55f, 0.55f, 1});
  // The object's id, not its label, identifies the node, so objects with the same name stay apart
  // and a node stays open when its position changes.
  const bool open = ImGui::TreeNodeEx(id.c_str(), flags, "%s", label.c_str());
  if (!node["activeInHierarchy"].get<bool>()) ImGui::PopStyleColor();
  // A click on the arrow only opens or closes the node; a click elsewhere on the row selects it.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = id;
  if (!open) return;
  for (const Json& child : node["children"]) drawTree(child);
  ImGui::TreePop();
}

void InspectorPanel::drawSelected() {
  if (selected_.empty()) return;
  // A copy taken for this draw: edits below go to the world by id and leave the JSON being walked
  // unchanged.
  const Json o = engine::inspect::object(world_, selected_);
  if (o.contains("error")) {
    selected_.clear();  // the object is gone
    return;
  }
  ImGui::Separator();
  ImGui::Text("%s", o["path"].get<std::string>().c_str());
  bool active = o["active"].get<bool>();
  if (ImGui::Checkbox("active", &active))
    engine::inspect::handle(world_, {{"op", "setActive"}, {"id", selected_}, {"active", active}});
  for (size_t ci = 0; ci < o["components"].size(); ++ci) {
    const Json& c = o["components"][ci];
    // Sets the component's index as an ID scope, so equal field names and the repeated "enabled"
    // boxes of several components do not clash in ImGui.
    ImGui::PushID(int(ci));
    if (ImGui::CollapsingHeader(c["kind"].get<std::string>().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      bool enabled = c["enabled"].get<bool>();
      if (ImGui::Checkbox("enabled", &enabled))
        engine::inspect::handle(world_,
                                {{"op", "setEnabled"}, {"id", selected_}, {"component", ci}, {"enabled", enabled}});
      for (const Json& f : c["fields"]) {
        const std::string name = f["name"].get<std::string>();
        if (const auto changed = valueWidget(name.c_str(), f))
          engine::inspect::handle(
              world_, {{"op", "set"}, {"id", selected_}, {"component", ci}, {"field", name}, {"value", *changed}});
      }
    }
    ImGui::PopID();
  }
}

void InspectorPanel::drawStatics() {
  for (const Json& s : engine::inspect::statics()) {
    const std::string name = s["name"].get<std::string>();
    if (const auto changed = valueWidget(name.c_str(), s))
      engine::inspect::handle(world_, {{"op", "setStatic"}, {"name", name}, {"value", *changed}});
  }
}

}  // namespace platform
