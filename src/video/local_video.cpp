#include "video/local_video.h"

namespace Operate {
void ToggleLocalVideo(Client &, bool, bool) {}

// The camera comes with the video step.
void StartLocalCamera(Client &) {}
}
