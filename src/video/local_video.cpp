#include "video/local_video.h"

namespace Operate {
void ToggleLocalVideo(Client &, bool, bool) {}

// The camera and the seat video windows come with the video step.
void StartLocalCamera(Client &) {}
void CloseSeatVideoWindow(Client &, int) {}
}
