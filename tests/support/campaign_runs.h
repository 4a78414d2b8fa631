#pragma once
// What the campaigns share: a number or a shard from the environment, and
// many runs played side by side in the one event loop.
#include "loopback.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The number in the variable `name`, or `fallback` where it is not set.
inline std::uint32_t EnvNumber(const char *name, std::uint32_t fallback)
{
    const char *v = std::getenv(name);
    return v ? std::uint32_t(std::strtoul(v, nullptr, 10)) : fallback;
}

// A run's limit that follows its work, not the clock: however slowly a
// loaded machine plays it, a run that moves on goes on, and it counts as
// stopped only once what it watches (`Progress`, compared as a whole) has
// not changed for `ms`.
template <class Progress>
class StallLimit {
public:
    StallLimit(int ms, Progress start) : ms_(ms), last_(std::move(start)), deadline_(ms) {}

    // Whether the run stands still at `now` for the whole limit.
    bool Stalled(const Progress &now)
    {
        if (now != last_) {
            last_ = now;
            deadline_.setRemainingTime(ms_);
        }
        return deadline_.hasExpired();
    }
    int Seconds() const { return ms_ / 1000; }

private:
    int ms_;
    Progress last_;
    QDeadlineTimer deadline_;
};

// Which of `count` shares of the runs this program plays.
struct Shard {
    int index = 0, count = 1;
};

// The shard the variable `name` names as "i/n"; the whole (0/1) where it is
// not set.
inline Shard ShardFrom(const char *name)
{
    Shard s;
    if (const char *v = std::getenv(name))
        std::sscanf(v, "%d/%d", &s.index, &s.count);
    s.count = std::max(1, s.count);
    s.index = std::clamp(s.index, 0, s.count - 1);
    return s;
}

// The share of `all` that shard `s` plays: every s.count-th, from s.index.
template <class T>
std::vector<T> ShareOf(const std::vector<T> &all, Shard s)
{
    std::vector<T> mine;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (int(i % std::size_t(s.count)) == s.index)
            mine.push_back(all[i]);
    return mine;
}

// Plays `count` runs, `parallel` at a time: `start(i)` makes run i, whose
// Poll() is true once it is over and whose Result() is then its outcome.
// The outcomes in the order of i; `done(i, outcome)`, where given, as each
// run ends.
template <class Run, class Outcome>
std::vector<Outcome> PlaySideBySide(std::size_t count, std::size_t parallel,
                                    const std::function<std::unique_ptr<Run>(std::size_t)> &start,
                                    const std::function<void(std::size_t, const Outcome &)> &done = {})
{
    std::vector<Outcome> out(count);
    std::vector<std::pair<std::size_t, std::unique_ptr<Run>>> running;
    std::size_t next = 0;
    while (next < count || !running.empty()) {
        while (running.size() < parallel && next < count) {
            running.emplace_back(next, start(next));
            ++next;
        }
        WaitUntil([&] { return std::any_of(running.begin(), running.end(), [](auto &r) { return r.second->Poll(); }); });
        for (auto it = running.begin(); it != running.end();) {
            if (!it->second->Poll()) {
                ++it;
                continue;
            }
            out[it->first] = it->second->Result();
            if (done)
                done(it->first, out[it->first]);
            it = running.erase(it);
        }
    }
    return out;
}
