#include "table/tile_images.h"

#include "client.h"
#include "table/picture_ids.h"
#include "table/resource_pictures.h"
#include "window/main_form.h"

#include <QLabel>

namespace General {

void SetTileImage(Client &c, int imageIndex, int pictureIndex)
{
    auto &images = c.form->MJ_Image;
    const std::optional<int> id = Image_Resource::PicId(c.pics.tilePicIds, pictureIndex);
    if (imageIndex < 0 || imageIndex >= int(images.size()) || !id)
        return;
    QLabel *image = images[std::size_t(imageIndex)];
    // Hidden while its face changes, so the old face never shows in
    // between.
    image->hide();
    Image_Resource::LoadResPicture(*id, "GIF", image);
    image->show();
}

} // namespace General
