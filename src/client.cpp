#include "client.h"

#include "window/main_form.h"

Client::Client(Services services)
    : clock(*services.clock),
      app(*services.app),
      hall(*services.hall),
      form(std::make_unique<MainForm>(*this))
{
    pics = Image_Resource::BuildPictureIds(1.0);
}

Client::~Client() = default;
