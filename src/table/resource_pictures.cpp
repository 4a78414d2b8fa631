#include "table/resource_pictures.h"

#include <QWidget>

namespace Image_Resource {

bool LoadResPicture(int id, const char *resType, QWidget *target)
{
    Q_UNUSED(resType);
    if (!target)
        return false;
    target->setProperty("picId", id);
    return false;  // the program's pictures are not built in yet
}

} // namespace Image_Resource
