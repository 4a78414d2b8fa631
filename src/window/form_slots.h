#pragma once

#include "client.h"
#include "window/main_form.h"
#include "window/popup_scale.h"

#include <QPointer>

// The pop-up windows over the table are made when first touched, as
// touching them loads them, and live until they are unloaded or the table
// window closes.
namespace Forms {

// Makes the window on first use, with the table window as its owner so
// that it goes when the table does, runs its load and scales it with the
// table's layout.
template <class Form>
Form &Made(Client &c, QPointer<Form> &slot)
{
    if (!slot) {
        auto *form = new Form(c, c.form.get());
        slot = form;
        form->Form_Load();
        PopupScale::FollowLayout(form, c.window.sx);
    }
    return *slot;
}

// Discards the window; the next use makes it afresh. The window may be the
// one whose button is being handled: it goes once that handling is over.
template <class Form>
void Unload(QPointer<Form> &slot)
{
    if (Form *form = slot.data()) {
        form->hide();
        form->deleteLater();
    }
    slot.clear();
}

} // namespace Forms
