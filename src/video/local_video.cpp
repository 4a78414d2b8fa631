#include "video/local_video.h"

namespace Operate {
// The seat video windows come with their own step.
void CloseSeatVideoWindow(Client &, int) {}
platform::VideoViewer *ShownSeatViewer(Client &, int) { return nullptr; }
}
