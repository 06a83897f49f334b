/*
 * Fetches a JSON document of keys and values over HTTP or from a local file and serves the values
 * as text. fetch starts the read, finish parses the result and stores it as fetched, and activate
 * copies that to active, the only set value reads. New values therefore show only after a
 * successful fetch followed by activate. The sets and the count of running fetches sit in a shared
 * State behind one mutex, and pending callbacks hold their own pointer to it.
 */
#include "engine/services/document_remote_config.h"

#include "engine/core/file_bytes.h"
#include "engine/core/json.h"
#include "engine/core/world.h"
#include "engine/services/frame_queue.h"
#include "engine/services/http.h"

namespace engine {

namespace {

bool isHttp(const std::string& source) { return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0; }

// The message "longer than 1 MiB" in fetch states this limit in words, so change both together.
constexpr size_t kMaxDocument = 1024 * 1024;

}  // namespace

DocumentRemoteConfig::DocumentRemoteConfig(World& world, Http* http, std::string source, double timeoutSeconds)
    : state_(std::make_shared<State>()),
      queue_(world.system<FrameQueue>()),
      log_(world.log()),
      http_(http),
      source_(std::move(source)),
      timeoutSeconds_(timeoutSeconds) {}

DocumentRemoteConfig::~DocumentRemoteConfig() {
  // Destroying a std::thread that is still joinable ends the program, so this waits for each file
  // read, including its done callback.
  for (std::thread& t : readers_) t.join();
}

// Numbers and booleans are kept as their JSON text, so true becomes "true" and 5 becomes "5". One
// null, array or nested object refuses the whole document, and out is then left untouched.
bool DocumentRemoteConfig::parse(const std::string& text, std::map<std::string, std::string>& out, std::string& why) {
  Json doc;
  std::string unread;
  if (!parseJson(text, doc, unread)) return (why = "not JSON", false);
  if (!doc.is_object()) return (why = "not a JSON object of keys and values", false);
  std::map<std::string, std::string> values;
  for (const auto& [key, v] : doc.items()) {
    if (v.is_string()) values[key] = v.get<std::string>();
    else if (v.is_number() || v.is_boolean()) values[key] = v.dump();
    else return (why = "the value of \"" + key + "\" is neither text, a number nor true/false", false);
  }
  out = std::move(values);
  return true;
}

// Works from its arguments alone, not from the object, because it can run later in an HTTP
// callback or on a reader thread.
void DocumentRemoteConfig::finish(const std::shared_ptr<State>& state, FrameQueue& queue, Log& log,
                                  const std::string& source, bool read, const std::string& text,
                                  const std::string& readError, const std::function<void()>& done) {
  std::map<std::string, std::string> values;
  std::string why = readError;
  const bool ok = read && parse(text, values, why);
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->lastOk = ok;
    // A failed fetch leaves the previous fetched set in place, so a later activate still uses the
    // last good document.
    if (ok) state->fetched = std::move(values);
  }
  if (!ok) {
    Log* target = &log;
    // Posted to the frame queue instead of written here, since this may be running on a reader
    // thread.
    queue.post(
        [target, line = "remote config " + source + ": " + why + "; the defaults stay"] { target->write(line); });
  }
  // Called without the mutex, so done may call activate or value, which lock it. The count drops
  // only afterwards, so waitIdle returns once done has finished; done itself must not call
  // waitIdle, as its own fetch still counts.
  if (done) done();
  std::lock_guard<std::mutex> lock(state->mutex);
  --state->inFlight;
  state->idle.notify_all();
}

void DocumentRemoteConfig::fetch(double /*cacheExpirationSeconds: every fetch reads the document anew*/,
                                 std::function<void()> done) {
  const auto state = state_;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    // Counted before the read starts, so a waitIdle right after fetch cannot miss it.
    ++state->inFlight;
  }
  FrameQueue& queue = queue_;
  Log& log = log_;
  const std::string source = source_;
  if (isHttp(source)) {
    if (!http_) {
      // This path completes at once: done runs before fetch returns.
      finish(state, queue, log, source, false, "", "no HTTP in this build", done);
      return;
    }
    HttpRequest request;
    request.url = source;
    request.maxBytes = kMaxDocument;
    request.timeoutSeconds = timeoutSeconds_;
    http_->get(request, [state, &queue, &log, request, done](HttpResponse response) {
      finish(state, queue, log, request.url, response.ok(), response.body, describeFailure(request, response), done);
    });
    return;
  }
  auto readFile = [state, &queue, &log, source, done] {
    std::string text;
    const FileRead read = readFileBytes(source, kMaxDocument, text);
    finish(state, queue, log, source, read == FileRead::Read, text,
           read == FileRead::TooLarge ? "longer than 1 MiB" : "cannot be read", done);
  };
#ifdef __EMSCRIPTEN__
  readFile();  // no threads on the page; the file is already in memory
#else
  readers_.emplace_back(readFile);
#endif
}

void DocumentRemoteConfig::waitIdle() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->idle.wait(lock, [&] { return state_->inFlight == 0; });
}

bool DocumentRemoteConfig::lastFetchSucceeded() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->lastOk;
}

// Replaces the whole active set, so a key absent from the newer document is gone. Copying keeps
// fetched, and a repeated call gives the same result.
void DocumentRemoteConfig::activate() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->active = state_->fetched;
}

// A missing key and a key with empty text both give an empty string.
std::string DocumentRemoteConfig::value(const std::string& key) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  const auto it = state_->active.find(key);
  return it == state_->active.end() ? std::string() : it->second;
}

}  // namespace engine
