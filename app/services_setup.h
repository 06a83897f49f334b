#pragma once
// The services a world gets in every build: the simulated ads network and
// store review, HTTP, decoding downloaded pictures, opening links, and remote
// configuration read from a document. Analytics and the vibrator stay with each entry point.
#include <memory>
#include <string>

namespace engine {
class World;
class Http;
class ImageDecoder;
class UrlOpener;
class DocumentRemoteConfig;
class SimulatedAds;
}  // namespace engine

namespace app {

struct ServiceSettings {
  bool adsFail = false;      // the ads network fails every load and show
  std::string remoteConfig;  // a file or http(s) address; empty: no remote configuration
};

// Where the desktop build reads remote configuration unless told otherwise:
// the document among the assets (the page fetches the one served beside it).
std::string defaultRemoteConfig();

// The HTTP, the picture decoder and the link opener of this build (each build
// has its own file).
std::unique_ptr<engine::Http> makeHttp();
std::unique_ptr<engine::ImageDecoder> makeImageDecoder();
std::unique_ptr<engine::UrlOpener> makeUrlOpener(engine::World& world);

// Sets the services on the world, which must outlive this object.
class GameServices {
 public:
  GameServices(engine::World& world, const ServiceSettings& settings);
  ~GameServices();  // waits for the requests still in flight

  // Blocks until every remote fetch started so far has been answered, so a
  // headless run hands the values over at the same frame every time.
  void settleFetches();
  engine::SimulatedAds& ads() { return ads_; }

 private:
  engine::SimulatedAds& ads_;
  std::unique_ptr<engine::Http> http_;
  std::unique_ptr<engine::ImageDecoder> decoder_;
  std::unique_ptr<engine::UrlOpener> opener_;
  std::unique_ptr<engine::DocumentRemoteConfig> remote_;
};

}  // namespace app
