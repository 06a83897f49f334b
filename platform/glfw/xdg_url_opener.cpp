/*
 * Checks a link with engine::isOpenableLink, then starts xdg-open for it without waiting; a
 * refused link or a failed start is logged.
 */
#include "platform/glfw/xdg_url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace platform {

void XdgUrlOpener::open(const std::string& url) {
  if (!engine::isOpenableLink(url)) {
    log_.write("not opening '" + url + "': not an http(s) or store link");
    return;
  }
  std::string program = "xdg-open", link = url;
  char* argv[] = {program.data(), link.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so the log text comes from rc and not errno.
  const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    log_.write("cannot open " + url + ": xdg-open: " + std::strerror(rc));
    return;
  }
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();  // reaped off the frame thread
}

}  // namespace platform
