#include "video/local_video.h"

namespace Operate {
void ToggleLocalVideo(Client &, bool, bool) {}
}
