/*
 * Binds the non-null platform services and builds the form before sound.system and pics are
 * filled.
 */
#include "client.h"

#include "window/main_form.h"

Client::Client(Services services)
    : clock(*services.clock),
      app(*services.app),
      hall(*services.hall),
      form(std::make_unique<MainForm>(*this))
{
    sound.system = services.sound;
    pics = Image_Resource::InitResourceIds(1.0);
}

Client::~Client() = default;
