/*
 * Passes events from C++ to a sink object kept on the page's Module. The constructor sets up that
 * sink and must run before events can be batched; until then they only reach the console.
 */
#include "platform/web/web_analytics.h"

#include <emscripten/emscripten.h>

namespace platform {

namespace {

// clang-format off
EM_JS(void, setUpSink, (), {
  const q = new URLSearchParams(location.search);
  const sink = { endpoint: q.get('analytics'), batch: [] };
  sink.flush = () => {
    if (!sink.endpoint || sink.batch.length === 0) return;
    const body = JSON.stringify(sink.batch);
    sink.batch = [];
    navigator.sendBeacon(sink.endpoint, body);
  };
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') sink.flush();
  });
  Module.analyticsSink = sink;
});

// The C strings are copied into JavaScript strings during the call, so the batch keeps no pointer
// into the heap. With an endpoint set, 19 events wait and the 20th sends all 20.
EM_JS(void, sendEvent, (const char* name, const char* parameter, int value), {
  const event = { 'name': UTF8ToString(name), 'parameter': UTF8ToString(parameter), 'value': value, 'time': Date.now() };
  console.log('analytics ' + JSON.stringify(event));
  const sink = Module.analyticsSink;
  if (!sink || !sink.endpoint) return;
  sink.batch.push(event);
  if (sink.batch.length >= 20) sink.flush();
});
// clang-format on

}  // namespace

WebAnalytics::WebAnalytics() { setUpSink(); }

void WebAnalytics::logEvent(const std::string& name, const std::string& parameter, int value) {
  sendEvent(name.c_str(), parameter.c_str(), value);
}

}  // namespace platform
