#pragma once

#include "link/link_state.h"
#include "results/results_state.h"
#include "table/picture_ids.h"
#include "table/sound.h"
#include "table/table_state.h"
#include "video/video_state.h"
#include "window/window_state.h"

#include <memory>

class MainForm;

namespace platform {
class App;
class Clock;
class Hall;
class SoundSystem;
}

// Everything the client keeps for one run: each subsystem's state and the
// services of the platform. Tests build a fresh one per case.
struct Client {
    struct Services {
        platform::Clock *clock = nullptr;
        platform::App *app = nullptr;
        platform::Hall *hall = nullptr;
        platform::SoundSystem *sound = nullptr;
    };

    explicit Client(Services services);
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    LinkState link;
    TableState table;
    WindowState window;
    ResultsState results;
    VideoState video;
    PictureIds pics;
    SoundState sound;

    platform::Clock &clock;
    platform::App &app;
    platform::Hall &hall;

    std::unique_ptr<MainForm> form;
};
