/*
 * Turns the bot's printed text into balance statistics, running one child process per seed from a
 * single thread. runBalance keeps a pool of child processes filled through start, polls their
 * pipes, and collects each one's output until its pipe ends. The whole text then goes through
 * parseBotOutput into a map keyed by seed, which rowsOf condenses to one row per level counter for
 * the console, the HTML page and the JSON figures. The bot's wording is the only link between the
 * two sides, so the pattern and prefixes here must change together with what the bot prints.
 */
#include "app/balance.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/scene/json_file.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawn gives the bots the
// parent's environment.
extern char** environ;

namespace app {

namespace {

// What the bot says of one level, e.g.
// "level 3 seed 7: won, 2 runs, 1 continue, plate 25, reward 75 (tripled), balance 290, 44.9 s".
// Built on first use, so the runs that never parse bot output do not pay for it.
const std::regex& levelLine() {
  // The groups are counter, outcome, runs, continues, plate and reward; the line above gives 3,
  // won, 2, 1, 25 and 75. The pattern is not anchored at its end, so the bot may add to the tail
  // of the line without breaking it.
  static const std::regex line(
      R"(^level (\d+) seed \d+: ([^,]+), (\d+) runs?, (\d+) continues?, plate (\d+), reward (\d+))");
  return line;
}
// The two leading spaces are part of the match, since parseBotOutput compares from the start of
// the line.
constexpr const char* kBroken = "  INVARIANT BROKEN: ";
constexpr const char* kSummary = "autoplay: invariants ";

// One seed's bot, running in its own process, its output read through a pipe.
struct Job {
  unsigned long long seed = 0;
  // Filled in by posix_spawn; runBalance must wait on it once the pipe ends, which also yields the
  // exit status and processor time.
  pid_t pid = -1;
  // The read end of the pipe. Job has no destructor, so moving or erasing one leaves the
  // descriptor open until runBalance closes it.
  int out = -1;
  // Gathers every read and is parsed only at the end, because one read may stop in the middle of a
  // line.
  std::string text;
};

// Starts our own binary (no shell) as the bot for one seed, its output and
// errors into a pipe.
bool start(Job& job, const Options& o, std::string& error) {
  int fds[2];
  // With O_CLOEXEC neither end reaches the bot under its own number. The copies that dup2 makes do
  // not carry the flag, so the bot's stdout and stderr stay open.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  char dt[32];
  // Seventeen significant digits bring a double back exactly, so the bot steps time by the same
  // dt.
  std::snprintf(dt, sizeof dt, "%.17g", o.dt);
  const std::string levels = std::to_string(o.levels), seed = std::to_string(job.seed);
  // Only the level count, seed and time step are handed on; the other options of this run do not
  // reach the bot.
  std::vector<std::string> args = {"fizzjet", "--headless", "--autoplay", "--levels", levels,
                                   "--seed",  seed,         "--dt",       dt};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay alive and unchanged until the
  // spawn returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  // posix_spawn returns its error number instead of setting errno, hence strerror(failed) below.
  const int failed = ::posix_spawn(&job.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  // The parent must also close its write end here. While that stayed open the pipe would have no
  // end, and runBalance would wait for this job forever.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (failed) {
    ::close(fds[0]);
    error = std::string("cannot start the bot: ") + std::strerror(failed);
    return false;
  }
  job.out = fds[0];
  return true;
}

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// The figures of one level counter over every seed that played it. Runs and
// continues count every play; the plate and the reward only the wins (a lost
// level reaches no plate and pays nothing).
struct Row {
  int counter = 0;
  int played = 0, won = 0;
  // Sums while rowsOf gathers the levels, means once it returns.
  double runs = 0, continues = 0, plate = 0, reward = 0;
  double winRate() const { return played ? double(won) / played : 0; }
};

// Levels of unfinished seeds count too. For a counter played by four seeds in 1, 1, 2 and 4 runs,
// and won by three at plates 20, 25 and 30, runs becomes 8 / 4 = 2 and plate 75 / 3 = 25. The map
// yields the rows in rising counter order, which chart relies on.
std::vector<Row> rowsOf(const std::map<unsigned long long, BalanceSeed>& seeds) {
  std::map<int, Row> rows;
  for (const auto& [seed, s] : seeds)
    for (const BalanceLevel& l : s.levels) {
      Row& r = rows[l.counter];
      r.counter = l.counter;
      ++r.played;
      r.runs += l.runs;
      r.continues += l.continues;
      if (!l.won) continue;
      ++r.won;
      r.plate += l.plate;
      r.reward += l.reward;
    }
  std::vector<Row> out;
  for (auto& [counter, r] : rows) {
    // A row exists only because a level was played, so played is at least 1 here.
    r.runs /= r.played;
    r.continues /= r.played;
    // A level that nobody won keeps 0 for plate and reward instead of dividing by zero.
    if (r.won) {
      r.plate /= r.won;
      r.reward /= r.won;
    }
    out.push_back(r);
  }
  return out;
}

// ---- The page -------------------------------------------------------------

struct Series {
  const char* name;
  const char* color;
  // A plain function pointer, so the lambdas given for it in page cannot capture anything.
  double (*value)(const Row&);
};

std::string number(double v, int decimals = 2) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// A line chart of some figures against the level counter, as inline SVG.
std::string chart(const std::string& title, const std::vector<Row>& rows, const std::vector<Series>& series,
                  double fixedTop) {
  constexpr double W = 720, H = 240, left = 48, right = 16, top = 28, bottom = 32;
  // fixedTop is the least height of the scale, not a limit: larger values raise it, and 0 leaves
  // it to the data.
  double hi = fixedTop;
  for (const Row& r : rows)
    for (const Series& s : series) hi = std::max(hi, s.value(r));
  // Keeps y from dividing by zero when every value is 0.
  if (hi <= 0) hi = 1;
  const int first = rows.empty() ? 0 : rows.front().counter, last = rows.empty() ? 1 : rows.back().counter;
  // At least 1, so a single level does not divide by zero in x.
  const double span = std::max(1, last - first);
  // With levels 1 to 11, level 6 lands at 48 + 656 * 5 / 10 = 376.
  auto x = [&](int c) { return left + (W - left - right) * (c - first) / span; };
  // SVG counts y downwards, so the scale is flipped: hi lands at 28 and 0 at 208.
  auto y = [&](double v) { return top + (H - top - bottom) * (1 - v / hi); };
  std::ostringstream svg;
  svg << "<svg viewBox=\"0 0 " << W << ' ' << H << "\" width=\"" << W << "\" height=\"" << H
      << "\" role=\"img\"><title>" << title << "</title>\n"
      << "<text x=\"" << left << "\" y=\"18\" class=\"t\">" << title << "</text>\n";
  for (int i = 0; i <= 4; ++i) {
    const double v = hi * i / 4;
    svg << "<line x1=\"" << left << "\" x2=\"" << W - right << "\" y1=\"" << y(v) << "\" y2=\"" << y(v)
        << "\" class=\"g\"/><text x=\"" << left - 6 << "\" y=\"" << y(v) + 4 << "\" class=\"l\" text-anchor=\"end\">"
        << number(v, hi < 10 ? 2 : 0) << "</text>\n";
  }
  // Thins the labels on long runs: a span of 25 levels labels every second one, a span below 20
  // labels all.
  const int step = std::max(1, int(span / 10));
  for (int c = first; c <= last; c += step)
    svg << "<text x=\"" << x(c) << "\" y=\"" << H - 12 << "\" class=\"l\" text-anchor=\"middle\">" << c << "</text>\n";
  for (const Series& s : series) {
    svg << "<polyline fill=\"none\" stroke=\"" << s.color << "\" stroke-width=\"2\" points=\"";
    for (const Row& r : rows) svg << x(r.counter) << ',' << y(s.value(r)) << ' ';
    svg << "\"/>\n";
    // A single row gives the polyline no length, so the dots alone show its value; their titles
    // appear as tooltips.
    for (const Row& r : rows)
      svg << "<circle cx=\"" << x(r.counter) << "\" cy=\"" << y(s.value(r)) << "\" r=\"3\" fill=\"" << s.color
          << "\"><title>level " << r.counter << ": " << s.name << ' ' << number(s.value(r)) << "</title></circle>\n";
  }
  double legend = W - right;
  // Placed from the right edge leftwards, hence the reverse order, at an estimated 8 units per
  // letter. "continues" starts at 704 - 86 = 618, then "runs" at 618 - 46 = 572.
  for (auto it = series.rbegin(); it != series.rend(); ++it) {
    legend -= 14 + 8 * double(std::strlen(it->name));
    svg << "<rect x=\"" << legend << "\" y=\"9\" width=\"10\" height=\"10\" fill=\"" << it->color << "\"/><text x=\""
        << legend + 14 << "\" y=\"18\" class=\"l\">" << it->name << "</text>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

std::string page(const std::vector<Row>& rows, const Options& o) {
  const auto winRate = [](const Row& r) { return 100 * r.winRate(); };
  const auto runs = [](const Row& r) { return r.runs; };
  const auto continues = [](const Row& r) { return r.continues; };
  const auto plate = [](const Row& r) { return r.plate; };
  const auto reward = [](const Row& r) { return r.reward; };
  const std::string what = "seeds " + std::to_string(o.seedFirst) + " to " + std::to_string(o.seedLast) + ", " +
                           std::to_string(o.levels) + " levels each";
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Balance: " << what
       << "</title>\n<style>body{font:14px sans-serif;margin:24px;color:#222}svg{display:block;margin:12px 0}"
          ".t{font-weight:bold;font-size:14px}.l{font-size:11px;fill:#555}.g{stroke:#ddd}"
          "table{border-collapse:collapse}td,th{padding:2px 10px;text-align:right;border-bottom:1px solid #eee}"
          "</style></head><body>\n<h1>Balance</h1>\n<p>The autoplay bot from a fresh start, "
       << what << ". Runs and continues count every play of a level; the plate and the reward count the wins.</p>\n"
       << chart("Win rate (%)", rows, {{"won", "#2a7", winRate}}, 100)
       << chart("Runs and continues per play", rows, {{"runs", "#36c", runs}, {"continues", "#d62", continues}}, 1)
       << chart("Plate reached", rows, {{"plate", "#83c", plate}}, 0)
       << chart("Reward paid", rows, {{"reward", "#c90", reward}}, 0)
       << "<table><tr><th>level</th><th>played</th><th>won</th><th>win rate</th><th>runs</th><th>continues</th>"
          "<th>plate</th><th>reward</th></tr>\n";
  for (const Row& r : rows)
    html << "<tr><td>" << r.counter << "</td><td>" << r.played << "</td><td>" << r.won << "</td><td>"
         << number(100 * r.winRate(), 1) << " %</td><td>" << number(r.runs) << "</td><td>" << number(r.continues)
         << "</td><td>" << number(r.plate, 1) << "</td><td>" << number(r.reward, 1) << "</td></tr>\n";
  html << "</table>\n</body></html>\n";
  return html.str();
}

// winRate stays a fraction from 0 to 1 here, while the page shows percent. An unfinished seed is
// listed only as such, without its broken checks.
engine::Json figures(const std::vector<Row>& rows, const std::map<unsigned long long, BalanceSeed>& seeds,
                     const Options& o) {
  engine::Json j;
  j["seeds"] = {o.seedFirst, o.seedLast};
  j["levels"] = o.levels;
  engine::Json levels = engine::Json::array();
  for (const Row& r : rows)
    levels.push_back({{"level", r.counter},
                      {"played", r.played},
                      {"won", r.won},
                      {"winRate", r.winRate()},
                      {"runs", r.runs},
                      {"continues", r.continues},
                      {"plate", r.plate},
                      {"reward", r.reward}});
  j["perLevel"] = levels;
  engine::Json broken = engine::Json::object();
  for (const auto& [seed, s] : seeds)
    if (!s.finished) broken[std::to_string(seed)] = {"did not finish"};
    else if (!s.broken.empty()) broken[std::to_string(seed)] = s.broken;
  j["failedSeeds"] = broken;
  return j;
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  // Closing flushes the buffer, so a late write error still shows in the returned state.
  f.close();
  return bool(f);
}

}  // namespace

// Lines that match none of the three forms are skipped. Without a summary line finished stays
// false, which is how a bot that stopped early is noticed.
BalanceSeed parseBotOutput(const std::string& text) {
  BalanceSeed s;
  std::istringstream in(text);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, levelLine())) {
      BalanceLevel l;
      l.counter = std::stoi(m[1]);
      // Any outcome other than exactly "won" counts as a loss.
      l.won = m[2] == "won";
      l.runs = std::stoi(m[3]);
      l.continues = std::stoi(m[4]);
      l.plate = std::stoi(m[5]);
      l.reward = std::stoi(m[6]);
      s.levels.push_back(l);
    } else if (line.rfind(kBroken, 0) == 0) {
      s.broken.push_back(line.substr(std::strlen(kBroken)));
    } else if (line.rfind(kSummary, 0) == 0) {
      s.finished = true;
    }
  }
  return s;
}

