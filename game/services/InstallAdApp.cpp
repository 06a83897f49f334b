/*
 * Turns a press of the button on the same object into opening gameURL. The button listener and the
 * reflected operation both end in OpenURL, so its link check covers both ways in.
 */
#include "game/services/InstallAdApp.h"

#include "engine/core/world.h"
#include "engine/services/url_opener.h"
#include "engine/ui/button.h"

namespace game {

void InstallAdApp::reflect(engine::Reflect<InstallAdApp>& r) {
  r.FIZZ_FIELD(InstallAdApp::gameURL);
  r.op("OpenURL", &InstallAdApp::OpenURL);
}

void InstallAdApp::onFirstFrame() {
  // The listener tests this reference at each press, so a press after the component is gone does
  // nothing.
  engine::Ref<InstallAdApp> self(this);
  if (auto* button = object().get<engine::Button>())
    button->addListener([self] {
      if (self) self->OpenURL();
    });
}

void InstallAdApp::OpenURL() {
  if (!engine::isOpenableLink(gameURL)) {
    world().log().write("InstallAdApp: '" + gameURL + "' is not an http(s) or store link; not opened");
    return;
  }
  if (auto* opener = world().services().get<engine::UrlOpener>()) opener->open(gameURL);
}

}  // namespace game