int runBalance(const Options& o) {
  namespace fs = std::filesystem;
  const fs::path html = o.report, json = fs::path(o.report).replace_extension(".json");
  std::error_code ec;
  // A bare file name has no parent, and there is no folder to make for it.
  if (html.has_parent_path()) fs::create_directories(html.parent_path(), ec);
  if (ec) {
    std::fprintf(stderr, "balance: cannot make the folder %s: %s\n", html.parent_path().c_str(), ec.message().c_str());
    return 2;
  }
  // Both ends are included, so seeds 1 to 8 make 8; seedFirst must not exceed seedLast.
  const unsigned long long count = o.seedLast - o.seedFirst + 1;
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf may return -1, so at least one core is assumed, and there are no more jobs than seeds.
  const size_t jobs = size_t(std::min<unsigned long long>(o.jobs > 0 ? o.jobs : std::max(1L, cores), count));
  double load[1] = {0};
  const bool loadKnown = ::getloadavg(load, 1) == 1;

  const auto wallStart = std::chrono::steady_clock::now();
  std::map<unsigned long long, BalanceSeed> seeds;
  std::vector<Job> running;
  unsigned long long next = o.seedFirst;
  double cpu = 0;    // the seeds' own processor time, added up: what one job would have taken
  bool more = true;  // seeds left to start
  std::string error;
  while (more || !running.empty()) {
    while (more && running.size() < jobs) {
      Job job;
      job.seed = next;
      if (!start(job, o, error)) {
        std::fprintf(stderr, "balance: %s\n", error.c_str());
        // All bots get the signal before the first wait, so they shut down side by side; the waits
        // leave no zombies.
        for (Job& j : running) ::kill(j.pid, SIGTERM);
        for (Job& j : running) ::waitpid(j.pid, nullptr, 0);
        return 2;
      }
      running.push_back(std::move(job));
      // Compares before counting up: for seeds 5 to 6, starting 5 leaves more true and starting 6
      // makes it false.
      more = next++ < o.seedLast;
    }
    // Rebuilt every round so that fds[i] belongs to running[i].
    std::vector<pollfd> fds;
    for (const Job& j : running) fds.push_back({j.out, POLLIN, 0});
    // After an interrupted poll every revents is still 0, so the loop below does nothing and the
    // round repeats.
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
      std::fprintf(stderr, "balance: waiting for the jobs failed: %s\n", std::strerror(errno));
      return 2;
    }
    // Runs backwards because erasing entry i shifts only the later ones, which are already
    // handled, so the lower indices still match.
    for (size_t i = fds.size(); i-- > 0;) {
      // Tests for any event, not just POLLIN: a closed pipe may report only POLLHUP, and the read
      // then returns 0.
      if (!fds[i].revents) continue;
      Job& j = running[i];
      char buf[4096];
      const ssize_t n = ::read(j.out, buf, sizeof buf);
      if (n > 0) {
        j.text.append(buf, size_t(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      ::close(j.out);
      int status = 0;
      // wait4 reports the usage of this one child, where getrusage would lump all finished
      // children together.
      rusage use{};
      ::wait4(j.pid, &status, 0, &use);
      cpu += seconds(use.ru_utime) + seconds(use.ru_stime);
      BalanceSeed s = parseBotOutput(j.text);
      // Exit code 1 still counts as finished, since lost levels and broken checks are results to
      // report. Code 2 means the scene did not load, and a bot ended by a signal did not exit at
      // all.
      if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) s.finished = false;
      if (!s.finished) std::fprintf(stderr, "balance: seed %llu did not finish:\n%s", j.seed, j.text.c_str());
      seeds[j.seed] = std::move(s);
      running.erase(running.begin() + long(i));
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  const std::vector<Row> rows = rowsOf(seeds);
  for (const Row& r : rows)
    std::printf("level %d: won %d of %d (%.1f %%), %.2f runs, %.2f continues, plate %.1f, reward %.1f\n", r.counter,
                r.won, r.played, 100 * r.winRate(), r.runs, r.continues, r.plate, r.reward);
  // Counts seeds that did not finish or broke a check; lost levels alone do not make the run fail.
  int failed = 0;
  for (const auto& [seed, s] : seeds) {
    if (s.finished && s.broken.empty()) continue;
    ++failed;
    for (const std::string& b : s.broken) std::printf("balance: seed %llu: INVARIANT BROKEN: %s\n", seed, b.c_str());
  }
  if (!writeFile(html, page(rows, o)) || !writeFile(json, figures(rows, seeds, o).dump(2) + "\n")) {
    std::fprintf(stderr, "balance: cannot write %s or %s\n", html.c_str(), json.c_str());
    return 2;
  }
  std::printf("balance: %llu seeds x %d levels in %.2f wall seconds with %zu jobs on %ld cores", count, o.levels, wall,
              jobs, cores);
  if (loadKnown) std::printf(" (load %.1f at the start)", load[0]);
  // For example, 40 s of processor time in 10 s of wall time is a speed-up of 4.0.
  std::printf("; one job would take about %.1f s (the seeds' CPU time added up), a speed-up of %.1f\n", cpu,
              wall > 0 ? cpu / wall : 0.0);
  std::printf("balance: report %s, figures %s; %d seed%s failed\n", html.c_str(), json.c_str(), failed,
              failed == 1 ? "" : "s");
  return failed ? 1 : 0;
}

}  // namespace app
